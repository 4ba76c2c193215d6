// Byte streams in both byte orders and at their ends, and the byte-order reversals.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/ObjectPoolUtil.h"
#include "net/BigerEndianUtil.h"
#include "net/ByteStream.h"

namespace {

using ByteUtil::ByteStream;
using ByteUtil::IOException;
using Bytes = std::vector<uint8_t>;

// Checks the wire format of the byte streams: each typed write is compared with exact bytes, and
// reads are checked against fixed bytes and by round trip. Reading and writing share one position,
// so the order of calls decides which bytes a call meets, and several tests move it by hand. The
// later tests cover what happens at the end of the data, after disposal, with a null stream and in
// a pool. This helper turns an IOException into its message, or "no error" when nothing is thrown,
// so a test can tell the end of a stream from an invalid one; other exception types pass through
// and fail the test.
std::string IoMessage(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const IOException& e) {
    return e.what();
  }
  return "no error";
}

TEST(ByteStream, TypedWritesInBothByteOrders) {
  // One write, with the bytes it must give when the order flag is left at its default and when it
  // is set.
  struct Case {
    const char* name;
    std::function<void(ByteStream&)> write;
    Bytes bigEndian;
    Bytes littleEndian;
  };
  // Values are chosen so that a misplaced byte shows: 0x01020304 has four different bytes, and -2
  // is 0xFFFE as a 16-bit number. A UTF string has a two-byte length in front, high byte first
  // under both flag settings, so "abc" becomes 0, 3, 'a', 'b', 'c'.
  const std::vector<Case> cases = {
      {"int", [](ByteStream& s) { s.WriteInt(0x01020304); }, {1, 2, 3, 4}, {4, 3, 2, 1}},
      {"uint", [](ByteStream& s) { s.WriteUInt(0xFFFEFDFCu); }, {0xFF, 0xFE, 0xFD, 0xFC}, {0xFC, 0xFD, 0xFE, 0xFF}},
      {"short", [](ByteStream& s) { s.WriteShort(-2); }, {0xFF, 0xFE}, {0xFE, 0xFF}},
      {"ushort", [](ByteStream& s) { s.WriteUShort(0x0102); }, {1, 2}, {2, 1}},
      {"long", [](ByteStream& s) { s.WriteLong(0x0102030405060708LL); }, {1, 2, 3, 4, 5, 6, 7, 8},
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"ulong", [](ByteStream& s) { s.WriteUlong(0xF1F2F3F4F5F6F7F8ULL); },
       {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8}, {0xF8, 0xF7, 0xF6, 0xF5, 0xF4, 0xF3, 0xF2, 0xF1}},
      {"float", [](ByteStream& s) { s.WriteFloat(1.0f); }, {0x3F, 0x80, 0, 0}, {0, 0, 0x80, 0x3F}},
      {"double", [](ByteStream& s) { s.WriteDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"UTF ignores the flag", [](ByteStream& s) { s.WriteUTF("abc"); }, {0, 3, 'a', 'b', 'c'}, {0, 3, 'a', 'b', 'c'}},
      {"empty UTF", [](ByteStream& s) { s.WriteUTF(""); }, {0, 0}, {0, 0}},
      {"UTF bytes alone", [](ByteStream& s) { s.WriteUTFBytes("\xE4\xB8\xAD"); }, {0xE4, 0xB8, 0xAD}, {0xE4, 0xB8, 0xAD}},
      {"empty UTF bytes", [](ByteStream& s) { s.WriteUTFBytes(""); }, {}, {}},
      {"bool and byte", [](ByteStream& s) { s.WriteBoolean(true); s.WriteBoolean(false); s.WriteByte(0xAB); },
       {1, 0, 0xAB}, {1, 0, 0xAB}},
      {"slice of bytes", [](ByteStream& s) { s.WriteBytes(Bytes{9, 8, 7, 6}, 1, 2); }, {8, 7}, {8, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each order gets a fresh stream, because ToArray returns everything written so far.
    ByteStream big;
    c.write(big);
    EXPECT_EQ(big.ToArray(), c.bigEndian);
    ByteStream little;
    // Setting the flag puts the low byte first, while the default puts the high byte first. A
    // caller that sets it for big-endian data would get 0x01020304 as 4, 3, 2, 1.
    little.isBigerEndian = true;
    c.write(little);
    EXPECT_EQ(little.ToArray(), c.littleEndian);
  }
}

TEST(ByteStream, TypedReadsInBothByteOrders) {
  ByteStream s(Bytes{1, 2, 3, 4});
  EXPECT_EQ(s.ReadInt(), 0x01020304);
  ByteStream le(Bytes{1, 2, 3, 4});
  le.isBigerEndian = true;
  EXPECT_EQ(le.ReadInt(), 0x04030201);

  // The same two bytes are read signed and then unsigned: 0xFFFE is -2 as a short and 65534 as an
  // unsigned short.
  ByteStream shorts(Bytes{0xFF, 0xFE, 0xFF, 0xFE});
  EXPECT_EQ(shorts.ReadShort(), -2);
  EXPECT_EQ(shorts.ReadUShort(), 65534);

  ByteStream d(Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0});
  EXPECT_EQ(d.ReadDouble(), 1.0);
  EXPECT_EQ(d.ReadFloat(), 1.0f);

  // With the low byte first, the final 0x88 of each group of eight becomes the top byte. It sets
  // the sign bit, so the signed read must come out negative while the unsigned one keeps the same
  // bits.
  ByteStream l(Bytes{1, 2, 3, 4, 5, 6, 7, 0x88, 1, 2, 3, 4, 5, 6, 7, 0x88, 0, 0, 0x80, 0x3F, 0xFE, 0xFF});
  l.isBigerEndian = true;
  EXPECT_EQ(l.ReadLong(), static_cast<int64_t>(0x8807060504030201ULL));
  EXPECT_EQ(l.ReadUlong(), 0x8807060504030201ULL);
  EXPECT_EQ(l.ReadFloat(), 1.0f);
  EXPECT_EQ(l.ReadUShort(), 0xFFFE);

  // Round trip of every typed value in both orders.
  for (bool flag : {false, true}) {
    ByteStream w;
    w.isBigerEndian = flag;
    w.WriteShort(-12345);
    w.WriteUShort(54321);
    w.WriteInt(-123456789);
    w.WriteUInt(3123456789u);
    w.WriteLong(-1234567890123LL);
    // This is above the largest signed 64-bit value, about 9.22e18, so it survives only if no step
    // treats it as a signed number.
    w.WriteUlong(18000000000000000000ULL);
    w.WriteFloat(-2.5f);
    w.WriteDouble(3.25);
    w.WriteUTF("\xE4\xB8\xAD\xE6\x96\x87");
    ByteStream r(w.ToArray());
    // The order is not stored in the bytes, so the reader must be given the same flag as the
    // writer.
    r.isBigerEndian = flag;
    EXPECT_EQ(r.ReadShort(), -12345);
    EXPECT_EQ(r.ReadUShort(), 54321);
    EXPECT_EQ(r.ReadInt(), -123456789);
    EXPECT_EQ(r.ReadUInt(), 3123456789u);
    EXPECT_EQ(r.ReadLong(), -1234567890123LL);
    EXPECT_EQ(r.ReadUlong(), 18000000000000000000ULL);
    EXPECT_EQ(r.ReadFloat(), -2.5f);
    EXPECT_EQ(r.ReadDouble(), 3.25);
    EXPECT_EQ(r.ReadUTF(), "\xE4\xB8\xAD\xE6\x96\x87");
    // Nothing may be left over: a read of the wrong width would shift every later value and leave
    // the position off the end.
    EXPECT_EQ(r.bytesAvailable(), 0);
  }
}

TEST(ByteStream, StringsAreReadWhole) {
  ByteStream empty(Bytes{0, 0, 7});
  EXPECT_EQ(empty.ReadUTF(), "");
  // A length of 0 consumes only the two length bytes, so the 7 behind it is still unread.
  EXPECT_EQ(empty.Position(), 2);

  const std::string forty(40, 'x');
  ByteStream w;
  w.WriteUTF(forty);
  ByteStream r(w.ToArray());
  EXPECT_EQ(r.ReadUTF(), forty);
  EXPECT_EQ(r.bytesAvailable(), 0);

  ByteStream b(Bytes{'h', 'i', '!'});
  EXPECT_EQ(b.ReadUTFBytes(0), "");
  EXPECT_EQ(b.ReadUTFBytes(2), "hi");
  // Only '!' is left here. A string read that asks for two bytes fails instead of returning the
  // shorter text.
  EXPECT_EQ(IoMessage([&] { b.ReadUTFBytes(2); }), "Stream is End");
}

// The peak resident size of the process, in KiB.
long PeakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // On Linux ru_maxrss is a high-water mark that does not fall when memory is freed, so the
  // difference of two readings shows growth even if the buffer is already gone.
  return u.ru_maxrss;
}

// A count read from the data that the data does not hold is the end of the stream, found before
// anything of that size is allocated: a 2 GiB count over a few bytes leaves the peak memory alone.
TEST(ByteStream, ACountPastTheDataIsTheEndBeforeAnyAllocation) {
  struct Case {
    const char* name;
    Bytes data;
    std::function<void(ByteStream&)> read;
  };
  // The four-byte count is consumed first, so 0x7FFFFFFF asks for 2147483647 bytes when only three
  // remain.
  auto counted = [](ByteStream& s) { s.ReadUTFBytes(s.ReadInt()); };
  const Case cases[] = {
      {"2 GiB count, 3 bytes", {0x7F, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}, counted},
      {"2 GiB count, nothing", {0x7F, 0xFF, 0xFF, 0xFE}, counted},
      {"one past the data", {0, 0, 0, 4, 'a', 'b', 'c'}, counted},
      {"2 GiB multi-byte", {0x7F, 0xFF, 0xFF, 0xFF, 0, 'a'}, [](ByteStream& s) { s.ReadMultiByte(s.ReadInt(), "unicode"); }},
      {"16-bit count past the data", {0xFF, 0xFF, 'x'}, [](ByteStream& s) { s.ReadUTF(); }},
      {"position past the end", {'a', 'b'}, [](ByteStream& s) {
         // The bytes remaining would be 2 - 2^62, a negative number. Compared as unsigned it would
         // look huge and let the read through.
         s.SetPosition(int64_t{1} << 62);
         s.ReadUTFBytes(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream s(c.data);
    // Taken after the stream has copied its data, so that only the read itself is measured.
    const long before = PeakKiB();
    EXPECT_EQ(IoMessage([&] { c.read(s); }), "Stream is End");
    // The allowance is 64 MiB, against roughly 2 million KiB for a filled 2 GiB buffer. For the
    // small counts this limit cannot tell anything, and the message above is the real check.
    EXPECT_LT(PeakKiB() - before, 64 * 1024) << "KiB more at the peak";
  }
  // A count the data holds is read whole.
  ByteStream whole(Bytes{0, 0, 0, 3, 'a', 'b', 'c'});
  EXPECT_EQ(whole.ReadUTFBytes(whole.ReadInt()), "abc");
}

TEST(ByteStream, MultiByteCharacterSets) {
  ByteStream w;
  w.WriteMultiByte("\xE4\xB8\xAD", "gb2312");  // 中
  EXPECT_EQ(w.ToArray(), (Bytes{0xD6, 0xD0}));
  w.WriteMultiByte("A", "unicode");
  // Two GB2312 bytes plus two for "A": the 16-bit encoding adds no byte-order mark, which would
  // have made the length 6.
  EXPECT_EQ(w.Length(), 4);
  ByteStream r(w.ToArray());
  EXPECT_EQ(r.ReadMultiByte(2, "gb2312"), "\xE4\xB8\xAD");
  // The bytes written under the name "unicode" are read back as "utf-16", so both names must mean
  // the same encoding in the same byte order.
  EXPECT_EQ(r.ReadMultiByte(2, "utf-16"), "A");
  // An unknown character set is an argument error and not an IOException, so code that catches
  // only stream errors will not catch it.
  EXPECT_THROW(w.WriteMultiByte("x", "no-such-charset"), std::invalid_argument);
}

TEST(ByteStream, AtTheEnd) {
  // A fixed-width read with too few bytes fails after consuming them.
  ByteStream s(Bytes{1, 2, 3});
  EXPECT_EQ(IoMessage([&] { s.ReadInt(); }), "Stream is End");
  // The position is not rolled back after the failure. A caller that wants to retry once more data
  // arrives has to restore it.
  EXPECT_EQ(s.Position(), 3);
  // Single bytes past the end read as 255 (and as true), without failure.
  EXPECT_EQ(s.ReadByte(), 255);
  // A real 255 in the data looks just like the end, so a byte loop has to test bytesAvailable and
  // not the value.
  EXPECT_TRUE(s.ReadBoolean());
  // Raw blocks give what is left.
  ByteStream raw(Bytes{1, 2, 3});
  raw.SetPosition(1);
  Bytes dst(5, 0);
  // Four bytes are asked for at offset 1 of the target, but only 2 and 3 remain. They land in
  // dst[1] and dst[2], the rest of dst is untouched, and the result is the count copied.
  EXPECT_EQ(raw.ReadBytes(dst, 1, 4), 2);
  EXPECT_EQ(dst, (Bytes{0, 2, 3, 0, 0}));
  // At the end a block read returns 0 instead of throwing, unlike the typed reads below.
  EXPECT_EQ(raw.ReadBytes(dst, 0, 4), 0);
  EXPECT_EQ(IoMessage([&] { raw.ReadUTF(); }), "Stream is End");
  EXPECT_EQ(IoMessage([&] { raw.ReadDouble(); }), "Stream is End");
  // Any byte but 0 is true.
  ByteStream b(Bytes{0, 2});
  EXPECT_FALSE(b.ReadBoolean());
  EXPECT_TRUE(b.ReadBoolean());
}

TEST(ByteStream, LengthPositionClearAndBuffers) {
  ByteStream s(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(s.Length(), 10);
  // The temporary vector lives until the end of this statement, long enough for the call. Its
  // contents are dropped; only the move of the position by three matters.
  s.ReadBytes(*std::make_unique<Bytes>(3).get(), 0, 3);
  EXPECT_EQ(s.bytesAvailable(), 7);
  // A stream over an array keeps its size: writing in place works, past the end fails.
  s.SetPosition(8);
  s.WriteByte(0xEE);
  EXPECT_EQ(s.ToArray()[8], 0xEE);
  // The position is now 9 in an array of ten, so one byte fits and the four of an int do not.
  EXPECT_THROW(s.WriteInt(1), IOException);
  s.Clear();
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.Position(), 0);

  // The growable stream: GetBuffer is the array itself, possibly longer than Length.
  ByteStream g;
  g.WriteInt(7);
  EXPECT_EQ(g.Length(), 4);
  EXPECT_GE(g.GetBuffer().size(), 4u);
  EXPECT_EQ(g.ToArray(), (Bytes{0, 0, 0, 7}));
  // Writing past the end after moving the position fills the gap with zeros.
  g.SetPosition(6);
  g.WriteByte(1);
  EXPECT_EQ(g.ToArray(), (Bytes{0, 0, 0, 7, 0, 0, 1}));
  // Cleared streams are reused with their buffer.
  const uint8_t* buffer = g.GetBuffer().data();
  g.Clear();
  g.WriteShort(5);
  EXPECT_EQ(g.ToArray(), (Bytes{0, 5}));
  // An equal address shows that Clear kept the allocation. The pointer is only compared, because a
  // write that outgrows the buffer could move it.
  EXPECT_EQ(g.GetBuffer().data(), buffer);
}

TEST(ByteStream, OversizedUtfIsRefused) {
  ByteStream s;
  s.WriteByte(1);
  // The length field has 16 bits, so 65535 is the largest size it can hold and 65536 would wrap to
  // 0. The size must be checked before the length goes out, or a failed call would leave two stray
  // bytes.
  EXPECT_THROW(s.WriteUTF(std::string(65536, 'a')), std::length_error);
  EXPECT_EQ(s.Length(), 1);  // nothing written
  s.WriteUTF(std::string(65535, 'a'));
  EXPECT_EQ(s.Length(), 1 + 2 + 65535);
}

TEST(ByteStream, DisposedStreamFailsCleanly) {
  ByteStream s(Bytes{1, 2, 3, 4});
  // Dispose sets both helpers to null, and later calls, even Length, must report this as an
  // IOException rather than follow the null pointers.
  s.Dispose();
  EXPECT_EQ(s.ioReader, nullptr);
  EXPECT_EQ(s.ioWrite, nullptr);
  EXPECT_EQ(IoMessage([&] { s.ReadInt(); }), "Stream is invalid");
  EXPECT_EQ(IoMessage([&] { s.WriteInt(1); }), "Stream is invalid");
  EXPECT_EQ(IoMessage([&] { s.Length(); }), "Stream is invalid");
}

TEST(ByteStream, ReaderWithoutStream) {
  // A null stream is accepted here and reported only at the first read.
  ByteUtil::ByteIOReader reader(nullptr);
  EXPECT_EQ(IoMessage([&] { reader.ReadInt(); }), "Stream is invalid");
  ByteUtil::MemoryStream ms(Bytes{0x12, 0x34, 0x56, 0x78, 0x9A});
  ByteUtil::ByteIOReader r(&ms);
  // With an explicit count no length is read from the data; the two bytes are the text itself.
  EXPECT_EQ(r.ReadUTF(2), "\x12\x34");
  r.ReadByteToBuffer(0);
  EXPECT_EQ(ms.Position(), 2);
  ByteUtil::ByteIOWrite w(&ms);
  // Reader and writer work on the same stream and share its position, which stands at 2 after the
  // read.
  ms.SetPosition(0);
  const uint8_t le[] = {1, 2, 3};
  // The bytes go out last to first, so 1, 2, 3 overwrites the first three as 3, 2, 1 and leaves
  // 0x78 and 0x9A alone.
  w.WriteBigEndian(le, 3);
  EXPECT_EQ(ms.ToArray(), (Bytes{3, 2, 1, 0x78, 0x9A}));
}

TEST(ByteStream, PooledStreamsAreClearedAndReused) {
  ObjectPoolUtil<std::shared_ptr<ByteStream>> pool;
  auto s = pool.CreateObject();
  ASSERT_NE(s, nullptr);
  s->WriteUInt(42);
  s->Clear();
  // The address is kept because the shared pointer is moved into the pool; comparing it later
  // shows that the same object came back.
  ByteStream* raw = s.get();
  EXPECT_TRUE(pool.RecoverObject(std::move(s)));
  auto again = pool.CreateObject();
  EXPECT_EQ(again.get(), raw);
  EXPECT_EQ(again->Length(), 0);
}

TEST(BigerEndianUtil, Reversals) {
  EXPECT_EQ(BigerEndianUtil::ReadBigEndianToShort(static_cast<int16_t>(0x0102)), 0x0201);
  // As 16 bits, -2 is 0xFFFE. Swapped it is 0xFEFF, which must come back as 65279 without sign
  // extension.
  EXPECT_EQ(BigerEndianUtil::ReadBigEndianToUShort(static_cast<int16_t>(-2)), 0xFEFF);
  EXPECT_EQ(BigerEndianUtil::ReadBigEndianToUShort(static_cast<uint16_t>(0xFFFE)), 0xFEFF);
  EXPECT_EQ(BigerEndianUtil::ReadBigEndianToInt(0x01020304), 0x04030201);
  EXPECT_EQ(BigerEndianUtil::ReadBigEndianToUInt(0x01020304u), 0x04030201u);
  EXPECT_EQ(BigerEndianUtil::ReadBigEndianToUint(0xA0B0C0D0u), 0xD0C0B0A0u);
  EXPECT_EQ(BigerEndianUtil::ReadBigEndianToLong(0x0102030405060708LL), 0x0807060504030201LL);
  EXPECT_EQ(BigerEndianUtil::ReadBigEndianToULong(0x0102030405060708ULL), 0x0807060504030201ULL);
  // One reversal gives a meaningless number, so the value is swapped twice. The value in between
  // is subnormal (1.5f is 0x3FC00000 and becomes 0x0000C03F), so it must pass through with its
  // bits unchanged.
  EXPECT_EQ(BigerEndianUtil::ReadBigEndianToFloat(BigerEndianUtil::ReadBigEndianToFloat(1.5f)), 1.5f);
  EXPECT_EQ(BigerEndianUtil::ReadBigEndianToDouble(BigerEndianUtil::ReadBigEndianToDouble(-7.25)), -7.25);
  EXPECT_EQ(BigerEndianUtil::GetBigEndianBytes(static_cast<int16_t>(0x0102)), (Bytes{2, 1}));
  EXPECT_EQ(BigerEndianUtil::GetBigEndianBytes(0x01020304), (Bytes{4, 3, 2, 1}));
  Bytes b{1, 2, 3};
  // The reversal happens in place and returns the caller's own vector, not a copy, so the original
  // order is lost.
  EXPECT_EQ(&BigerEndianUtil::ReverseBytes(b), &b);
  EXPECT_EQ(b, (Bytes{3, 2, 1}));
  Bytes one{9};
  EXPECT_EQ(BigerEndianUtil::ReverseBytes(one), (Bytes{9}));
}

}  // namespace
