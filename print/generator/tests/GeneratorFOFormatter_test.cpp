// The generator's XSL-FO file formatted by Apache FOP: a list of a heading, items with amounts
// and rules, a table, a picture and a framed text under the list layout's head and foot lines
// (date, logo in a frame, a rule, "Seite n von m") with a header group and two footer groups, the
// later one taller. The file is well-formed, passes FOP's strict validation, FOP makes a sound PDF
// of it, and the PDF holds the zones' texts in the order of the data, the header group and a footer
// group on every page, no body text under either, and both pictures. One FOP run (its start costs
// seconds); skipped when FOP is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "print/dom/XSLFODocumentCreator.h"
#include "print/generator/PrintGeneratorXML.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/tests/OutputSupport.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/Geometry.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvopdf::test::QpdfCheckProblems;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

constexpr int kItems = 100;
// The item after which the taller footer group takes over: on a full page.
constexpr int kTallFooterFrom = 50;

// The exit status of a shell command run in `folder`.
int RunIn(const std::string& folder, const std::string& command) {
  const int status = std::system(("cd '" + folder + "' && " + command).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CTableCell* AddCell(CReportZone& zone, int row, int column, CPlaceable* anchor, RelationPoint dest) {
  auto* cell = new CTableCell();
  cell->SetTableID(1);
  cell->SetRowIndex(row);
  cell->SetColIndex(column);
  cell->SetWidth(50);
  auto* border = new CBorder();
  border->SetAllWidths(0.3F);
  border->SetAllDistances(1);
  cell->SetBorder(border);
  Relate(cell, UpperLeft, dest, 0, 0, anchor);
  zone.AddTableCell(cell);
  // The cell holds its value holder; the zone keeps it through the cell.
  auto* value = new CValueHolder();
  value->SetInternalKey(Utf16("T.Zelle" + std::to_string(row) + std::to_string(column)).c_str());
  value->SetFontName(u"Helvetica");
  value->SetFontSize(10);
  value->SetWidth(40);
  value->SetHeight(5);
  if (column == 1) value->SetOrientation(DOMOrientationRight);
  value->SetTableCell(cell);
  Relate(value, UpperLeft, UpperLeft, 0, 0, cell);
  cell->AddCellElement(value);
  return cell;
}

// "kopf": a title in bold; "zeile": number, text and amount in three columns with a rule below;
// "tabelle": two rows of two framed cells, the right column right-aligned.
TemplateFiles SaveFOTemplate(const TempFolder& folder) {
  auto* document = new CReportDocument();

  auto* kopf = new CReportZone();
  kopf->SetInternalReportZoneName(u"kopf");
  CValueHolder* title = AddZoneValueHolder(*kopf, u"K.Titel", 170, 12);
  title->SetBold(700);
  Relate(title, UpperLeft, UpperLeft, 0, 0, nullptr);
  document->AddReportZone(kopf);

  auto* zeile = new CReportZone();
  zeile->SetInternalReportZoneName(u"zeile");
  CValueHolder* number = AddZoneValueHolder(*zeile, u"Z.Nr", 20);
  Relate(number, UpperLeft, UpperLeft, 0, 0, nullptr);
  CValueHolder* text = AddZoneValueHolder(*zeile, u"Z.Text", 90, 9);
  text->SetFontName(u"Times-Roman");
  text->SetItalic(true);
  Relate(text, UpperLeft, UpperRight, -5, 0, number);
  CValueHolder* amount = AddZoneValueHolder(*zeile, u"Z.Betrag", 40);
  amount->SetValueHolderType(CValueHolder::Number);
  amount->SetOrientation(DOMOrientationRight);
  Relate(amount, UpperLeft, UpperRight, -10, 0, text);
  auto* rule = new CLine();
  rule->SetWidth(170);
  rule->SetHeight(0);
  auto* ruleBorder = new CBorder();
  ruleBorder->SetLeftBorderWidth(0.3F);
  rule->SetBorder(ruleBorder);
  Relate(rule, UpperLeft, LowerLeft, 0, -1, number);
  zeile->AddLineElement(rule);
  document->AddReportZone(zeile);

  auto* tabelle = new CReportZone();
  tabelle->SetInternalReportZoneName(u"tabelle");
  CTableCell* first = AddCell(*tabelle, 0, 0, nullptr, UpperLeft);
  AddCell(*tabelle, 0, 1, first, UpperRight);
  CTableCell* below = AddCell(*tabelle, 1, 0, first, LowerLeft);
  AddCell(*tabelle, 1, 1, below, UpperRight);
  document->AddReportZone(tabelle);

  // "fuss": the footer group's carry-over line.
  auto* fuss = new CReportZone();
  fuss->SetInternalReportZoneName(u"fuss");
  CValueHolder* carried = AddZoneValueHolder(*fuss, u"F.Text", 100);
  Relate(carried, UpperLeft, UpperLeft, 0, 0, nullptr);
  document->AddReportZone(fuss);

  // "fussgross": a footer group of three lines.
  auto* fussgross = new CReportZone();
  fussgross->SetInternalReportZoneName(u"fussgross");
  CPlaceable* above = nullptr;
  for (const char16_t* key : {u"G.Zeile1", u"G.Zeile2", u"G.Zeile3"}) {
    CValueHolder* line = AddZoneValueHolder(*fussgross, key, 100, 12);
    Relate(line, UpperLeft, above ? LowerLeft : UpperLeft, 0, above ? 2 : 0, above);
    above = line;
  }
  document->AddReportZone(fussgross);

  // "kopfgruppe": the header group's line.
  auto* kopfgruppe = new CReportZone();
  kopfgruppe->SetInternalReportZoneName(u"kopfgruppe");
  CValueHolder* heading = AddZoneValueHolder(*kopfgruppe, u"H.Text", 150);
  Relate(heading, UpperLeft, UpperLeft, 0, 0, nullptr);
  document->AddReportZone(kopfgruppe);

  // "bild": a picture from the data; "rahmen": a text in a frame whose lower side is thicker.
  auto* bild = new CReportZone();
  bild->SetInternalReportZoneName(u"bild");
  CValueHolder* picture = AddZoneValueHolder(*bild, u"B.Bild", 20);
  picture->SetHeight(40);
  picture->SetValueHolderType(CValueHolder::Graphic);
  picture->SetAdjustGraphicToVHSize(true);
  Relate(picture, UpperLeft, UpperLeft, 0, 0, nullptr);
  document->AddReportZone(bild);
  auto* rahmen = new CReportZone();
  rahmen->SetInternalReportZoneName(u"rahmen");
  auto* frame = new CRectangle();
  frame->SetWidth(120);
  frame->SetHeight(12);
  auto* frameBorder = new CBorder();
  frameBorder->SetAllWidths(0.5F);
  frameBorder->SetLowerBorderWidth(4);
  frame->SetBorder(frameBorder);
  rahmen->AddRectangleElement(frame);
  Relate(frame, UpperLeft, UpperLeft, 0, 0, nullptr);
  CValueHolder* framed = AddZoneValueHolder(*rahmen, u"R.Text", 100);
  Relate(framed, UpperLeft, UpperLeft, -5, -3, frame);
  document->AddReportZone(rahmen);

  return SaveTemplate(folder, "Liste.xml", document);
}

std::string PrintData(const std::string& picture) {
  std::string body =
      "<ReportHeader><InternalKey>Kopf</InternalKey><ReportZone><InternalKey>kopfgruppe</InternalKey>"
      "<VH ID=\"H.Text\">Angebotskopf Bauvorhaben Lindenweg</VH></ReportZone></ReportHeader>\n"
      "<ReportFooter><InternalKey>Fuss</InternalKey><ReportZone><InternalKey>fuss</InternalKey>"
      "<VH ID=\"F.Text\">Übertrag auf die nächste Seite</VH></ReportZone></ReportFooter>\n"
      "<ReportZone><InternalKey>kopf</InternalKey><VH ID=\"K.Titel\">Leistungsverzeichnis Rohbau</VH></ReportZone>\n";
  for (int item = 1; item <= kItems; ++item) {
    body += "<ReportZone><InternalKey>zeile</InternalKey><VH ID=\"Z.Nr\">" + std::to_string(item) +
            "</VH><VH ID=\"Z.Text\">Mauerwerk Los " + std::to_string(item) +
            "</VH><VH ID=\"Z.Betrag\" Num=\"D\" Rd=\"2\">" + std::to_string(item * 11) + ".50</VH></ReportZone>\n";
    if (item == kTallFooterFrom)
      body +=
          "<ReportFooter><InternalKey>Summe</InternalKey><ReportZone><InternalKey>fussgross</InternalKey>"
          "<VH ID=\"G.Zeile1\">Zwischensumme Rohbauarbeiten</VH><VH ID=\"G.Zeile2\">Nachlass Skonto</VH>"
          "<VH ID=\"G.Zeile3\">Gesamtbetrag Netto</VH></ReportZone></ReportFooter>\n";
    if (item == kItems / 2)
      body +=
          "<ReportZone><InternalKey>tabelle</InternalKey><VH ID=\"T.Zelle00\">Beton</VH><VH ID=\"T.Zelle01\">"
          "12,50</VH><VH ID=\"T.Zelle10\">Stahl</VH><VH ID=\"T.Zelle11\">7,25</VH></ReportZone>\n"
          "<ReportZone><InternalKey>bild</InternalKey><VH ID=\"B.Bild\">" + picture + "</VH></ReportZone>\n"
          "<ReportZone><InternalKey>rahmen</InternalKey><VH ID=\"R.Text\">Eingerahmter Hinweis</VH></ReportZone>\n";
  }
  return body;
}

TEST(GeneratorFOFormatter, FOPMakesTheListsPDFWithItsZonesInOrder) {
  if (RunIn(".", "command -v fop >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Apache FOP (fop) is not installed: scripts/install-deps.sh installs it";
  CReportGenerator::ResetOutputCounter();
  CXSLFODocumentCreator::ResetPictureCounter();
  CPFExceptionHandler::GetInstance().SetExceptionPathName(MessageFolder().c_str());
  TempFolder folder;
  TempFolder out;
  TempFolder pool;
  const TemplateFiles files = SaveFOTemplate(folder);
  ASSERT_EQ(RunIn(folder.Path(), "base64 -w0 '" PDF_TEST_DATA "/rgb-baseline.jpg' >bild.b64"), 0);
  const std::string picture = ReadFile(folder.File("bild.b64"));
  {
    CPrintGeneratorXML facade;
    facade.LoadReport(files.report.c_str(), files.layout.c_str(), Utf16(pool.Path()).c_str(), MessageFolder().c_str(),
                      true);
    facade.SetLocale(u',', u'.');
    facade.SetOutputPath(Utf16(out.Path()).c_str());
    facade.SetOutputFile(u"out.fo");
    facade.StartPrinting(SavePrintData(folder, "tendiro.prn", PrintData(picture)).c_str(), CPrintGeneratorOptions());
  }
  // The layout's logo and the picture of the "bild" zone.
  ASSERT_EQ(Published(out), "ExternalGraphic0.jpg ExternalGraphic1.jpg out.fo");

  ASSERT_EQ(RunIn(out.Path(), "xmllint --noout out.fo >xmllint.log 2>&1"), 0) << ReadFile(out.File("xmllint.log"));
  // Strict validation, as FOP checks by default.
  ASSERT_EQ(RunIn(out.Path(), "fop -fo out.fo -pdf out.pdf >fop.log 2>&1"), 0) << ReadFile(out.File("fop.log"));
  const std::string log = ReadFile(out.File("fop.log"));
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  EXPECT_EQ(log.find("SEVERE"), std::string::npos) << log;
  // At most that a line of the head or foot line is higher than its box.
  for (std::size_t at = log.find("[WARN]"); at != std::string::npos; at = log.find("[WARN]", at + 1)) {
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find("Content overflows the viewport of an fo:block-container"), std::string::npos) << line;
  }
  // For a look at the pages.
  if (const char* keep = std::getenv("TENDIRO_KEEP_FO")) RunIn(out.Path(), std::string("cp -r . '") + keep + "'");
  ASSERT_EQ(QpdfCheckProblems(out.File("out.pdf")), "");

  const std::vector<std::string> pages = LayoutPages(out.File("out.pdf"));
  ASSERT_GE(pages.size(), 3U) << "100 items with rules fill more than two pages";
  std::string all;
  bool tallBefore = false;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const std::string text = Collapsed(pages[page]);
    // The foot line on every page, with the page count cited from the closing block.
    EXPECT_NE(text.find("Seite " + std::to_string(page + 1) + " von " + std::to_string(pages.size())),
              std::string::npos)
        << text;
    // The header group on every page.
    EXPECT_NE(text.find("Angebotskopf Bauvorhaben Lindenweg"), std::string::npos) << text;
    // A footer group at the foot of every page: the first until the taller one begins, that one on
    // its page and after.
    const bool tall = text.find("Zwischensumme Rohbauarbeiten") != std::string::npos &&
                      text.find("Gesamtbetrag Netto") != std::string::npos;
    EXPECT_NE(tall, text.find("Übertrag auf die nächste Seite") != std::string::npos) << text;
    if (page == 0) {
      EXPECT_FALSE(tall) << text;
    }
    if (page + 1 == pages.size() || tallBefore) {
      EXPECT_TRUE(tall) << text;
    }
    tallBefore = tall;
    all += text + " ";
  }
  // No body text under the header group or a footer group.
  const std::set<std::string> groupWords = {"Angebotskopf", "Bauvorhaben", "Lindenweg", "Übertrag", "nächste",
                                            "Zwischensumme", "Rohbauarbeiten", "Nachlass", "Skonto", "Gesamtbetrag",
                                            "Netto"};
  const std::set<std::string> bodyWords = {"Mauerwerk", "Los", "Beton", "Stahl", "Eingerahmter", "Hinweis",
                                           "Leistungsverzeichnis", "Rohbau"};
  const std::vector<std::vector<Word>> words = PageWords(out.File("out.pdf"));
  ASSERT_EQ(words.size(), pages.size());
  for (std::size_t page = 0; page < words.size(); ++page) {
    int groups = 0;
    for (const Word& group : words[page]) {
      if (groupWords.count(group.text) == 0) continue;
      ++groups;
      for (const Word& body : words[page]) {
        if (bodyWords.count(body.text) == 0) continue;
        const bool apart = body.xMax <= group.xMin || group.xMax <= body.xMin || body.yMax <= group.yMin ||
                           group.yMax <= body.yMin;
        EXPECT_TRUE(apart) << "page " << page + 1 << ": " << body.text << " (" << body.yMin << " to " << body.yMax
                           << ") under " << group.text << " (" << group.yMin << " to " << group.yMax << ")";
      }
    }
    EXPECT_GE(groups, 5) << "page " << page + 1;
  }
  std::vector<std::string> expected = {"Leistungsverzeichnis Rohbau"};
  for (int item = 1; item <= kItems; ++item) {
    // The amount with the thousands separator the locale gives.
    std::string amount = std::to_string(item * 11);
    if (amount.size() > 3) amount.insert(amount.size() - 3, ".");
    expected.push_back(std::to_string(item) + " Mauerwerk Los " + std::to_string(item) + " " + amount + ",50");
    if (item == kItems / 2) {
      expected.push_back("Beton 12,50");
      expected.push_back("Stahl 7,25");
      expected.push_back("Eingerahmter Hinweis");
    }
  }
  // The logo on every page and the zone's picture once.
  int status = 0;
  const std::string images = orvopdf::test::RunTool({"pdfimages", "-list", out.File("out.pdf")}, status);
  ASSERT_EQ(status, 0) << images;
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + static_cast<long>(pages.size()) + 1) << images;
  std::size_t last = 0;
  for (const std::string& line : expected) {
    const std::size_t at = all.find(line, last);
    ASSERT_NE(at, std::string::npos) << line << " after " << last << " in\n" << all;
    last = at + line.size();
  }
}

}  // namespace
}  // namespace orvogenerator::test
