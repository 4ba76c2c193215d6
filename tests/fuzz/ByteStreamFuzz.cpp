// libFuzzer target for the byte-stream readers over bytes from outside: the input's first byte
// picks the byte order, then each next byte picks a read (typed values, 16-bit counted texts, texts
// and multi-byte texts whose 32-bit count is read from the data, reads into an array at an offset
// from the data, a jump of the position) until the stream ends.
#include <cstdint>
#include <exception>
#include <vector>

#include "net/ByteStream.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ByteUtil::ByteStream s(data + 1, size - 1);
  s.isBigerEndian = (data[0] & 1) != 0;
  static const char* const kCharSets[] = {"utf-8", "unicode", "utf-16be", "utf-32", "gbk"};
  try {
    for (int step = 0; step < 4096 && s.bytesAvailable() > 0; ++step) {
      switch (s.ReadByte() % 10) {
        case 0: s.ReadShort(); break;
        case 1: s.ReadInt(); break;
        case 2: s.ReadDouble(); break;
        case 3: s.ReadUTF(); break;
        case 4: s.ReadUTFBytes(s.ReadInt()); break;
        case 5: {
          const int length = s.ReadInt();
          s.ReadMultiByte(length, kCharSets[s.ReadByte() % 5]);
          break;
        }
        case 6: {
          std::vector<uint8_t> bytes(64);
          const int offset = s.ReadInt(), length = s.ReadInt();
          s.ReadBytes(bytes, offset, length);
          break;
        }
        case 7: s.SetPosition(s.ReadLong()); break;
        case 8: s.ReadFloat(); break;
        default: s.ReadUlong(); break;
      }
    }
  } catch (const std::exception&) {
    // The end of the data, a bad offset or character set: refused, nothing read past the data.
  }
  return 0;
}
