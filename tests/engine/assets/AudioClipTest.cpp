/*
 * Decodes audio that the test has just encoded, so no sample files are needed. Encode points
 * libsndfile at a Sink through SF_VIRTUAL_IO callbacks, and AudioClip::Decode then reads the
 * resulting bytes from memory. One test compares the clip with the numbers given to Encode; the
 * other pairs streams with a wrong type and expects a refusal with a reason.
 */
#include "engine/assets/AudioClip.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioType;
using Bytes = std::vector<uint8_t>;

// libsndfile writing into memory, to make real WAV, Ogg Vorbis and MP3 streams.
struct Sink {
  Bytes bytes;
  sf_count_t pos = 0;
};
sf_count_t SinkLength(void* u) { return static_cast<sf_count_t>(static_cast<Sink*>(u)->bytes.size()); }
sf_count_t SinkSeek(sf_count_t off, int whence, void* u) {
  auto* s = static_cast<Sink*>(u);
  // SEEK_END takes the last branch and counts from the end. The position is not clamped, so reads
  // and writes have to cope with one past the end.
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : SinkLength(u);
  return s->pos = base + off;
}
sf_count_t SinkRead(void* dst, sf_count_t n, void* u) {
  auto* s = static_cast<Sink*>(u);
  // A position past the end would give a negative count; clamping it to zero makes the read return
  // 0, which means end of data.
  sf_count_t left = std::max<sf_count_t>(0, SinkLength(u) - s->pos);
  n = std::min(n, left);
  std::memcpy(dst, s->bytes.data() + s->pos, static_cast<size_t>(n));
  s->pos += n;
  return n;
}
sf_count_t SinkWrite(const void* src, sf_count_t n, void* u) {
  auto* s = static_cast<Sink*>(u);
  // An encoder may seek back to rewrite its header, so the vector grows only when a write passes
  // the end; otherwise bytes are replaced in place.
  if (static_cast<size_t>(s->pos + n) > s->bytes.size()) s->bytes.resize(static_cast<size_t>(s->pos + n));
  std::memcpy(s->bytes.data() + s->pos, src, static_cast<size_t>(n));
  s->pos += n;
  return n;
}
sf_count_t SinkTell(void* u) { return static_cast<Sink*>(u)->pos; }

Bytes Encode(int format, int channels, int rate, int frames) {
  SF_VIRTUAL_IO io{SinkLength, SinkSeek, SinkRead, SinkWrite, SinkTell};
  Sink sink;
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
  EXPECT_TRUE(f) << sf_strerror(nullptr);
  if (!f) return {};
  // Samples are interleaved: 12345 stereo frames take 24690 floats.
  std::vector<float> pcm(static_cast<size_t>(frames) * channels);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
  sf_writef_float(f, pcm.data(), frames);
  // Closing completes the stream, including the lengths in a WAV header, so the bytes are taken
  // only afterwards.
  sf_close(f);
  return sink.bytes;
}

TEST(AudioClipTest, ReadsLengthChannelsAndRateOfEachFormat) {
  struct Case {
    AudioType type;
    int format;
    int channels, rate, frames;
  } cases[] = {
      {AudioType::WAV, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 4000},
      {AudioType::WAV, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 12345},
      {AudioType::OGGVORBIS, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 22050},
      {AudioType::OGGVORBIS, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 33075},
      {AudioType::MPEG, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 44100},
      {AudioType::MPEG, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 22050, 11025},
  };
  for (const Case& c : cases) {
    Bytes b = Encode(c.format, c.channels, c.rate, c.frames);
    std::string err;
    auto clip = AudioClip::Decode(c.type, b.data(), b.size(), &err);
    ASSERT_TRUE(clip) << c.format << ": " << err;
    EXPECT_EQ(clip->channels, c.channels) << c.format;
    EXPECT_EQ(clip->frequency, c.rate) << c.format;
    // The count is in frames, so the stereo case gives 12345 and not 24690. The lossy formats must
    // match exactly too, without encoder padding.
    EXPECT_EQ(clip->samples, c.frames) << c.format;
    EXPECT_NEAR(clip->length(), static_cast<float>(c.frames) / c.rate, 1e-4) << c.format;
  }
}

TEST(AudioClipTest, RefusesBytesOfAnotherKind) {
  Bytes wav = Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
  Bytes ogg = Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, 800);
  Bytes mp3 = Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 8000, 800);
  // No byte here is 0xFF, so an MPEG frame sync cannot be found in it.
  Bytes junk(3000, 0x41);
  struct Case {
    AudioType type;
    const Bytes* bytes;
  } cases[] = {
      {AudioType::WAV, &ogg},        {AudioType::WAV, &mp3},      {AudioType::OGGVORBIS, &wav},
      {AudioType::OGGVORBIS, &mp3},  {AudioType::MPEG, &wav},     {AudioType::MPEG, &ogg},
      {AudioType::WAV, &junk},       {AudioType::MPEG, &junk},    {AudioType::UNKNOWN, &wav},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(AudioClip::Decode(c.type, c.bytes->data(), c.bytes->size(), &err)) << int(c.type);
    EXPECT_FALSE(err.empty());
  }
  EXPECT_FALSE(AudioClip::Decode(AudioType::WAV, nullptr, 0));
}

}  // namespace
