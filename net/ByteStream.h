#pragma once
// ByteUtil::ByteStream: a byte stream over one in-memory stream with typed reads and writes,
// big-endian unless isBigerEndian is set (then 16/32/64-bit integers, floats and doubles are
// little-endian). Built from a big-endian reader (ByteIOReader) and writer (ByteIOWrite).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ByteUtil {

// I/O failure: "Stream is End" (a read past the end), "Stream is invalid" (no stream).
class IOException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Growable byte buffer with a position, or a fixed one over a given array.
class MemoryStream {
 public:
  MemoryStream();                                    // empty, growable
  explicit MemoryStream(std::vector<uint8_t> buffer);  // fixed size, position 0

  int64_t Length() const;
  int64_t Position() const;
  void SetPosition(int64_t value);
  void SetLength(int64_t value);
  // Copies up to `count` bytes into dst; returns how many (0 at the end).
  int Read(uint8_t* dst, int count);
  // The next byte, or -1 at the end.
  int ReadByte();
  void Write(const uint8_t* src, size_t count);
  void WriteByte(uint8_t value);
  const std::vector<uint8_t>& GetBuffer() const;
  std::vector<uint8_t> ToArray() const;
  void Close();
  bool IsOpen() const { return open_; }

 private:
  void CheckOpen() const;
  void EnsureCapacity(size_t needed);

  std::vector<uint8_t> buffer_;
  size_t length_ = 0;
  size_t position_ = 0;
  bool expandable_ = true;
  bool open_ = true;
};

// Big-endian reads from a MemoryStream.
class ByteIOReader {
 public:
  explicit ByteIOReader(MemoryStream* stream);
  virtual ~ByteIOReader() = default;

  MemoryStream* baseStream;

  bool ReadBoolean();
  uint8_t ReadByte();
  int ReadBytes(std::vector<uint8_t>& bytes, int offset, int length);
  int16_t ReadShort();
  uint16_t ReadUShort();
  int32_t ReadInt();
  uint32_t ReadUInt();
  int64_t ReadLong();
  uint64_t ReadUlong();
  float ReadFloat();
  double ReadDouble();
  std::string ReadUTF();               // 16-bit big-endian length, then UTF-8
  std::string ReadUTF(int length);     // `length` bytes of UTF-8
  std::string ReadUTFBytes(int length);
  std::string ReadMultiByte(int length, const std::string& charSet);

  // Reads exactly numBytes into byteBuffer (numBytes <= 20) or fails with "Stream is End".
  virtual void ReadByteToBuffer(int numBytes);

 protected:
  uint8_t byteBuffer[20] = {};

 private:
  std::string ReadCounted(int length);
};

// Big-endian writes into a MemoryStream; text is UTF-8 without a byte-order mark.
class ByteIOWrite {
 public:
  explicit ByteIOWrite(MemoryStream* stream);

  MemoryStream* baseStream;

  void WriteBoolean(bool value);
  void WriteByte(uint8_t value);
  void WriteBytes(const std::vector<uint8_t>& bytes, int offset, int length);
  void WriteBytes(const uint8_t* bytes, size_t length);
  void WriteShort(int16_t value);
  void WriteUShort(uint16_t value);
  void WriteInt(int32_t value);
  void WriteUInt(uint32_t value);
  void WriteLong(int64_t value);
  void WriteUlong(uint64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  // 16-bit big-endian byte count, then the UTF-8 bytes; over 65535 bytes throws
  // std::length_error and writes nothing (the prefix cannot hold the count).
  void WriteUTF(std::string_view value);
  void WriteUTFBytes(std::string_view value);
  void WriteMultiByte(std::string_view value, const std::string& charSet);
  // Writes the array from its last byte to its first.
  void WriteBigEndian(const uint8_t* bytes, size_t length);

 private:
  void Check() const;
};

class ByteStream {
 public:
  ByteStream();                                    // empty and growable
  explicit ByteStream(std::vector<uint8_t> buffer);  // over that array: fixed size, position 0
  ByteStream(const uint8_t* data, size_t size);      // over a copy of those bytes
  ~ByteStream();
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  std::unique_ptr<MemoryStream> memoryStream;
  std::unique_ptr<ByteIOReader> ioReader;
  std::unique_ptr<ByteIOWrite> ioWrite;
  // False: big-endian typed values. True: little-endian (whatever the name suggests).
  bool isBigerEndian = false;

  bool ReadBoolean();
  uint8_t ReadByte();
  int ReadBytes(std::vector<uint8_t>& bytes, int offset, int length);
  int16_t ReadShort();
  uint16_t ReadUShort();
  int32_t ReadInt();
  uint32_t ReadUInt();
  int64_t ReadLong();
  uint64_t ReadUlong();
  float ReadFloat();
  double ReadDouble();
  std::string ReadUTF();
  std::string ReadUTFBytes(int length);
  std::string ReadMultiByte(int length, const std::string& charSet);

  void WriteBoolean(bool value);
  void WriteByte(uint8_t value);
  void WriteBytes(const std::vector<uint8_t>& bytes, int offset, int length);
  void WriteBytes(const uint8_t* bytes, size_t length);
  void WriteShort(int16_t value);
  void WriteUShort(uint16_t value);
  void WriteInt(int32_t value);
  void WriteUInt(uint32_t value);
  void WriteLong(int64_t value);
  void WriteUlong(uint64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  void WriteUTF(std::string_view value);
  void WriteUTFBytes(std::string_view value);
  void WriteMultiByte(std::string_view value, const std::string& charSet);

  int64_t Length() const;
  int64_t Position() const;
  void SetPosition(int64_t value);
  int64_t bytesAvailable() const;

  // Position 0 and length 0; the buffer is kept for reuse.
  void Clear();
  // The underlying array (may be longer than Length); a copy of the Length bytes.
  const std::vector<uint8_t>& GetBuffer() const;
  std::vector<uint8_t> ToArray() const;
  // Closes the memory stream and drops the reader and writer; later use fails.
  void Dispose();

 private:
  ByteIOReader& Reader();
  ByteIOWrite& Writer();
  MemoryStream& Stream() const;
};

}  // namespace ByteUtil
