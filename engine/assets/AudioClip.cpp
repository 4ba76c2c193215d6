#include "engine/assets/AudioClip.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

uint32_t LE32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool DecodeWav(const uint8_t* d, size_t n, AudioClip& c, std::string& err) {
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    err = "not a WAV stream";
    return false;
  }
  int bits = 0;
  size_t pos = 12;
  int64_t dataSize = -1;
  while (pos + 8 <= n) {
    uint32_t sz = LE32(d + pos + 4);
    const uint8_t* body = d + pos + 8;
    size_t avail = n - pos - 8;
    if (std::memcmp(d + pos, "fmt ", 4) == 0 && avail >= 16) {
      c.channels = LE16(body + 2);
      c.frequency = static_cast<int>(LE32(body + 4));
      bits = LE16(body + 14);
    } else if (std::memcmp(d + pos, "data", 4) == 0) {
      dataSize = std::min<int64_t>(sz, static_cast<int64_t>(avail));
    }
    pos += 8 + static_cast<size_t>(sz) + (sz & 1);
  }
  if (c.channels <= 0 || c.frequency <= 0 || bits <= 0 || dataSize < 0) {
    err = "WAV stream without format or data";
    return false;
  }
  c.samples = dataSize / (c.channels * ((bits + 7) / 8));
  return true;
}

bool DecodeOgg(const uint8_t* d, size_t n, AudioClip& c, std::string& err) {
  // First page: the Vorbis identification header.
  if (n < 27 || std::memcmp(d, "OggS", 4) != 0) {
    err = "not an Ogg stream";
    return false;
  }
  size_t segs = d[26];
  size_t hdr = 27 + segs;
  if (hdr + 16 > n || d[hdr] != 1 || std::memcmp(d + hdr + 1, "vorbis", 6) != 0) {
    err = "Ogg stream without a Vorbis header";
    return false;
  }
  c.channels = d[hdr + 11];
  c.frequency = static_cast<int>(LE32(d + hdr + 12));
  if (c.channels <= 0 || c.frequency <= 0) {
    err = "bad Vorbis header";
    return false;
  }
  // The last page's granule position is the stream's sample count.
  for (size_t p = n >= 27 ? n - 27 : 0;; --p) {
    if (std::memcmp(d + p, "OggS", 4) == 0) {
      int64_t g = 0;
      for (int i = 7; i >= 0; --i) g = (g << 8) | d[p + 6 + i];
      c.samples = g < 0 ? 0 : g;
      break;
    }
    if (p == 0) break;
  }
  return true;
}

bool DecodeMpeg(const uint8_t* d, size_t n, AudioClip& c, std::string& err) {
  static const int kBitrates[2][3][16] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
  static const int kRates[3] = {44100, 48000, 32000};
  size_t pos = 0;
  if (n >= 10 && std::memcmp(d, "ID3", 3) == 0) {
    pos = 10 + ((size_t(d[6] & 0x7f) << 21) | (size_t(d[7] & 0x7f) << 14) | (size_t(d[8] & 0x7f) << 7) |
                size_t(d[9] & 0x7f));
  }
  int64_t samples = 0;
  int frames = 0;
  while (pos + 4 <= n) {
    const uint8_t* h = d + pos;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) {
      if (frames > 0) break;  // trailing tag or garbage
      ++pos;
      continue;
    }
    int ver = (h[1] >> 3) & 3;  // 3 = MPEG1, 2 = MPEG2, 0 = MPEG2.5
    int layer = 4 - ((h[1] >> 1) & 3);
    int bri = h[2] >> 4, sri = (h[2] >> 2) & 3, pad = (h[2] >> 1) & 1;
    if (ver == 1 || layer == 4 || bri == 0 || bri == 15 || sri == 3) {
      if (frames > 0) break;
      ++pos;
      continue;
    }
    bool v1 = ver == 3;
    int rate = kRates[sri] / (v1 ? 1 : (ver == 2 ? 2 : 4));
    int kbps = kBitrates[v1 ? 0 : 1][layer - 1][bri];
    int spf = layer == 1 ? 384 : (layer == 3 && !v1 ? 576 : 1152);
    size_t len = layer == 1 ? static_cast<size_t>((12 * kbps * 1000 / rate + pad) * 4)
                            : static_cast<size_t>(spf / 8 * kbps * 1000 / rate + pad);
    if (len < 4) break;
    if (frames == 0) {
      c.frequency = rate;
      c.channels = ((h[3] >> 6) & 3) == 3 ? 1 : 2;
    }
    samples += spf;
    ++frames;
    pos += len;
  }
  if (frames == 0) {
    err = "not an MPEG audio stream";
    return false;
  }
  c.samples = samples;
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(AudioType type, const uint8_t* data, size_t size, std::string* error) {
  auto clip = std::make_shared<AudioClip>();
  std::string err;
  bool ok = false;
  switch (type) {
    case AudioType::WAV: ok = DecodeWav(data, size, *clip, err); break;
    case AudioType::OGGVORBIS: ok = DecodeOgg(data, size, *clip, err); break;
    case AudioType::MPEG: ok = DecodeMpeg(data, size, *clip, err); break;
    default: err = "unknown audio type"; break;
  }
  if (!ok) {
    if (error) *error = err;
    return nullptr;
  }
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

}  // namespace engine
