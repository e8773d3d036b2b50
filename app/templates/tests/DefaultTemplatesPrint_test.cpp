// The default templates printed with the builder's print data of priced bills through the print
// generator's facade, title page and list into one PDF as the print job prints them, read back
// with poppler's tools: the page foot, the right edges of the amount columns and the sums.
// With TENDIRO_KEEP_PRINTS set to a folder, the PDFs and the print data stay there to be
// looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/core/Application.h"
#include "app/core/LVPCallback.h"
#include "app/core/Totals.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/templates/DefaultTemplates.h"
#include "app/templates/tests/PrintDataRun.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/codepage.h"
#include "platform/locale.h"
#include "print/generator/PrintGeneratorXML.h"
#include "print/report/PFException.h"

namespace {

// The list template's fonts for the builder, as the print job lends its facade.
class FacadeFonts : public LVPFontSource {
 public:
  explicit FacadeFonts(const CPrintGeneratorXML& facade) : m_facade(facade) {}
  bool GetFontInfoFromValueHolder(const std::u16string& key, const std::u16string& zone,
                                  std::u16string& fontName, double& fontSize) override {
    float size = 0;
    if (!m_facade.GetFontInfoFromValueHolder(key.c_str(), zone.c_str(), fontName, size))
      return false;
    fontSize = size;
    return true;
  }

 private:
  const CPrintGeneratorXML& m_facade;
};

// Output of a command, empty when it fails.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    if (pclose(pipe) != 0) out.clear();
  }
  return out;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A priced bill of two levels: items with long texts of one to many paragraphs (one long enough
// to break across a page), a lump-sum category, a category discount and VAT. Totals are the
// program's own.
std::unique_ptr<GXML_GAEB> PricedBill() {
  const std::string words =
      "Boden der Baugrube lösen, seitlich lagern und nach Abschluss der Arbeiten lagenweise wieder "
      "einbauen und verdichten, einschließlich aller Nebenleistungen nach VOB/C. ";
  std::string body;
  int id = 0;
  for (int top = 1; top <= 2; ++top) {
    const std::string t = "0" + std::to_string(top);
    // Marked as the print query marks the chosen categories.
    body += "<BoQCtgy ID=\"C" + t + "\" RNoPart=\"" + t + "\"><LblTx><p>" +
            std::string(top == 1 ? "Erdarbeiten" : "Mauerarbeiten") +
            "</p></LblTx><orvo:ItemPrintable "
            "xmlns:orvo=\"urn:orvo\">true</orvo:ItemPrintable><BoQBody>";
    for (int sub = 1; sub <= 2; ++sub) {
      const std::string s = "0" + std::to_string(sub);
      body += "<BoQCtgy ID=\"C" + t + s + "\" RNoPart=\"" + s + "\"><LblTx><p>Abschnitt " + t +
              "." + s + "</p></LblTx><BoQBody><Itemlist>";
      for (int item = 1; item <= 5; ++item, ++id) {
        std::string text;
        const int paragraphs = id == 7 ? 40 : 1 + id % 4;
        for (int p = 0; p < paragraphs; ++p) text += "<p>" + words + "</p>";
        body += "<Item ID=\"I" + std::to_string(id) + "\" RNoPart=\"" + std::to_string(item * 10) +
                "\"><Qty>" + std::to_string(12.5 * (id + 1)) + "</Qty><QU>m3</QU><UP>" +
                std::to_string(1234.56 + 17.3 * id) +
                "</UP><Description><CompleteText><DetailTxt><Text>" + text +
                "</Text></DetailTxt><OutlineText><OutlTxt><TextOutlTxt><p>Position " +
                std::to_string(id) +
                " Boden lösen und "
                "lagern</p></TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description>"
                "</Item>";
      }
      body += "</Itemlist></BoQBody>";
      if (top == 2 && sub == 2) body += "<Totals><TotalLSUM>25000.00</TotalLSUM></Totals>";
      if (top == 1 && sub == 1) body += "<Totals><DiscountPcnt>3</DiscountPcnt></Totals>";
      body += "</BoQCtgy>";
    }
    body += "</BoQBody></BoQCtgy>";
  }
  auto bill = BoQDocument(body, "<Totals><VAT>19</VAT></Totals>",
                          "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>"
                          "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>"
                          "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>");
  if (bill) {
    RecalcAllTotals(bill.get());
    UpdateBoQTotals(bill.get());
  }
  return bill;
}

// Unit prices on every item of a tender, as a bidder enters them, then the program's totals.
void PriceTender(GXML_GAEB& tender) {
  class Items : public GXML_Callback {
   public:
    int OnComment(GXML_Object*, const char16_t*) override { return 1; }
    int OnEnd(GXML_Object*, const char16_t*) override { return 1; }
    int OnStart(GXML_Object* node, const char16_t*) override {
      if (node->GetTypeId() == GXML_Item::kTypeId && !node->FindQualifiedChild(u"UP", 0))
        items.push_back(node);
      return 1;
    }
    std::vector<GXML_Object*> items;
  } unpriced;
  tender.Walk(&unpriced);
  double price = 37.5;
  for (GXML_Object* item : unpriced.items)
    item->ParseInnerXml(
        platform::FromUtf8("<UP>" + std::to_string(price += 111.11) + "</UP>").c_str());
  RecalcAllTotals(&tender);
  UpdateBoQTotals(&tender);
}

struct Printed {
  std::string pdf;
  std::string failure;
};

// Title page and list into one PDF, as the print job calls the facade.
Printed PrintBill(GXML_GAEB& bill, const PrintDataSwitches& switches, const std::string& folder) {
  Printed printed;
  const std::u16string fontPool = InSet(u"Fontpool");
  const std::u16string messages = InSet(u"ExceptionPath");
  const std::u16string layout = InSet(templates::kLayoutFile);
  try {
    CPrintGeneratorXML facade;
    facade.LoadReport(InSet(templates::kListFile).c_str(), layout.c_str(), fontPool.c_str(),
                      messages.c_str(), false);
    FacadeFonts fonts(facade);
    const PrintDataFiles files = BuildPrintData(bill, switches, folder, &fonts);
    if (files.unreadable) {
      printed.failure = "unreadable fragment";
      return printed;
    }
    const std::u16string out = platform::FromUtf8(folder + "/");
    if (switches.projectPage) {
      facade.LoadReport(InSet(templates::kTitlePageFile).c_str(), layout.c_str(), fontPool.c_str(),
                        messages.c_str(), false);
      CPrintGeneratorOptions options;
      options.SetWaitForMoreData(true);
      facade.SetLocale(u',', u'.');
      facade.SetOutputPath(out.c_str());
      facade.SetOutputFile(u"Tendiro0000.pdf");
      facade.StartPrinting(platform::FromUtf8(files.titlePage).c_str(), options);
    }
    facade.LoadReport(InSet(templates::kListFile).c_str(), layout.c_str(), fontPool.c_str(),
                      messages.c_str(), false);
    facade.SetLocale(u',', u'.');
    facade.SetOutputPath(out.c_str());
    facade.SetOutputFile(u"Tendiro0000.pdf");
    facade.StartPrinting(platform::FromUtf8(files.list).c_str(), CPrintGeneratorOptions());
    printed.pdf = platform::ToUtf8(facade.GetPDFFilename());
  } catch (const CPFException& e) {
    printed.failure = std::to_string(e.GetErrorNr()) + " " + platform::ToUtf8(e.GetErrorMessage());
  }
  return printed;
}

// One word of the PDF with its box in points (origin at the upper left of the page).
struct Word {
  int page;
  double xMin, xMax, yMin;
  std::string text;
};

std::vector<Word> Words(const std::string& pdf) {
  const std::string html = Shell("pdftotext -bbox " + Quoted(pdf) + " -");
  std::vector<Word> words;
  int page = 0;
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  size_t at = 0;
  while (true) {
    const size_t nextPage = html.find("<page ", at);
    const size_t nextWord = html.find("<word ", at);
    if (nextWord == std::string::npos) break;
    if (nextPage != std::string::npos && nextPage < nextWord) {
      ++page;
      at = nextPage + 1;
      continue;
    }
    const size_t end = html.find("</word>", nextWord);
    std::smatch m;
    const std::string line = html.substr(nextWord, end + 7 - nextWord);
    if (std::regex_match(line, m, word))
      words.push_back({page, std::stod(m[1]), std::stod(m[3]), std::stod(m[2]), m[4]});
    at = end;
  }
  return words;
}

// The page's text lines, top to bottom, as pdftotext keeps the layout.
std::vector<std::string> Pages(const std::string& pdf) {
  const std::string text = Shell("pdftotext -layout " + Quoted(pdf) + " -");
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
    pages.push_back(text.substr(start, feed - start));
  return pages;
}

constexpr double kPointsPerMm = 72 / 25.4;

// An amount in German form: "1.234,56", "-5,00", also with three decimals.
bool IsAmount(const std::string& text) {
  static const std::regex amount(R"re(-?\d{1,3}(\.\d{3})*,\d{2,3})re");
  return std::regex_match(text, amount);
}

// The German form of a plain model number with two decimals.
std::string German(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string plain = buffer;
  const size_t point = plain.find('.');
  std::string whole = plain.substr(0, point);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0 && whole[i - 1] != '-') grouped += '.';
    grouped += whole[i];
  }
  return grouped + "," + plain.substr(point + 1);
}

class PrintFolder {
 public:
  explicit PrintFolder(const std::string& suffix = "") {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_name = std::string("tendiro-print-") + test->name() + suffix;
    // A folder per process: suites of other checkouts may print the same test at the same time.
    m_path = (std::filesystem::temp_directory_path() / (m_name + "-" + std::to_string(getpid())))
                 .string();
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~PrintFolder() {
    if (const char* keep = std::getenv("TENDIRO_KEEP_PRINTS")) {
      std::error_code ignored;
      std::filesystem::create_directories(keep, ignored);
      for (const auto& entry : std::filesystem::directory_iterator(m_path))
        std::filesystem::copy_file(
            entry.path(),
            std::filesystem::path(keep) / (m_name + "-" + entry.path().filename().string()),
            std::filesystem::copy_options::overwrite_existing, ignored);
    }
    std::filesystem::remove_all(m_path);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_name;  // without the process number, for the kept copies
  std::string m_path;
};

// Long texts go through the text converter kit, which the application object keeps: it goes
// with the application object before the kit is unloaded.
class DefaultTemplatesPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    // An application object of an earlier test may remember that it found no kit.
    ResetTheApp();
    GXML_SetConverterKitSearchPath(CORE_TEXT_KIT);
    platform::SetLocaleSeparators({u',', u'.'});
  }
  void TearDown() override {
    ResetTheApp();
    GXML_SetConverterKitSearchPath("");
    platform::ReloadLocaleSeparators();
  }
};

// A number in a label, followed by its unit: a rate in per cent, hours.
bool IsUnitOfLabel(const std::vector<Word>& words, size_t i) {
  return i + 1 < words.size() && (words[i + 1].text == "%" || words[i + 1].text == "h");
}

// A number that stands in a column: not followed by its unit, and not a word's space behind the
// word before it on its line (a number inside a text or behind its label).
bool InColumn(const std::vector<Word>& words, size_t i) {
  if (IsUnitOfLabel(words, i)) return false;
  if (i == 0) return true;
  const Word& before = words[i - 1];
  const Word& word = words[i];
  const bool sameLine = before.page == word.page && std::abs(before.yMin - word.yMin) < 1;
  return !sameLine || word.xMin - before.xMax >= 3 * kPointsPerMm;
}

// What every printed bill shows: each page's foot names its place in the file, and every
// amount (or its placeholder) that stands apart ends at the right edge of the column of
// quantity, unit price or total; a number in a text, or with its label or unit, is no column's.
// The title page (page 1) is left out of the columns.
struct PageCheck {
  std::vector<std::string> pages;
  std::string feet;    // pages whose foot is wrong
  std::string ragged;  // amounts off the column edges
  std::multiset<std::string> amounts;
  int placeholders = 0;
};

PageCheck CheckPages(const std::string& pdf, bool titlePage) {
  PageCheck check;
  check.pages = Pages(pdf);
  const std::regex foot(R"re(Seite\s+(\d+)\s+von\s+(\d+)\s*$)re");
  for (size_t i = 0; i < check.pages.size(); ++i) {
    std::smatch m;
    const std::string page = check.pages[i].substr(0, check.pages[i].find_last_not_of(" \n") + 1);
    if (!std::regex_search(page, m, foot) || m[1] != std::to_string(i + 1) ||
        m[2] != std::to_string(check.pages.size()))
      check.feet +=
          "page " + std::to_string(i + 1) + ": " + page.substr(page.rfind('\n') + 1) + "\n";
  }
  const double left = 20;
  const double edges[] = {(left + 78 + 24) * kPointsPerMm, (left + 118 + 26) * kPointsPerMm,
                          (left + 175) * kPointsPerMm};
  const std::vector<Word> words = Words(pdf);
  for (size_t i = 0; i < words.size(); ++i) {
    const Word& word = words[i];
    const bool placeholder = word.text == "............";
    if ((titlePage && word.page == 1) || !(placeholder || IsAmount(word.text))) continue;
    if (placeholder)
      ++check.placeholders;
    else
      check.amounts.insert(word.text);
    if (!InColumn(words, i)) continue;
    bool onEdge = false;
    for (double edge : edges) onEdge = onEdge || std::abs(word.xMax - edge) < 1.0;
    if (!onEdge)
      check.ragged += "page " + std::to_string(word.page) + " " + word.text + " ends at " +
                      std::to_string(word.xMax) + "\n";
  }
  return check;
}

TEST_F(DefaultTemplatesPrint, PagesCarryTheirPlaceAmountsStandRightAndSumsAreTheBills) {
  auto bill = PricedBill();
  ASSERT_TRUE(bill);
  PrintFolder folder;
  const Printed printed = PrintBill(*bill, PrintDataSwitches{}, folder.Path());
  ASSERT_EQ(printed.failure, "");
  ASSERT_TRUE(std::filesystem::exists(printed.pdf)) << printed.pdf;
  EXPECT_NE(Shell("qpdf --check " + Quoted(printed.pdf)), "");

  const PageCheck check = CheckPages(printed.pdf, true);
  const std::vector<std::string>& pages = check.pages;
  ASSERT_GE(pages.size(), 4u);
  EXPECT_EQ(check.feet, "");
  EXPECT_EQ(check.ragged, "");
  const std::multiset<std::string>& amounts = check.amounts;
  EXPECT_NE(pages[0].find("Angebotssumme brutto"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Inhaltsverzeichnis"), std::string::npos) << pages[1];

  // A label of a total prints with its amount only: one category has a discount.
  size_t discounted = 0;
  for (const std::string& page : pages)
    for (size_t at = page.find("Summe nach Nachlass"); at != std::string::npos;
         at = page.find("Summe nach Nachlass", at + 1))
      ++discounted;
  EXPECT_EQ(discounted, 1u);

  // The long text that runs over a page begins on its item's page, below the short text.
  for (const std::string& page : pages)
    if (const size_t item = page.find("Position 7 Boden"); item != std::string::npos) {
      const std::string below = page.substr(item);
      size_t lines = 0;
      for (size_t at = below.find("Boden der Baugrube"); at != std::string::npos;
           at = below.find("Boden der Baugrube", at + 1))
        ++lines;
      EXPECT_GE(lines, 2u) << page;
    }

  // The sums are the bill's own: each category's, each item's, the bill's net, tax and gross.
  std::string missing;
  auto expect = [&](GXML_Object* node, std::initializer_list<const char16_t*> path) {
    for (const char16_t* member : path) node = node ? node->FindQualifiedChild(member, 0) : nullptr;
    const char16_t* text = node ? node->GetText() : nullptr;
    if (!text || !*text) return;
    const std::string german = German(std::stod(platform::ToUtf8(text)));
    if (!amounts.count(german))
      missing += platform::ToUtf8(*std::prev(path.end())) + " " + german + "\n";
  };
  // A lump sum stands for the category's items' sum.
  for (const char16_t* category : {u"C01", u"C0101", u"C0102", u"C02", u"C0201", u"C0202"}) {
    GXML_Object* node = bill->FindById(category);
    ASSERT_NE(node, nullptr);
    GXML_Object* totals = node->FindQualifiedChild(u"Totals", 0);
    ASSERT_NE(totals, nullptr);
    if (totals->FindQualifiedChild(u"TotalLSUM", 0)) {
      expect(node, {u"Totals", u"TotalLSUM"});
      continue;
    }
    for (const char16_t* member : {u"Total", u"TotAfterDisc"}) expect(node, {u"Totals", member});
  }
  for (int id = 0; id < 20; ++id)
    expect(bill->FindById(platform::FromUtf8("I" + std::to_string(id)).c_str()), {u"IT"});
  GXML_Object* boq = bill->FindQualifiedChild(u"Award", 0);
  for (const char16_t* member : {u"Total", u"TotAfterDisc", u"VAT"})
    expect(boq, {u"BoQ", u"BoQInfo", u"Totals", member});
  // Tax and gross as the bid computes them from the net sum, in cents.
  GXML_Object* totals = bill->FindQualifiedChild(u"Award", 0)->FindQualifiedChild(u"BoQ", 0);
  totals = totals->FindQualifiedChild(u"BoQInfo", 0)->FindQualifiedChild(u"Totals", 0);
  GXML_Object* net = totals->FindQualifiedChild(u"TotAfterDisc", 0);
  if (!net) net = totals->FindQualifiedChild(u"Total", 0);
  ASSERT_NE(net, nullptr);
  const long long netCents = std::llround(std::stod(platform::ToUtf8(net->GetText())) * 100);
  const long long taxCents = (netCents * 19 + 50) / 100;
  for (long long cents : {taxCents, netCents + taxCents})
    if (!amounts.count(German(static_cast<double>(cents) / 100)))
      missing += "tax or gross " + German(cents / 100.0) + "\n";
  EXPECT_EQ(missing, "");
}

// Bills of every item and markup kind, of preamble and trailing texts, discounts and a
// deselected category, and the sample tender priced, printed with prices and without: without
// prices no amount is left in the columns of unit price and total, the placeholders stand there
// instead.
TEST_F(DefaultTemplatesPrint, FixturesWithAndWithoutPrices) {
  const std::string example = std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus.x83";
  for (const std::string& fixture : {std::string("print/item-kinds.x84"),
                                     std::string("print/texts-categories-and-totals.x84"), example})
    for (bool prices : {true, false}) {
      // Without prices one bill of every item kind and the sample are enough.
      if (!prices && fixture.find("texts-categories") != std::string::npos) continue;
      SCOPED_TRACE(fixture + (prices ? " with prices" : " without prices"));
      std::unique_ptr<GXML_GAEB> bill;
      if (fixture == example) {
        bill = std::make_unique<GXML_GAEB>();
        ASSERT_TRUE(bill->ReadFile(platform::FromUtf8(example).c_str()));
        PriceTender(*bill);
      } else {
        bill = ReadFixture(fixture);
      }
      ASSERT_TRUE(bill);
      PrintFolder folder(std::string("-") + std::filesystem::path(fixture).stem().string() +
                         (prices ? "" : "-ohne-Preise"));
      PrintDataSwitches switches;
      switches.prices = prices;
      const Printed printed = PrintBill(*bill, switches, folder.Path());
      ASSERT_EQ(printed.failure, "");
      const PageCheck check = CheckPages(printed.pdf, true);
      EXPECT_GE(check.pages.size(), 3u);
      EXPECT_EQ(check.feet, "");
      EXPECT_EQ(check.ragged, "");
      if (prices) continue;
      EXPECT_GT(check.placeholders, 0);
      std::string priced;
      const std::vector<Word> words = Words(printed.pdf);
      for (size_t i = 0; i < words.size(); ++i)
        if (const Word& word = words[i];
            word.page > 1 && IsAmount(word.text) && word.xMax > (20 + 118) * kPointsPerMm)
          if (InColumn(words, i))
            priced += "page " + std::to_string(word.page) + " " + word.text + "\n";
      EXPECT_EQ(priced, "");
    }
}

}  // namespace
