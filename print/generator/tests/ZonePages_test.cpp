// A whole list through the facade: a template of a header zone, an item zone and a sum zone made
// through the report model, and print data of 200 items under a report header and footer group,
// read back from the PDF with qpdf and poppler-utils: zones in order, head and foot lines, header
// group on top and footer group at the bottom of every page, numbers with the separators of the
// locale, amounts right-aligned in their column, and the value holders' text rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "print/generator/PrintGeneratorXML.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/tests/OutputSupport.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/Geometry.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportZone.h"
#include "print/report/Text.h"

namespace orvogenerator::test {
namespace {

using orvopdf::test::QpdfCheckProblems;
using orvopdf::test::ToolAvailable;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

constexpr int kItems = 200;
constexpr double kPointsPerMM = 72 / 25.4;
// The body of the layout's pages: 20 mm from the left paper edge, 35 mm from the upper and lower
// (the head line's frame ends at the upper border).
constexpr double kBodyLeft = 20 * kPointsPerMM;
constexpr double kBodyTop = 35 * kPointsPerMM;
constexpr double kBodyBottom = (297 - 35) * kPointsPerMM;
// The item zone's columns from the body's left edge (millimetres).
constexpr double kTextLeft = 22;
constexpr double kQuantityRight = 134;
constexpr double kAmountRight = 166;

const std::string kLongLine = "Kalksandstein, Wanddicke 24 cm, einschließlich Mörtel und Abdichtung";

CValueHolder* Number(CValueHolder* holder) {
  holder->SetValueHolderType(CValueHolder::Number);
  holder->SetOrientation(DOMOrientationRight);
  return holder;
}

CBorder* BaseLineBorder(float upper, float lower, float toUpper, float toLower) {
  auto* border = new CBorder();
  border->SetWidths(0, upper, 0, lower);
  border->SetBaseLineToUpperDistance(toUpper);
  border->SetBaseLineToLowerDistance(toLower);
  return border;
}

// "kopf": title and column headings; "zeile": number (at least 20 mm wide), two-line text cut at 45
// characters per line, quantity and amount right-aligned, a rush mark below the number, number and
// text of one height (the text's relation adjusts the height); "summe": a text and an amount in the
// amount column. Elements related to the zone without vertical offset stack downwards, so the
// columns of a line hang on each other.
TemplateFiles SaveBillTemplate(const TempFolder& folder) {
  auto* document = new CReportDocument();

  auto* kopf = new CReportZone();
  kopf->SetInternalReportZoneName(u"kopf");
  CValueHolder* title = AddZoneValueHolder(*kopf, u"K.Titel", 166, 12);
  title->SetFontName(u"Helvetica-Bold");
  Relate(title, UpperLeft, UpperLeft, 0, 0, nullptr);
  CText* pos = AddZoneText(*kopf, u"Pos.", 20);
  Relate(pos, UpperLeft, LowerLeft, 0, 1, title);
  CText* description = AddZoneText(*kopf, u"Beschreibung", 80);
  Relate(description, UpperLeft, UpperRight, -2, 0, pos);
  CText* quantity = AddZoneText(*kopf, u"Menge", 30);
  quantity->SetOrientation(DOMOrientationRight);
  Relate(quantity, UpperLeft, UpperRight, -2, 0, description);
  CText* amount = AddZoneText(*kopf, u"Betrag", 30);
  amount->SetOrientation(DOMOrientationRight);
  Relate(amount, UpperLeft, UpperRight, -2, 0, quantity);
  document->AddReportZone(kopf);

  auto* zeile = new CReportZone();
  zeile->SetInternalReportZoneName(u"zeile");
  CValueHolder* number = AddZoneValueHolder(*zeile, u"Z.Nr", 0);
  number->SetAlternativeTextBeforeVH(u"Pos. ");
  number->SetAlternativeTextAfterVH(u":");
  number->SetKeepMinWidth(20);
  Relate(number, UpperLeft, UpperLeft, 0, 0, nullptr);
  CValueHolder* text = AddZoneValueHolder(*zeile, u"Z.Text", 80, 9);
  text->SetCharacterLimit(45);
  text->SetMultiline(true);
  Relate(text, UpperLeft, UpperRight, -2, 0, number);
  text->GetPlaceableRelation()->SetAdjustHeight(true);
  CValueHolder* itemQuantity = Number(AddZoneValueHolder(*zeile, u"Z.Menge", 30));
  itemQuantity->SetAlternativeTextAfterVH(u" m2");
  Relate(itemQuantity, UpperLeft, UpperRight, -2, 0, text);
  CValueHolder* itemAmount = Number(AddZoneValueHolder(*zeile, u"Z.Betrag", 30));
  itemAmount->SetAlternativeTextBeforeVH(u"EUR ");
  itemAmount->SetBorder(BaseLineBorder(0, 0.2f, 9, 3));
  Relate(itemAmount, UpperLeft, UpperRight, -2, 0, itemQuantity);
  CValueHolder* rush = AddZoneValueHolder(*zeile, u"Z.Eilig", 40, 8);
  rush->SetValueHolderType(CValueHolder::YesNo);
  rush->SetAlternativeTextBeforeVH(u"* ");
  rush->SetAlternativeTextAfterVH(u"Eilauftrag");
  Relate(rush, UpperLeft, LowerLeft, 0, 0, number);
  document->AddReportZone(zeile);

  auto* summe = new CReportZone();
  summe->SetInternalReportZoneName(u"summe");
  CValueHolder* sumText = AddZoneValueHolder(*summe, u"S.Text", 100);
  sumText->SetFontName(u"Helvetica-Bold");
  Relate(sumText, UpperLeft, UpperLeft, 0, 0, nullptr);
  CValueHolder* sumAmount = Number(AddZoneValueHolder(*summe, u"S.Betrag", 30));
  sumAmount->SetBorder(BaseLineBorder(0.3f, 0, 10, 4));
  Relate(sumAmount, UpperLeft, UpperLeft, -(kAmountRight - 30), 0, nullptr);
  document->AddReportZone(summe);

  return SaveTemplate(folder, "Rechnung.xml", document);
}

// A fixed-point number of `decimals` places given in units of its last place, with a point as the
// data writes it, or with the separators of a German print.
std::string Decimal(long units, int decimals, bool german) {
  long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string whole = std::to_string(units / scale);
  if (german)
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ".");
  const std::string fraction = std::to_string(scale + units % scale).substr(1);
  return whole + (german ? "," : ".") + fraction;
}

long QuantityUnits(int item) { return item * 1234500L; }  // 1234.5 per item, three places
long AmountUnits(int item) { return item * 9876L; }        // 98.76 per item, two places
bool HasAmount(int item) { return item % 10 != 0; }
bool IsRush(int item) { return item % 7 == 0; }
std::string SecondLine(int item) { return item % 2 ? kLongLine : "Stahlbeton C25/30"; }

std::string BillData(int items = kItems) {
  std::string body =
      "<ReportHeader><InternalKey>Kopf</InternalKey><ReportZone><InternalKey>kopf</InternalKey>"
      "<VH ID=\"K.Titel\">Leistungsverzeichnis Rohbau</VH></ReportZone></ReportHeader>"
      "<ReportFooter><InternalKey>Fuss</InternalKey><ReportZone><InternalKey>summe</InternalKey>"
      "<VH ID=\"S.Text\">Zwischensumme Los 1</VH><VH ID=\"S.Betrag\" Num=\"D\" Rd=\"3\">1234567.891</VH>"
      "</ReportZone></ReportFooter>\n";
  for (int item = 1; item <= items; ++item) {
    body += "<ReportZone><InternalKey>zeile</InternalKey><VH ID=\"Z.Nr\">" + std::to_string(item) +
            "</VH><VH ID=\"Z.Text\">Kurztext " + std::to_string(item) + "&#10;" + SecondLine(item) +
            "</VH><VH ID=\"Z.Menge\" Num=\"D\" Rd=\"3\">" + Decimal(QuantityUnits(item), 3, false) + "</VH>";
    if (HasAmount(item))
      body += "<VH ID=\"Z.Betrag\" Num=\"D\" Rd=\"2\">" + Decimal(AmountUnits(item), 2, false) + "</VH>";
    body += std::string("<VH ID=\"Z.Eilig\">") + (IsRush(item) ? "1" : "0") + "</VH></ReportZone>\n";
  }
  return body;
}

const Word* Find(const std::vector<Word>& words, const std::string& text) {
  for (const Word& word : words)
    if (word.text == text) return &word;
  return nullptr;
}

// The words of the item numbers ("17:") of one page, from the top.
std::vector<Word> ItemNumbers(const std::vector<Word>& words) {
  std::vector<Word> numbers;
  for (const Word& word : words)
    if (word.text.size() > 1 && word.text.back() == ':' &&
        word.text.find_first_not_of("0123456789") == word.text.size() - 1)
      numbers.push_back(word);
  std::sort(numbers.begin(), numbers.end(), [](const Word& a, const Word& b) { return a.yMin < b.yMin; });
  return numbers;
}

// The spread of one edge over words: the largest minus the smallest value.
template <class Edge>
double Spread(const std::vector<Word>& words, Edge edge) {
  if (words.empty()) return 0;
  const auto [low, high] = std::minmax_element(words.begin(), words.end(),
                                               [&](const Word& a, const Word& b) { return edge(a) < edge(b); });
  return edge(*high) - edge(*low);
}

class ZonePages : public ::testing::Test {
 protected:
  void SetUp() override {
    CReportGenerator::ResetOutputCounter();
    CPFExceptionHandler::GetInstance().SetExceptionPathName(MessageFolder().c_str());
  }

  // Prints the bill into "Rechnung.pdf" of the output folder and answers its path.
  std::string Print(const TemplateFiles& files, const std::string& data, char16_t decimal, char16_t thousands) {
    CPrintGeneratorXML facade;
    facade.LoadReport(files.report.c_str(), files.layout.c_str(), Utf16(m_pool.Path()).c_str(),
                      MessageFolder().c_str(), false);
    facade.SetLocale(decimal, thousands);
    facade.SetOutputPath(Utf16(m_out.Path()).c_str());
    facade.SetOutputFile(u"Rechnung.pdf");
    CPrintGeneratorOptions options;
    options.SetPrintFirstHeader(true);
    facade.StartPrinting(SavePrintData(m_folder, "tendiro.prn", data).c_str(), options);
    return Utf8(facade.GetPDFFilename());
  }

  TempFolder m_folder;
  TempFolder m_out;
  TempFolder m_pool;
};

TEST_F(ZonePages, ABillOfTwoHundredItemsPrintsItsZonesGroupsAndNumbersOnEveryPage) {
  const std::string path = Print(SaveBillTemplate(m_folder), BillData(), u',', u'.');
  ASSERT_EQ(path, m_out.File("Rechnung.pdf"));

  if (!ToolAvailable("qpdf", "--version") || !PopplerAvailable()) GTEST_SKIP() << "qpdf or poppler-utils missing";
  ASSERT_EQ(QpdfCheckProblems(path), "");
  const std::vector<std::string> pages = LayoutPages(path);
  const std::vector<std::vector<Word>> words = PageWords(path);
  const int count = static_cast<int>(pages.size());
  ASSERT_GE(count, 3) << "200 items of two or three lines fill several pages";
  ASSERT_EQ(words.size(), pages.size());

  // Every item once, in the order of the data.
  std::string all;
  for (const std::string& page : pages) all += Collapsed(page) + " ";
  std::vector<int> order;
  for (std::size_t at = all.find("Pos. "); at != std::string::npos; at = all.find("Pos. ", at + 1)) {
    const std::size_t end = all.find_first_not_of("0123456789", at + 5);
    if (end > at + 5 && end != std::string::npos && all[end] == ':') order.push_back(std::stoi(all.substr(at + 5)));
  }
  std::vector<int> expected(kItems);
  for (int item = 1; item <= kItems; ++item) expected[item - 1] = item;
  EXPECT_EQ(order, expected);

  std::vector<Word> quantityUnits, amounts, texts;
  const Word* firstTitle = nullptr;
  const Word* firstFooterAmount = nullptr;
  for (int page = 1; page <= count; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::vector<Word>& onPage = words[page - 1];
    // The layout's head and foot lines, the first page included.
    const std::string text = Collapsed(pages[page - 1]);
    const std::string firstLine = pages[page - 1].substr(0, pages[page - 1].find('\n'));
    EXPECT_TRUE(std::regex_search(firstLine, std::regex("\\d{1,2}[./]\\d{1,2}[./]\\d{2,4}"))) << firstLine;
    EXPECT_NE(text.find("Seite " + std::to_string(page) + " von " + std::to_string(count) + " "), std::string::npos)
        << text;
    // Frame, logo and rule, on the first and the last page (rendering every page takes long).
    if (page == 1 || page == count) {
      const std::string ppm = RenderPage(path, page, m_out.File("seite" + std::to_string(page)));
      ASSERT_FALSE(ppm.empty());
      EXPECT_TRUE(InkNear(ppm, 57, 40)) << "frame";
      EXPECT_TRUE(InkNear(ppm, 113, 57)) << "logo";
      EXPECT_TRUE(InkNear(ppm, 283, 771)) << "rule";
    }

    // Header group at the top of the body, footer group at its bottom, the items between.
    const std::vector<Word> numbers = ItemNumbers(onPage);
    ASSERT_FALSE(numbers.empty());
    const Word* title = Find(onPage, "Leistungsverzeichnis");
    const Word* heading = Find(onPage, "Beschreibung");
    const Word* footer = Find(onPage, "Zwischensumme");
    const Word* footerAmount = Find(onPage, "1.234.567,891");
    const Word* seite = Find(onPage, "Seite");
    ASSERT_TRUE(title && heading && footer && footerAmount && seite);
    // The body begins below the head line, which reaches down to the frame's lower edge.
    EXPECT_GT(title->yMin, kBodyTop);
    for (const Word& word : onPage) {
      if (word.yMin > kBodyTop) {
        EXPECT_GE(word.yMin, title->yMin - 0.5) << word.text;
      }
    }
    if (!firstTitle) firstTitle = title;
    EXPECT_NEAR(title->yMin, firstTitle->yMin, 0.5) << "the header stands where it stood on page 1";
    EXPECT_LT(title->yMax, heading->yMin);
    EXPECT_LT(heading->yMax, numbers.front().yMin);
    EXPECT_LT(numbers.back().yMax, footer->yMin);
    EXPECT_LE(footerAmount->yMax, kBodyBottom + 1);
    EXPECT_GT(footer->yMin, kBodyBottom - 40);
    EXPECT_LT(footer->yMax, seite->yMin);
    if (!firstFooterAmount) firstFooterAmount = footerAmount;
    EXPECT_NEAR(footerAmount->yMin, firstFooterAmount->yMin, 0.5) << "the footer stands where it stood on page 1";

    for (std::size_t i = 0; i < onPage.size(); ++i) {
      const Word& word = onPage[i];
      if (word.text == "m2") quantityUnits.push_back(word);
      if (word.text == "EUR" && i + 1 < onPage.size()) amounts.push_back(onPage[i + 1]);
      if (word.text == "Kurztext") texts.push_back(word);
      // The rush mark sits below the number, which is as high as the two-line text beside it.
      if (word.text == "Eilauftrag") {
        const Word* above = nullptr;
        for (const Word& number : numbers)
          if (number.yMin < word.yMin) above = &number;
        ASSERT_NE(above, nullptr);
        EXPECT_GE(word.yMin - above->yMin, 16) << "rush mark " << word.yMin << " under number " << above->text;
      }
    }
  }

  // Numbers with the separators of the locale; an empty amount prints no text before it.
  for (int item = 1; item <= kItems; ++item) {
    EXPECT_NE(all.find(Decimal(QuantityUnits(item), 3, true) + " m2"), std::string::npos) << item;
    if (HasAmount(item)) {
      EXPECT_NE(all.find("EUR " + Decimal(AmountUnits(item), 2, true)), std::string::npos) << item;
    }
  }
  EXPECT_NE(all.find("1.234,500 m2"), std::string::npos);
  EXPECT_NE(all.find("246.900,000 m2"), std::string::npos);
  EXPECT_EQ(amounts.size(), 180U);
  EXPECT_EQ(quantityUnits.size(), static_cast<std::size_t>(kItems));

  // Right-aligned columns: the right edges agree while the left edges differ with the length.
  const auto left = [](const Word& w) { return w.xMin; };
  const auto right = [](const Word& w) { return w.xMax; };
  EXPECT_LT(Spread(quantityUnits, right), 0.5);
  EXPECT_NEAR(quantityUnits.front().xMax, kBodyLeft + kQuantityRight * kPointsPerMM, 1);
  EXPECT_LT(Spread(amounts, right), 0.5);
  EXPECT_GT(Spread(amounts, left), 10);
  EXPECT_NEAR(amounts.front().xMax, kBodyLeft + kAmountRight * kPointsPerMM, 1);
  EXPECT_NEAR(firstFooterAmount->xMax, amounts.front().xMax, 0.5);
  // The number's minimum width puts every text at one place, short number or long.
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(kItems));
  EXPECT_LT(Spread(texts, left), 0.5);
  EXPECT_NEAR(texts.front().xMin, kBodyLeft + kTextLeft * kPointsPerMM, 1);

  // Each line of the multi-line text is cut on its own; truth values print their texts for "1" only.
  const auto occurrences = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(occurrences(Utf8(Utf16(kLongLine).substr(0, 43).c_str()) + ".. "), static_cast<std::size_t>(kItems / 2));
  EXPECT_EQ(occurrences("Stahlbeton C25/30"), static_cast<std::size_t>(kItems / 2));
  EXPECT_EQ(occurrences("Abdichtung"), 0U);
  EXPECT_EQ(occurrences("* Eilauftrag"), static_cast<std::size_t>(kItems / 7));
}

TEST_F(ZonePages, NumbersTakeTheSeparatorsOfTheLocale) {
  const TemplateFiles files = SaveBillTemplate(m_folder);
  struct Case {
    char16_t decimal, thousands;
    const char* quantity;  // of item 1
    const char* total;     // of the footer
  };
  const Case cases[] = {{u',', u'.', "1.234,500 m2", "1.234.567,891"}, {u'.', u'\'', "1'234.500 m2", "1'234'567.891"}};
  if (!PopplerAvailable()) GTEST_SKIP() << "poppler-utils missing";
  for (const Case& c : cases) {
    const std::string text = PageText(Print(files, BillData(2), c.decimal, c.thousands), 1);
    EXPECT_NE(text.find(c.quantity), std::string::npos) << text;
    EXPECT_NE(text.find(c.total), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace orvogenerator::test
