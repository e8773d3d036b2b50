// The value checks of the element fields: what each check reports on the owning object, in
// which order, and what it answers.
#include "gaeb/model/GAEB_Field.h"

#include <gtest/gtest.h>

#include "gaeb/model/tests/LocaleTest.h"

#include <clocale>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"

namespace {

constexpr int M = GAEB_MANDATORY;
constexpr int R = GAEB_REPEAT;
constexpr int E = GAEB_EMPTY_OK;

// One message record as the tests compare it; arguments without text at the end are left out.
struct Msg {
  int severity;
  int code;
  int index;
  std::vector<std::u16string> args;
  bool operator==(const Msg&) const = default;
};

void PrintTo(const Msg& m, std::ostream* os) {
  *os << "{" << m.severity << ", " << m.code << ", " << m.index << ", {";
  for (const std::u16string& arg : m.args) {
    *os << " \"";
    for (char16_t c : arg) {
      if (c >= 0x20 && c < 0x7F) {
        *os << static_cast<char>(c);
      } else {
        char escaped[12];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
        *os << escaped;
      }
    }
    *os << "\"";
  }
  *os << " }}";
}

std::vector<Msg> FieldMessages(const GAEB_GAEB_Root& root) {
  std::vector<Msg> out;
  for (GAEB_Error* e = root.GetMessages(); e; e = e->next) {
    Msg m{e->severity, e->code, e->index, {}};
    for (const GAEB_String& arg : e->args) {
      GAEB_String copy(arg);
      m.args.push_back(copy.HasText() ? std::u16string(copy.GetWide()) : std::u16string(u"<none>"));
    }
    while (!m.args.empty() && m.args.back() == u"<none>") m.args.pop_back();
    out.push_back(std::move(m));
  }
  return out;
}

std::u16string Name(GAEB_ObjectBase& object) {
  GAEB_String name;
  object.GetName(name);
  return name.GetWide();
}

// Stores the text as it is: the date's own SetText would normalise it. `narrow` stores it in
// the narrow form, as the GAEB 90 reader leaves values.
void Store(GAEB_NumAlphanum& field, const char16_t* value, bool narrow = false) {
  if (!value) return;
  GAEB_String stored(value);
  if (narrow) stored.GetNarrow();
  if (auto* text = dynamic_cast<alphanum*>(&field)) text->SetValue(stored);
  if (auto* number = dynamic_cast<num*>(&field)) number->SetValue(stored);
}

// A small element object with one embedded member of each field type under test, each named
// after its type. Neither its type id nor the element ids have allowed values.
class FieldOwner : public GAEB_Object {
 public:
  explicit FieldOwner(GAEB_ObjectBase* parent) {
    SetParent(parent);
    SetName(u"Owner");
    int id = 10900;
    for (const auto& [name, field] : m_members) {
      field->SetParent(this);
      field->SetName(name);
      field->SetElementId(id++);
      field->SetEmbeddedMember(true);
    }
  }
  ~FieldOwner() override { ClearChildren(); }
  int GetTypeId() const override { return 99; }

  GAEB_NumAlphanum* Find(std::u16string_view name) {
    for (const auto& [memberName, field] : m_members)
      if (name == memberName) return field;
    return nullptr;
  }

  alphanum Plain;
  alphanum_3 A3;
  alphanum_40 A40;
  GAEB_OZ OZ;
  GAEB_Uhrzeit Uhrzeit;
  GAEB_Text Text;
  GAEB_LVText LVText;
  GAEB_MathFormel MathFormel;
  num N;
  num_5_2 N5_2;
  num_10_2 N10;
  num_10_0 N10_0;
  num_12_3 N12_3;
  GAEB_Datum Datum;

 private:
  const std::vector<std::pair<const char16_t*, GAEB_NumAlphanum*>> m_members = {
      {u"alphanum", &Plain},       {u"alphanum_3", &A3},     {u"alphanum_40", &A40},
      {u"GAEB_OZ", &OZ},           {u"GAEB_Uhrzeit", &Uhrzeit}, {u"GAEB_Text", &Text},
      {u"GAEB_LVText", &LVText},   {u"GAEB_MathFormel", &MathFormel}, {u"num", &N},
      {u"num_5_2", &N5_2},         {u"num_10_2", &N10},      {u"num_10_0", &N10_0},
      {u"num_12_3", &N12_3},       {u"GAEB_Datum", &Datum},
  };
};

constexpr const char16_t* P = u"GAEB.Owner";

// One checked field: the name of a FieldOwner member, or "GAEBInfo.Zeichensatz" (a text with
// the allowed values ANSI, OEM, UNICODE) or "Rechnung.DP" (a num_2_0 with the allowed value 89)
// of the real element classes. A null value leaves the field without value.
struct FieldCheckCase {
  const char16_t* field;
  const char16_t* value;
  int flags;
  int result;
  std::vector<Msg> expected;
};

struct Outcome {
  int result;
  std::vector<Msg> messages;
};

Outcome RunCheck(const FieldCheckCase& c, bool narrow = false) {
  GAEB_GAEB root;
  FieldOwner owner(&root);
  GAEB_Object* holder = &owner;
  GAEB_NumAlphanum* field = nullptr;
  if (std::u16string_view(c.field) == u"GAEBInfo.Zeichensatz") {
    GAEB_GAEBInfo* info = root.AddGAEBInfo();
    holder = info;
    field = &info->Zeichensatz();
  } else if (std::u16string_view(c.field) == u"Rechnung.DP") {
    GAEB_Rechnung* invoice = root.AddRechnung();
    holder = invoice;
    field = &invoice->DP();
  } else {
    field = owner.Find(c.field);
  }
  if (!field) {
    ADD_FAILURE() << "no field " << testing::PrintToString(std::u16string(c.field));
    return {};
  }
  Store(*field, c.value, narrow);
  if (narrow && c.value) {
    EXPECT_TRUE(field->GetValue()->IsNarrow()) << "stored wide";
  }
  // Read from a copy, so that the value keeps the form it was stored in.
  const std::u16string before = c.value ? GAEB_String(*field->GetValue()).GetWide() : u"";
  const int result = field->CheckValue(GAEB_CHECK_FULL, c.flags, holder);
  if (narrow && c.value) {
    EXPECT_TRUE(field->GetValue()->IsNarrow()) << "a check changed the form";
  }
  if (c.value) {
    EXPECT_EQ(std::u16string(field->GetWideValue()), before) << "a check changed the value";
  }
  return {result, FieldMessages(root)};
}

void ExpectCases(const std::vector<FieldCheckCase>& cases) {
  for (const FieldCheckCase& c : cases) {
    const Outcome outcome = RunCheck(c);
    const std::string value =
        c.value ? testing::PrintToString(std::u16string(c.value)) : std::string("no value");
    const std::string label = testing::PrintToString(std::u16string(c.field)) + " holding " +
                              value + ", flags " + std::to_string(c.flags);
    EXPECT_EQ(outcome.messages, c.expected) << label;
    EXPECT_EQ(outcome.result, c.result) << label;
  }
}

// Runs a test once in the C locale and once where the run time writes a decimal comma.
class FieldCheckLocales : public LocaleTest {};

INSTANTIATE_TEST_SUITE_P(Locales, FieldCheckLocales, GAEB_LOCALE_VALUES, GAEB_LocaleName);

// ---------------------------------------------------------------- text and long-text checks

TEST(FieldCheck, TextChecks) {
  const std::u16string longText(300, u'x');
  const std::u16string longLines = longText + u"\r\n" + longText;
  const std::u16string zs = u"Zeichensatz";
  const std::u16string info = u"GAEB.GAEBInfo";
  const std::u16string list = u"\"ANSI,OEM,UNICODE\"";
  const std::u16string a3 = u"alphanum_3";
  const std::u16string a40 = u"alphanum_40";
  ExpectCases({
      // width
      {u"alphanum_3", u"ABCD", 0, 0, {{2, 100, 19, {P, u"alphanum_3", u"3"}}}},
      {u"alphanum_3", u"ABC", 0, 1, {}},
      {u"alphanum", longText.c_str(), 0, 1, {}},
      {u"GAEB_Uhrzeit", u"12:005", 0, 0, {{2, 100, 19, {P, u"GAEB_Uhrzeit", u"5"}}}},
      // mandatory and empty values
      {u"alphanum_40", nullptr, 0, 1, {}},
      {u"alphanum_40", u"", 0, 0, {{3, 101, 21, {P, u"alphanum_40"}}}},
      {u"alphanum_40", u"", E, 1, {}},
      {u"alphanum_40", nullptr, M, 0, {{2, 101, 20, {P, u"alphanum_40"}}}},
      {u"alphanum_40", u"", M, 0, {{2, 101, 20, {P, a40}}, {3, 101, 21, {P, a40}}}},
      {u"alphanum_40", u"", M | E, 0, {{2, 101, 20, {P, u"alphanum_40"}}}},
      {u"alphanum_40", u" ", M, 1, {}},
      // line breaks, reported once, after the width
      {u"alphanum_40", u"AB\r\nC", 0, 0, {{2, 109, 22, {P, u"alphanum_40"}}}},
      {u"alphanum_40", u"A\nB\nC\rD", 0, 0, {{2, 109, 22, {P, u"alphanum_40"}}}},
      {u"alphanum_3", u"AB\nC", 0, 0, {{2, 100, 19, {P, a3, u"3"}}, {2, 109, 22, {P, a3}}}},
      // the characters of an ordinal number
      {u"GAEB_OZ", u"01.02", 0, 0, {{1, 112, 22, {P, u"GAEB_OZ"}}}},
      {u"GAEB_OZ", u"09 azAZ", 0, 1, {}},
      {u"GAEB_OZ", u"\u00C401", 0, 0, {{1, 112, 22, {P, u"GAEB_OZ"}}}},
      {u"GAEB_OZ", u"01\n02", 0, 0, {{2, 109, 22, {P, u"GAEB_OZ"}}, {1, 112, 22, {P, u"GAEB_OZ"}}}},
      {u"alphanum_40", u"01.02", 0, 1, {}},
      // allowed values: case of A-Z ignored, no trimming, only after every other rule passed
      {u"GAEBInfo.Zeichensatz", u"UNICODE", 0, 1, {}},
      {u"GAEBInfo.Zeichensatz", u"unicode", 0, 1, {}},
      {u"GAEBInfo.Zeichensatz", u"UTF8", 0, 0, {{1, 114, 36, {info, zs, u"UTF8", list}}}},
      {u"GAEBInfo.Zeichensatz", u" ANSI", 0, 0, {{1, 114, 36, {info, zs, u" ANSI", list}}}},
      {u"GAEBInfo.Zeichensatz", u"ANSI\r\n", 0, 0, {{2, 109, 22, {info, zs}}}},
      {u"GAEBInfo.Zeichensatz", u"ANSIANSIANSI", 0, 0, {{2, 100, 19, {info, zs, u"10"}}}},
      {u"GAEBInfo.Zeichensatz", u"", M, 0, {{2, 101, 20, {info, zs}}, {3, 101, 21, {info, zs}}}},
      // long texts: only a missing mandatory value
      {u"GAEB_LVText", longLines.c_str(), M, 1, {}},
      {u"GAEB_LVText", u"", 0, 1, {}},
      {u"GAEB_LVText", u"", M, 0, {{2, 101, 20, {P, u"GAEB_LVText"}}}},
      {u"GAEB_LVText", nullptr, M | R, 0, {{2, 101, 20, {P, u"GAEB_LVText"}}}},
      {u"GAEB_Text", u"", E, 1, {}},
      {u"GAEB_Text", nullptr, M, 0, {{2, 101, 20, {P, u"GAEB_Text"}}}},
      {u"GAEB_MathFormel", u"a\nb", 0, 1, {}},
  });
}

// The checks read a value in the form it is held: a narrow value (bytes of the ANSI code page)
// gets the same reports as its wide form, and keeps its form.
TEST(FieldCheck, NarrowValuesGetTheReportsOfTheirWideForm) {
  const FieldCheckCase cases[] = {
      {u"num_10_2", u"1234,56", 0, 0, {}},   {u"num_10_2", u"-1234.5", 0, 0, {}},
      {u"num_10_2", u"+1,5", 0, 0, {}},      {u"num_10_2", u"1234,567", 0, 0, {}},
      {u"num_10_0", u"12,", 0, 0, {}},       {u"num_10_0", u"12,5", 0, 0, {}},
      {u"num_10_2", u"1,2,3", 0, 0, {}},     {u"num_10_2", u"1-2", 0, 0, {}},
      {u"num_10_2", u"  12,5 ", 0, 0, {}},   {u"num_10_2", u"1e-5", 0, 0, {}},
      {u"num_10_2", u"12\n3", 0, 0, {}},     {u"num_10_2", u"12\u00B5", 0, 0, {}},
      {u"num_10_2", u"", M, 0, {}},          {u"num_10_2", u"   ", M, 0, {}},
      {u"num_5_2", u"123,45", 0, 0, {}},     {u"num", u"-", 0, 0, {}},
      {u"Rechnung.DP", u"89", 0, 0, {}},     {u"Rechnung.DP", u"86", 0, 0, {}},
      {u"Rechnung.DP", u" 86 ", 0, 0, {}},   {u"alphanum_40", u"AB\r\nC", 0, 0, {}},
      {u"alphanum_40", u"A\rB", 0, 0, {}},   {u"alphanum_40", u"\u00C4rger", 0, 0, {}},
      {u"alphanum_3", u"ABCD", 0, 0, {}},    {u"GAEB_OZ", u"09 azAZ", 0, 0, {}},
      {u"GAEB_OZ", u"01.02", 0, 0, {}},      {u"GAEB_OZ", u"\u00C401", 0, 0, {}},
      {u"GAEB_OZ", u"01\n02", 0, 0, {}},     {u"GAEBInfo.Zeichensatz", u"oem", 0, 0, {}},
      {u"GAEBInfo.Zeichensatz", u"UTF8", 0, 0, {}},
  };
  for (const FieldCheckCase& c : cases) {
    const std::string label = testing::PrintToString(std::u16string(c.field)) + " holding " +
                              testing::PrintToString(std::u16string(c.value));
    const Outcome wide = RunCheck(c);
    const Outcome narrow = RunCheck(c, true);
    EXPECT_EQ(narrow.messages, wide.messages) << label;
    EXPECT_EQ(narrow.result, wide.result) << label;
  }
}

TEST(FieldCheck, UnknownElementUsesTheLongTextCheck) {
  GAEB_GAEB root;
  FieldOwner owner(&root);
  GAEB_UnknownElement unknown;
  unknown.SetName(u"Fremd");
  Store(unknown, u"");
  EXPECT_EQ(unknown.CheckValue(GAEB_CHECK_FULL, 0, &owner), 1);
  EXPECT_EQ(unknown.CheckValue(GAEB_CHECK_FULL, M, &owner), 0);
  EXPECT_EQ(FieldMessages(root), (std::vector<Msg>{{2, 101, 20, {P, u"Fremd"}}}));
}

TEST(FieldCheck, ExactMessageTexts) {
  GAEB_GAEB root;
  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  Store(info->Zeichensatz(), u"UTF8");
  info->Zeichensatz().CheckValue(GAEB_CHECK_FULL, 0, info);
  FieldOwner owner(&root);
  Store(owner.A3, u"ABCD");
  owner.A3.CheckValue(GAEB_CHECK_FULL, 0, &owner);

  std::vector<std::u16string> texts;
  for (GAEB_Error* e = root.GetMessages(); e; e = e->next) {
    GAEB_String text;
    texts.push_back(e->FormatText(text).GetWide());
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{
                       u"Im Element GAEB.GAEBInfo.Zeichensatz ist der unbekannte Wert UTF8 "
                       u"vorhanden. (Erlaubt sind \"ANSI,OEM,UNICODE\")",
                       u"Die Anzahl der Zeichen im Element GAEB.Owner.alphanum_3 ist "
                       u"gr\u00F6\u00DFer als 3.",
                   }));
  // The record is attached to the owner too.
  ASSERT_NE(info->GetFirstMessage(), nullptr);
  EXPECT_EQ(info->GetFirstMessage()->index, 36);
}

TEST(FieldCheck, FieldCheckReportsOnItsParentWithoutFlags) {
  GAEB_GAEB root;
  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  Store(info->Zeichensatz(), u"");
  EXPECT_EQ(info->Zeichensatz().Check(GAEB_CHECK_FULL), 0);
  EXPECT_EQ(FieldMessages(root), (std::vector<Msg>{{3, 101, 21, {u"GAEB.GAEBInfo", u"Zeichensatz"}}}));

  alphanum_3 loose;
  Store(loose, u"ABCD");
  EXPECT_EQ(loose.CheckValue(GAEB_CHECK_FULL, 0, nullptr), 0);  // nothing to report on
}

// ---------------------------------------------------------------- number check

TEST_P(FieldCheckLocales, NumberChecks) {
  const std::u16string n = u"num_10_2";
  const std::u16string dp = u"DP";
  const std::u16string invoice = u"GAEB.Rechnung";
  ExpectCases({
      // width: sign, separator and exponent count; spaces at the ends do not
      {u"num_5_2", u"123,45", 0, 0, {{2, 100, 19, {P, u"num_5_2", u"5"}}}},
      {u"num_5_2", u"12,45", 0, 1, {}},
      {u"num_10_2", u"   -12,5   ", 0, 1, {}},
      {u"num_12_3", u"-12345678,123", 0, 1, {}},
      {u"num_12_3", u"-123456789,123", 0, 0, {{2, 100, 19, {P, u"num_12_3", u"13"}}}},
      {u"num", u"12345678901234567890,1", 0, 0, {{2, 100, 19, {P, u"num", u"20"}}}},
      // mandatory and empty values; the empty-value flag plays no part
      {u"num_10_2", nullptr, 0, 1, {}},
      {u"num_10_2", nullptr, M, 0, {{2, 101, 20, {P, n}}}},
      {u"num_10_2", u"", E, 0, {{3, 101, 21, {P, n}}}},
      {u"num_10_2", u"   ", M, 0, {{2, 101, 20, {P, n}}, {3, 101, 21, {P, n}}}},
      // decimals behind the last separator
      {u"num_10_2", u"1234,567", 0, 0, {{2, 102, 23, {u"3", u"2", P, n}}}},
      {u"num_10_2", u"1234.56", 0, 1, {}},
      {u"num_10_2", u"1234,", 0, 1, {}},
      {u"num_10_0", u"12,5", 0, 0, {{2, 102, 23, {u"1", u"0", P, u"num_10_0"}}}},
      // with an exponent: the decimals of the plain form, trailing zeros dropped
      {u"num_10_2", u"-1.5e3", 0, 1, {}},
      {u"num_10_2", u"1E+5", 0, 1, {}},
      {u"num_10_2", u"1e-5", 0, 0, {{2, 102, 23, {u"5", u"2", P, n}}}},
      {u"num_10_0", u"1.2345e2", 0, 0, {{2, 102, 23, {u"2", u"0", P, u"num_10_0"}}}},
      {u"num_10_0", u"1e300", 0, 1, {}},
      {u"num", u"1234567890123.4567e0", 0, 0, {{2, 102, 23, {u"6", u"3", P, u"num"}}}},
      // characters
      {u"num_10_2", u"1,2,3", 0, 0, {{1, 110, 24, {P, n, u"1,2,3"}}}},
      {u"num_10_2", u"1.2,3", 0, 0, {{1, 110, 24, {P, n, u"1.2,3"}}}},
      {u"num_10_2", u"1-2", 0, 0, {{1, 110, 24, {P, n, u"1-2"}}}},
      {u"num_10_2", u"+1,5", 0, 1, {}},
      {u"num_10_2", u"1 000", 0, 0, {{1, 110, 24, {P, n, u"1 000"}}}},
      {u"num_10_2", u"e5", 0, 0, {{1, 110, 24, {P, n, u"e5"}}}},
      {u"num_10_2", u"-e5", 0, 0, {{1, 110, 24, {P, n, u"-e5"}}}},
      {u"num_10_2", u"1e5e2", 0, 0, {{1, 110, 24, {P, n, u"1e5e2"}}}},
      {u"num_10_2", u"12x", 0, 0, {{1, 110, 24, {P, n, u"12x"}}}},
      {u"num_10_2", u"12\n3", 0, 0, {{1, 109, 22, {P, n}}, {1, 110, 24, {P, n, u"12\n3"}}}},
      {u"num_10_2", u"1,234x", 0, 0,
       {{2, 102, 23, {u"4", u"2", P, n}}, {1, 110, 24, {P, n, u"1,234x"}}}},
      // allowed values: the integer at the start of the trimmed text; only after every other
      // rule passed
      {u"Rechnung.DP", u"89", 0, 1, {}},
      {u"Rechnung.DP", u" 89", 0, 1, {}},
      {u"Rechnung.DP", u"86", 0, 0, {{1, 114, 36, {invoice, dp, u"86", u"\"89\""}}}},
      {u"Rechnung.DP", u" 86 ", 0, 0, {{1, 114, 36, {invoice, dp, u"86", u"\"89\""}}}},
      {u"Rechnung.DP", u"8x", 0, 0, {{1, 110, 24, {invoice, dp, u"8x"}}}},
      {u"Rechnung.DP", u"890", 0, 0, {{2, 100, 19, {invoice, dp, u"2"}}}},
      {u"Rechnung.DP", u"", M, 0, {{2, 101, 20, {invoice, dp}}, {3, 101, 21, {invoice, dp}}}},
  });
}

// ---------------------------------------------------------------- date check

TEST_P(FieldCheckLocales, DateChecks) {
  const std::u16string d = u"GAEB_Datum";
  const std::u16string digits(1000, u'9');
  const std::u16string hugeDay = digits + u".01.2010";
  const std::u16string hugeNegative = u"-" + digits + u".-" + digits + u".-" + digits;
  // A message quotes only the start of so long a value.
  const auto quoted = [](const std::u16string& value) {
    return value.substr(0, GAEB_MAX_QUOTED_VALUE) + u"\u2026";
  };
  ExpectCases({
      {u"GAEB_Datum", u"05.03.2010", 0, 1, {}},
      {u"GAEB_Datum", u"01.02.2009", M, 1, {}},
      {u"GAEB_Datum", u"31.12.9999", 0, 1, {}},
      {u"GAEB_Datum", u"00.00.0000", 0, 1, {}},
      {u"GAEB_Datum", u"5.3.2010", 0, 0, {{2, 117, 41, {P, d, u"5.3.2010"}}}},
      {u"GAEB_Datum", u"1.2.2009", 0, 0, {{2, 117, 41, {P, d, u"1.2.2009"}}}},
      {u"GAEB_Datum", u"32.01.2010", 0, 0, {{2, 117, 41, {P, d, u"32.01.2010"}}}},
      {u"GAEB_Datum", u"01.13.2010", 0, 0, {{2, 117, 41, {P, d, u"01.13.2010"}}}},
      {u"GAEB_Datum", u"05.03.10", 0, 0, {{2, 117, 41, {P, d, u"05.03.10"}}}},
      {u"GAEB_Datum", u"05.03.2010x", 0, 0, {{2, 117, 41, {P, d, u"05.03.2010x"}}}},
      {u"GAEB_Datum", u" 05.03.2010", 0, 0, {{2, 117, 41, {P, d, u" 05.03.2010"}}}},
      {u"GAEB_Datum", u"05.03", 0, 0, {{2, 117, 41, {P, d, u"05.03"}}}},
      {u"GAEB_Datum", u"-1.-1.-1", 0, 0, {{2, 117, 41, {P, d, u"-1.-1.-1"}}}},
      {u"GAEB_Datum", u"05-03-2010", 0, 0, {{2, 117, 41, {P, d, u"05-03-2010"}}}},
      // long digit runs saturate, then clamp; no overflow
      {u"GAEB_Datum", hugeDay.c_str(), 0, 0, {{2, 117, 41, {P, d, quoted(hugeDay)}}}},
      {u"GAEB_Datum", hugeNegative.c_str(), 0, 0, {{2, 117, 41, {P, d, quoted(hugeNegative)}}}},
      {u"GAEB_Datum", u"99999999999.99999999999.99999999999", 0, 0,
       {{2, 117, 41, {P, d, u"99999999999.99999999999.99999999999"}}}},
      // empty dates: only the mandatory rule, never message 21
      {u"GAEB_Datum", u"", 0, 1, {}},
      {u"GAEB_Datum", nullptr, 0, 1, {}},
      {u"GAEB_Datum", u"", M, 0, {{2, 101, 20, {P, d}}}},
      {u"GAEB_Datum", nullptr, M | R, 0, {{2, 101, 20, {P, d}}}},
  });
}

// ---------------------------------------------------------------- repetitions

// Appends the values behind the member, each through the field appended before.
template <class Field, class Text>
void AppendChain(Field& member, std::initializer_list<Text> values) {
  Field* last = &member;
  for (Text value : values) {
    last = last->AppendValue(value);
    ASSERT_NE(last, nullptr);
  }
}

TEST(FieldCheck, RepetitionsReportInTheNestedOrder) {
  GAEB_GAEB root;
  FieldOwner owner(&root);
  // member: too long (before), a bad ordinal character (after); first repetition: a line break
  // (after); second repetition: empty (before).
  AppendChain<GAEB_OZ, const char16_t*>(owner.OZ, {u"ABCDEFGHIJKLM-O", u"AB\nC", u""});
  const std::u16string oz = u"GAEB_OZ";
  EXPECT_EQ(owner.OZ.CheckValue(GAEB_CHECK_FULL, R, &owner), 0);
  EXPECT_EQ(FieldMessages(root), (std::vector<Msg>{
                                {2, 100, 19, {P, oz, u"14"}},  // member, rules before
                                {3, 101, 21, {P, oz}},         // second repetition
                                {2, 109, 22, {P, oz}},         // first repetition, rules after
                                {1, 112, 22, {P, oz}},
                                {1, 112, 22, {P, oz}},         // member, rules after
                            }));

  // Without the flag only the member is checked.
  root.ClearMessages();
  EXPECT_EQ(owner.OZ.CheckValue(GAEB_CHECK_FULL, 0, &owner), 0);
  EXPECT_EQ(FieldMessages(root),
            (std::vector<Msg>{{2, 100, 19, {P, oz, u"14"}}, {1, 112, 22, {P, oz}}}));
}

TEST(FieldCheck, RepetitionResultReplacesTheResultBeforeIt) {
  const std::u16string path = u"GAEB.GAEBInfo";
  const std::u16string zs = u"Zeichensatz";
  const std::u16string list = u"\"ANSI,OEM,UNICODE\"";
  {
    // The member is too long, but its repetition passes: the member's allowed values are
    // checked as if its own rules had passed.
    GAEB_GAEB root;
    GAEB_GAEBInfo* info = root.AddGAEBInfo();
    AppendChain<alphanum, const char16_t*>(info->Zeichensatz(), {u"ABCDEFGHIJK", u"ansi"});
    EXPECT_EQ(info->Zeichensatz().CheckValue(GAEB_CHECK_FULL, R, info), 0);
    EXPECT_EQ(FieldMessages(root), (std::vector<Msg>{{2, 100, 19, {path, zs, u"10"}},
                                                {1, 114, 36, {path, zs, u"ABCDEFGHIJK", list}}}));
  }
  {
    // The member passes, its repetition does not: the answer is the repetition's.
    GAEB_GAEB root;
    GAEB_GAEBInfo* info = root.AddGAEBInfo();
    AppendChain<alphanum, const char16_t*>(info->Zeichensatz(), {u"OEM", u"XY"});
    EXPECT_EQ(info->Zeichensatz().CheckValue(GAEB_CHECK_FULL, R, info), 0);
    EXPECT_EQ(FieldMessages(root), (std::vector<Msg>{{1, 114, 36, {path, zs, u"XY", list}}}));
  }
  {
    // A number member with a bad character, a repetition that passes: the member still ends
    // with 0, as a bad number ends its check.
    GAEB_GAEB root;
    FieldOwner owner(&root);
    AppendChain<num, const char*>(owner.N10, {"1x", "2,5"});
    EXPECT_EQ(owner.N10.CheckValue(GAEB_CHECK_FULL, R, &owner), 0);
    EXPECT_EQ(FieldMessages(root), (std::vector<Msg>{{1, 110, 24, {P, u"num_10_2", u"1x"}}}));
  }
  {
    GAEB_GAEB root;
    FieldOwner owner(&root);
    AppendChain<num, const char*>(owner.N10, {"1", "2,5", "3"});
    EXPECT_EQ(owner.N10.CheckValue(GAEB_CHECK_FULL, R, &owner), 1);
    EXPECT_EQ(FieldMessages(root), std::vector<Msg>{});
  }
}

TEST(FieldCheck, RepetitionsGetTheMemberNameAndNumberMessagesComeInNestedOrder) {
  GAEB_GAEB root;
  FieldOwner owner(&root);
  AppendChain<num, const char*>(owner.N10, {"1,234", "1,2345", ""});
  std::vector<GAEB_ObjectBase*> repetitions;
  for (GAEB_ObjectBase* r = owner.N10.GetNextSameType(); r; r = r->GetNextSameType())
    repetitions.push_back(r);
  ASSERT_EQ(repetitions.size(), 2u);
  repetitions[0]->SetName(u"Anders");  // the check names it after the member again

  const std::u16string n = u"num_10_2";
  EXPECT_EQ(owner.N10.CheckValue(GAEB_CHECK_FULL, R, &owner), 0);
  EXPECT_EQ(FieldMessages(root), (std::vector<Msg>{
                                {3, 101, 21, {P, n}},                // second repetition, before
                                {2, 102, 23, {u"4", u"2", P, n}},    // first repetition, after
                                {2, 102, 23, {u"3", u"2", P, n}},    // member, after
                            }));
  EXPECT_EQ(Name(*repetitions[0]), n);
}

TEST(FieldCheck, LongChainsAreCheckedWithoutDeepRecursion) {
  constexpr int kRepetitions = 100000;
  GAEB_GAEB root;
  FieldOwner owner(&root);
  alphanum* last = &owner.A3;
  last->SetValue(GAEB_String(u"ABC"));
  for (int i = 1; i <= kRepetitions; ++i) {
    // Every thousandth value is too long; the last one too, so the member's answer is 0.
    last = last->AppendValue(i % 1000 == 0 ? u"ABCD" : u"ABC");
    ASSERT_NE(last, nullptr);
  }
  EXPECT_EQ(owner.A3.CheckValue(GAEB_CHECK_FULL, R, &owner), 0);
  int count = 0;
  for (GAEB_Error* e = root.GetMessages(); e; e = e->next) {
    EXPECT_EQ(e->index, 19);
    ++count;
  }
  EXPECT_EQ(count, kRepetitions / 1000);
}

// ---------------------------------------------------------------- allowed-value operations

TEST(FieldCheck, AllowedValuesOfFieldsComeFromTheirParentClass) {
  GAEB_GAEB root;
  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  EXPECT_EQ(info->Zeichensatz().GetAllowedValueCount(), 3);
  EXPECT_EQ(std::u16string(info->Zeichensatz().GetAllowedValueText(2)), u"UNICODE");
  EXPECT_EQ(info->Zeichensatz().GetAllowedValue(0), 0);
  EXPECT_EQ(info->Zertifikat().GetAllowedValueCount(), 2);
  EXPECT_EQ(info->ProgName().GetAllowedValueCount(), 0);

  // A repetition answers with its owner's list.
  alphanum* repetition = info->Zeichensatz().AppendValue(u"ANSI")->AppendValue(u"OEM");
  ASSERT_NE(repetition, &info->Zeichensatz());
  EXPECT_EQ(repetition->GetAllowedValueCount(), 3);
  EXPECT_EQ(std::u16string(repetition->GetAllowedValueText(1)), u"OEM");

  GAEB_Rechnung* invoice = root.AddRechnung();
  EXPECT_EQ(invoice->DP().GetAllowedValueCount(), 1);
  EXPECT_EQ(invoice->DP().GetAllowedValue(0), 89);
  EXPECT_EQ(std::u16string(invoice->DP().GetAllowedValueText(0)), u"");

  // The same element under another class has another list.
  GAEB_Vergabe* award = root.AddVergabe();
  ASSERT_NE(award, nullptr);
  EXPECT_EQ(award->DP().GetAllowedValueCount(), 7);
  EXPECT_EQ(award->DP().GetAllowedValue(6), 88);

  alphanum_10 loose;
  loose.SetElementId(info->Zeichensatz().GetElementId());
  EXPECT_EQ(loose.GetAllowedValueCount(), 0);
}

}  // namespace
