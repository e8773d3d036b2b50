/*
 * Fixes what the conversions between values and XML text produce, accept and refuse. The free
 * functions come first, by kind of value, then the accessors of text nodes and attributes that use
 * the same forms. Writing a date or time outside its range raises id 7, whereas reading reports
 * failure by returning false. In dates, -1 marks a missing part in both directions. Numbers are
 * tested under two process locales because their text must not depend on either.
 */
#include "print/xml/XMLConvert.h"

#include <gtest/gtest.h>

#include <clocale>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "print/xml/XMLDocument.h"
#include "print/xml/XMLSaxHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln {
namespace {

using test::RaisedBy;
using test::Utf8;

// Runs the body under the process's locale and again with a German LC_ALL when the system has it
// (the second pass of the test run sets it for the whole process too).
template <class Body>
void UnderBothLocales(Body body) {
  body();
  // With a null name setlocale only asks. The answer is copied, since a later call may overwrite
  // the string it points to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // Null means the locale is not installed; the test then rests on the first pass alone.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    body();
    std::setlocale(LC_ALL, saved.c_str());
  }
}

// A missing part is shown by hyphens, so that 12 and 14 without a year give "--12-14". Year and
// day without a month have no such form and raise, as does a date with no part at all. Years are
// padded to four digits (7 gives "0007"), which is why 10000 is refused.
TEST(XMLConvert, DatesToText) {
  const struct {
    int year, month, day;
    const char* text;  // null: raises id 7
  } cases[] = {
      {2009, 12, 14, "2009-12-14"}, {2009, 12, -1, "2009-12"}, {-1, 12, 14, "--12-14"}, {-1, -1, 14, "---14"},
      {-1, 12, -1, "--12"},         {2009, -1, -1, "2009"},    {7, 1, 2, "0007-01-02"}, {2009, -1, 14, nullptr},
      {-1, -1, -1, nullptr},        {10000, 1, 1, nullptr},    {2009, 13, 1, nullptr},  {2009, 1, 0, nullptr},
      {2009, 0, 1, nullptr},        {2009, 1, 32, nullptr},
  };
  for (const auto& c : cases) {
    const char16_t* text = nullptr;
    const auto raised = RaisedBy([&] { text = XMLConvertDate2Text(c.year, c.month, c.day); });
    if (c.text) {
      // RaisedBy reports id 0 when nothing was raised.
      EXPECT_EQ(raised.id, 0);
      EXPECT_EQ(Utf8(text), c.text);
    } else {
      EXPECT_EQ(raised.id, 7) << c.year << "-" << c.month << "-" << c.day;
      EXPECT_EQ(Utf8(raised.message.c_str()), "Fehler bei der Konvertierung.");
    }
  }
}

TEST(XMLConvert, TimesAndDateTimesToText) {
  // A day of 0 is accepted here, though XMLConvertDate2Text refuses it.
  EXPECT_EQ(Utf8(XMLConvertDateTime2Text(2009, 12, 0, 8, 5, 0)), "2009-12-00T08:05:00");
  EXPECT_EQ(Utf8(XMLConvertTime2Text(23, 59, 59)), "23:59:59");
  // The lambdas capture nothing and so convert to plain function pointers, which lets one list
  // hold them. Each breaks a single bound, such as hour 24 or second 60, with the other values
  // valid.
  for (auto raise : std::initializer_list<void (*)()>{
           [] { XMLConvertTime2Text(24, 0, 0); }, [] { XMLConvertTime2Text(0, 60, 0); },
           [] { XMLConvertTime2Text(0, 0, -1); }, [] { XMLConvertDateTime2Text(2009, 12, 32, 0, 0, 0); },
           [] { XMLConvertDateTime2Text(10000, 1, 1, 0, 0, 0); }, [] { XMLConvertDateTime2Text(1, 1, 1, 0, 0, 60); }}) {
    EXPECT_EQ(RaisedBy(raise).id, 7);
  }
}

// Reading is the reverse of DatesToText but more lenient: leading blanks are skipped, and a time
// after the date is ignored.
TEST(XMLConvert, TextToDates) {
  const struct {
    const char16_t* text;
    bool ok;
    int year, month, day;
  } cases[] = {
      {u"--12-14", true, -1, 12, 14},  {u"2009-12", true, 2009, 12, -1},  {u"---05", true, -1, -1, 5},
      {u"2009", true, 2009, -1, -1},   {u"--12", true, -1, 12, -1},       {u"2009-12-14", true, 2009, 12, 14},
      {u" 2009-12-14T10:20:30", true, 2009, 12, 14},
  };
  for (const auto& c : cases) {
    // Starting at 0 shows that a missing part is really written as -1 and not just left alone.
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(XMLConvertText2Date(c.text, y, m, d), c.ok) << Utf8(c.text);
    EXPECT_EQ(y, c.year) << Utf8(c.text);
    EXPECT_EQ(m, c.month) << Utf8(c.text);
    EXPECT_EQ(d, c.day) << Utf8(c.text);
  }
  int y, m, d;
  for (const char16_t* bad : {u"x", u"", static_cast<const char16_t*>(nullptr)})
    EXPECT_FALSE(XMLConvertText2Date(bad, y, m, d));
  int h, mi, s;
  EXPECT_TRUE(XMLConvertText2DateTime(u"2009-12-14T10:20:30", y, m, d, h, mi, s));
  EXPECT_EQ((std::array{y, m, d, h, mi, s}), (std::array{2009, 12, 14, 10, 20, 30}));
  // The combined form needs its time part, and a time needs its seconds, as the last check shows.
  EXPECT_FALSE(XMLConvertText2DateTime(u"2009-12-14", y, m, d, h, mi, s));
  EXPECT_TRUE(XMLConvertText2Time(u"25:61:00", h, mi, s));  // no range checks when reading
  EXPECT_EQ((std::array{h, mi, s}), (std::array{25, 61, 0}));
  EXPECT_FALSE(XMLConvertText2Time(u"10:20", h, mi, s));
}

TEST(XMLConvert, NumbersWithoutTheProcessLocale) {
  UnderBothLocales([] {
    // Values are written with 14 significant digits. 123456789012346 has 15, so it is rounded and
    // changes to the exponent form 1.2345678901235e+14; small values change below 0.0001, as
    // 0.00001 does.
    const struct {
      double value;
      const char* text;
    } written[] = {{0.1, "0.1"},       {1.0, "1"},           {1234567.891, "1234567.891"}, {-2.5, "-2.5"},
                   {1e20, "1e+20"},    {0.00001, "1e-05"},   {1.0 / 3, "0.33333333333333"},
                   {123456789012346.0, "1.2345678901235e+14"}};
    for (const auto& c : written) EXPECT_EQ(Utf8(XMLConvertDouble2Text(c.value)), c.text);

    // The longest start of the text that forms a number counts, and the rest is ignored: "1,5"
    // gives 1 even where the locale has a decimal comma, and " \t-2.5e1x" gives -25. Text without
    // a number still succeeds with 0; the empty text fails. Overflow gives plus or minus HUGE_VAL,
    // underflow 0.
    const struct {
      const char16_t* text;
      bool ok;
      double value;
    } read[] = {{u"1,5", true, 1},         {u"abc", true, 0},        {u"", false, 7},         {u" \t-2.5e1x", true, -25},
                {u"+.5", true, 0.5},       {u"0x1A", true, 26},      {u"1e999", true, HUGE_VAL},
                {u"-1e999", true, -HUGE_VAL}, {u"1e-999", true, 0}, {u"+-1", true, 0}, {u"0.9", true, 0.9}};
    for (const auto& c : read) {
      // The 7 must survive a failed conversion, as it does for the empty text.
      double value = 7;
      EXPECT_EQ(XMLConvertText2Double(c.text, value), c.ok) << Utf8(c.text);
      EXPECT_EQ(value, c.value) << Utf8(c.text);
    }
  });
}

TEST(XMLConvert, LongsSaturateAt32Bits) {
  // Written as a difference because 2147483648 does not fit into an int literal.
  EXPECT_EQ(Utf8(XMLConvertLong2Text(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(Utf8(XMLConvertLong2Text(42)), "42");
  // As with doubles, a leading number is enough, "abc" counts as 0, and an empty text fails and
  // leaves the 5. Values outside the range stop at its ends: 2147483648, one too many, gives
  // INT32_MAX.
  const struct {
    const char16_t* text;
    bool ok;
    int32_t value;
  } cases[] = {{u" -12abc", true, -12},           {u"abc", true, 0},
               {u"2147483648", true, INT32_MAX},  {u"-99999999999999", true, INT32_MIN},
               {u"-2147483648", true, INT32_MIN}, {u"", false, 5}, {u"+7", true, 7}};
  for (const auto& c : cases) {
    int32_t value = 5;
    EXPECT_EQ(XMLConvertText2Long(c.text, value), c.ok) << Utf8(c.text);
    EXPECT_EQ(value, c.value) << Utf8(c.text);
  }
}

TEST(XMLConvert, Booleans) {
  // The second argument chooses digits instead of words.
  EXPECT_EQ(Utf8(XMLConvertBool2Text(true, false)), "true");
  EXPECT_EQ(Utf8(XMLConvertBool2Text(false, true)), "0");
  const struct {
    const char16_t* text;
    bool ok;
    bool value;  // starts as `true` unless set
  } cases[] = {{u"true", true, true}, {u"1", true, true},   {u"false", true, false}, {u"0", true, false},
               {u"TRUE", false, true}, {u"yes", false, true}, {u"", false, true}};
  for (const auto& c : cases) {
    bool value = true;
    // The start value is the opposite of what an accepted text should give, so success without a
    // write would show. Refused texts, among them "TRUE" in capitals, must leave it at true. The
    // views compare characters; the bare pointers would compare addresses.
    if (c.text == std::u16string_view(u"true") || c.text == std::u16string_view(u"1")) value = false;
    EXPECT_EQ(XMLConvertText2Bool(c.text, value), c.ok) << Utf8(c.text);
    EXPECT_EQ(value, c.value) << Utf8(c.text);
  }
}

TEST(XMLConvert, Base64DataLivesUntilTheNextGetData) {
  const unsigned char* bytes = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(CXMLSaxHandler::GetData(u"AAEC", bytes, length));
  // The first byte is zero, so both strings need the explicit length.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length), std::string("\0\1\2", 3));
  // A handler dying in between does not take the block with it.
  { CXMLSaxHandler temporary; }
  // GetData is static and its block belongs to no handler; reading it here would show under a
  // sanitizer if the handler had freed it.
  EXPECT_EQ(bytes[2], 2);
  // A line break inside the Base64 text is skipped: "SGFs" and "bG8=" give "Hal" and "lo".
  ASSERT_TRUE(CXMLSaxHandler::GetData(u"SGFs\nbG8=", bytes, length));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length), "Hallo");
  EXPECT_FALSE(CXMLSaxHandler::GetData(u"!!", bytes, length));
  EXPECT_FALSE(CXMLSaxHandler::GetData(nullptr, bytes, length));
}

TEST(XMLConvert, TypedAccessorsOfTextNodesAndAttributes) {
  auto document = test::NewDocument();
  CXMLNode* root = document->CreateRoot(u"r");
  CXMLTextNode* text = root->CreateTextChild(nullptr);
  text->SetDateText(2009, 12, -1);
  int y, m, d;
  EXPECT_TRUE(text->GetDateText(y, m, d));
  EXPECT_EQ((std::array{y, m, d}), (std::array{2009, 12, -1}));
  text->SetDoubleText(0.1);
  double value = 0;
  EXPECT_TRUE(text->GetDoubleText(value));
  EXPECT_EQ(value, 0.1);
  text->SetLongText(-5);
  int32_t number = 0;
  EXPECT_TRUE(text->GetLongText(number));
  EXPECT_EQ(number, -5);
  text->SetBoolText(true, true);
  EXPECT_EQ(Utf8(text->GetText()), "1");

  const unsigned char data[] = {0, 1, 2};
  text->SetBinaryText(data, 3);
  // The encoder ends its text with a line break, which reading accepts again. For no bytes the
  // text stays empty, without the line break.
  EXPECT_EQ(Utf8(text->GetText()), "AAEC\n");
  const unsigned char* bytes = nullptr;
  uint32_t length = 0;
  EXPECT_TRUE(text->GetBinaryText(bytes, length));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length), std::string("\0\1\2", 3));
  text->SetBinaryText(data, 0);
  EXPECT_EQ(Utf8(text->GetText()), "");

  CXMLAttribut attribute(u"a", nullptr);
  attribute.SetTimeValue(8, 5, 0);
  EXPECT_EQ(Utf8(attribute.GetValue()), "08:05:00");
  attribute.SetBoolValue(false, false);
  bool flag = true;
  EXPECT_TRUE(attribute.GetBoolValue(flag));
  EXPECT_FALSE(flag);
  // The conversion raises before the attribute is changed, so its former value is still there.
  EXPECT_EQ(RaisedBy([&] { attribute.SetDateValue(2009, -1, 14); }).id, 7);
  EXPECT_EQ(Utf8(attribute.GetValue()), "false");
}

}  // namespace
}  // namespace orvoxmln
