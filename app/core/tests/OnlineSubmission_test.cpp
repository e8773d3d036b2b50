/*
 * Checks the steps that hand an offer to an online service: percent encoding, query splitting, the
 * number form, building the URL and opening it. The text helpers are tested alone first, then
 * through the functions that join them: fields are read from a model tree, put into a URL, and the
 * URL goes to the shell, which a recorder stands in for. The tests from the Submission fixture on
 * may change the locale's separators, so the fixture reloads them after each test.
 */
#include "app/core/OnlineSubmission.h"

#include <gtest/gtest.h>

#include "app/core/UserInterface.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/ScriptedUserInterface.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "platform/locale.h"
#include "platform/shell.h"

namespace {

TEST(UrlText, Encode) {
  struct Case { std::u16string text; std::u16string encoded; };
  const Case cases[] = {
      {u"AB 12", u"AB+12"},
      {u"1234,56", u"1234%2C56"},
      {u"C:\\Angebote\\x.p84", u"C%3A%5CAngebote%5Cx%2Ep84"},
      {u"a=b&c+d", u"a%3Db%26c%2Bd"},
      {u"Grüße", u"Gr%FC%DFe"},        // Latin-1 codes as they are
      {u"5 €", u"5+%80"},              // Windows-1252 byte
      {u"\u4E2D", u"%3F"},             // not in Windows-1252
      {u"x\U0001F600y", u"x%3Fy"},     // a surrogate pair is one character
      {std::u16string(1, u'\0'), u"%00"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(URLEncode(c.text)), Utf8(c.encoded)) << Utf8(c.text);
}

TEST(UrlText, Decode) {
  struct Case { std::u16string text; std::u16string decoded; };
  // An escape is '%' with two hex digits in either case; anything else stays as it stands. In
  // "%%41" the first '%' is followed by no hex digit and stays, then "%41" becomes 'A', which
  // gives "%A". A blank becomes '+', not the other way round.
  const Case cases[] = {
      {u"%41", u"A"},  {u"a+b", u"a+b"},      {u"a b", u"a+b"},  {u"%e4%C4", u"äÄ"},
      {u"%4", u"%4"},  {u"%zz1", u"%zz1"},    {u"%", u"%"},      {u"100%", u"100%"},
      {u"%3D%3d", u"=="}, {u"%%41", u"%A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(URLDecode(c.text)), Utf8(c.decoded)) << Utf8(c.text);
  // What URLEncode writes for codes up to 255 decodes back, blanks aside (they stay '+').
  const std::u16string all = u"Angebot-Nr.7/2024(Losä)100%&mehr=";
  EXPECT_EQ(Utf8(URLDecode(URLEncode(all))), Utf8(all));
  EXPECT_EQ(Utf8(URLDecode(URLEncode(u"a b"))), "a+b");
}

TEST(UrlText, SplitQuery) {
  struct Case {
    std::u16string text;
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
  };
  // Separators are looked for in the text while it is still encoded, so %3F and %26 inside a value
  // do not split it. "?k&=v&&" holds four separators and gives four pairs, the last two empty. The
  // first '=' parts key from value, so "x=a=b" has the value "a=b".
  const Case cases[] = {
      {u"x?a=1&b=2", {{u"a", u"1"}, {u"b", u"2"}}},
      {u"a=1", {}},  // nothing before the first '?' or '&' is stored
      {u"?submission=QUJD==&x=a=b", {{u"submission", u"QUJD=="}, {u"x", u"a=b"}}},
      {u"?k&=v&&", {{u"k", u""}, {u"", u"v"}, {u"", u""}, {u"", u""}}},
      {u"?open=http%3A%2F%2Fh%2Fa%3Fb%3D1&service=S%26T", {{u"open", u"http://h/a?b=1"}, {u"service", u"S&T"}}},
      {u"&OPEN=O", {{u"OPEN", u"O"}}},
  };
  for (const auto& c : cases) {
    UrlQueryPairs pairs;
    // The output starts with leftovers of an imagined earlier call: SplitQuery has to reset the
    // count and clear old keys instead of adding to them.
    pairs.count = 3;
    pairs.keys[0] = u"stale";
    ASSERT_EQ(SplitQuery(c.text, pairs), static_cast<int>(c.pairs.size())) << Utf8(c.text);
    EXPECT_EQ(pairs.count, static_cast<int>(c.pairs.size()));
    for (size_t i = 0; i < c.pairs.size(); ++i) {
      EXPECT_EQ(Utf8(pairs.keys[i]), Utf8(c.pairs[i].first)) << Utf8(c.text) << " pair " << i;
      EXPECT_EQ(Utf8(pairs.values[i]), Utf8(c.pairs[i].second)) << Utf8(c.text) << " pair " << i;
    }
    if (c.pairs.empty()) {
      EXPECT_TRUE(pairs.keys[0].empty());
    }
  }
}

TEST(UrlText, SplitQueryKeepsTheFirstFiftyPairs) {
  std::u16string query;
  // Sixty pairs, k0 to k59, go in. The result is the number stored, not the number found, and
  // index 49 is the last one filled.
  for (int i = 0; i < 60; ++i) query += u"&k" + platform::FromUtf8(std::to_string(i)) + u"=v";
  UrlQueryPairs pairs;
  EXPECT_EQ(SplitQuery(query, pairs), kMaxUrlQueryPairs);
  EXPECT_EQ(pairs.keys[0], u"k0");
  EXPECT_EQ(pairs.keys[49], u"k49");
  EXPECT_EQ(pairs.values[49], u"v");
}

// Dots go wherever they stand, the one at the end too; the decimal comma stays.
TEST(UrlText, RemoveDots) { EXPECT_EQ(RemoveDots(u"1.234.567,5."), u"1234567,5"); }

class Submission : public testing::Test {
 protected:
  // Runs also when an ASSERT ends a test early, so separators set for one case do not reach the
  // next test.
  void TearDown() override { platform::ReloadLocaleSeparators(); }
};

TEST_F(Submission, FieldsComeFromTheModelInTheServicesNumberFormWhateverTheLocale) {
  // The service reads amounts without grouping and with a decimal comma: under a locale with
  // '.' as decimal separator 1234.56 must not become "1,23456".
  struct Case {
    platform::NumberSeparators separators;
    const char* name;
  };
  // The decimal separator comes first, then the grouping one; 0 stands for none.
  const Case cases[] = {{{u',', u'.'}, "German"}, {{u'.', u','}, "English"}, {{u'.', 0}, "no grouping"}};
  for (const Case& c : cases) {
    platform::SetLocaleSeparators(c.separators);
    GXML_GAEB root;
    GXML_Award* award = root.AddAward();
    award->AddCTR()->AddAddress()->AddName1()->SetText(u"Bau & Söhne");
    GXML_Totals* totals = award->AddBoQ()->AddBoQInfo()->AddTotals();
    // The model text has '.' as its decimal point under each locale, so one expected result,
    // "1234567,89" without grouping, holds for all rows.
    totals->AddTotalGross()->SetText(u"1234567.89");
    totals->AddDiscountPcnt()->SetText(u"2.5");
    const OnlineSubmissionFields fields = PrepareOnlineSubmission(&root, u"ID 1", u"/tmp/a.x84", 84);
    EXPECT_EQ(fields.submissionId, u"ID 1") << c.name;
    EXPECT_EQ(Utf8(fields.tenderer), "Bau & Söhne") << c.name;
    EXPECT_EQ(Utf8(fields.grossTotal), "1234567,89") << c.name;
    EXPECT_EQ(Utf8(fields.discount), "2,5") << c.name;
    EXPECT_EQ(fields.file, u"/tmp/a.x84") << c.name;
    EXPECT_EQ(fields.phase, 84) << c.name;
    EXPECT_EQ(Utf8(ServiceNumberText(u"1234.56")), "1234,56") << c.name;
  }

  // Without an award in the tree the fields taken from the model stay empty, while the phase
  // handed in still comes through.
  GXML_GAEB empty;
  const OnlineSubmissionFields none = PrepareOnlineSubmission(&empty, u"", u"f", 85);
  EXPECT_TRUE(none.tenderer.empty());
  EXPECT_TRUE(none.grossTotal.empty());
  EXPECT_TRUE(none.discount.empty());
  EXPECT_EQ(none.phase, 85);
}

TEST_F(Submission, UrlKeysInOrderAndEmptyFieldsLeftOut) {
  OnlineSubmissionFields fields;
  // The URL must take the id from the argument "AB 12". This field holds another text, which would
  // show up in the result if it were used.
  fields.submissionId = u"edited in the dialog";
  fields.grossTotal = u"1234,56";
  fields.file = u"C:\\Angebote\\x.p84";
  fields.phase = 84;
  EXPECT_EQ(Utf8(BuildSubmissionUrl(u"S", u"AB 12", fields)),
            "S?submission=AB+12&grosssum=1234%2C56&d84=C%3A%5CAngebote%5Cx%2Ep84");

  fields.discount = u"3";
  fields.tenderer = u"Müller GmbH";
  fields.phase = 85;
  EXPECT_EQ(Utf8(BuildSubmissionUrl(u"https://s/abgabe", u"QUJD==", fields)),
            "https://s/abgabe?submission=QUJD%3D%3D&grosssum=1234%2C56&deduction=3&tenderer=M%FCller+GmbH"
            "&d85=C%3A%5CAngebote%5Cx%2Ep84");

  // Default fields still write "submission" and the file key, both with an empty value; sum,
  // deduction and tenderer are dropped together with their keys.
  fields = {};
  EXPECT_EQ(Utf8(BuildSubmissionUrl(u"", u"", fields)), "?submission=&d85=");
}

TEST_F(Submission, OnlyWebAddressesAreOpened) {
  OnlineSubmissionFields fields;
  fields.file = u"/tmp/a b.x84";
  fields.phase = 84;
  struct Case { std::u16string service; bool opened; };
  // The scheme is compared without regard to case. A local path, another scheme or a text that
  // looks like a command line option must not reach the shell.
  const Case cases[] = {
      {u"https://abgabe.example/submit", true}, {u"HTTP://abgabe.example", true},
      {u"file:///usr/bin/xterm", false},       {u"/usr/bin/xterm", false},
      {u"javascript:alert(1)", false},          {u"", false},
      {u"-h", false},                           {u"ftp://abgabe.example", false},
  };
  for (const auto& c : cases) {
    // Recorder and user interface are new for each row, so the counts below belong to this service
    // alone.
    platform::ScopedShellRecorder shell;
    ScriptedUserInterface ui;
    EXPECT_EQ(SubmitOnline(ui, c.service, u"N=", fields), c.opened) << Utf8(c.service);
    if (c.opened) {
      // Must be an ASSERT: the next line reads the first element.
      ASSERT_EQ(shell.opened.size(), 1u);
      EXPECT_EQ(shell.opened[0], Utf8(c.service) + "?submission=N%3D&d84=%2Ftmp%2Fa+b%2Ex84");
      EXPECT_TRUE(ui.Calls().empty());
    } else {
      EXPECT_TRUE(shell.opened.empty()) << Utf8(c.service);
      // A refusal is told to the user in exactly one message, besides the false result.
      ASSERT_EQ(ui.Calls().size(), 1u);
      EXPECT_NE(ui.Calls()[0].text.find(u"keine http- oder https-Adresse"), std::u16string::npos);
    }
  }
}

}  // namespace
