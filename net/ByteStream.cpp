/*
 * Keeps a byte buffer with a single position and layers typed reads and writes over it. A
 * ByteStream owns one MemoryStream, and its reader and writer share it through raw pointers, so a
 * write also moves the place where the next read starts; set the position back before reading what
 * was just written. Calls pass from ByteStream to the reader or writer, which work in big-endian
 * order, and when isBigerEndian is set ByteStream adds a byte swap to numbers of 16 bits and
 * wider. Text and raw bytes pass through without that swap. After Dispose, these operations fail
 * with IOException.
 */
#include "net/ByteStream.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "net/BigerEndianUtil.h"

namespace ByteUtil {
namespace {

constexpr const char* kStreamIsEnd = "Stream is End";
constexpr const char* kStreamIsInvalid = "Stream is invalid";

// Changes ASCII letters alone and does not depend on the locale; other bytes stay as they are.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// Character-set names as the scripts give them, mapped to iconv's.
std::string IconvName(const std::string& charSet) {
  // The names map to a fixed byte order, for which iconv neither expects nor writes a byte-order
  // mark.
  const std::string n = Lower(charSet);
  if (n == "unicode" || n == "utf-16" || n == "utf-16le") return "UTF-16LE";
  if (n == "unicodefffe" || n == "utf-16be" || n == "bigendianunicode") return "UTF-16BE";
  if (n == "utf-32" || n == "utf-32le") return "UTF-32LE";
  // This spelling lets the callers' comparison with "utf-8" succeed and skip the conversion. A
  // name not listed here goes to iconv_open as given.
  if (n == "utf8") return "UTF-8";
  return charSet;
}

// Converts between character sets; an invalid input byte becomes `substitute`.
std::string Convert(std::string_view in, const std::string& from, const std::string& to, std::string_view substitute) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  // Both callers have UTF-8 on one side, so the message names the other side, the one the script
  // supplied.
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::invalid_argument("unknown character set: " + (from == "UTF-8" ? to : from));
  std::string out;
  // A first guess that allows four output bytes for each input byte: 10 bytes of input give 56. If
  // it is too small, the E2BIG branch doubles it.
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  size_t done = 0;
  while (true) {
    // Worked out anew in each round from done, because a resize can move the string's storage.
    char* dst = out.data() + done;
    size_t dstLeft = out.size() - done;
    // A result other than -1 is a success, as iconv returns a count of inexact conversions. Empty
    // input passes a null source, iconv's form for resetting its state, and the loop ends in the
    // first round.
    const size_t r = iconv(cd, srcLeft ? &src : nullptr, &srcLeft, &dst, &dstLeft);
    // iconv may have converted part of the input before it reports an error, so the output written
    // so far is counted before the result is looked at.
    done = out.size() - dstLeft;
    if (r != static_cast<size_t>(-1)) {
      if (srcLeft == 0) break;
      continue;
    }
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else {  // EILSEQ or EINVAL: skip one input byte
      // iconv leaves src at the byte it could not convert. The substitute stands in for that one
      // byte and conversion resumes at the next, so a sequence cut off at the end of the input
      // gives one substitute per leftover byte.
      if (out.size() - done < substitute.size() + 16) out.resize(out.size() * 2);
      std::memcpy(out.data() + done, substitute.data(), substitute.size());
      done += substitute.size();
      ++src;
      --srcLeft;
      if (srcLeft == 0) break;
    }
  }
  iconv_close(cd);
  out.resize(done);
  return out;
}

}  // namespace

// ---- MemoryStream

MemoryStream::MemoryStream() = default;

// length_ is taken from buffer_ after the move, which works because buffer_ is declared first and
// so initialised first. The whole array counts as content, and the stream cannot grow past it.
MemoryStream::MemoryStream(std::vector<uint8_t> buffer)
    : buffer_(std::move(buffer)), length_(buffer_.size()), expandable_(false) {}

void MemoryStream::CheckOpen() const {
  if (!open_) throw IOException("Cannot access a closed Stream.");
}

int64_t MemoryStream::Length() const {
  CheckOpen();
  return static_cast<int64_t>(length_);
}

int64_t MemoryStream::Position() const {
  CheckOpen();
  return static_cast<int64_t>(position_);
}

// A position beyond the length is allowed: reads there report the end, and a later write fills the
// gap with zeros.
void MemoryStream::SetPosition(int64_t value) {
  CheckOpen();
  if (value < 0) throw std::out_of_range("Position: non-negative number required");
  position_ = static_cast<size_t>(value);
}

// Here the size of buffer_ is the capacity and length_ is the content, so length_ must not exceed
// buffer_.size().
void MemoryStream::EnsureCapacity(size_t needed) {
  if (needed <= buffer_.size()) return;
  if (!expandable_) throw IOException("Memory stream is not expandable.");
  // Doubling keeps a long run of small writes cheap. From empty, a one-byte write gives 256;
  // needing 257 then gives 512, while needing 2000 gives 2000.
  buffer_.resize(std::max({needed, size_t{256}, buffer_.size() * 2}));
}

void MemoryStream::SetLength(int64_t value) {
  CheckOpen();
  if (value < 0) throw std::out_of_range("Length: non-negative number required");
  const auto n = static_cast<size_t>(value);
  EnsureCapacity(n);
  // Bytes beyond the old length can be left over from before a shrink, so they are cleared before
  // they become content again.
  if (n > length_) std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(length_), buffer_.begin() + static_cast<std::ptrdiff_t>(n), 0);
  length_ = n;
  if (position_ > n) position_ = n;
}

// May copy fewer bytes than asked for; callers needing an exact count loop until they get 0.
int MemoryStream::Read(uint8_t* dst, int count) {
  CheckOpen();
  if (count <= 0 || position_ >= length_) return 0;
  const size_t n = std::min(static_cast<size_t>(count), length_ - position_);
  std::memcpy(dst, buffer_.data() + position_, n);
  position_ += n;
  return static_cast<int>(n);
}

int MemoryStream::ReadByte() {
  CheckOpen();
  if (position_ >= length_) return -1;
  return buffer_[position_++];
}

void MemoryStream::Write(const uint8_t* src, size_t count) {
  CheckOpen();
  if (count == 0) return;
  // Checked before the addition, since a wrapped sum would pass EnsureCapacity and the copy would
  // run outside the buffer.
  if (count > SIZE_MAX - position_) throw std::length_error("MemoryStream: a write past the largest position");
  const size_t end = position_ + count;
  EnsureCapacity(end);
  // Reached when the position was set past the end: with length 3 and position 5, bytes 3 and 4
  // become zero before the copy.
  if (position_ > length_) std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(length_), buffer_.begin() + static_cast<std::ptrdiff_t>(position_), 0);
  std::memcpy(buffer_.data() + position_, src, count);
  position_ = end;
  // Overwriting in the middle leaves the length alone; it grows when the write ends beyond it.
  length_ = std::max(length_, end);
}

void MemoryStream::WriteByte(uint8_t value) { Write(&value, 1); }

const std::vector<uint8_t>& MemoryStream::GetBuffer() const {
  CheckOpen();
  return buffer_;
}

// Copies the content without the spare capacity. It does not check for a closed stream; Close has
// set the length to 0, so the result is then empty.
std::vector<uint8_t> MemoryStream::ToArray() const {
  return std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length_));
}

void MemoryStream::Close() {
  open_ = false;
  buffer_.clear();
  buffer_.shrink_to_fit();
  length_ = position_ = 0;
}

// ---- ByteIOReader

ByteIOReader::ByteIOReader(MemoryStream* stream) : baseStream(stream) {}

// The fixed-width reads below go through here, so a stream that ends inside a number throws rather
// than returning a partial value. The bytes that were there are consumed: with 2 bytes left,
// ReadInt throws and leaves the position at the end.
void ByteIOReader::ReadByteToBuffer(int numBytes) {
  if (baseStream == nullptr || !baseStream->IsOpen()) throw IOException(kStreamIsInvalid);
  if (numBytes <= 0) return;
  if (numBytes > static_cast<int>(sizeof byteBuffer)) throw std::invalid_argument("ReadByteToBuffer: at most 20 bytes");
  int got = 0;
  while (got < numBytes) {
    const int n = baseStream->Read(byteBuffer + got, numBytes - got);
    if (n == 0) throw IOException(kStreamIsEnd);
    got += n;
  }
}

bool ByteIOReader::ReadBoolean() { return ReadByte() != 0; }

// Unlike the wider reads this does not throw at the end, so a caller that must tell a real 255
// from the end has to compare the position with the length first.
uint8_t ByteIOReader::ReadByte() {
  if (baseStream == nullptr || !baseStream->IsOpen()) throw IOException(kStreamIsInvalid);
  return static_cast<uint8_t>(baseStream->ReadByte());  // -1 at the end reads as 255
}

// Returns the number of bytes copied, which is less than length when the stream runs short and 0
// at its end. The sum is formed in size_t so that two large ints do not overflow.
int ByteIOReader::ReadBytes(std::vector<uint8_t>& bytes, int offset, int length) {
  if (baseStream == nullptr || !baseStream->IsOpen()) throw IOException(kStreamIsInvalid);
  if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > bytes.size()) {
    throw std::out_of_range("ReadBytes: offset and length outside the array");
  }
  return baseStream->Read(bytes.data() + offset, length);
}

int16_t ByteIOReader::ReadShort() { return static_cast<int16_t>(ReadUShort()); }

uint16_t ByteIOReader::ReadUShort() {
  ReadByteToBuffer(2);
  // The bytes 12 34 give 0x1234, or 4660, on a host of either byte order.
  return static_cast<uint16_t>(byteBuffer[0] << 8 | byteBuffer[1]);
}

int32_t ByteIOReader::ReadInt() { return static_cast<int32_t>(ReadUInt()); }

uint32_t ByteIOReader::ReadUInt() {
  ReadByteToBuffer(4);
  return static_cast<uint32_t>(byteBuffer[0]) << 24 | static_cast<uint32_t>(byteBuffer[1]) << 16 |
         static_cast<uint32_t>(byteBuffer[2]) << 8 | byteBuffer[3];
}

int64_t ByteIOReader::ReadLong() { return static_cast<int64_t>(ReadUlong()); }

uint64_t ByteIOReader::ReadUlong() {
  ReadByteToBuffer(8);
  uint64_t v = 0;
  // Shifts the earlier bytes up by eight bits each time, so the first byte read ends up highest.
  for (int i = 0; i < 8; ++i) v = v << 8 | byteBuffer[i];
  return v;
}

float ByteIOReader::ReadFloat() { return std::bit_cast<float>(ReadUInt()); }

double ByteIOReader::ReadDouble() { return std::bit_cast<double>(ReadUlong()); }

// Shared by the text reads. A length of 0 or below gives an empty string and leaves the position
// where it is.
std::string ByteIOReader::ReadCounted(int length) {
  if (baseStream == nullptr || !baseStream->IsOpen()) throw IOException(kStreamIsInvalid);
  if (length <= 0) return {};
  // The count comes with the data: what the stream does not hold is never allocated.
  const int64_t left = std::max<int64_t>(0, baseStream->Length() - baseStream->Position());
  // This test comes before reading, so a count that is too large throws with the position
  // unchanged by this method.
  if (static_cast<int64_t>(length) > left) throw IOException(kStreamIsEnd);
  std::string out(static_cast<size_t>(length), '\0');
  int got = 0;
  while (got < length) {
    const int n = baseStream->Read(reinterpret_cast<uint8_t*>(out.data()) + got, length - got);
    if (n == 0) throw IOException(kStreamIsEnd);
    got += n;
  }
  return out;
}

// The prefix is consumed before the text is checked, so after a failure the position is already
// two bytes further on.
std::string ByteIOReader::ReadUTF() {
  const uint16_t length = ReadUShort();
  return ReadCounted(length);
}

std::string ByteIOReader::ReadUTF(int length) { return ReadCounted(length); }

std::string ByteIOReader::ReadUTFBytes(int length) { return ReadCounted(length); }

// The length counts bytes in the given character set, not characters. UTF-8 is returned as it is,
// without validation; other sets are converted to UTF-8. An unknown name throws
// std::invalid_argument after the bytes have been consumed.
std::string ByteIOReader::ReadMultiByte(int length, const std::string& charSet) {
  const std::string name = IconvName(charSet);
  std::string raw = ReadCounted(length);
  if (Lower(name) == "utf-8") return raw;
  return Convert(raw, name, "UTF-8", "\xEF\xBF\xBD");
}

// ---- ByteIOWrite

ByteIOWrite::ByteIOWrite(MemoryStream* stream) : baseStream(stream) {}

void ByteIOWrite::Check() const {
  if (baseStream == nullptr || !baseStream->IsOpen()) throw IOException(kStreamIsInvalid);
}

void ByteIOWrite::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }

void ByteIOWrite::WriteByte(uint8_t value) {
  Check();
  baseStream->WriteByte(value);
}

// The range is checked against the array before the stream is looked at; the pointer overload then
// checks the stream and writes.
void ByteIOWrite::WriteBytes(const std::vector<uint8_t>& bytes, int offset, int length) {
  if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > bytes.size()) {
    throw std::out_of_range("WriteBytes: offset and length outside the array");
  }
  WriteBytes(bytes.data() + offset, static_cast<size_t>(length));
}

void ByteIOWrite::WriteBytes(const uint8_t* bytes, size_t length) {
  Check();
  baseStream->Write(bytes, length);
}

void ByteIOWrite::WriteShort(int16_t value) { WriteUShort(static_cast<uint16_t>(value)); }

void ByteIOWrite::WriteUShort(uint16_t value) {
  // Taking the high byte by shifting puts it first whatever the host's order: 0x1234 is written as
  // 12 34.
  const uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  WriteBytes(b, 2);
}

void ByteIOWrite::WriteInt(int32_t value) { WriteUInt(static_cast<uint32_t>(value)); }

void ByteIOWrite::WriteUInt(uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  WriteBytes(b, 4);
}

void ByteIOWrite::WriteLong(int64_t value) { WriteUlong(static_cast<uint64_t>(value)); }

// Splits the value lowest byte first and relies on WriteBigEndian to send the array backwards, so
// the highest byte goes out first.
void ByteIOWrite::WriteUlong(uint64_t value) {
  uint8_t little[8];
  for (int i = 0; i < 8; ++i) little[i] = static_cast<uint8_t>(value >> (8 * i));
  WriteBigEndian(little, 8);
}

// 1.0f has the bits 0x3F800000; the array holds 00 00 80 3F and the stream receives 3F 80 00 00.
void ByteIOWrite::WriteFloat(float value) {
  const auto u = std::bit_cast<uint32_t>(value);
  uint8_t little[4];
  for (int i = 0; i < 4; ++i) little[i] = static_cast<uint8_t>(u >> (8 * i));
  WriteBigEndian(little, 4);
}

void ByteIOWrite::WriteDouble(double value) { WriteUlong(std::bit_cast<uint64_t>(value)); }

void ByteIOWrite::WriteUTF(std::string_view value) {
  if (value.size() > 0xFFFF) {
    throw std::length_error("WriteUTF: string of " + std::to_string(value.size()) +
                            " UTF-8 bytes does not fit the 16-bit length prefix");
  }
  // The prefix counts bytes, not characters, so a text of one two-byte character is written as 00
  // 02 followed by its two bytes.
  WriteUShort(static_cast<uint16_t>(value.size()));
  WriteUTFBytes(value);
}

void ByteIOWrite::WriteUTFBytes(std::string_view value) {
  WriteBytes(reinterpret_cast<const uint8_t*>(value.data()), value.size());
}

// Writes no length, so the reading side must learn the byte count some other way. That count is
// the size after conversion, which can differ from value.size().
void ByteIOWrite::WriteMultiByte(std::string_view value, const std::string& charSet) {
  const std::string name = IconvName(charSet);
  if (Lower(name) == "utf-8") {
    WriteUTFBytes(value);
    return;
  }
  WriteUTFBytes(Convert(value, "UTF-8", name, "?"));
}

void ByteIOWrite::WriteBigEndian(const uint8_t* bytes, size_t length) {
  Check();
  for (size_t i = length; i > 0; --i) baseStream->WriteByte(bytes[i - 1]);
}

// ---- ByteStream

ByteStream::ByteStream()
    : memoryStream(std::make_unique<MemoryStream>()),
      ioReader(std::make_unique<ByteIOReader>(memoryStream.get())),
      ioWrite(std::make_unique<ByteIOWrite>(memoryStream.get())) {}

// memoryStream must stay declared before the reader and writer, as their construction takes its
// address. Writing over the array's bytes works, but a write past its end throws.
ByteStream::ByteStream(std::vector<uint8_t> buffer)
    : memoryStream(std::make_unique<MemoryStream>(std::move(buffer))),
      ioReader(std::make_unique<ByteIOReader>(memoryStream.get())),
      ioWrite(std::make_unique<ByteIOWrite>(memoryStream.get())) {}

ByteStream::ByteStream(const uint8_t* data, size_t size) : ByteStream(std::vector<uint8_t>(data, data + size)) {}

ByteStream::~ByteStream() = default;

ByteIOReader& ByteStream::Reader() {
  if (!ioReader) throw IOException(kStreamIsInvalid);
  return *ioReader;
}

ByteIOWrite& ByteStream::Writer() {
  if (!ioWrite) throw IOException(kStreamIsInvalid);
  return *ioWrite;
}

// Dispose closes the memory stream without dropping it, so the open flag has to be tested along
// with the pointer.
MemoryStream& ByteStream::Stream() const {
  if (!memoryStream || !memoryStream->IsOpen()) throw IOException(kStreamIsInvalid);
  return *memoryStream;
}

bool ByteStream::ReadBoolean() { return Reader().ReadBoolean(); }
uint8_t ByteStream::ReadByte() { return Reader().ReadByte(); }
int ByteStream::ReadBytes(std::vector<uint8_t>& bytes, int offset, int length) {
  return Reader().ReadBytes(bytes, offset, length);
}

// The reader has combined the bytes as big-endian, so the swap turns the result into the
// little-endian reading: bytes 34 12 arrive as 0x3412 and become 0x1234. The numeric reads below
// follow the same pattern.
int16_t ByteStream::ReadShort() {
  const int16_t v = Reader().ReadShort();
  return isBigerEndian ? BigerEndianUtil::ReadBigEndianToShort(v) : v;
}

uint16_t ByteStream::ReadUShort() {
  const uint16_t v = Reader().ReadUShort();
  return isBigerEndian ? BigerEndianUtil::ReadBigEndianToUShort(v) : v;
}

int32_t ByteStream::ReadInt() {
  const int32_t v = Reader().ReadInt();
  return isBigerEndian ? BigerEndianUtil::ReadBigEndianToInt(v) : v;
}

uint32_t ByteStream::ReadUInt() {
  const uint32_t v = Reader().ReadUInt();
  return isBigerEndian ? BigerEndianUtil::ReadBigEndianToUInt(v) : v;
}

int64_t ByteStream::ReadLong() {
  const int64_t v = Reader().ReadLong();
  return isBigerEndian ? BigerEndianUtil::ReadBigEndianToLong(v) : v;
}

uint64_t ByteStream::ReadUlong() {
  const uint64_t v = Reader().ReadUlong();
  return isBigerEndian ? BigerEndianUtil::ReadBigEndianToULong(v) : v;
}

// With the flag set, v is a mere carrier of bits with no numeric meaning until its bytes are
// swapped.
float ByteStream::ReadFloat() {
  const float v = Reader().ReadFloat();
  return isBigerEndian ? BigerEndianUtil::ReadBigEndianToFloat(v) : v;
}

double ByteStream::ReadDouble() {
  const double v = Reader().ReadDouble();
  return isBigerEndian ? BigerEndianUtil::ReadBigEndianToDouble(v) : v;
}

// The length prefix is read by the reader itself, so it stays big-endian even when isBigerEndian
// is set. WriteUTF matches this.
std::string ByteStream::ReadUTF() { return Reader().ReadUTF(); }
std::string ByteStream::ReadUTFBytes(int length) { return Reader().ReadUTFBytes(length); }
std::string ByteStream::ReadMultiByte(int length, const std::string& charSet) {
  return Reader().ReadMultiByte(length, charSet);
}

void ByteStream::WriteBoolean(bool value) { Writer().WriteBoolean(value); }
void ByteStream::WriteByte(uint8_t value) { Writer().WriteByte(value); }
void ByteStream::WriteBytes(const std::vector<uint8_t>& bytes, int offset, int length) {
  Writer().WriteBytes(bytes, offset, length);
}
void ByteStream::WriteBytes(const uint8_t* bytes, size_t length) { Writer().WriteBytes(bytes, length); }

// Swapping first makes the big-endian writer put out little-endian bytes: 0x1234 becomes 0x3412
// and is written as 34 12. The numeric writes below do the same.
void ByteStream::WriteShort(int16_t value) {
  Writer().WriteShort(isBigerEndian ? BigerEndianUtil::ReadBigEndianToShort(value) : value);
}
void ByteStream::WriteUShort(uint16_t value) {
  Writer().WriteUShort(isBigerEndian ? BigerEndianUtil::ReadBigEndianToUShort(value) : value);
}
void ByteStream::WriteInt(int32_t value) {
  Writer().WriteInt(isBigerEndian ? BigerEndianUtil::ReadBigEndianToInt(value) : value);
}
void ByteStream::WriteUInt(uint32_t value) {
  Writer().WriteUInt(isBigerEndian ? BigerEndianUtil::ReadBigEndianToUInt(value) : value);
}
void ByteStream::WriteLong(int64_t value) {
  Writer().WriteLong(isBigerEndian ? BigerEndianUtil::ReadBigEndianToLong(value) : value);
}
void ByteStream::WriteUlong(uint64_t value) {
  Writer().WriteUlong(isBigerEndian ? BigerEndianUtil::ReadBigEndianToULong(value) : value);
}
void ByteStream::WriteFloat(float value) {
  Writer().WriteFloat(isBigerEndian ? BigerEndianUtil::ReadBigEndianToFloat(value) : value);
}
void ByteStream::WriteDouble(double value) {
  Writer().WriteDouble(isBigerEndian ? BigerEndianUtil::ReadBigEndianToDouble(value) : value);
}

void ByteStream::WriteUTF(std::string_view value) { Writer().WriteUTF(value); }
void ByteStream::WriteUTFBytes(std::string_view value) { Writer().WriteUTFBytes(value); }
void ByteStream::WriteMultiByte(std::string_view value, const std::string& charSet) {
  Writer().WriteMultiByte(value, charSet);
}

int64_t ByteStream::Length() const { return Stream().Length(); }
int64_t ByteStream::Position() const { return Stream().Position(); }
void ByteStream::SetPosition(int64_t value) { Stream().SetPosition(value); }
// Negative when the position has been set past the length.
int64_t ByteStream::bytesAvailable() const { return Length() - Position(); }

// Works on a fixed stream too: the array keeps its size, so new writes fit up to that size.
void ByteStream::Clear() {
  MemoryStream& s = Stream();
  s.SetPosition(0);
  s.SetLength(0);
}

// A reference to the live storage: a write that grows the buffer, or Dispose, invalidates pointers
// into it.
const std::vector<uint8_t>& ByteStream::GetBuffer() const { return Stream().GetBuffer(); }
std::vector<uint8_t> ByteStream::ToArray() const { return Stream().ToArray(); }

// The reader and writer hold raw pointers to the memory stream, so they are dropped while that
// object still exists. A second call changes nothing more.
void ByteStream::Dispose() {
  if (memoryStream) memoryStream->Close();
  ioReader.reset();
  ioWrite.reset();
}

}  // namespace ByteUtil
