// Value holders in the generator: the printed text of a plain value (truth values, texts before and
// after, character limits on one line and per line), the paragraph made of it (minimum width, page
// of an empty one), the base-line distances of its container, where a key's value is found (the
// zone being printed, the active header's and footer's zone data, a value provider) and the values
// copy value holders repeat.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "print/dom/GraphicalElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/ZoneData.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/AvailableValueHolder.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/Text.h"
#include "print/report/ValueHolderValues.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// A template of one A4 page with the zones "zeile", "kopf" and "fuss", bound to a generator.
struct Bound {
  // Bind hands the generator the address of this root, so a Bound must outlive the generators it
  // binds. The tests declare it first for that reason.
  CReportRootElement root;
  // Default member initialisers create the three zones before the constructor body runs, so the
  // loop there can already add them to the document.
  CReportZone* zeile = Zone(u"zeile");
  CReportZone* kopf = Zone(u"kopf");
  CReportZone* fuss = Zone(u"fuss");

  Bound() {
    // The document has to be set before the loop below, which fetches it back from the root to add
    // the zones.
    root.SetReportDocument(new CReportDocument());
    auto* layout = new CReportLayout();
    root.SetReportLayout(layout);
    // Left, upper, right and lower edge in millimetres, with y growing upwards. The border
    // rectangle leaves 20 mm free on every side, so 170 by 257 mm remain for printing.
    layout->GetPageAt(0)->SetPaperRect(new LayoutRect(0, 297, 210, 0));
    layout->GetPageAt(0)->SetBorderRect(new LayoutRect(20, 277, 190, 20));
    for (CReportZone* zone : {zeile, kopf, fuss}) root.GetReportDocument()->AddReportZone(zone);
  }
  static CReportZone* Zone(const char16_t* name) {
    auto* zone = new CReportZone();
    zone->SetInternalReportZoneName(name);
    return zone;
  }
  // A template, so that a test can bind a derived generator such as LookupGenerator to the same
  // report and still reach its extra members.
  template <class Generator = CReportGenerator>
  std::unique_ptr<Generator> Bind() {
    auto generator = std::make_unique<Generator>();
    generator->SetReportRootElement(&root, true, false, true);
    return generator;
  }
};

// The tests fill this by position, so the order of the fields matters: {Text, u"", u"", 10, false,
// true} means limit 10, one line, cut left. Fields left out keep the defaults below.
struct HolderSettings {
  CValueHolder::ValueHolderType type = CValueHolder::Text;
  const char16_t* before = u"";
  const char16_t* after = u"";
  // 0 means no limit: the framed number "1.234,50 EUR" has 12 characters and is printed whole.
  int limit = 0;
  bool multiline = false;
  bool cutLeft = false;
};

// The holder gets no key, because these tests pass the value straight to HandleNormalValueHolder
// instead of having it looked up.
std::unique_ptr<CValueHolder> Holder(const HolderSettings& s) {
  auto holder = std::make_unique<CValueHolder>();
  // In millimetres. The base-line test relies on this number when it expects an empty paragraph to
  // be MMToPDF(60) wide.
  holder->SetWidth(60);
  holder->SetValueHolderType(s.type);
  holder->SetAlternativeTextBeforeVH(s.before);
  holder->SetAlternativeTextAfterVH(s.after);
  holder->SetCharacterLimit(s.limit);
  holder->SetMultiline(s.multiline);
  holder->SetCutLeft(s.cutLeft);
  return holder;
}

// Each case sends one value through HandleNormalValueHolder and checks two results: the text as
// the call leaves it, and whether the returned container holds anything.
TEST(ValueHolderText, TheValueIsShapedByTypeTextsAroundAndCharacterLimit) {
  struct Case {
    const char* what;
    HolderSettings settings;
    // With multi-line on, the limit applies to each line, and the break counts as the last
    // character of its line. "ABCDEFGH\n" has 9 characters, so limit 5 cut right keeps "ABC" plus
    // two dots and loses the break, while cut left keeps "GH\n" after the dots. "AB\r" has 3
    // characters and stays as it is.
    std::u16string value;
    std::u16string printed;
  };
  // For this type the value itself is not printed; it only decides whether the texts around it
  // are. Exactly "1" does so. "0", "Ja", "1 " and an empty value give an empty text.
  const CValueHolder::ValueHolderType yesNo = CValueHolder::YesNo;
  // The two dots count towards the limit: limit 10 on 15 characters keeps 8 and adds the dots. The
  // texts around are joined on before cutting, so "<ABCDEFGHIJ>" has 12 characters and is cut to
  // "<ABCDEFG..". With limit 1 or 2 just the dots remain, which for limit 1 is longer than the
  // limit. A surrogate pair counts as one character, so limit 5 keeps three characters of
  // "AB\U0001F600CDE", the pair being the third.
  const Case cases[] = {
      {"truth value 1 prints the texts around it", {yesNo, u"mit ", u"Zulage"}, u"1", u"mit Zulage"},
      {"truth value 1 without texts prints nothing", {yesNo}, u"1", u""},
      {"truth value 0", {yesNo, u"mit ", u"Zulage"}, u"0", u""},
      {"truth value empty", {yesNo, u"mit ", u"Zulage"}, u"", u""},
      {"truth value Ja is no 1", {yesNo, u"mit "}, u"Ja", u""},
      {"truth value 1 with a blank is no 1", {yesNo, u"mit "}, u"1 ", u""},
      {"text framed", {CValueHolder::Text, u"ca. ", u" m"}, u"12", u"ca. 12 m"},
      {"number framed", {CValueHolder::Number, u"", u" EUR"}, u"1.234,50", u"1.234,50 EUR"},
      {"empty value with a text before", {CValueHolder::Text, u"Menge: "}, u"", u""},
      {"limit 10 on 15, cut right", {CValueHolder::Text, u"", u"", 10}, u"ABCDEFGHIJKLMNO", u"ABCDEFGH.."},
      {"limit 10 on 15, cut left", {CValueHolder::Text, u"", u"", 10, false, true}, u"ABCDEFGHIJKLMNO", u"..HIJKLMNO"},
      {"exactly 10", {CValueHolder::Text, u"", u"", 10}, u"ABCDEFGHIJ", u"ABCDEFGHIJ"},
      {"the texts around count", {CValueHolder::Text, u"<", u">", 10}, u"ABCDEFGHIJ", u"<ABCDEFG.."},
      {"limit 1", {CValueHolder::Text, u"", u"", 1}, u"AB", u".."},
      {"limit 2", {CValueHolder::Text, u"", u"", 2}, u"ABC", u".."},
      {"limit 2 cut left", {CValueHolder::Text, u"", u"", 2, false, true}, u"ABC", u".."},
      {"limit 1 on one character", {CValueHolder::Text, u"", u"", 1}, u"A", u"A"},
      {"multi-line limit 5", {CValueHolder::Text, u"", u"", 5, true}, u"ABCDEFGH\nIJ", u"ABC..IJ"},
      {"multi-line limit 5, cut left", {CValueHolder::Text, u"", u"", 5, true, true}, u"ABCDEFGH\nIJ", u"..GH\nIJ"},
      {"multi-line, a short line keeps its break", {CValueHolder::Text, u"", u"", 5, true}, u"AB\rCDEFGHI\fJ",
       u"AB\rCDE..J"},
      {"one line: the break counts as a character", {CValueHolder::Text, u"", u"", 5}, u"ABCDEFGH\nIJ", u"ABC.."},
      {"a character outside the basic plane is not split", {CValueHolder::Text, u"", u"", 4}, u"AB\U0001F600CD",
       u"AB.."},
      {"... and counts once", {CValueHolder::Text, u"", u"", 4, false, true}, u"AB\U0001F600CD", u"..CD"},
      {"... and is kept whole", {CValueHolder::Text, u"", u"", 5}, u"AB\U0001F600CDE", u"AB\U0001F600.."},
  };
  Bound bound;
  const auto generator = bound.Bind();
  for (const Case& c : cases) {
    const auto holder = Holder(c.settings);
    // The format is set on the generator as state of its own, in a separate call before the
    // paragraph is made.
    generator->SetValueHolderFormat(holder.get());
    // HandleNormalValueHolder changes the string it is given into the printed text, so it works on
    // a copy and the case table stays as it is.
    std::u16string text = c.value;
    const std::unique_ptr<IDOMGraphicalElement> paragraph = generator->HandleNormalValueHolder(text, holder.get());
    EXPECT_EQ(Utf8(text.c_str()), Utf8(c.printed.c_str())) << c.what;
    const auto* container = dynamic_cast<const IDOMContainer*>(paragraph.get());
    ASSERT_NE(container, nullptr) << c.what;
    // Compares both ways: an empty printed text must give a container without children, and a
    // printed text must give one with children.
    EXPECT_EQ(container->GetCount() == 0, c.printed.empty()) << c.what;
  }
}

TEST(ValueHolderText, AParagraphNarrowerThanTheMinimumWidthIsWidened) {
  Bound bound;
  const auto generator = bound.Bind();
  auto holder = Holder({});
  // At 20 mm the holder is far narrower than the minimum of 150 mm set below, so the widened
  // paragraph cannot owe its width to the holder.
  holder->SetWidth(20);
  generator->SetValueHolderFormat(holder.get());
  std::u16string text = u"Beton C25/30 liefern und einbauen";
  const float natural = generator->HandleNormalValueHolder(text, holder.get())->GetDirection().GetWidth();
  // A natural width of 0 would make the last comparison meaningless, as that one expects the width
  // to stay above the minimum of 1 mm.
  ASSERT_GT(natural, 0);

  holder->SetKeepMinWidth(150);
  // The text is set anew before each call because the call before may have changed it.
  text = u"Beton C25/30 liefern und einbauen";
  EXPECT_FLOAT_EQ(generator->HandleNormalValueHolder(text, holder.get())->GetDirection().GetWidth(), MMToPDF(150));
  // A paragraph already wider keeps its width.
  holder->SetKeepMinWidth(1);
  text = u"Beton C25/30 liefern und einbauen";
  EXPECT_FLOAT_EQ(generator->HandleNormalValueHolder(text, holder.get())->GetDirection().GetWidth(), natural);
}

TEST(ValueHolderText, AnEmptyValueCarriesThePageItIsPrintedOn) {
  Bound bound;
  const auto generator = bound.Bind();
  CHCFLayouter& layouter = *generator->GetLayouter();
  // Page numbers start at 0 and the layouter already has its first page, so three more pages make
  // number 3 the active one. A page other than 0 is needed to tell a page that was set from the
  // default.
  for (int i = 0; i < 3; ++i) layouter.CreateNewPage(false);
  ASSERT_EQ(layouter.GetActivePageNr(), 3);
  // The text before does not make the paragraph count as filled: with an empty value it is dropped
  // as well.
  auto holder = Holder({CValueHolder::Text, u"Menge: "});
  generator->SetValueHolderFormat(holder.get());
  std::u16string empty;
  EXPECT_EQ(generator->HandleNormalValueHolder(empty, holder.get())->GetPageNr(), 3);
  // A paragraph with text gets its page when it is placed.
  std::u16string filled = u"12";
  EXPECT_EQ(generator->HandleNormalValueHolder(filled, holder.get())->GetPageNr(), 0);
}

TEST(ValueHolderText, BaseLineDistancesGiveEachLineItsPitch) {
  Bound bound;
  const auto generator = bound.Bind();
  auto holder = Holder({CValueHolder::Text, u"", u"", 0, true});
  auto* border = new CBorder();
  // These distances are taken without conversion from millimetres. Each line gets a pitch of 2 + 1
  // = 3, so the three lines below are expected to be 9 high in place of the height the font would
  // give.
  border->SetBaseLineToUpperDistance(2);
  border->SetBaseLineToLowerDistance(1);
  holder->SetBorder(border);
  generator->SetValueHolderFormat(holder.get());
  std::u16string text = u"Zeile 1\nZeile 2\nZeile 3";
  std::unique_ptr<IDOMGraphicalElement> paragraph = generator->HandleNormalValueHolder(text, holder.get());
  ASSERT_EQ(dynamic_cast<IDOMContainer&>(*paragraph).GetCount(), 3);
  // This call comes second because it rewrites the height and base-line distances of the paragraph
  // that HandleNormalValueHolder has already filled with lines.
  generator->HandleContainerBorder(paragraph.get(), holder.get(), text);
  EXPECT_FLOAT_EQ(paragraph->GetDirection().GetHeight(), 9);
  EXPECT_FLOAT_EQ(paragraph->GetUpperDistToBaseLine(), 2);
  EXPECT_FLOAT_EQ(paragraph->GetLowerDistToBaseLine(), 1);

  // An empty value with base-line distances keeps the element's width.
  std::u16string empty;
  std::unique_ptr<IDOMGraphicalElement> blank = generator->HandleNormalValueHolder(empty, holder.get());
  generator->HandleContainerBorder(blank.get(), holder.get(), empty);
  // The blank paragraph has no line to take a width from, so the 60 mm set in Holder are expected.
  EXPECT_FLOAT_EQ(blank->GetDirection().GetWidth(), MMToPDF(60));
}

TEST(ValueHolderText, BorderWidthsAndTextDistancesGoToTheContainer) {
  Bound bound;
  const auto generator = bound.Bind();
  auto holder = Holder({CValueHolder::Text, u"", u"", 0, true});
  auto* border = new CBorder();
  // The order is left, upper, right, lower, for the distances below too. Widths are given in
  // millimetres and arrive converted by MMToPDF, while distances arrive as the plain numbers.
  border->SetWidths(0.5F, 1, 0, 2);
  border->SetDistances(1, 2, 3, 4);
  holder->SetBorder(border);
  generator->SetValueHolderFormat(holder.get());
  std::u16string text = u"eins\nzwei";
  std::unique_ptr<IDOMGraphicalElement> paragraph = generator->HandleNormalValueHolder(text, holder.get());
  // Taken before the border is handled, to show below that widths and text distances leave the
  // height of the paragraph unchanged.
  const float height = paragraph->GetDirection().GetHeight();
  generator->HandleContainerBorder(paragraph.get(), holder.get(), text);
  auto& container = dynamic_cast<IDOMContainer&>(*paragraph);
  ASSERT_NE(container.GetBorderWidths(), nullptr);
  EXPECT_FLOAT_EQ(container.GetBorderWidths()->GetLeftBorderWidth(), MMToPDF(0.5F));
  EXPECT_FLOAT_EQ(container.GetBorderWidths()->GetUpperBorderWidth(), MMToPDF(1));
  EXPECT_FLOAT_EQ(container.GetBorderWidths()->GetRightBorderWidth(), 0);
  EXPECT_FLOAT_EQ(container.GetBorderWidths()->GetLowerBorderWidth(), MMToPDF(2));
  ASSERT_NE(container.GetTextDistances(), nullptr);
  EXPECT_FLOAT_EQ(container.GetTextDistances()->GetLeftTextDistance(), 1);
  EXPECT_FLOAT_EQ(container.GetTextDistances()->GetLowerTextDistance(), 4);
  // Without base-line distances each line's share of the height lies above the base line.
  EXPECT_FLOAT_EQ(paragraph->GetDirection().GetHeight(), height);
  // Two lines share the height equally: if both together were 20 high, 10 would lie above the base
  // line and 0 below.
  EXPECT_FLOAT_EQ(paragraph->GetUpperDistToBaseLine(), height / 2);
  EXPECT_FLOAT_EQ(paragraph->GetLowerDistToBaseLine(), 0);

  // A holder without border leaves the container without one; a null container is passed over.
  auto plain = Holder({});
  std::unique_ptr<IDOMGraphicalElement> other = generator->HandleNormalValueHolder(text, plain.get());
  generator->HandleContainerBorder(other.get(), plain.get(), text);
  EXPECT_EQ(dynamic_cast<IDOMContainer&>(*other).GetBorderWidths(), nullptr);
  generator->HandleContainerBorder(nullptr, holder.get(), text);
}

// Records the lookups made while the reader hands over the zone "zeile".
class LookupGenerator : public CReportGenerator {
 public:
  // One call's arguments for GetValueHolderContent and GetValueHolderContentDouble. The key and
  // zone are plain pointers that must stay valid until the report has run.
  struct Lookup {
    const char16_t* key;
    CReportZone* zone;
    bool header, footer;
  };
  std::vector<Lookup> lookups;
  std::vector<std::string> texts;
  // Value and decimals of each number found; {0, -1} for none.
  std::vector<std::pair<double, int>> numbers;

  // Holders whose data text is asked for, and the answers.
  std::vector<const CValueHolder*> holders;
  std::vector<std::string> dataTexts;

  // Replaces the printing of a zone: the base method is not called, so the run only gathers
  // answers. The lookups have to happen in here, while the data of "zeile" is current. Other zones
  // are passed over; a second "zeile" in the data would append all answers again.
  void PrintZoneXML(CNextZoneData& zone) override {
    if (std::u16string_view(zone.GetZoneName()) != u"zeile") return;
    for (const CValueHolder* holder : holders)
      dataTexts.push_back(Utf8(GetValueHolderDataText(holder, FindReportZone(u"zeile"), false, false).c_str()));
    for (const Lookup& l : lookups) {
      const char16_t* text = GetValueHolderContent(l.key, l.zone, l.header, l.footer);
      // The word "null" keeps a key without text apart from a key whose text is empty.
      texts.push_back(text ? Utf8(text) : "null");
      const CDoubleElement* number = GetValueHolderContentDouble(l.key, l.zone, l.header, l.footer);
      numbers.emplace_back(number ? number->GetDouble() : 0, number ? number->GetPrecision() : -1);
    }
  }
};

// The results are compared by position: entry n of texts and of numbers belongs to entry n of
// lookups. A case added in the middle must be added at the same place in both expected lists.
TEST(ValueHolderLookup, KeysAreFoundInTheZoneOrTheActiveHeaderOrFooter) {
  Bound bound;
  const auto generator = bound.Bind<LookupGenerator>();
  TempFolder folder;
  generator->SetOutputPath(Utf16(folder.Path()).c_str());
  generator->SetOutputFile(u"werte.pdf");
  CReportZone* zeile = bound.zeile;
  CReportZone* kopf = bound.kopf;
  CReportZone* fuss = bound.fuss;
  // The flags choose where to look: the zone being printed, the active header or the active
  // footer. "seite" is found with the footer flag alone but not with both flags set. The zone must
  // match as well: "titel" belongs to "kopf", so asking the header with "zeile" or with no zone
  // finds nothing.
  generator->lookups = {
      {u"text", zeile, false, false},   {u"betrag", zeile, false, false}, {u"fehlt", zeile, false, false},
      {u"titel", kopf, true, false},    {u"titel", kopf, false, true},    {u"seite", fuss, false, true},
      {u"seite", fuss, true, true},     {u"titel", zeile, true, false},   {u"titel", nullptr, true, false},
      {u"anzahl", kopf, true, false},
  };
  // Numbers with their decimals and the separators of the locale; a number holder whose key has
  // a text gets the text.
  generator->SetLocale(u',', u'.');
  const auto holderOf = [](const char16_t* key, CValueHolder::ValueHolderType type) {
    auto holder = std::make_unique<CValueHolder>();
    holder->SetInternalKey(key);
    holder->SetValueHolderType(type);
    return holder;
  };
  // The first three are expected to give "1.234,500", "Mauerwerk" and "Mauerwerk". A text holder
  // does not fall back to a number, so the fourth gives an empty text, as does the unknown key of
  // the fifth.
  const std::unique_ptr<CValueHolder> holders[] = {
      holderOf(u"betrag", CValueHolder::Number), holderOf(u"text", CValueHolder::Number),
      holderOf(u"text", CValueHolder::Text), holderOf(u"betrag", CValueHolder::Text),
      holderOf(u"fehlt", CValueHolder::Number)};
  for (const auto& holder : holders) generator->holders.push_back(holder.get());
  // Header and footer stand before the zone so that both are active when "zeile" is reached. An
  // entry with Num="D" is read as a number, and Rd gives its decimals: 3 for "betrag", 0 for
  // "anzahl".
  const std::u16string data = SavePrintData(
      folder, "werte.prn",
      "<ReportHeader><InternalKey>h</InternalKey><ReportZone><InternalKey>kopf</InternalKey>"
      "<VH ID=\"titel\">Angebot</VH><VH ID=\"anzahl\" Num=\"D\" Rd=\"0\">7</VH></ReportZone></ReportHeader>"
      "<ReportFooter><InternalKey>f</InternalKey><ReportZone><InternalKey>fuss</InternalKey>"
      "<VH ID=\"seite\">Seite</VH></ReportZone></ReportFooter>"
      "<ReportZone><InternalKey>zeile</InternalKey><VH ID=\"text\">Mauerwerk</VH>"
      "<VH ID=\"betrag\" Num=\"D\" Rd=\"3\">1234.5</VH></ReportZone>");
  // This runs PrintZoneXML, so the lookups, the holders and the locale must all be set before it.
  generator->StartReportWithDataFile(data.c_str(), false);
  // A number of the data has no text.
  EXPECT_EQ(generator->texts, (std::vector<std::string>{"Mauerwerk", "null", "null", "Angebot", "null", "Seite",
                                                        "null", "null", "null", "null"}));
  // The -1 is what marks a missing number; a number 0 that was found would still differ by its
  // decimals.
  const std::pair<double, int> none{0, -1};
  EXPECT_EQ(generator->numbers, (std::vector<std::pair<double, int>>{none, {1234.5, 3}, none, none, none, none, none,
                                                                     none, none, {7, 0}}));
  EXPECT_EQ(generator->dataTexts, (std::vector<std::string>{"1.234,500", "Mauerwerk", "Mauerwerk", "", ""}));
  generator->EndReport();
  generator->CreateOutput(false, false, false);
}

// A provider that counts how often it was told to fetch its value.
class CountingProvider : public CAvailableValueHolderBase {
 public:
  int refreshed = 0;
  void CallGetValue() override { ++refreshed; }
  // The text depends on the counter, so a lookup that read the value without calling CallGetValue
  // first would return "alt" and fail the test.
  const char16_t* GetValueAsText() override { return refreshed > 0 ? u"vom Programm" : u"alt"; }
  std::unique_ptr<CDoubleElement> GetValueAsDouble() override {
    // The number grows with each refresh: after the second one it is 2 * 1.5 = 3, with one
    // decimal.
    return std::make_unique<CDoubleElement>(refreshed * 1.5, 1);
  }
};

// No data file is started here, so there is no zone data to search and the answers come from the
// providers added to the zone.
TEST(ValueHolderLookup, WithoutPrintDataTheZonesProvidersAnswer) {
  Bound bound;
  CountingProvider provider;
  provider.SetInternalKey(u"firma");
  bound.zeile->AddAvailableValueHolder(&provider);
  const auto generator = bound.Bind();
  const char16_t* text = generator->GetValueHolderContent(u"firma", bound.zeile, false, false);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Utf8(text), "vom Programm");
  const CDoubleElement* number = generator->GetValueHolderContentDouble(u"firma", bound.zeile, false, false);
  ASSERT_NE(number, nullptr);
  // One refresh for the text lookup and one for the number lookup: each lookup fetches the value
  // again.
  EXPECT_EQ(provider.refreshed, 2);
  EXPECT_DOUBLE_EQ(number->GetDouble(), 3);
  EXPECT_EQ(number->GetPrecision(), 1);
  // Another key, another zone, or no zone: nothing.
  EXPECT_EQ(generator->GetValueHolderContent(u"name", bound.zeile, false, false), nullptr);
  EXPECT_EQ(generator->GetValueHolderContentDouble(u"name", bound.zeile, false, false), nullptr);
  EXPECT_EQ(generator->GetValueHolderContent(u"firma", bound.kopf, false, false), nullptr);
  EXPECT_EQ(generator->GetValueHolderContent(u"firma", nullptr, false, false), nullptr);
  // Still 2: lookups that find no matching key or zone do not make the provider fetch its value.
  EXPECT_EQ(provider.refreshed, 2);
}

TEST(CopyValues, AValueIsKeptByZoneAndKeyUntilReplaced) {
  // A generator without a template is enough, as these values are set and read by names alone.
  CReportGenerator generator;
  EXPECT_EQ(generator.GetCopyVHValue(u"zeile", u"PL.OZ"), nullptr);
  generator.SetCopyVHValue(u"zeile", u"PL.OZ", u"01.02.0030");
  // The same key under another zone is a separate value and must not overwrite the one of "zeile".
  generator.SetCopyVHValue(u"kopf", u"PL.OZ", u"01");
  ASSERT_NE(generator.GetCopyVHValue(u"zeile", u"PL.OZ"), nullptr);
  EXPECT_EQ(Utf8(generator.GetCopyVHValue(u"zeile", u"PL.OZ")->c_str()), "01.02.0030");
  EXPECT_EQ(Utf8(generator.GetCopyVHValue(u"kopf", u"PL.OZ")->c_str()), "01");
  generator.SetCopyVHValue(u"zeile", u"PL.OZ", u"");
  // An empty text is a stored value: the result is a pointer to an empty string, not null as for a
  // value that was never set.
  EXPECT_EQ(Utf8(generator.GetCopyVHValue(u"zeile", u"PL.OZ")->c_str()), "");
  // Another key or a zone name in other case is another value.
  EXPECT_EQ(generator.GetCopyVHValue(u"zeile", u"PL.Kurztext"), nullptr);
  EXPECT_EQ(generator.GetCopyVHValue(u"Zeile", u"PL.OZ"), nullptr);
}

}  // namespace
}  // namespace orvogenerator::test
