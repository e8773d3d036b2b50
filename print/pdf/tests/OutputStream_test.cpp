// The file stream's safe replacement of the target, the memory stream and the growing buffer.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>

#include "print/pdf/OutputStream.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/tests/ReportTestSupport.h"

namespace {

namespace fs = std::filesystem;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::WriteFile;

// A device that takes `budget` bytes and then fails as a full disk does.
class FailingFileStream : public CFileOutputStream {
 public:
  explicit FailingFileStream(std::size_t budget) : m_budget(budget) {}

 protected:
  // A request larger than the budget is first cut short, as write() may do, and only a call with
  // nothing left fails with ENOSPC. With a budget of 5 and a request of 10, 5 bytes reach the file
  // and the next call answers -1, so a caller that repeats short writes meets both cases.
  ssize_t WriteToFile(int descriptor, const void* bytes, std::size_t length) override {
    if (m_budget == 0) {
      errno = ENOSPC;
      return -1;
    }
    const std::size_t now = std::min(length, m_budget);
    m_budget -= now;
    return CFileOutputStream::WriteToFile(descriptor, bytes, now);
  }

 private:
  std::size_t m_budget;
};

// A stream that was never opened answers 0 bytes for any write and -1 as its position. Its flush
// fails, yet its close succeeds, because no data was lost.
TEST(CFileOutputStream, ClosedStreamWritesNothing) {
  CFileOutputStream stream;
  EXPECT_FALSE(stream.isopen());
  EXPECT_EQ(stream.write("", 0), 0);
  EXPECT_EQ(stream.write("abc", 3), 0);
  EXPECT_EQ(stream.tell(), -1);
  EXPECT_FALSE(stream.flush());
  EXPECT_TRUE(stream.close());
}

TEST(CFileOutputStream, ReplacesTheTargetOnlyAtClose) {
  TempFolder folder;
  const std::string target = folder.File("report.pdf");
  WriteFile(target, "old content");
  CFileOutputStream stream(Utf16(target).c_str());
  ASSERT_TRUE(stream.isopen());
  EXPECT_EQ(stream.write("%PDF-1.3\n", 9), 9);
  EXPECT_EQ(stream.tell(), 9);
  EXPECT_TRUE(stream.flush());
  EXPECT_EQ(ReadFile(target), "old content");  // the old file stands until the close
  EXPECT_TRUE(stream.close());
  EXPECT_FALSE(stream.isopen());
  EXPECT_EQ(ReadFile(target), "%PDF-1.3\n");
  // The folder holds the target alone, so nothing used while writing may remain beside it after
  // the close.
  EXPECT_EQ(folder.Listing(), "report.pdf");
  EXPECT_TRUE(stream.close());  // the print generator closes once more
}

// The three budgets put the failure at different places: 0 stops the first write at once, 5 cuts
// it in the middle, and 12 lets it through and cuts the second. For 12 the two writes answer 10
// and 2 and the position is 12. The position counts the bytes the device took, not the bytes asked
// for.
TEST(CFileOutputStream, ShortWriteKeepsThePreviousFile) {
  for (const std::size_t budget : {std::size_t{0}, std::size_t{5}, std::size_t{12}}) {
    TempFolder folder;
    const std::string target = folder.File("report.pdf");
    WriteFile(target, "previous");
    FailingFileStream stream(budget);
    ASSERT_TRUE(stream.open(Utf16(target).c_str()));
    const std::string line(10, 'x');
    const int first = stream.write(line.data(), 10);
    const int second = stream.write(line.data(), 10);
    EXPECT_EQ(first, static_cast<int>(std::min<std::size_t>(budget, 10))) << budget;
    EXPECT_EQ(second, budget > 10 ? static_cast<int>(budget - 10) : 0) << budget;
    EXPECT_EQ(stream.tell(), static_cast<long>(budget)) << budget;
    EXPECT_FALSE(stream.close()) << budget;
    EXPECT_FALSE(stream.close()) << budget;  // the second close sees the failure too
    EXPECT_EQ(ReadFile(target), "previous") << budget;
    EXPECT_EQ(folder.Listing(), "report.pdf") << budget;  // no temporary file left
  }
}

// A failed stream must leave no target behind, and its attempt must not hinder a later stream that
// writes the same path.
TEST(CFileOutputStream, ReopeningClearsAFailure) {
  TempFolder folder;
  const std::string target = folder.File("a.pdf");
  FailingFileStream stream(1);
  ASSERT_TRUE(stream.open(Utf16(target).c_str()));
  // One of the two bytes fits the budget of 1; the failure is reported by the close below.
  stream.write("ab", 2);
  EXPECT_FALSE(stream.close());
  EXPECT_FALSE(fs::exists(target));
  CFileOutputStream good;
  ASSERT_TRUE(good.open(Utf16(target).c_str()));
  EXPECT_EQ(good.write("ok", 2), 2);
  EXPECT_TRUE(good.close());
  EXPECT_EQ(ReadFile(target), "ok");
}

// The inner block ends the stream's life without a close. Its destructor must discard what was
// written, so neither the target nor any other file is left.
TEST(CFileOutputStream, StreamDeletedWithoutCloseLeavesNothing) {
  TempFolder folder;
  const std::string target = folder.File("new.pdf");
  {
    CFileOutputStream stream(Utf16(target).c_str());
    ASSERT_TRUE(stream.isopen());
    stream.write("half", 4);
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(folder.Listing(), "");
}

// Neither a path in a folder that does not exist nor a null path opens the stream; both answer
// false without an exception, and a later write takes nothing.
TEST(CFileOutputStream, MissingFolderDoesNotOpen) {
  TempFolder folder;
  CFileOutputStream stream;
  EXPECT_FALSE(stream.open(Utf16(folder.File("no/such/x.pdf")).c_str()));
  EXPECT_FALSE(stream.isopen());
  EXPECT_FALSE(stream.open(nullptr));
  EXPECT_EQ(stream.write("x", 1), 0);
}

// The capacity stays a multiple of the block size, here 1024. 1000 + 100 bytes pass the first
// block and add a second; 1100 + 948 fill both to the last byte and must not grow the buffer.
TEST(CDataSource, GrowsByWholeBlocks) {
  CDataSource source(1024);
  const std::string bytes(2048, 'b');
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  source.AppendData(data, 1000);
  EXPECT_EQ(source.GetCapacity(), 1024);
  source.AppendData(data, 100);
  EXPECT_EQ(source.GetCapacity(), 2048);
  source.AppendData(data, 948);  // ends at exactly 2048
  EXPECT_EQ(source.GetLength(), 2048);
  EXPECT_EQ(source.GetCapacity(), 2048);
  source.AppendData(data, 2048);  // 2048 more need two blocks and get three
  EXPECT_EQ(source.GetCapacity(), 2048 + 3072);
  // All 4096 bytes are compared, so the content has to survive each growth of the buffer.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(source.GetData()), 4096), std::string(4096, 'b'));
}

// AppendHex writes four upper-case digits with leading zeros, so 0x00E4 becomes 00E4. The length
// counts no terminating zero, which is why the string below is built from pointer and length.
TEST(CDataSource, AppendsTextAndHexDigits) {
  CDataSource source;
  source.AppendString("");
  EXPECT_EQ(source.GetLength(), 0);
  source.AppendString("<");
  source.AppendHex(0x00E4);
  source.AppendHex(0xFFFF);
  source.AppendHex(0x1A2B);
  source.AppendString(">");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(source.GetData()), static_cast<std::size_t>(source.GetLength())),
            "<00E4FFFF1A2B>");
}

TEST(CMemOutputStream, CollectsBytesAndCountsThem) {
  CMemOutputStream stream(4);
  EXPECT_TRUE(stream.isopen());
  EXPECT_EQ(stream.write("hello", 5), 5);
  EXPECT_EQ(stream.write("", 0), 0);
  EXPECT_EQ(stream.tell(), 5);
  EXPECT_EQ(stream.GetCapacity(), 12);  // 5 bytes need two blocks of 4 and get three
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), 5), "hello");
  EXPECT_TRUE(stream.flush());
  EXPECT_TRUE(stream.close());
}

// INT_MAX bytes can't be added to an int length, so the append must be refused before it copies;
// only one byte stands behind the pointer. The exception handler is reached through a shared
// instance, hence the Reset at the end.
TEST(CDataSource, RunningOutOfRoomRaisesNoMoreMemoryLeft) {
  std::u16string folder;
  // Each char is widened on its own, which gives the right path as long as it is plain ASCII.
  for (const char* p = ORVOREPORT_DATA_DIR; *p; ++p) folder += static_cast<char16_t>(*p);
  CPFExceptionHandler::GetInstance().SetExceptionPathName(folder.c_str());
  CDataSource source;
  const unsigned char byte = 0;
  // The exception is caught by hand because its family and number are checked, not just its type.
  try {
    source.AppendData(&byte, INT_MAX);  // beyond what an int length can hold; nothing is read
    ADD_FAILURE() << "no exception";
  } catch (const CPFException& e) {
    EXPECT_EQ(orvoreport::test::FamilyOf(e), u"MemoryException");
    EXPECT_EQ(e.GetErrorNr(), 1001);
  }
  // The refused append must leave the source as it was, still empty.
  EXPECT_EQ(source.GetLength(), 0);
  CMemOutputStream stream;
  EXPECT_THROW(stream.write(&byte, INT_MAX), CPFMemoryException);
  CPFExceptionHandler::GetInstance().Reset();
}

}  // namespace
