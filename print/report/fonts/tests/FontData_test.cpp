// The font data buffer: growth by whole steps, write mode, big-endian access, the TrueType padding
// and checksums, and the refusal to read outside the bytes it holds.
#include "print/report/fonts/FontData.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "print/report/PFMessageKeys.h"
#include "print/report/fonts/tests/FontTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::fonts {
namespace {

using test::NumberOf;
using test::Raised;

// Takes the bytes up to the length, not the capacity; a patch written behind the length does not
// show up here.
std::vector<unsigned char> BytesOf(const CFontData& data) {
  return std::vector<unsigned char>(data.GetData(), data.GetData() + data.GetLength());
}

// A count of 0 is allowed even if data() of the empty vector is null, whereas a null pointer with
// a count of 1 is refused.
void Append(CFontData& data, int count, unsigned char value = 0x5A) {
  const std::vector<unsigned char> bytes(static_cast<std::size_t>(count), value);
  data.AddFontMemData(bytes.data(), count);
}

TEST(FontData, ANewBufferIsEmptyAtTheStart) {
  const CFontData data;
  EXPECT_EQ(data.GetLength(), 0);
  EXPECT_EQ(data.GetCapacity(), 65535);
  EXPECT_EQ(data.Tell(), 0);
  EXPECT_EQ(data.GetLength1() + data.GetLength2() + data.GetLength3(), 0);
}

// A buffer grows only when the new bytes do not fit, and then by count / step + 1 steps in whole
// division. With step 100, 150 bytes add two steps, 100 + 200 = 300, although one would have been
// enough. For 65536 bytes in a default buffer that is 65535 + 2 * 65535 = 196605.
TEST(FontData, GrowsByWholeSteps) {
  struct Case {
    int step;  // 0: the default constructor
    int filled;
    int appended;
    int capacity;
  } const cases[] = {
      {0, 0, 65536, 196605},   // 65535 + 2 steps
      {0, 65535, 1, 131070},   // a full buffer grows by one step
      {0, 0, 65535, 65535},    // exactly full: no growth
      {100, 0, 150, 300},      // a sized buffer steps by its size
      {100, 100, 0, 100},
      {-3, 0, 1, 65535},       // a size below 1 takes the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + "/" + std::to_string(c.filled) + "+" + std::to_string(c.appended));
    CFontData data = c.step == 0 ? CFontData() : CFontData(c.step, false);
    Append(data, c.filled);
    Append(data, c.appended);
    EXPECT_EQ(data.GetCapacity(), c.capacity);
    EXPECT_EQ(data.GetLength(), c.filled + c.appended);
    EXPECT_EQ(data.Tell(), 0);  // appending leaves the position
  }
}

// In read mode the position may pass the length without an error; it is the next read there that
// raises. In write mode the length follows the position, and the allocation grows when it has to.
TEST(FontData, SeekAndSkipExtendTheLengthOnlyInWriteMode) {
  struct Case {
    bool writeMode;
    bool skip;
    int count;
    int length;
    int capacity;
  } const cases[] = {
      {true, false, 100, 100, 65535},
      {false, false, 100, 0, 65535},
      {true, true, 12, 12, 65535},
      {false, true, 12, 0, 65535},
      {true, false, 70000, 70000, 196605},  // 65535 + (70000 / 65535 + 1) steps
      {true, true, 70000, 70000, 196605},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skip ? "Skip " : "Seek ") + std::to_string(c.count) + (c.writeMode ? " write" : ""));
    CFontData data(c.writeMode);
    c.skip ? data.Skip(c.count) : data.Seek(c.count);
    EXPECT_EQ(data.Tell(), c.count);
    EXPECT_EQ(data.GetLength(), c.length);
    EXPECT_EQ(data.GetCapacity(), c.capacity);
  }
}

TEST(FontData, SkippedBytesReadAsZero) {
  CFontData data(true);
  // Nothing is written here, yet the eight bytes become part of the length, so the buffer has to
  // hold zeros at that place.
  data.Skip(8);
  data.ResetFontPos();
  EXPECT_EQ(data.GetUInt(), 0u);
  EXPECT_EQ(data.GetUInt(), 0u);
}

TEST(FontData, WritesBigEndianAndPatchesWithoutMovingTheEnd) {
  CFontData data;
  data.WriteUShort(0x1234);
  EXPECT_EQ(BytesOf(data), (std::vector<unsigned char>{0x12, 0x34}));
  EXPECT_EQ(data.Tell(), 2);

  // A patch changes neither length nor position, even behind the end: bytes 4 to 7 are allocated
  // but lie outside the length of 2.
  data.WriteUIntAtPos(4, 0xB1B0AFBA);
  EXPECT_EQ(data.GetLength(), 2);
  EXPECT_EQ(data.Tell(), 2);
  // Read through the pointer, since BytesOf would stop after two bytes.
  EXPECT_EQ(std::vector<unsigned char>(data.GetData() + 4, data.GetData() + 8),
            (std::vector<unsigned char>{0xB1, 0xB0, 0xAF, 0xBA}));

  // Writing goes on at position 2 and covers the earlier patch: the number takes bytes 2 to 5, the
  // single byte 6, and the last two 7 and 8. The patch at 6 then turns the 5 into 0xFF, and the
  // length stays 9.
  data.WriteUInt(0x01020304);
  data.WriteByte(0x05);
  data.WriteBytes("\x06\x07", 2);
  data.WriteUShortAtPos(0, 0xA1A2);
  data.WriteByteAtPos(6, 0xFF);
  EXPECT_EQ(BytesOf(data), (std::vector<unsigned char>{0xA1, 0xA2, 1, 2, 3, 4, 0xFF, 6, 7}));
}

TEST(FontData, APatchBeyondTheAllocationGrowsIt) {
  CFontData data(100, false);
  data.WriteUIntAtPos(298, 0xDEADBEEF);  // 100 + (302 / 100 + 1) * 100
  EXPECT_EQ(data.GetCapacity(), 500);
  EXPECT_EQ(data.GetLength(), 0);
  // The lowest byte of a big-endian number comes last, at 298 + 3 = 301.
  EXPECT_EQ(data.GetData()[301], 0xEF);
}

TEST(FontData, ReadsBigEndianAtThePositionAndAtOffsets) {
  CFontData data;
  const unsigned char bytes[] = {0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 0x12, 0x34};
  data.AddFontMemData(bytes, sizeof bytes);
  // The reads at the position move it from 0 to 2 and then to 6. Those with an offset leave it
  // there, so ReadBytes gets the last two bytes, 0x12 and 0x34.
  EXPECT_EQ(data.GetUShort(), 0xFFFE);
  EXPECT_EQ(data.Tell(), 2);
  EXPECT_EQ(data.GetInt(), static_cast<int32_t>(0x80000001));
  // 0xFF 0xFE read as a signed 16-bit number is -2, against 0xFFFE unsigned.
  EXPECT_EQ(data.GetShortAtPos(0), -2);
  EXPECT_EQ(data.GetUShortAtPos(6), 0x1234);
  EXPECT_EQ(data.Tell(), 6);
  unsigned char rest[2] = {};
  data.ReadBytes(rest, 2);
  EXPECT_EQ(rest[1], 0x34);
  data.ResetFontPos();
  EXPECT_EQ(data.GetShort(), -2);
  data.Seek(4);
  EXPECT_EQ(data.GetUInt(), 0x00011234u);
}

// Each action gets a fresh buffer of two bytes with its position at 0. In the first case Seek(1)
// is allowed, and the read of two bytes from there raises. A refused call must also leave the
// length at 2, so nothing may be changed before the parameters are checked.
TEST(FontData, RefusesToReachOutsideItsBytes) {
  struct Case {
    const char* what;
    void (*action)(CFontData&);
  } const cases[] = {
      {"GetUShort on one byte left", [](CFontData& d) { d.Seek(1); d.GetUShort(); }},
      {"GetUInt on two bytes", [](CFontData& d) { d.GetUInt(); }},
      {"GetUShortAtPos past the end", [](CFontData& d) { d.GetUShortAtPos(1); }},
      {"GetUShortAtPos before the start", [](CFontData& d) { d.GetShortAtPos(-1); }},
      {"ReadBytes past the end", [](CFontData& d) { unsigned char b[3]; d.ReadBytes(b, 3); }},
      {"CopyBytesAtPos past the end", [](CFontData& d) { CFontData t; d.CopyBytesAtPos(1, 2, &t); }},
      {"CopyBytesAtPos without a target", [](CFontData& d) { d.CopyBytesAtPos(0, 1, nullptr); }},
      {"GetLongCheckSum past the end", [](CFontData& d) { d.GetLongCheckSum(0, 3); }},
      {"GetLongCheckSum with a negative count", [](CFontData& d) { d.GetLongCheckSum(1, -1); }},
      {"Seek before the start", [](CFontData& d) { d.Seek(-1); }},
      {"Skip backwards", [](CFontData& d) { d.Skip(-1); }},
      {"a patch before the start", [](CFontData& d) { d.WriteUIntAtPos(-2, 1); }},
      {"a negative append", [](CFontData& d) { d.AddFontMemData("x", -1); }},
      {"an append without bytes", [](CFontData& d) { d.AddFontMemData(nullptr, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFontData data;
    data.AddFontMemData("\x01\x02", 2);
    EXPECT_EQ(Raised([&] { c.action(data); }), NumberOf(PFKey::WrongParameter));
    EXPECT_EQ(data.GetLength(), 2);
  }
}

TEST(FontData, AGrowthBeyondTheIntRangeIsOutOfMemory) {
  CFontData data;
  data.AddFontMemData("x", 1);
  // 1 + INT_MAX does not fit into an int. The refusal has to come before the copy, as the literal
  // does not hold that many bytes.
  EXPECT_EQ(Raised([&] { data.AddFontMemData("y", INT_MAX); }), NumberOf(PFKey::NoMoreMemoryLeft));
  EXPECT_EQ(data.GetLength(), 1);
}

TEST(FontData, CopiesARangeToTheTargetsPosition) {
  CFontData source;
  source.AddFontMemData("abcdef", 6);
  CFontData target;
  target.WriteBytes("XY", 2);
  // Bytes 1 to 3 of the source, "bcd", go to the target's position 2, behind "XY".
  source.CopyBytesAtPos(1, 3, &target);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.GetData()), target.GetLength()), "XYbcd");
  // Into itself: the source range survives the growth the copy causes.
  CFontData self(4, false);
  self.WriteBytes("wxyz", 4);
  // The four bytes fill the buffer, so this copy makes it grow. A source pointer taken before the
  // growth would point into the old block.
  self.CopyBytesAtPos(0, 4, &self);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(self.GetData()), self.GetLength()), "wxyzwxyz");
}

TEST(FontData, PadsToFourBytesWithZeros) {
  struct Case {
    int length;
    int added;
  } const cases[] = {{0, 0}, {4, 0}, {5, 3}, {6, 2}, {7, 1}};
  // The length rises to the next multiple of 4: 5 gets three bytes and 7 gets one, while 0 and 4
  // are multiples already and get none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    CFontData data;
    data.WriteBytes(std::string(static_cast<std::size_t>(c.length), '\xEE').data(), c.length);
    data.WriteUIntAtPos(c.length, 0xFFFFFFFF);  // the padding must overwrite whatever stood there
    data.CreatePad4();
    EXPECT_EQ(data.GetLength(), c.length + c.added);
    EXPECT_EQ(data.Tell(), c.length + c.added);
    for (int i = c.length; i < c.length + c.added; ++i) EXPECT_EQ(data.GetData()[i], 0) << i;
  }
}

// The two results differ at powers of two. CalcMaxPow2 gives the largest k with 2^k below n, so 8
// gives 2 and 9 gives 3; Log2 rounds down, so both give 3. Below 1 the first answers 0 and the
// second raises. INT_MAX would show a doubling that runs out of the int range.
TEST(FontData, CountsDoublingsAndBinaryLogarithms) {
  struct Case {
    int n;
    int maxPow2;
    int log2;  // -1: refused
  } const cases[] = {
      {9, 3, 3}, {8, 2, 3}, {2, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-5, 0, -1}, {1024, 9, 10}, {INT_MAX, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(CFontData::CalcMaxPow2(c.n), c.maxPow2);
    if (c.log2 >= 0) {
      EXPECT_EQ(CFontData::Log2(c.n), c.log2);
    } else {
      EXPECT_EQ(Raised([&] { CFontData::Log2(c.n); }), NumberOf(PFKey::WrongParameter));
    }
  }
}

// Words are counted from the offset, which need not be a multiple of 4, and a short last word is
// filled with zeros on the right. Six bytes give 0x00010002 + 0x00030000 = 0x00040002, and the
// single byte 3 gives 0x03000000. In the wrapping case 0xFFFFFFFF + 2 leaves 1.
TEST(FontData, SumsPaddedBigEndianWords) {
  struct Case {
    std::vector<unsigned char> bytes;
    int offset;
    int count;
    uint32_t sum;
  } const cases[] = {
      {{0, 1, 0, 2, 0, 3}, 0, 6, 0x00040002},
      {{0, 1, 0, 2, 0, 3}, 2, 4, 0x00020003},
      {{0, 1, 0, 2, 0, 3}, 5, 1, 0x03000000},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}, 0, 8, 1},  // modulo 2^32
      {{7}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CFontData data;
    data.AddFontMemData(c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(data.GetLongCheckSum(c.offset, c.count), c.sum) << c.offset << "+" << c.count;
  }
}

std::string WriteTempFile(const orvoxmln::test::TempFolder& folder, const std::string& bytes) {
  const std::string path = folder.File("font.bin");
  orvoxmln::test::WriteFile(path, bytes);
  return path;
}

TEST(FontData, AppendsFromAFileDescriptor) {
  orvoxmln::test::TempFolder folder;
  const std::string path = WriteTempFile(folder, "0123456789");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  CFontData data;
  data.AddFontMemData("<", 1);
  data.AddFontData(fd, 4);
  // The descriptor is not rewound between calls: the first takes "0123", and this one goes on with
  // "456789".
  data.AddFontData(fd, 6);
  ::close(fd);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetData()), data.GetLength()), "<0123456789");
  EXPECT_EQ(data.Tell(), 0);
}

TEST(FontData, AShortOrFailedReadKeepsOnlyWhatWasRead) {
  orvoxmln::test::TempFolder folder;
  const std::string path = WriteTempFile(folder, "0123456789");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  CFontData data;
  // 20 bytes are asked for and the file has 10. The end of the file raises, but the bytes read
  // until then stay in the buffer, so after a failure the length tells how much arrived.
  EXPECT_EQ(Raised([&] { data.AddFontData(fd, 20); }), NumberOf(PFKey::ReadFileFailure));
  EXPECT_EQ(data.GetLength(), 10);
  ::close(fd);
  // Here the read itself fails, and nothing is added to the ten bytes.
  EXPECT_EQ(Raised([&] { data.AddFontData(-1, 4); }), NumberOf(PFKey::ReadFileFailure));
  EXPECT_EQ(data.GetLength(), 10);
}

// The head table's checkSumAdjustment of a real font, zeroed and computed again, must come out as
// the value the font's maker wrote.
class RealFont : public ::testing::TestWithParam<const char*> {};

TEST_P(RealFont, ChecksumAdjustmentMatchesTheFont) {
  const int fd = ::open(GetParam(), O_RDONLY);
  ASSERT_GE(fd, 0) << GetParam() << " is missing (scripts/install-deps.sh installs it)";
  const off_t size = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, 0, SEEK_SET);
  // With the file's size as capacity the font fits exactly and the buffer need not grow.
  CFontData data(static_cast<int>(size), false);
  data.AddFontData(fd, static_cast<int>(size));
  ::close(fd);

  // A TrueType file has its number of tables at offset 4. The directory follows at 12 with 16
  // bytes for each table: tag, checksum, offset and length.
  const int tables = data.GetUShortAtPos(4);
  int head = -1;
  for (int i = 0; i < tables; ++i) {
    data.Seek(12 + 16 * i);
    if (data.GetUInt() != 0x68656164) continue;  // "head"
    // Steps over the record's checksum, so that the next read gets the table's offset.
    data.GetUInt();
    head = data.GetInt();
  }
  ASSERT_GT(head, 0);
  // checkSumAdjustment follows two four-byte fields at the start of the head table.
  const int field = head + 8;
  data.Seek(field);
  const uint32_t stored = data.GetUInt();
  // The adjustment is 0xB1B0AFBA minus the sum of the whole file with this field at 0. With the
  // old value still in place, it would be part of its own sum.
  data.WriteUIntAtPos(field, 0);
  data.CreateCheckSumAdjustment(field);
  data.Seek(field);
  EXPECT_EQ(data.GetUInt(), stored);
  // If the font stored a 0, the comparison above would hold even if nothing had been computed.
  EXPECT_NE(stored, 0u);
}

INSTANTIATE_TEST_SUITE_P(Installed, RealFont,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));

}  // namespace
}  // namespace orvoreport::fonts
