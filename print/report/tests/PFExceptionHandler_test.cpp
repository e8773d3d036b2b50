/*
 * Checks how a message key becomes an exception with the family, number and text that the message
 * file gives it. ThrownBy provokes the exception and copies its contents into a Thrown, which
 * ExpectThrown and ExpectUnknown compare. The handler is one instance for the whole process, so
 * the tests reset it around their work and name a folder before they throw, because the file is
 * read at the throw. The last two tests hold the shipped message file and the key table in code
 * against each other and check the table's own rules.
 */
#include "print/report/PFExceptionHandler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <set>
#include <string>

#include "platform/codepage.h"
#include "print/report/PFException.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/ReportXML.h"
#include "print/report/tests/ReportTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;
using orvoxmln::test::WriteFile;

const std::string kData = ORVOREPORT_TEST_DATA;

// Holds copies of what the exception told, so the checks can run after the catch block has ended
// and the exception is gone.
struct Thrown {
  std::u16string family;
  int number = 0;
  std::u16string message;
};

// With a detail the first call leaves by throwing, so the second call is reached only when the
// detail is null. Catching the base class by reference lets one helper serve the exceptions of the
// different families.
Thrown ThrownBy(const char16_t* key, const char16_t* detail = nullptr) {
  try {
    if (detail) CPFExceptionHandler::GetInstance().ThrowException(key, detail);
    CPFExceptionHandler::GetInstance().ThrowException(key);
  } catch (const CPFException& e) {
    return {test::FamilyOf(e), e.GetErrorNr(), e.GetErrorMessage()};
  }
}

// The texts are compared as UTF-8, so a mismatch prints readable strings.
void ExpectThrown(const Thrown& thrown, const char16_t* family, int number, const std::u16string& message) {
  EXPECT_EQ(Utf8(thrown.family.c_str()), Utf8(family));
  EXPECT_EQ(thrown.number, number);
  EXPECT_EQ(Utf8(thrown.message.c_str()), Utf8(message.c_str()));
}

// The empty family alone does not identify this exception: "OtherKey" in the test data has an
// empty family too, but number 5 and its own text. It takes the -1 and the fixed text together.
void ExpectUnknown(const Thrown& thrown) { ExpectThrown(thrown, u"", -1, u"unbekannte Exception geworfen"); }

class ExceptionHandler : public ::testing::Test {
 protected:
  // Resetting before and after keeps entries read by one test from answering the keys of the next,
  // also for tests that do not use this fixture.
  void SetUp() override { Handler().Reset(); }
  void TearDown() override { Handler().Reset(); }
  static CPFExceptionHandler& Handler() { return CPFExceptionHandler::GetInstance(); }
  static void SetFolder(const std::string& folder) { Handler().SetExceptionPathName(Utf16(folder).c_str()); }
};

TEST_F(ExceptionHandler, ThrowsTheClassOfTheKeysFamilyWithNumberAndText) {
  SetFolder(kData + "/two-families");
  struct Case {
    const char16_t* key;
    const char16_t* detail;
    const char16_t* family;
    int number;
    const char16_t* message;
  };
  // A detail is appended to the text after a line break, so "Datei nicht lesbar" with detail "D"
  // becomes "Datei nicht lesbar\nD"; without a detail there is no line break.
  const Case cases[] = {
      {u"FileKey", nullptr, u"FileException", 12, u"Datei nicht lesbar"},
      {u"FileKey", u"D", u"FileException", 12, u"Datei nicht lesbar\nD"},
      {u"ParserKey", u"/tmp/x.cmap", u"ParserException", 9005, u"Division durch null.\n/tmp/x.cmap"},
      {u"OtherKey", u"D", u"", 5, u"andere Familie\nD"},
      // An entry without number or text: -1 and its key.
      {u"Bare", nullptr, u"FileException", -1, u"Bare"},
  };
  for (const Case& c : cases) ExpectThrown(ThrownBy(c.key, c.detail), c.family, c.number, c.message);

  // ThrownBy sees just the base class and the family name, so the C++ class that callers catch is
  // checked here separately.
  EXPECT_THROW(Handler().ThrowException(u"FileKey"), CPFFileException);
  EXPECT_THROW(Handler().ThrowException(u"ParserKey"), CPFParserException);
}

TEST_F(ExceptionHandler, TheFirstEntryOfAKeyWinsAlsoAcrossFolders) {
  SetFolder(kData + "/two-families");
  ExpectThrown(ThrownBy(u"Twice"), u"FileException", 20, u"erster Text");
  // There is no reset in between: the second folder adds its entries to those already held.
  // "SecondKey" becomes known, "Twice" keeps number 20, and "FileKey" from the first folder is
  // still found.
  SetFolder(kData + "/second-folder");
  ExpectThrown(ThrownBy(u"Twice"), u"FileException", 20, u"erster Text");
  ExpectThrown(ThrownBy(u"SecondKey"), u"MemoryException", 31, u"nur im zweiten Ordner");
  ExpectThrown(ThrownBy(u"FileKey"), u"FileException", 12, u"Datei nicht lesbar");
}

TEST_F(ExceptionHandler, UnknownKeysAndMissingFilesThrowTheUnknownException) {
  SetFolder(kData + "/two-families");
  ExpectUnknown(ThrownBy(u"NoSuchKey"));
  ExpectUnknown(ThrownBy(u"filekey"));  // keys are case-sensitive
  ExpectUnknown(ThrownBy(nullptr));
  // Without this reset the entry read from the first folder would still answer "FileKey", and the
  // missing folder would go unnoticed.
  Handler().Reset();
  SetFolder(kData + "/no-such-folder");
  ExpectUnknown(ThrownBy(u"FileKey"));
  ExpectUnknown(ThrownBy(u"FileKey", u"D"));
  // An unknown element before the first family ends the walk: nothing is read.
  Handler().Reset();
  SetFolder(kData + "/unknown-element-first");
  ExpectUnknown(ThrownBy(u"FileKey"));
}

TEST_F(ExceptionHandler, AFolderReadsTheSameFileWithAndWithoutItsSeparator) {
  const std::string folder = kData + "/two-families";
  // The three spellings must end in the same path with one forward slash; the trailing backslash
  // is turned into a slash, not kept beside it.
  for (const std::string& given : {folder, folder + "/", folder + "\\"}) {
    Handler().Reset();
    SetFolder(given);
    EXPECT_EQ(Utf8(Handler().GetExceptionNamePath()), folder + "/") << given;
    ExpectThrown(ThrownBy(u"FileKey"), u"FileException", 12, u"Datei nicht lesbar");
  }
}

TEST_F(ExceptionHandler, AnEmptyFolderReadsFromTheWorkingDirectory) {
  char previous[PATH_MAX];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir((kData + "/two-families").c_str()), 0);
  Handler().SetExceptionPathName(u"");
  const Thrown thrown = ThrownBy(u"FileKey");
  // The working directory belongs to the whole process, so it is restored before the checks; a
  // failing check then cannot leave later tests in the data folder.
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(Utf8(Handler().GetExceptionNamePath()), "");
  ExpectThrown(thrown, u"FileException", 12, u"Datei nicht lesbar");
}

TEST_F(ExceptionHandler, AFileThatCouldNotBeReadIsReadAtTheNextThrow) {
  TempFolder folder;
  SetFolder(folder.Path());
  ExpectUnknown(ThrownBy(u"FileKey"));
  // The file appears after the first throw has failed, with neither a reset nor a new folder. The
  // failed read must therefore not count as done.
  WriteFile(folder.File("PFErrorMessages.xml"), orvoxmln::test::ReadFile(kData + "/two-families/PFErrorMessages.xml"));
  ExpectThrown(ThrownBy(u"FileKey"), u"FileException", 12, u"Datei nicht lesbar");
  // A damaged file adds nothing and keeps what was read.
  WriteFile(folder.File("broken.xml"), "<Meldungen><ErrorFamily>");
  Handler().ReadExceptions(Utf16(folder.File("broken.xml")).c_str());
  ExpectThrown(ThrownBy(u"FileKey"), u"FileException", 12, u"Datei nicht lesbar");
}

TEST_F(ExceptionHandler, KeepsALongMessageWhole) {
  SetFolder(kData + "/two-families");
  // The detail is far longer than a usual message; comparing the whole string shows a cut at
  // whatever length.
  const std::u16string detail(10000, u'x');
  const Thrown thrown = ThrownBy(u"FileKey", detail.c_str());
  EXPECT_EQ(thrown.message, u"Datei nicht lesbar\n" + detail);
}

// The shipped message file against the table of keys in code.
TEST(MessageFile, ListsEveryKeyOfTheTableWithItsFamilyAndNumber) {
  CPFExceptionHandler& handler = CPFExceptionHandler::GetInstance();
  // This test runs without the fixture, so it does its own reset before and after.
  handler.Reset();
  handler.SetExceptionPathName(Utf16(ORVOREPORT_DATA_DIR).c_str());
  for (const PFMessageKeyEntry& entry : kPFMessageKeys) {
    SCOPED_TRACE(Utf8(entry.key));
    const Thrown thrown = ThrownBy(entry.key);
    EXPECT_EQ(Utf8(thrown.family.c_str()), Utf8(entry.family));
    EXPECT_EQ(thrown.number, entry.number);
    EXPECT_FALSE(thrown.message.empty());
    // A table key that the file lacks would arrive as the unknown exception, which also has a
    // text; the check for an empty text alone would not show it.
    EXPECT_NE(thrown.message, u"unbekannte Exception geworfen");
  }
  handler.Reset();

  // And no key that the table lacks.
  std::set<std::u16string> tableKeys;
  for (const PFMessageKeyEntry& entry : kPFMessageKeys) tableKeys.insert(entry.key);
  const std::string file = orvoxmln::test::ReadFile(std::string(ORVOREPORT_DATA_DIR) + "/PFErrorMessages.xml");
  const auto document = orvoxmln::test::LoadTree(file);
  std::set<std::u16string> fileKeys;
  orvoxmln::CXMLNode** keys = document->GetNodes(u"PFErrorMessages/ErrorFamily/ErrorEntry/ErrorKey");
  // The node list ends with a null pointer. insert() reports false for a key already in the set,
  // which shows a key listed twice in the file.
  for (; *keys; ++keys) EXPECT_TRUE(fileKeys.insert(TextOf(*keys)).second) << "twice: " << Utf8(TextOf(*keys));
  EXPECT_EQ(fileKeys, tableKeys);
}

TEST(MessageFile, TableHasUniqueKeysAndNumbersAndTheDivisionsByZeroCarryTheDiv0Numbers) {
  std::set<std::u16string> keys;
  std::set<int> numbers;
  std::set<std::u16string> families;
  int parserKeys = 0;
// The family list calls this macro once per family. The empty u"" literal joins with the narrow
// family name and turns it into a char16_t literal.
#define ORVO_PF_FAMILY_NAME(Class, familyName) families.insert(u"" familyName);
  ORVO_PF_EXCEPTION_FAMILIES(ORVO_PF_FAMILY_NAME)
#undef ORVO_PF_FAMILY_NAME
  for (const PFMessageKeyEntry& entry : kPFMessageKeys) {
    SCOPED_TRACE(Utf8(entry.key));
    EXPECT_TRUE(keys.insert(entry.key).second);
    // Numbers must be unique across the families, not just within one.
    EXPECT_TRUE(numbers.insert(entry.number).second);
    EXPECT_EQ(families.count(entry.family), 1u);
    const bool div0Number = entry.number == 9005 || entry.number == 9023 || entry.number == 9024;
    const bool divisionByZero =
        std::u16string_view(entry.key) == PFKey::DivisionByZero || std::u16string_view(entry.key) == PFKey::ZeroDividedByZero;
    // The equality works both ways: a division key with another number fails, and so does another
    // key that carries one of the three numbers.
    EXPECT_EQ(div0Number, divisionByZero);
    if (std::u16string_view(entry.family) == u"ParserException") ++parserKeys;
  }
  EXPECT_EQ(parserKeys, 25);  // the formula engine's keys, which it catches as parser errors
  // The loop checks just the entries that exist, so a division key missing from the table would
  // pass it; this count catches that.
  EXPECT_EQ(keys.count(PFKey::DivisionByZero) + keys.count(PFKey::ZeroDividedByZero), 2u);
}

}  // namespace
}  // namespace orvoreport
