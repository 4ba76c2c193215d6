/*
 * Checks that a byte buffer holds the kind of audio asked for and keeps only the shape given by
 * its header. Decode puts a MemoryStream on its stack and passes its address to libsndfile; the
 * Stream functions get it back as user and share its pos. Clips from Decode and Create start out
 * Loaded, so LoadAudioData has work to do only after loadState is set to Unloaded.
 */
#include "engine/assets/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// libsndfile reading from a byte buffer.
struct MemoryStream {
  const uint8_t* data;
  sf_count_t size;
  sf_count_t pos = 0;
};

sf_count_t StreamLength(void* user) { return static_cast<MemoryStream*>(user)->size; }

sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryStream*>(user);
  // With size 100, SEEK_END and offset -10 give 90. A position past the end is accepted, as
  // StreamRead then copies nothing; a negative one is refused and leaves pos as it was.
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size;
  sf_count_t to = base + offset;
  if (to < 0) return -1;
  m->pos = to;
  return to;
}

sf_count_t StreamRead(void* dst, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryStream*>(user);
  // With size 100, pos 90 and count 32 this gives 10; at pos 120 the remaining -20 is raised to 0.
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  sf_count_t n = std::clamp<sf_count_t>(m->size - m->pos, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(dst, m->data + m->pos, static_cast<size_t>(n));
  m->pos += n;
  return n;
}

sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t StreamTell(void* user) { return static_cast<MemoryStream*>(user)->pos; }

bool IsOfType(AudioType type, int format) {
  int major = format & SF_FORMAT_TYPEMASK;
  switch (type) {
    case AudioType::WAV: return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
    // Ogg can carry other codecs, so the subtype must match too; WAV is accepted with any sample
    // encoding.
    case AudioType::OGGVORBIS: return major == SF_FORMAT_OGG && (format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
    case AudioType::MPEG: return major == SF_FORMAT_MPEG;
    default: return false;
  }
}

const char* TypeName(AudioType type) {
  switch (type) {
    case AudioType::WAV: return "WAV";
    case AudioType::OGGVORBIS: return "Ogg Vorbis";
    case AudioType::MPEG: return "MPEG audio";
    default: return "unknown";
  }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(AudioType type, const uint8_t* data, size_t size, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (type == AudioType::UNKNOWN) return fail("unknown audio type");
  SF_VIRTUAL_IO io{StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
  MemoryStream stream{data, static_cast<sf_count_t>(size)};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &stream);
  if (!file) return fail(std::string("not a ") + TypeName(type) + " stream: " + sf_strerror(nullptr));
  // The open has already filled info, so the handle is closed before the checks and their early
  // returns can't leak it.
  sf_close(file);
  if (!IsOfType(type, info.format)) return fail(std::string("not a ") + TypeName(type) + " stream");
  if (info.channels <= 0 || info.samplerate <= 0) return fail(std::string("bad ") + TypeName(type) + " header");
  auto clip = std::make_shared<AudioClip>();
  clip->channels = info.channels;
  clip->frequency = info.samplerate;
  // A length libsndfile can't tell comes as SF_COUNT_MAX; stored as 0, it makes length() 0 instead
  // of a huge time.
  clip->samples = info.frames == SF_COUNT_MAX || info.frames < 0 ? 0 : info.frames;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int64_t samples, int channels, int frequency) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->samples = samples;
  clip->channels = channels;
  clip->frequency = frequency;
  return clip;
}

bool AudioClip::LoadAudioData() {
  if (destroyed) return false;
  // A Failed clip is not tried again: it returns false until loadState is set back to Unloaded.
  if (loadState == AudioDataLoadState::Unloaded)
    loadState = failAudioDataLoad ? AudioDataLoadState::Failed : AudioDataLoadState::Loaded;
  return loadState == AudioDataLoadState::Loaded;
}

void AudioClip::Destroy() {
  destroyed = true;
  samples = 0;
  loadState = AudioDataLoadState::Unloaded;
}

}  // namespace engine
