// Formulas, sums and print conditions in the generator: results rounded and formatted by their
// round key, division by zero, truth results, empty results, each formula worked out once per zone
// printing, circles of formulas, print conditions, formula totals per hierarchy level and sum keys.
#include <gtest/gtest.h>

#include <map>
#include <cmath>
#include <regex>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/ZoneData.h"
#include "print/generator/ZoneWork.h"
#include "print/generator/tests/OutputSupport.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/generator/tests/ZoneTestSupport.h"
#include "print/report/AvailableValueHolder.h"
#include "print/report/Condition.h"
#include "print/report/Geometry.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/ValueHolderValues.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvoxmln::test::Utf8;

// A value of the zone: a text, a number record, or both; counts how often it was fetched.
class Value : public CAvailableValueHolderBase {
 public:
  // The number is a pair of value and decimals, so {2.5, 2} stands for 2,50. Text and number are
  // independent: a test may give a text that no number record backs, and no check here compares
  // the two.
  Value(const char16_t* key, std::optional<std::u16string> text, std::optional<std::pair<double, int>> number)
      : m_text(std::move(text)), m_number(number) {
    SetInternalKey(key);
  }
  // Counts calls of CallGetValue, not of the two getters, so a test can tell a formula worked out
  // anew from one whose kept result was read.
  int fetched = 0;
  void CallGetValue() override { ++fetched; }
  const char16_t* GetValueAsText() override { return m_text ? m_text->c_str() : nullptr; }
  // Hands out a new record on each call, owned by the caller, and null where the value was built
  // without a number, as with "stellenText".
  std::unique_ptr<CDoubleElement> GetValueAsDouble() override {
    return m_number ? std::make_unique<CDoubleElement>(m_number->first, m_number->second) : nullptr;
  }

 private:
  std::optional<std::u16string> m_text;
  std::optional<std::pair<double, int>> m_number;
};

// One A4 page with the zone "zeile", whose values the providers give.
struct Bound {
  CReportRootElement root;
  // Given to the report document in the constructor. The raw pointer stays here so that tests can
  // add holders and name the zone in their calls; nothing in this struct deletes it.
  CReportZone* zeile = new CReportZone();
  // Owns the values; the zone gets plain pointers to them. Each value lies in its own allocation,
  // so the references returned by Add stay good while the vector grows.
  std::vector<std::unique_ptr<Value>> values;
  // Declared last and therefore destroyed first, while the root element and the values it was
  // bound to still exist. Keep it below them.
  std::unique_ptr<CReportGenerator> generator;

  Bound() {
    CPFExceptionHandler::GetInstance().SetExceptionPathName(orvoxmln::test::Utf16(ORVOREPORT_DATA_DIR).c_str());
    zeile->SetInternalReportZoneName(u"zeile");
    root.SetReportDocument(new CReportDocument());
    auto* layout = new CReportLayout();
    root.SetReportLayout(layout);
    // The edges go left, top, right, bottom in millimetres, with the top greater than the bottom
    // because y grows upwards: 210 wide and 297 high. The border rectangle below leaves a
    // printable area of 170 by 257.
    layout->GetPageAt(0)->SetPaperRect(new LayoutRect(0, 297, 210, 0));
    layout->GetPageAt(0)->SetBorderRect(new LayoutRect(20, 277, 190, 20));
    root.GetReportDocument()->AddReportZone(zeile);
  }
  // Leaving out the number makes a value that has text alone. The reference is what a test needs
  // to read the fetch counter later.
  Value& Add(const char16_t* key, std::optional<std::u16string> text,
             std::optional<std::pair<double, int>> number = std::nullopt) {
    values.push_back(std::make_unique<Value>(key, std::move(text), number));
    zeile->AddAvailableValueHolder(values.back().get());
    return *values.back();
  }
  // Call it once the zones and their holders are in place, since binding reads the template: the
  // sum keys of footer zones are registered at this point. A second call replaces the generator
  // and with it the sums it had gathered. A thousands separator of 0 means none.
  CReportGenerator& Bind(char16_t decimal, char16_t thousands) {
    generator = std::make_unique<CReportGenerator>();
    generator->SetReportRootElement(&root, true, false, true);
    generator->SetLocale(decimal, thousands);
    return *generator;
  }
};

// The tests fill this by position, as in {u"X", u"[A] * 2", types, u"PL.Nks2", true}, so a field
// put in between or moved would silently shift the flags behind it. Fields left out take the
// defaults below: two decimals and no flag set.
struct FormulaSettings {
  const char16_t* name = u"f";
  const char16_t* formula = u"";
  std::vector<std::pair<const char16_t*, CValueHolder::ValueHolderType>> types;
  const char16_t* roundKey = u"PL.Nks2";
  bool isBool = false;
  // With this set, one key without a value empties the whole result: with A = 2,50, "[A] +
  // [fehlt]" gives an empty text instead of "2,50".
  bool emptyIfValueEmpty = false;
  // Passed to SetResultIsEmptyIfNull, where null means the number 0, not a missing value: "[A] -
  // [A]" then prints nothing.
  bool emptyIfZero = false;
};

// Returns a plain pointer that the caller hands on to a zone with AddValueHolder. The order of the
// setters follows the fields of FormulaSettings.
CFormulaValueHolder* NewFormula(const FormulaSettings& s) {
  auto* formula = new CFormulaValueHolder();
  formula->SetName(s.name);
  formula->SetFormula(s.formula);
  // Declares the type under which each key is read. The keys must be spelled as they stand between
  // the brackets of the formula, prefix included, as in "F.X" or "SUM.Titel".
  for (const auto& [key, type] : s.types) formula->InsertKeyAndType(key, type);
  formula->SetRoundVHKey(s.roundKey);
  formula->SetResultIsBool(s.isBool);
  formula->SetResultIsEmptyIfVHEmpty(s.emptyIfValueEmpty);
  formula->SetResultIsEmptyIfNull(s.emptyIfZero);
  return formula;
}

constexpr auto kNumber = CValueHolder::Number;

TEST(FormulaResult, IsRoundedByItsRoundKeyAndFormattedWithTheSeparators) {
  struct Case {
    const char* what;
    FormulaSettings settings;
    char16_t decimal;
    char16_t thousands;
    std::u16string expected;
  };
  const std::vector<std::pair<const char16_t*, CValueHolder::ValueHolderType>> ab = {{u"A", kNumber},
                                                                                    {u"B", kNumber}};
  // With A = 2.5 and B = 4 the product is 10, and times 123.45 it is 1234.5, printed as
  // "1.234,50". A * 3 = 7.5 rounds up to "8" and A / 3 gives "0,833333". An empty round key falls
  // back to two decimals; any other key is looked up among the zone's values, so "stellen" gives
  // three decimals and "stellenText" four. Division by zero prints "DIV/0", also for 0 / 0, while
  // a syntax error prints nothing.
  const Case cases[] = {
      {"point", {u"f", u"[A] * [B]", ab, u"PL.Nks1"}, u'.', 0, u"10.0"},
      {"comma", {u"f", u"[A] * [B]", ab, u"PL.Nks1"}, u',', u'.', u"10,0"},
      {"thousands", {u"f", u"[A] * [B] * 123.45", ab, u"PL.Nks2"}, u',', u'.', u"1.234,50"},
      {"no round key", {u"f", u"[A] * [B]", ab, u""}, u',', u'.', u"10,00"},
      {"round key names a number", {u"f", u"[A] * [B]", ab, u"stellen"}, u',', u'.', u"10,000"},
      {"round key names a text", {u"f", u"[A] * [B]", ab, u"stellenText"}, u',', u'.', u"10,0000"},
      {"PL.Nks0", {u"f", u"[A] * 3", ab, u"PL.Nks0"}, u',', u'.', u"8"},
      {"PL.Nks6", {u"f", u"[A] / 3", ab, u"PL.Nks6"}, u',', u'.', u"0,833333"},
      {"division by a key of 0", {u"f", u"[A] / [Null]", {{u"Null", kNumber}, {u"A", kNumber}}}, u',', u'.',
       u"DIV/0"},
      {"0 divided by 0", {u"f", u"[Null] / [Null]", {{u"Null", kNumber}}}, u',', u'.', u"DIV/0"},
      {"syntax error", {u"f", u"[A] *", ab}, u',', u'.', u""},
      {"unknown key counts 0", {u"f", u"[A] + [fehlt]", {{u"A", kNumber}, {u"fehlt", kNumber}}}, u',', u'.',
       u"2,50"},
      {"empty key with empty-if-value-empty", {u"f", u"[A] + [fehlt]", {{u"A", kNumber}, {u"fehlt", kNumber}},
                                               u"PL.Nks2", false, true},
       u',', u'.', u""},
      {"empty if 0", {u"f", u"[A] - [A]", ab, u"PL.Nks2", false, false, true}, u',', u'.', u""},
      {"truth 1", {u"f", u"[A] > 2", ab, u"PL.Nks2", true}, u',', u'.', u"1"},
      {"truth 0", {u"f", u"[A] > 3", ab, u"PL.Nks2", true}, u',', u'.', u"0"},
      {"dynamic text read as number", {u"f", u"[PLDyn(menge)] * 2", {}}, u',', u'.', u"2.469,00"},
      {"dynamic text with a sign is no number", {u"f", u"[PLDyn(minus)] * 2", {}}, u',', u'.', u"0,00"},
  };
  for (const Case& c : cases) {
    // Each case gets its own zone, values and generator, so no kept result or scanned formula text
    // passes from one row to the next.
    Bound bound;
    bound.Add(u"A", u"2,50", std::pair{2.5, 2});
    bound.Add(u"B", u"4", std::pair{4.0, 0});
    bound.Add(u"Null", u"0,00", std::pair{0.0, 2});
    bound.Add(u"stellen", u"3", std::pair{3.0, 0});
    // Has no number record, so the four decimals must be read from its text.
    bound.Add(u"stellenText", u"4");
    bound.Add(u"T", u"Beton");
    // The key is the whole bracket content, parentheses included. Its text is read with the
    // separators of the case: "1.234,5" is 1234.5 and doubled gives "2.469,00". The "-3" below is
    // not taken as a number and counts 0.
    bound.Add(u"PLDyn(menge)", u"1.234,5");
    bound.Add(u"PLDyn(minus)", u"-3");
    CFormulaValueHolder* formula = NewFormula(c.settings);
    bound.zeile->AddValueHolder(formula);
    CReportGenerator& generator = bound.Bind(c.decimal, c.thousands);
    ZoneWork work;
    EXPECT_EQ(Utf8(generator.GetFormulaResult(formula, bound.zeile, false, false, work, true).c_str()),
              Utf8(c.expected.c_str()))
        << c.what;
    // A truth formula must report the YesNo type, and the other formulas must not. The comparison
    // is made for both, so a type wrongly set on a plain number fails as well.
    EXPECT_EQ(formula->GetValueHolderType() == CValueHolder::YesNo, c.settings.isBool) << c.what;
  }
}

// Uses the fetch counter of A as witness: a formula used by another formula and then read itself
// must fetch its values a single time until the kept results are cleared.
TEST(FormulaResult, AFormulaIsWorkedOutOncePerZonePrinting) {
  Bound bound;
  Value& a = bound.Add(u"A", u"3", std::pair{3.0, 0});
  // Marked as a truth formula on purpose: its number is 3 * 2 = 6 but its truth value is 1, so
  // each expected text shows which of the two was read.
  CFormulaValueHolder* x = NewFormula({u"X", u"[A] * 2", {{u"A", kNumber}}, u"PL.Nks2", true});
  CFormulaValueHolder* y = NewFormula({u"Y", u"[F.X] + 1", {{u"F.X", kNumber}}});
  // Y goes in before X, which it uses. Formulas are worked out on demand through the "F." key, so
  // their order in the zone does not matter.
  bound.zeile->AddValueHolder(y);
  bound.zeile->AddValueHolder(x);
  CReportGenerator& generator = bound.Bind(u',', u'.');
  ZoneWork work;
  // Y sees the truth value of X: 6 counts as 1, and 1 + 1 gives "2,00".
  EXPECT_EQ(Utf8(generator.GetFormulaResult(y, bound.zeile, false, false, work, true).c_str()), "2,00");
  // X was worked out for Y: its own use reads the kept number, not the truth value.
  EXPECT_EQ(Utf8(generator.GetFormulaResult(x, bound.zeile, false, false, work, true).c_str()), "6,00");
  // Still one fetch after two results, because the second request found X among the kept results
  // in work.
  EXPECT_EQ(a.fetched, 1);
  // The next printing of the zone works it out anew.
  CReportGenerator::ClearFormulaHelperMap(work.formulaResults);
  // With the kept results gone, X is worked out for itself and now prints its truth value "1"
  // instead of "6,00". A is fetched a second time.
  EXPECT_EQ(Utf8(generator.GetFormulaResult(x, bound.zeile, false, false, work, true).c_str()), "1");
  EXPECT_EQ(a.fetched, 2);
}

// The parse count follows the distinct formula texts, not the holders, zones or printings. Results
// must still differ by zone, so scanning is shared while values are not.
TEST(FormulaResult, AFormulaTextIsScannedOnceForAllItsPrintings) {
  Bound bound;
  bound.Add(u"A", u"3", std::pair{3.0, 0});
  auto* other = new CReportZone();
  other->SetInternalReportZoneName(u"andere");
  bound.root.GetReportDocument()->AddReportZone(other);
  // Built by hand because Add would tie the value to "zeile". The same key A is 4 here and 3
  // there, so the shared text "[A] * 2" must give "8,00" in one zone and "6,00" in the other.
  bound.values.push_back(std::make_unique<Value>(u"A", u"4", std::pair{4.0, 0}));
  other->AddAvailableValueHolder(bound.values.back().get());
  CFormulaValueHolder* x = NewFormula({u"X", u"[A] * 2", {{u"A", kNumber}}});
  CFormulaValueHolder* same = NewFormula({u"Y", u"[A] * 2", {{u"A", kNumber}}});
  CFormulaValueHolder* plus = NewFormula({u"Z", u"[A] + 1", {{u"A", kNumber}}});
  bound.zeile->AddValueHolder(x);
  bound.zeile->AddValueHolder(plus);
  other->AddValueHolder(same);
  CReportGenerator& generator = bound.Bind(u',', u'.');
  // Binding scans no formula; the scan happens at the first use.
  EXPECT_EQ(generator.GetFormulaParseCount(), 0);
  // Each printing of a zone works its formulas out anew with its own values.
  for (int printing = 0; printing < 3; ++printing) {
    // A new ZoneWork stands for a new printing. Reusing one would return the kept results and
    // prove nothing about working out anew.
    ZoneWork work;
    EXPECT_EQ(Utf8(generator.GetFormulaResult(x, bound.zeile, false, false, work, true).c_str()), "6,00");
    EXPECT_EQ(Utf8(generator.GetFormulaResult(plus, bound.zeile, false, false, work, true).c_str()), "4,00");
    ZoneWork otherWork;
    EXPECT_EQ(Utf8(generator.GetFormulaResult(same, other, false, false, otherWork, true).c_str()), "8,00");
  }
  CPlaceable element;
  auto* condition = new CCondition();
  // The same text as X and Y but in a condition, to show that conditions share the scanned texts.
  // Its result 6 is not 0, so the element prints.
  condition->SetFormula(u"[A] * 2");
  condition->InsertKeyAndType(u"A", CCondition::Number);
  element.SetCondition(condition);
  ZoneWork work;
  EXPECT_TRUE(generator.ConditionCheck(&element, bound.zeile, false, false, work, true));
  // Two distinct texts, "[A] * 2" and "[A] + 1", after nine formula results and one condition.
  EXPECT_EQ(generator.GetFormulaParseCount(), 2);
}

// Following "F." keys would never end for X and Y, which need each other, nor for S, which needs
// itself. The generator has to notice the circle and give an empty text.
TEST(FormulaResult, FormulasUsingEachOtherInACircleAreEmpty) {
  Bound bound;
  CFormulaValueHolder* x = NewFormula({u"X", u"[F.Y] + 1", {{u"F.Y", kNumber}}});
  CFormulaValueHolder* y = NewFormula({u"Y", u"[F.X] + 1", {{u"F.X", kNumber}}});
  CFormulaValueHolder* self = NewFormula({u"S", u"[F.S] * 2", {{u"F.S", kNumber}}});
  CFormulaValueHolder* apart = NewFormula({u"Z", u"2 + 2", {}});
  for (CFormulaValueHolder* formula : {x, y, self, apart}) bound.zeile->AddValueHolder(formula);
  CReportGenerator& generator = bound.Bind(u',', u'.');
  // Shared by the four requests, so Z also shows that a circle met earlier in the same printing
  // does not spoil later results.
  ZoneWork work;
  EXPECT_EQ(Utf8(generator.GetFormulaResult(x, bound.zeile, false, false, work, true).c_str()), "");
  EXPECT_EQ(Utf8(generator.GetFormulaResult(y, bound.zeile, false, false, work, true).c_str()), "");
  EXPECT_EQ(Utf8(generator.GetFormulaResult(self, bound.zeile, false, false, work, true).c_str()), "");
  // A formula outside the circle is not touched.
  EXPECT_EQ(Utf8(generator.GetFormulaResult(apart, bound.zeile, false, false, work, true).c_str()), "4,00");
}

// A standard key must match exactly: a digit too high, lower case, a missing digit, a trailing
// blank, an empty text and null all give -1, the answer for "not a standard key". Callers can
// therefore tell it from 0, which is a valid number of decimals.
TEST(FormulaResult, StandardRoundKeys) {
  const std::pair<const char16_t*, int> cases[] = {
      {u"PL.Nks0", 0}, {u"PL.Nks1", 1}, {u"PL.Nks3", 3},  {u"PL.Nks6", 6},  {u"PL.Nks7", -1},
      {u"pl.nks1", -1}, {u"PL.Nks", -1}, {u"PL.Nks1 ", -1}, {u"", -1}, {nullptr, -1},
  };
  for (const auto& [key, decimals] : cases)
    EXPECT_EQ(CReportGenerator::GetStandardFormulaVHRounding(key), decimals) << (key ? Utf8(key) : "null");
}

TEST(PrintCondition, ZeroOrEmptyHidesTheValue) {
  struct Case {
    const char* what;
    const char16_t* formula;
    bool printed;
  };
  // The number decides, not its text, so 0,000 hides as 0,00 does. Anything but 0 prints: 1 - 4 =
  // -3 and 1 / 2 = 0.5, which must not be cut to 0 first. A comparison gives 1 or 0, and 1 > 1 is
  // 0. The key "fehlt" has no value in the zone and hides the element like a 0.
  const Case cases[] = {
      {"0", u"[Null]", false},       {"0 with three decimals", u"[Null3]", false}, {"empty", u"[fehlt]", false},
      {"1", u"[Eins]", true},        {"-3", u"[Eins] - 4", true},                  {"0,5", u"[Eins] / 2", true},
      {"comparison", u"[Eins] > 1", false},
  };
  for (const Case& c : cases) {
    Bound bound;
    bound.Add(u"Null", u"0,00", std::pair{0.0, 2});
    bound.Add(u"Null3", u"0,000", std::pair{0.0, 3});
    bound.Add(u"Eins", u"1", std::pair{1.0, 0});
    CReportGenerator& generator = bound.Bind(u',', u'.');
    CPlaceable element;
    auto* condition = new CCondition();
    condition->SetFormula(c.formula);
    // Declares the same three keys for each case, whether its formula uses them or not. "fehlt"
    // stays undeclared.
    for (const char16_t* key : {u"Null", u"Null3", u"Eins"}) condition->InsertKeyAndType(key, CCondition::Number);
    element.SetCondition(condition);
    ZoneWork work;
    EXPECT_EQ(generator.ConditionCheck(&element, bound.zeile, false, false, work, true), c.printed) << c.what;
    // The condition leaves nothing in the zone's results.
    EXPECT_TRUE(work.formulaResults.empty()) << c.what;
  }
  // An element without a condition prints, and so does a null element: the check hides something
  // only where a condition says so.
  Bound bound;
  CReportGenerator& generator = bound.Bind(u',', u'.');
  ZoneWork work;
  CPlaceable plain;
  EXPECT_TRUE(generator.ConditionCheck(&plain, bound.zeile, false, false, work, true));
  EXPECT_TRUE(generator.ConditionCheck(nullptr, bound.zeile, false, false, work, true));
}

// Each value is added with a level, 0 being the top. Reading with reset starts over the level read
// and those below it, but leaves the levels above, which still need the total.
TEST(FormulaSums, AValueCountsAtItsLevelAndEveryLevelAbove) {
  Bound bound;
  CReportGenerator& generator = bound.Bind(u',', u'.');
  // These holders belong to no zone, so the test owns them. The second argument makes a running
  // total. Both "Betrag" holders read the same added values, which shows that resetting one leaves
  // the other alone.
  const std::unique_ptr<CSumValueHolder> sum(NewSumValueHolder(u"Betrag", false));
  const std::unique_ptr<CSumValueHolder> running(NewSumValueHolder(u"Betrag", true));
  const std::unique_ptr<CSumValueHolder> never(NewSumValueHolder(u"Nie", false));
  // Each reading in a zone printing of its own, as the element placement reads them.
  const auto read = [&](CSumValueHolder* holder, int level, bool reset) {
    ZoneWork work;
    return Utf8(generator.GetSumResult(holder, level, 2, reset, work).c_str());
  };
  // The 10 at level 2 counts at levels 0, 1 and 2; the 5 at level 1 counts at 0 and 1. Hence 15,
  // 15 and 10.
  generator.AddFormulaValueToSum(u"Betrag", 10, 2);
  generator.AddFormulaValueToSum(u"Betrag", 5, 1);
  EXPECT_EQ(read(sum.get(), 0, false), "15,00");
  EXPECT_EQ(read(sum.get(), 1, false), "15,00");
  EXPECT_EQ(read(sum.get(), 2, false), "10,00");
  // The reading returns the total first and resets afterwards. Level 1 and level 2 below it are
  // then empty, while level 0 keeps its 15.
  EXPECT_EQ(read(sum.get(), 1, true), "15,00");
  EXPECT_EQ(read(sum.get(), 0, false), "15,00");
  EXPECT_EQ(read(sum.get(), 1, false), "");
  EXPECT_EQ(read(sum.get(), 2, false), "");
  // The running total is never started over.
  EXPECT_EQ(read(running.get(), 1, true), "15,00");
  EXPECT_EQ(read(running.get(), 1, false), "15,00");
  // A name that never got a value reads as an empty text, not as "0,00". A level just started over
  // reads the same way.
  EXPECT_EQ(read(never.get(), 0, false), "");
  // Within one zone printing the first reading holds.
  ZoneWork work;
  // Level 1 was emptied above, so the 7 stands there alone.
  generator.AddFormulaValueToSum(u"Betrag", 7, 1);
  EXPECT_EQ(Utf8(generator.GetSumResult(sum.get(), 1, 2, true, work).c_str()), "7,00");
  // Added after the first reading with this work. The second reading must still give "7,00", so
  // one zone prints the same sum wherever it shows it.
  generator.AddFormulaValueToSum(u"Betrag", 1, 1);
  EXPECT_EQ(Utf8(generator.GetSumResult(sum.get(), 1, 2, true, work).c_str()), "7,00");
}

// Covers two kinds of total: sums by name, fed through AddFormulaValueToSum, and sum keys, fed
// through AddSumKey and read by a holder that names the key.
TEST(FormulaSums, AFormulaReadsSumsAndSumKeys) {
  Bound bound;
  auto* footer = new CReportZone();
  footer->SetInternalReportZoneName(u"fuss");
  footer->SetFooterZone(true);
  // The third argument is the sum key. "[SUM.Seite]" finds the holder by its name, and the holder
  // takes its total from "betrag".
  footer->AddValueHolder(NewSumValueHolder(u"Seite", false, u"betrag"));
  bound.root.GetReportDocument()->AddReportZone(footer);
  bound.zeile->AddValueHolder(NewSumValueHolder(u"Titel", false));
  bound.zeile->AddValueHolder(NewSumValueHolder(u"Titel", true));
  CFormulaValueHolder* formula = NewFormula({u"f", u"[SUM.Titel] + [KUM.Titel]", {{u"SUM.Titel", kNumber},
                                                                                  {u"KUM.Titel", kNumber}}});
  bound.zeile->AddValueHolder(formula);
  footer->AddValueHolder(NewFormula({u"g", u"[SUM.Seite] * 2", {{u"SUM.Seite", kNumber}}}));
  CReportGenerator& generator = bound.Bind(u',', u'.');
  // Binding the template registered the footer's sum key.
  EXPECT_TRUE(generator.FindSumKey(u"betrag"));
  EXPECT_FALSE(generator.FindSumKey(u"menge"));
  // 20.5 + 1 = 21.5. An unknown key such as "menge" reads as 0, and neither reading nor resetting
  // it may create it, as the checks below show.
  generator.AddSumKey(u"betrag", 20.5);
  generator.AddSumKey(u"betrag", 1);
  EXPECT_DOUBLE_EQ(generator.GetSumKeyValue(u"betrag"), 21.5);
  EXPECT_DOUBLE_EQ(generator.GetSumKeyValue(u"menge"), 0);
  generator.ResetSumKey(u"menge");
  EXPECT_FALSE(generator.FindSumKey(u"menge"));

  // "SUM." and "KUM." both name a sum value holder of the zone; the first one of the name counts.
  generator.AddFormulaValueToSum(u"Titel", 4, 0);
  ZoneWork work;
  // Both keys resolve to the total 4, so 4 + 4 gives "8,00".
  EXPECT_EQ(Utf8(generator.GetFormulaResult(formula, bound.zeile, false, false, work, true).c_str()), "8,00");
  // The reading is kept under the bare name, without the "SUM." or "KUM." prefix.
  EXPECT_EQ(Utf8(work.sumResults.at(u"Titel").value.c_str()), "4,00");
  ZoneWork footerWork;
  // Index 1 is the formula, since the sum holder went into the footer first. The assertion stops
  // the test before a null pointer is used.
  CFormulaValueHolder* g = dynamic_cast<CFormulaValueHolder*>(footer->GetValueHolderAt(1));
  ASSERT_NE(g, nullptr);
  // Twice the 21.5 gathered in the sum key "betrag".
  EXPECT_EQ(Utf8(generator.GetFormulaResult(g, footer, false, false, footerWork, true).c_str()), "43,00");
  generator.ResetSumKey(u"betrag");
  EXPECT_DOUBLE_EQ(generator.GetSumKeyValue(u"betrag"), 0);
}

// Resetting depends on two things: the holder must ask for it, and the footer data must name a
// zone of the template. The third case names none, so the 5 stays.
TEST(FormulaSums, APageEndStartsOverTheFooterSumKeysThatAskForItAndNoOther) {
  struct Case {
    const char* what;
    bool zoneIdMode;
    const char16_t* footerName;  // as the data names the footer's zone
    double page;                 // the totals after the page end
    double running;
  };
  const Case cases[] = {
      {"by name", false, u"fuss", 0, 7},
      {"by number", true, u"1", 0, 7},
      {"a zone the template lacks", false, u"fehlt", 5, 7},
  };
  for (const Case& c : cases) {
    Bound bound;
    auto* footer = new CReportZone();
    footer->SetInternalReportZoneName(u"fuss");
    footer->SetFooterZone(true);
    CSumValueHolder* page = NewSumValueHolder(u"Seite", false, u"seite");
    page->SetResetSumAfterPageEnd(true);
    footer->AddValueHolder(page);
    // Does not ask for a reset, so its total of 7 must outlive the page end in each case.
    footer->AddValueHolder(NewSumValueHolder(u"Lauf", false, u"lauf"));
    bound.root.GetReportDocument()->AddReportZone(footer);
    CReportGenerator& generator = bound.Bind(u',', u'.');
    generator.SetZoneIDMode(c.zoneIdMode);
    generator.AddSumKey(u"seite", 5);
    generator.AddSumKey(u"lauf", 7);
    CHeaderData group;
    auto* data = new CReportZoneData();
    data->SetInternalKey(c.footerName);
    group.AddReportZoneData(data);
    // The group carries the footer's data, not its template zone. The reset finds the template
    // zone by the name or number given there and looks at that zone's sum holders.
    generator.ResetSumKeysInFooter(&group);
    // Null stands for a page without a footer group. It must be accepted and change nothing.
    generator.ResetSumKeysInFooter(nullptr);
    EXPECT_DOUBLE_EQ(generator.GetSumKeyValue(u"seite"), c.page) << c.what;
    EXPECT_DOUBLE_EQ(generator.GetSumKeyValue(u"lauf"), c.running) << c.what;
  }
}

// A bill over several pages: items, titles kept together with their first item, and at each
// title's end its sum; the footer shows the page's sum and the last zone the running total. Every
// printed sum equals the one added up from the printed amounts, each amount on the page where it
// is printed, also where an item breaks at a page end after its amount was placed.
enum class Items {
  MoveWhole,  // four lines that cannot break
  Split,      // four lines that break, two kept together
  RichText,   // a rich text of three to seven lines that breaks, two kept together
  Beside,     // a line and below it a plain text of three to six lines that moves on at a page end;
              // the amount and the formula, placed after it, stand beside the line
};

// Builds template and data, prints the bill, then adds up the amounts found in the finished
// document and compares them with the printed sums. Both sides come from the output, so an amount
// booked on the wrong page, twice or not at all makes them differ.
void PrintBillAndCompareSums(Items items) {
  CPFExceptionHandler::GetInstance().SetExceptionPathName(orvoxmln::test::Utf16(ORVOREPORT_DATA_DIR).c_str());
  ZoneTemplate t;
  // Gives each holder a two-character mark before its value: "B " amount, "F " formula, "T " title
  // sum, "G " running total, "S " page sum. The checks below sort the texts by these marks, so
  // they must stay distinct and two characters long.
  const auto holder = [&](CReportZone* zone, CValueHolder* h, const char16_t* before, float right, bool bottom) {
    h->SetFontName(u"Helvetica");
    h->SetFontSize(10);
    h->SetWidth(50);
    h->SetHeight(5);
    h->SetAlternativeTextBeforeVH(before);
    const RelationPoint corner = bottom ? LowerLeft : UpperLeft;
    Relate(h, corner, corner, -right, 0, &t.zoneObject);
    zone->AddValueHolder(h);
    return h;
  };
  CReportZone* titel = t.LinesZone(u"titel", 2, false);
  titel->AddZonesKeepTogether(u"zeile");
  // A rich text replaces the lines altogether, Beside keeps one line to stand next to, and the
  // other two kinds print four.
  const int lines = items == Items::RichText ? 0 : items == Items::Beside ? 1 : 4;
  CReportZone* zeile = t.LinesZone(u"zeile", lines, items != Items::MoveWhole, 2);
  if (items == Items::RichText || items == Items::Beside) {
    CValueHolder* text = AddZoneValueHolder(*zeile, u"lang", 60);
    if (items == Items::RichText)
      Relate(text, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
    else
      Relate(text, UpperLeft, LowerLeft, 0, 0, zeile->GetTextElementAt(0));
  }
  CValueHolder* amount = holder(zeile, new CValueHolder(), u"B ", 70, false);
  // Replaces the relation set by holder: the amount now hangs on the first line instead of the
  // zone, so it stays beside that line when the text below moves to the next page.
  if (items == Items::Beside) Relate(amount, UpperLeft, UpperRight, -10, 0, zeile->GetTextElementAt(0));
  amount->SetInternalKey(u"betrag");
  amount->SetValueHolderType(CValueHolder::Number);
  // Passes the amount on unchanged. The formula's name "Betrag" feeds the title sum and the
  // running total, while the amount's own key "betrag" feeds the page sum, so the two ways of
  // adding up are checked against the same amounts.
  CFormulaValueHolder* formula = NewFormula({u"Betrag", u"[betrag]", {{u"betrag", kNumber}}});
  holder(zeile, formula, u"F ", 120, false);
  if (items == Items::Beside) Relate(formula, UpperLeft, UpperRight, -60, 0, zeile->GetTextElementAt(0));
  CReportZone* tsumme = t.LinesZone(u"tsumme", 1, false);
  holder(tsumme, NewSumValueHolder(u"Betrag", false), u"T ", 70, false);
  CReportZone* gesamt = t.LinesZone(u"gesamt", 1, false);
  holder(gesamt, NewSumValueHolder(u"Betrag", true), u"G ", 70, false);
  CReportZone* fuss = t.Zone(u"fuss");
  fuss->SetFooterZone(true);
  CSumValueHolder* pageSum = NewSumValueHolder(u"Seite", false, u"betrag");
  // Starts the page sum over at each page end. Without it the second page would also show the
  // amounts of the first.
  pageSum->SetResetSumAfterPageEnd(true);
  holder(fuss, pageSum, u"S ", 70, true);

  const auto zone = [](const std::string& name, const std::string& values) {
    return "<ReportZone><InternalKey>" + name + "</InternalKey>" + values + "</ReportZone>";
  };
  std::string body = "<ReportFooter><InternalKey>f</InternalKey>" + zone("fuss", "") + "</ReportFooter>";
  int item = 0;
  for (int title = 1; title <= 6; ++title) {
    body += zone("titel", "");
    // Gives 4, 5, 3, 4, 5 and 3 items, 24 in all, so the titles do not fall at the same place on
    // each page.
    for (int i = 0; i < 3 + title % 3; ++i) {
      ++item;
      std::string text;
      if (items == Items::RichText) {
        text = "<VH ID=\"lang\">{\\rtf1\\ansi ";
        for (int line = 1; line <= 3 + item % 5; ++line) text += "Langtext " + std::to_string(line) + "\\par ";
        text += "}</VH>";
      } else if (items == Items::Beside) {
        text = "<VH ID=\"lang\">Langtext 1";
        // Three to six lines, by the item number. The character reference is a line feed inside
        // the XML text.
        for (int line = 2; line <= 3 + item % 4; ++line) text += "&#10;Langtext " + std::to_string(line);
        text += "</VH>";
      }
      // The amounts all differ: item 1 is 1.11 and item 24 is 24.34. Adding 10 keeps the cents at
      // two digits. The data uses a decimal point; the comma comes from the locale when printing.
      body += zone("zeile", text + "<VH ID=\"betrag\" Num=\"D\" Rd=\"2\">" + std::to_string(item) + "." +
                                std::to_string(10 + item % 90) + "</VH>");
    }
    body += zone("tsumme", "");
  }
  body += zone("gesamt", "");

  // Must live until the PDF has been read back at the end, since both the print data and the
  // output lie in it.
  orvoxmln::test::TempFolder folder;
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->SetLocale(u',', u'.');
  generator->SetOutputPath(orvoxmln::test::Utf16(folder.Path()).c_str());
  generator->SetOutputFile(u"rechnung.pdf");
  generator->StartReportWithDataFile(SavePrintData(folder, "rechnung.prn", body).c_str(), true);
  generator->EndReport();
  const std::vector<Placed> texts = Texts(*generator->GetDocument());

  // Turns a printed text back into a number: "T 1.234,50" loses its mark and the thousands point,
  // the comma becomes a point, and 1234.50 is left. A text shorter than two characters would
  // throw.
  const auto value = [](const std::string& text) {
    std::string plain;
    for (char c : text.substr(2))
      if (c != '.') plain += c == ',' ? '.' : c;
    return std::stod(plain);
  };
  // In print order: amounts by page, each title's items, the running total.
  std::map<int, double> pages;
  // Holds the amounts since the last title sum. It is cleared when a "T " text comes by, so the
  // loop relies on the texts arriving in print order.
  double title = 0;
  double total = 0;
  int amounts = 0;
  int titleSums = 0;
  int pageSums = 0;
  int formulas = 0;
  std::map<int, std::string> footers;
  // Items whose lines lie on two pages.
  int broken = 0;
  int itemPage = -1;
  for (const Placed& p : texts) {
    const std::string kind = p.text.substr(0, 2);
    // The first text of an item fixes the page it begins on; which text that is depends on the
    // kind of item.
    if (p.text == (items == Items::RichText ? "Langtext 1" : "zeile 1")) itemPage = p.page;
    // A later text on another page means the item broke. Moving itemPage along counts each change
    // of page once, not each line behind it.
    if ((p.text == "zeile 4" || p.text.rfind("Langtext", 0) == 0) && p.page != itemPage) {
      ++broken;
      itemPage = p.page;
    }
    if (kind == "B ") {
      pages[p.page] += value(p.text);
      title += value(p.text);
      total += value(p.text);
      ++amounts;
    } else if (kind == "F ") {
      ++formulas;
    } else if (kind == "T ") {
      // The tolerance only absorbs the rounding of adding doubles; a difference of one cent would
      // still fail.
      EXPECT_NEAR(value(p.text), title, 0.001) << p.text << " on page " << p.page;
      title = 0;
      ++titleSums;
    } else if (kind == "G ") {
      EXPECT_NEAR(value(p.text), total, 0.001) << p.text;
    } else if (kind == "S ") {
      footers[p.page] = p.text;
      ++pageSums;
    }
  }
  // Each item's amount must appear exactly once in the document, also where its zone was broken or
  // laid out again on the next page.
  EXPECT_EQ(amounts, item);
  EXPECT_EQ(formulas, item);
  EXPECT_EQ(titleSums, 6);
  // One formula text, scanned once for all its zones and passes.
  EXPECT_EQ(generator->GetFormulaParseCount(), 1);
  ASSERT_GE(pages.size(), 2U) << "the bill fills several pages";
  // Not an equality, because a page without any amount can carry a footer as well.
  EXPECT_GE(pageSums, static_cast<int>(pages.size()));
  if (items == Items::MoveWhole)
    EXPECT_EQ(broken, 0);
  else
    EXPECT_GE(broken, 1) << "an item breaks at a page end";
  for (const auto& [page, sum] : pages) {
    // Must come before the lookup below: indexing a missing page would insert an empty text, on
    // which value would throw.
    ASSERT_EQ(footers.count(page), 1U) << "page " << page;
    EXPECT_NEAR(value(footers[page]), sum, 0.001) << footers[page] << " on page " << page;
  }

  // The written file shows each page's amounts and its footer on that page.
  generator->CreateOutput(false, false, false);
  // The checks of the laid-out document have run by now. Without Poppler the PDF text cannot be
  // read, and just this last part is left out.
  if (!PopplerAvailable()) return;
  const std::string path = Utf8(generator->GetPDFFilename());
  std::map<int, std::string> pdfPages;
  for (const Placed& p : texts) {
    const std::string kind = p.text.substr(0, 2);
    if (kind != "B " && kind != "S ") continue;
    // Reads each page from the file once and keeps its text. Pages count from 0 in the document
    // but from 1 in the PDF reader.
    if (!pdfPages.count(p.page)) pdfPages[p.page] = Collapsed(PageText(path, p.page + 1));
    EXPECT_NE(pdfPages[p.page].find(p.text), std::string::npos) << p.text << " on page " << p.page + 1;
  }
}

// A title that must not be the last zone of its page, before a text that fits on no page: the
// layouter makes the next page ahead to try the text there, and the title then prints on the page
// it looked ahead from. The title's amount lies on that page, and so it is in that page's footer.
TEST(FormulaSums, APageLeftAfterLookingAheadShowsTheSumsAddedToItSince) {
  CPFExceptionHandler::GetInstance().SetExceptionPathName(orvoxmln::test::Utf16(ORVOREPORT_DATA_DIR).c_str());
  ZoneTemplate t;
  const auto amount = [&](CReportZone* zone) {
    CValueHolder* h = AddZoneValueHolder(*zone, u"betrag", 50);
    h->SetValueHolderType(CValueHolder::Number);
    h->SetAlternativeTextBeforeVH(u"B ");
    Relate(h, UpperLeft, UpperLeft, -70, 0, &t.zoneObject);
  };
  amount(t.LinesZone(u"posten", 1, false));
  CReportZone* titel = t.LinesZone(u"titel", 1, false);
  amount(titel);
  // Forbids the title to end a page, which makes the layouter try the zone after it on the next
  // page before settling the title's place.
  titel->SetPageBreakNotLastZone(true);
  // Ninety lines are more than a page holds, so moving the text to a fresh page cannot keep it
  // whole.
  t.LinesZone(u"lang", 90, false);
  CReportZone* fuss = t.Zone(u"fuss");
  fuss->SetFooterZone(true);
  CSumValueHolder* pageSum = NewSumValueHolder(u"Seite", false, u"betrag");
  pageSum->SetResetSumAfterPageEnd(true);
  pageSum->SetFontName(u"Helvetica");
  pageSum->SetFontSize(10);
  pageSum->SetWidth(50);
  pageSum->SetHeight(5);
  pageSum->SetAlternativeTextBeforeVH(u"S ");
  Relate(pageSum, LowerLeft, LowerLeft, -70, 0, &t.zoneObject);
  fuss->AddValueHolder(pageSum);

  const auto zone = [](const std::string& name, const std::string& values) {
    return "<ReportZone><InternalKey>" + name + "</InternalKey>" + values + "</ReportZone>";
  };
  const auto betrag = [](int value) { return "<VH ID=\"betrag\" Num=\"D\" Rd=\"2\">" + std::to_string(value) + "</VH>"; };
  std::string body = "<ReportFooter><InternalKey>f</InternalKey>" + zone("fuss", "") + "</ReportFooter>";
  // The items add up to 55, and the title's 1000 makes 1055 for the first page. The three items
  // after the long text bring 600 more.
  for (int i = 1; i <= 10; ++i) body += zone("posten", betrag(i));
  body += zone("titel", betrag(1000)) + zone("lang", "");
  for (int i = 1; i <= 3; ++i) body += zone("posten", betrag(100 * i));

  orvoxmln::test::TempFolder folder;
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->SetLocale(u',', u'.');
  generator->SetOutputPath(orvoxmln::test::Utf16(folder.Path()).c_str());
  generator->SetOutputFile(u"voraus.pdf");
  generator->StartReportWithDataFile(SavePrintData(folder, "voraus.prn", body).c_str(), true);
  generator->EndReport();
  const std::vector<Placed> texts = Texts(*generator->GetDocument());
  const auto value = [](const std::string& text) {
    std::string plain;
    for (char c : text.substr(2))
      if (c != '.') plain += c == ',' ? '.' : c;
    return std::stod(plain);
  };
  std::map<int, double> amounts;
  // Keeps a list per page, so that a footer printed twice is noticed instead of overwriting the
  // first.
  std::map<int, std::vector<std::string>> footers;
  for (const Placed& p : texts) {
    if (p.text.rfind("B ", 0) == 0) amounts[p.page] += value(p.text);
    if (p.text.rfind("S ", 0) == 0) footers[p.page].push_back(p.text);
  }
  // The title stands on the first page, the long text starts on the next and runs on.
  ASSERT_NE(Find(texts, "B 1.000,00"), nullptr);
  EXPECT_EQ(Find(texts, "B 1.000,00")->page, 0);
  // The title stays on page 0 although the zone after it begins on page 1: the text fits on no
  // page, so the rule against ending a page cannot be met.
  EXPECT_EQ(Find(texts, "lang 1")->page, 1);
  EXPECT_EQ(Find(texts, "lang 90")->page, 2);
  ASSERT_EQ(generator->GetDocument()->GetPagesCount(), 3);
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    ASSERT_EQ(footers[page].size(), 1U) << "one footer on each page";
    // Page 1 holds lines of the long text and no amount, so its entry is created as 0 here and the
    // footer has to show 0 as well.
    EXPECT_NEAR(value(footers[page][0]), amounts[page], 0.001) << footers[page][0];
  }
  // So does the file.
  generator->CreateOutput(false, false, false);
  if (!PopplerAvailable()) return;
  const std::string first = Collapsed(PageText(Utf8(generator->GetPDFFilename()), 1));
  // 55 from the ten items plus the title's 1000, which was added after the next page had already
  // been made.
  EXPECT_NE(first.find("S 1.055,00"), std::string::npos) << first;
}

TEST(FormulaSums, TheSumsOfABillWhoseItemsMoveWholeEqualTheHandSums) { PrintBillAndCompareSums(Items::MoveWhole); }

TEST(FormulaSums, TheSumsOfABillWhoseItemsSplitEqualTheHandSums) { PrintBillAndCompareSums(Items::Split); }

TEST(FormulaSums, TheSumsOfABillWhoseRichTextsBreakEqualTheHandSums) { PrintBillAndCompareSums(Items::RichText); }

TEST(FormulaSums, TheSumsOfABillWhoseAmountsStandBesideTheFirstLineEqualTheHandSums) {
  PrintBillAndCompareSums(Items::Beside);
}

}  // namespace
}  // namespace orvogenerator::test
