/*
 * Exercises the support layer from the outside: text conversions between UTF-16 and byte
 * encodings, the reporting of bad input, file access by wide names, and the small buffers and
 * length search beneath them. Two pieces of state outlive a single call. ANSI conversions answer
 * from a buffer that the next one overwrites, so results are compared at once, and a catcher stays
 * registered for as long as the object lives. Each test therefore builds its own catcher or buffer
 * in local scope.
 */
#include "gaeb/model/GAEB_Support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_CatchError.h"
#include "gaeb/model/tests/RecordingCatcher.h"

namespace {

TEST(Support, ConversionsTable) {
  struct Case {
    const char16_t* wide;
    const char* ansi;
    const char* oem;
    const char* utf8;
  };
  const Case cases[] = {
      {u"", "", "", ""},
      {u"abc", "abc", "abc", "abc"},
      {u"Grüße €", "Gr\xFC\xDF" "e \x80", "Gr\x81\xE1" "e ?", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(GAEB_WideToAnsi(c.wide), c.ansi);
    // OEM is checked in one direction only inside the loop: the euro sign has no OEM byte here and
    // becomes '?', so converting back could not restore the original.
    EXPECT_STREQ(GAEB_WideToOem(c.wide), c.oem);
    EXPECT_STREQ(GAEB_WideToUtf8(c.wide), c.utf8);
    EXPECT_EQ(std::u16string(GAEB_AnsiToWide(c.ansi)), c.wide);
    EXPECT_EQ(std::u16string(GAEB_Utf8ToWide(c.utf8)), c.wide);
  }
  EXPECT_EQ(std::u16string(GAEB_OemToWide("\x8E\x99\x9A")), u"ÄÖÜ");
  EXPECT_EQ(std::u16string(GAEB_OemToWide(nullptr)), u"");
}

TEST(Support, SharedBufferIsReusedByTheNextConversion) {
  const char* first = GAEB_WideToAnsi(u"first text");
  const char* second = GAEB_WideToAnsi(u"second");
  EXPECT_EQ(first, second);  // the buffer only grows: a shorter text reuses it
  EXPECT_STREQ(first, "second");
  const std::u16string longText(10000, u'x');
  EXPECT_EQ(std::strlen(GAEB_WideToAnsi(longText.c_str())), 10000u);
}

TEST(Support, InvalidInputReportsOnceAndKeepsTheRest) {
  RecordingCatcher catcher;
  // Three different faults, each replaced by one U+FFFD: 0xFF is never valid in UTF-8, 0xC3 lacks
  // its continuation byte, and 0x80 is a continuation without a lead. They still add up to a
  // single report.
  EXPECT_EQ(std::u16string(GAEB_Utf8ToWide("a\xFF" "b\xC3" "c\x80")), u"a\uFFFDb\uFFFDc\uFFFD");
  ASSERT_EQ(catcher.calls.size(), 1u);
  EXPECT_EQ(catcher.calls[0].context, 0);
  EXPECT_EQ(catcher.calls[0].error, -11);
  EXPECT_EQ(catcher.calls[0].text, u"");

  // 0xDC00 is a low surrogate without its high half. Each of the two conversions below reports it
  // once, taking the count from 1 to 3.
  const char16_t lone[] = {u'x', 0xDC00, u'y', 0};
  EXPECT_STREQ(GAEB_WideToAnsi(lone), "x?y");
  EXPECT_STREQ(GAEB_WideToUtf8(lone), "x\xEF\xBF\xBDy");
  EXPECT_EQ(catcher.calls.size(), 3u);

  EXPECT_STREQ(GAEB_WideToAnsi(u"ok"), "ok");
  EXPECT_EQ(catcher.calls.size(), 3u);
}

TEST(Support, CatcherRegistrationFollowsLifetime) {
  EXPECT_EQ(GAEB_CatchError::Registered(), nullptr);
  {
    RecordingCatcher catcher;
    EXPECT_EQ(GAEB_CatchError::Registered(), &catcher);
  }
  EXPECT_EQ(GAEB_CatchError::Registered(), nullptr);
  EXPECT_EQ(GAEB_ReportToCatcher(0, -11, u""), -11);  // nobody listens: nothing happens
}

TEST(Support, OpenFileByUtf16NameAndAnsiRetry) {
  char tmpl[] = "/tmp/gaeb-support-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  // Copying char by char widens correctly only because the path is plain ASCII.
  const std::u16string wdir(dir.begin(), dir.end());

  const std::string utf8Path = dir + "/Gr\xC3\xBC\xC3\x9F" "e.p83";
  std::FILE* w = std::fopen(utf8Path.c_str(), "wb");
  ASSERT_NE(w, nullptr);
  std::fclose(w);
  const std::u16string name = wdir + u"/Grüße.p83";
  std::FILE* f = GAEB_OpenFile(name.c_str(), u"rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  GAEB_RemoveFile(name.c_str());
  EXPECT_EQ(GAEB_OpenFile(name.c_str(), u"rb"), nullptr);

  // A name stored as Windows-1252 bytes is found by the ANSI retry.
  const std::string ansiPath = dir + "/M\xFC" "ller.d83";
  // The single byte 0xFC is not valid UTF-8, so a lookup under the UTF-8 spelling (0xC3 0xBC)
  // misses this file.
  w = std::fopen(ansiPath.c_str(), "wb");
  ASSERT_NE(w, nullptr);
  std::fclose(w);
  const std::u16string ansiName = wdir + u"/Müller.d83";
  f = GAEB_OpenFile(ansiName.c_str(), u"rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  GAEB_RemoveFile(ansiName.c_str());
  // Checked by the stored bytes, which proves that removal also reached the ANSI name.
  EXPECT_NE(access(ansiPath.c_str(), F_OK), 0);
  rmdir(dir.c_str());
}

TEST(Support, StrDupGivesNewTextForNull) {
  char* n = GAEB_StrDup(static_cast<const char*>(nullptr));
  ASSERT_NE(n, nullptr);
  EXPECT_STREQ(n, "");
  // The caller owns the copy and releases it with free, even when the source was null.
  free(n);
  char16_t* w = GAEB_StrDup(u"Maß");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::u16string(w), u"Maß");
  free(w);
}

TEST(Support, CharacterTestsUseTheLowByte) {
  // The low byte of 0x1235 is 0x35, the digit '5'.
  EXPECT_TRUE(GAEB_IsDigit(0x1235));
  EXPECT_FALSE(GAEB_IsDigit('a'));
  EXPECT_TRUE(GAEB_IsLetterOrSpace(0x4100 | 'z'));
  EXPECT_TRUE(GAEB_IsLetterOrSpace(' '));
  EXPECT_FALSE(GAEB_IsLetterOrSpace(0xE4));  // ä is no ASCII letter
  EXPECT_FALSE(GAEB_IsLetterOrSpace('_'));
}

TEST(Support, ByteBufferGrowsInSteps) {
  GAEB_ByteBuffer buf;
  char bytes[5000] = {};
  EXPECT_EQ(buf.Append(bytes, 10), 10);
  // The first growth takes the 10 bytes needed plus a step of 5000.
  EXPECT_EQ(buf.capacity, 5010);
  EXPECT_EQ(buf.length, 10);
  const char* block = buf.data;
  EXPECT_EQ(buf.Append(bytes, 4999), 4999);
  EXPECT_EQ(buf.data, block);
  EXPECT_EQ(buf.capacity, 5010);
  // The length goes from 5009 to 5010, which equals the capacity, and the block grows already: a
  // full block is not accepted.
  EXPECT_EQ(buf.Append(bytes, 1), 1);
  EXPECT_EQ(buf.capacity, 5010 + 5000);
  EXPECT_EQ(buf.length, 5010);
  EXPECT_EQ(buf.Append(nullptr, 5), -1);
  EXPECT_EQ(buf.length, 5010);
}

TEST(Support, ByteBufferFailedGrowthKeepsTheOldBlock) {
  GAEB_ByteBuffer buf;
  ASSERT_EQ(buf.Append("abc", 3), 3);
  // A request beyond what a 32-bit length can hold fails without touching the block.
  buf.length = INT32_MAX - 10;
  // The length is faked so that adding 20 passes INT32_MAX by 10 without allocating gigabytes. It
  // is set back before the contents are read.
  EXPECT_EQ(buf.Append("x", 20), -1);
  buf.length = 3;
  EXPECT_NE(buf.data, nullptr);
  EXPECT_EQ(std::string(buf.data, 3), "abc");
}

TEST(Support, ReaderInputResetKeepsDivisorsPositive) {
  GAEB_ReaderInput in;
  // Every field is given a wrong value first, so the checks cannot pass on initial values.
  in.fileSize = 0;
  in.objectTotal = 0;
  in.charsRead = 7;
  in.pushBackCount = 3;
  in.utf16 = in.bigEndian = in.writeError = true;
  in.Reset();
  EXPECT_EQ(in.file, nullptr);
  EXPECT_EQ(in.fileSize, 1);
  EXPECT_EQ(in.objectTotal, 1);
  EXPECT_EQ(in.charsRead, 0);
  EXPECT_EQ(in.pushBackCount, 0);
  EXPECT_FALSE(in.utf16 || in.bigEndian || in.writeError);
}

}  // namespace

// Every length at every start offset, the NUL on the last unit of a page followed by an
// inaccessible one: the length is right and the search never reads into the next page.
TEST(Support, WideLenAtEveryOffsetUpToAPageEnd) {
  const long page = sysconf(_SC_PAGESIZE);
  void* block = mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  // Any read beyond the first page now faults and ends the test run.
  ASSERT_EQ(mprotect(static_cast<char*>(block) + page, static_cast<std::size_t>(page), PROT_NONE), 0);
  auto* units = static_cast<char16_t*>(block);
  const std::size_t pageUnits = static_cast<std::size_t>(page) / sizeof(char16_t);
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t shift = 0; shift < 8; ++shift) {
      // At the page end, and mid-page with non-zero units behind the NUL.
      for (const std::size_t end : {pageUnits - 1 - shift, 64 + length + shift}) {
        char16_t* text = units + end - length;
        // Refilling erases the NUL of the previous round and puts non-zero units behind the new
        // one, so a search that overruns it gives too large a length.
        std::fill(units, units + pageUnits, u'x');
        text[length] = 0;
        // With length 0 the first unit is the NUL itself and must stay.
        if (length) text[0] = u'\xFFFF';  // no unit is taken for a NUL by its bytes
        EXPECT_EQ(GAEB_WideLen(text), length) << "length " << length << " shift " << shift;
      }
    }
  }
  EXPECT_EQ(GAEB_WideLen(nullptr), 0u);
  munmap(block, static_cast<std::size_t>(2 * page));
}
