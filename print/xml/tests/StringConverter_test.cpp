/*
 * Checks the text helpers under the tree and the writer: classifying and escaping UTF-16 text,
 * keeping copies of it, converting it to the ANSI code page, and reporting failed checks. Most
 * tests run a table of inputs through a fresh converter and compare UTF-8 bytes. A text is stored
 * unchecked and refused only when its escaped bytes are asked for, so setting it and asking for
 * them are tested apart. The count of failed checks runs on through the whole process; tests
 * therefore read it first and compare the difference.
 */
#include "print/xml/StringConverter.h"

#include <gtest/gtest.h>

#include <string>

#include "print/xml/XMLManager.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln {
namespace {

using test::RaisedBy;
using test::Utf8;

// Blank text alone is not enough: two plain spaces count as content, while a tab or line break
// among the blanks makes them ignorable, and so does an empty text. A no-break space is no
// whitespace here, even next to a line break.
TEST(StringConverter, IgnorableWhitespace) {
  const struct {
    const char16_t* text;
    bool ignorable;
  } cases[] = {{u"", true},     {u"\n", true},  {u" \t ", true}, {u"\r\n  ", true},
               {u"  ", false},  {u" a", false}, {u"\n.", false}, {u"\u00a0\n", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(CStringConverter(c.text).IsIgnorableWhitespace(), c.ignorable) << Utf8(c.text);
  }
}

// A colon may stand anywhere, even first; digits, hyphens and dots may not come first. Null is an
// invalid name like the empty one and has to be survived.
TEST(StringConverter, ValidNames) {
  const struct {
    const char16_t* name;
    bool valid;
  } cases[] = {{u"a", true},      {u"p:a", true},   {u"_x-1.2", true}, {u":a", true},  {u"Äpfel", true},
               {u"", false},      {u"1a", false},   {u"a b", false},   {u"-a", false}, {u"a<", false},
               {u"a\u0001", false}, {u".a", false}};
  for (const auto& c : cases) EXPECT_EQ(CStringConverter(c.name).IsValidName(), c.valid) << Utf8(c.name);
  EXPECT_FALSE(CStringConverter(nullptr).IsValidName());
}

// Copies the bytes out before the local converter, which owns them, is destroyed.
std::string Escaped(const char16_t* text) {
  CStringConverter converter(text);
  const char* bytes = nullptr;
  std::size_t count = 0;
  converter.GetEscapedUtf8(bytes, count);
  return std::string(bytes, count);
}

// Markup characters and both quotes become hexadecimal references, for example "&" (0x26) gives
// "&#x26;", while tab, CR and LF pass as they are. A surrogate pair is one character: U+1F600
// gives the four bytes F0 9F 98 80, not three for each half.
TEST(StringConverter, EscapesAndEncodesInOnePass) {
  const struct {
    const char16_t* text;
    std::string bytes;
  } cases[] = {
      {u"x<y>&'\"", "x&#x3c;y&#x3e;&#x26;&#x27;&#x22;"},
      {u"a<b & 'c'", "a&#x3c;b &#x26; &#x27;c&#x27;"},
      {u"Ä", "\xC3\x84"},
      {u"a\tb\r\n", "a\tb\r\n"},
      {u"\u007f\u0085", "\x7F\xC2\x85"},
      {u"\u20ac", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\ufffd", "\xEF\xBF\xBD"},
      {u"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.text), c.bytes) << Utf8(c.text);
}

// What XML 1.0 cannot carry raises id 5 naming the whole text; the UTF-8 of an unpaired surrogate
// would not read back.
TEST(StringConverter, RefusesWhatXmlCannotCarry) {
  // The literal with the letter after the surrogate is split in two because "b" is a hexadecimal
  // digit and would otherwise be read as part of the escape.
  const std::u16string cases[] = {
      u"a\u0001b", u"\u000b", u"\u001f",
      u"a\xD800" u"b",   // high surrogate followed by a letter
      u"a\xDC00",        // low surrogate alone
      u"a\xD800",        // high surrogate at the end
      u"\ufffe", u"\uffff",
  };
  for (const auto& text : cases) {
    CStringConverter converter(text.c_str());
    const auto raised = RaisedBy([&] { Escaped(text.c_str()); });
    EXPECT_EQ(raised.id, 5) << Utf8(text.c_str());
    EXPECT_EQ(raised.message, u"Ungültiges Zeichen in der Zeichenkette '" + text + u"'.");
    EXPECT_FALSE(IsXMLText(text));
  }
  XMLByteBuffer out;
  // The length 3 has to be given, as a view made from the pointer alone would end before the null
  // character. This function reports by its result instead of raising, and leaves nothing of the
  // "a" behind.
  EXPECT_FALSE(AppendEscapedUtf8(out, std::u16string_view(u"a\0b", 3)));
  EXPECT_EQ(out.Size(), 0u);
}

TEST(StringConverter, OutputBelongsToTheConverterUntilItsNextUse) {
  CStringConverter converter(u"a&b");
  const char* bytes = nullptr;
  std::size_t count = 0;
  converter.GetEscapedUtf8(bytes, count);
  EXPECT_EQ(std::string(bytes, count), "a&#x26;b");
  // SetText accepts the forbidden character; the next request for the bytes raises. After that
  // `bytes` from the first request must not be read any more.
  converter.SetText(u"\u0001");
  EXPECT_EQ(RaisedBy([&] { converter.GetEscapedUtf8(bytes, count); }).id, 5);
  EXPECT_EQ(Utf8(converter.GetText()), "\x01");  // the text stays
  CStringConverter copy(converter);
  EXPECT_EQ(Utf8(copy.GetText()), "\x01");
}

TEST(DOMString, KeepsAnOwnCopyAndNull) {
  std::u16string source = u"Wert";
  CDOMString copy(source.c_str());
  source[0] = u'X';
  EXPECT_EQ(Utf8(copy.GetText()), "Wert");
  // Null is kept apart from an empty text.
  EXPECT_EQ(CDOMString(nullptr).GetText(), nullptr);
}

TEST(ReportAssertion, WritesOneLineAndGoesOn) {
  const unsigned long before = AssertionCount();
  testing::internal::CaptureStderr();
  const bool retry = ReportAssertion("m_TabCount > 0", "writer.cpp", 42);
  const std::string line = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(retry);
  EXPECT_EQ(line, "ASSERT -- m_TabCount > 0 occured on line 42 of file writer.cpp.\n");
  EXPECT_EQ(AssertionCount(), before + 1);

  testing::internal::CaptureStderr();
  // The full line would be longer than 600 bytes. It is cut to 511, and the line break still comes
  // last, so that reports do not run together.
  ReportAssertion(std::string(600, 'e').c_str(), "f", 1);
  const std::string cut = testing::internal::GetCapturedStderr();
  EXPECT_EQ(cut.size(), 511u);
  EXPECT_EQ(cut.back(), '\n');
}

// The ANSI code page is Windows-1252; what it lacks becomes "?".
TEST(WideCharToString, ConvertsToWindows1252) {
  // The result is copied before FreeString gets it back. For a null text Convert gives null, which
  // FreeString then has to accept.
  struct Probe : CWideCharToString {
    std::string Of(const char16_t* text) {
      char* out = Convert(text, 0);
      std::string s = out ? out : "<null>";
      FreeString(out);
      return s;
    }
  } probe;
  // One byte for each character: the euro sign is U+20AC in the text but 0x80 in the code page.
  EXPECT_EQ(probe.Of(u"Ä€ß"), "\xC4\x80\xDF");
  EXPECT_EQ(probe.Of(u"a\u4e2db"), "a?b");
  EXPECT_EQ(probe.Of(nullptr), "<null>");
}

TEST(XMLManager, ConverterCannotBeReplaced) {
  const unsigned long before = AssertionCount();
  testing::internal::CaptureStderr();
  // The attempt shows up as one failed check on stderr and in the count; it does not raise.
  CWideCharToString other;
  CXMLManager::GetInstance().SetWideCharToStringConverter(&other);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ASSERT -- FALSE"), std::string::npos);
  EXPECT_EQ(AssertionCount(), before + 1);
}

}  // namespace
}  // namespace orvoxmln
