/*
 * Builds the fixtures of the generator's tests by filling report model objects in memory and
 * saving them as files in a temporary folder. SaveListTemplate makes a zone and passes its
 * document to SaveTemplate, which adds the fixed page layout and writes the template pair;
 * SavePrintData supplies the matching input file. Elements get their format first, then join a
 * page or zone, and last get a relation that places them. Objects are created with new and handed
 * to the container or root they are added to, so returned element pointers do not own anything.
 */
#include "print/generator/tests/TemplateSupport.h"

#include <sstream>
#include <type_traits>

#include "print/report/Geometry.h"
#include "print/report/Picture.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"

namespace orvogenerator::test {
namespace {

using orvoxmln::test::Utf16;

template <class Element>
Element* AddText(CLayoutPage& page, const char16_t* content, float width) {
  auto* text = new Element();
  text->SetFontName(u"Helvetica");
  text->SetFontSize(10);
  text->SetWidth(width);
  text->SetHeight(5);
  // The branch not taken is discarded for each Element, so a type needs only its own setter: a key
  // for a value holder, literal text otherwise.
  if constexpr (std::is_same_v<Element, CValueHolder>)
    text->SetInternalKey(content);
  else
    text->SetTextContent(content);
  page.AddLayoutContent(text);
  return text;
}

CValueHolder* AddValueHolder(CReportZone& zone, const char16_t* key, const char16_t* font, float size) {
  auto* valueHolder = new CValueHolder();
  valueHolder->SetInternalKey(key);
  valueHolder->SetFontName(font);
  valueHolder->SetFontSize(size);
  zone.AddValueHolder(valueHolder);
  return valueHolder;
}

// Lengths are millimetres with y growing upwards: the border rectangle leaves 20 mm at the left
// and right of the 210 mm page and 35 mm at the top and bottom (297 - 262 = 35). Head and foot
// lines lie in those 35 mm strips.
void BuildLayout(CReportLayout& layout) {
  CLayoutPage& page = *layout.GetPageAt(0);
  page.SetPaperRect(new LayoutRect(0, 297, 210, 0));
  page.SetBorderRect(new LayoutRect(20, 262, 190, 35));
  CPlaceable* paper = page.GetPaperObject();

  // Head line: the date 10 mm from the upper right corner, the logo in a frame at the upper left.
  CValueHolder* date = AddText<CValueHolder>(page, u"Layout.CurrentDate", 40);
  Relate(date, UpperRight, UpperRight, 10, 10, paper);
  auto* frame = new CRectangle();
  frame->SetWidth(40);
  frame->SetHeight(25);
  auto* border = new CBorder();
  border->SetAllWidths(0.5f);
  frame->SetBorder(border);
  page.AddLayoutContent(frame);
  Relate(frame, UpperLeft, UpperLeft, -20, 10, paper);
  auto* logo = new CPicture();
  logo->LoadPicture(Utf16(std::string(PDF_TEST_DATA) + "/rgb-baseline.jpg").c_str());
  logo->SetWidth(30);
  logo->SetHeight(15);
  page.AddLayoutContent(logo);
  // The frame spans 20 to 60 mm across and 10 to 35 mm down, so the 30 x 15 mm logo area, from 25
  // to 55 and 12.5 to 27.5, stays inside it.
  Relate(logo, UpperLeft, UpperLeft, -25, 12.5f, paper);

  // Foot line: a rule above "Seite n von m", all anchored at the lower left corner.
  auto* rule = new CLine();
  rule->SetWidth(170);
  rule->SetHeight(0);
  auto* ruleBorder = new CBorder();
  // A line takes its thickness from the left border alone, and its height of 0 then becomes that
  // thickness, here 0.3 mm.
  ruleBorder->SetLeftBorderWidth(0.3f);
  rule->SetBorder(ruleBorder);
  page.AddLayoutContent(rule);
  Relate(rule, LowerLeft, LowerLeft, -20, -25, paper);
  CText* seite = AddText<CText>(page, u"Seite", 12);
  Relate(seite, LowerLeft, LowerLeft, -20, -15, paper);
  CValueHolder* number = AddText<CValueHolder>(page, u"Layout.PageNr", 8);
  // Each element hangs on the upper right corner of the one before, 1 mm further right, so a
  // changed width shifts all that follow. "Seite" covers 20 to 32 mm, the number 33 to 41, "von"
  // 42 to 50 and the total 51 to 59.
  Relate(number, UpperLeft, UpperRight, -1, 0, seite);
  CText* von = AddText<CText>(page, u"von", 8);
  Relate(von, UpperLeft, UpperRight, -1, 0, number);
  CValueHolder* total = AddText<CValueHolder>(page, u"Layout.TotalPageNr", 8);
  Relate(total, UpperLeft, UpperRight, -1, 0, von);
}

template <class Element>
Element* NewZoneText(float width, float size) {
  auto* text = new Element();
  text->SetFontName(u"Helvetica");
  text->SetFontSize(size);
  text->SetWidth(width);
  text->SetHeight(5);
  return text;
}

}  // namespace

// release() gives up the smart pointer's hold, leaving the relation with the element. The
// reference is a plain pointer, so it has to exist before anything is related to it.
void Relate(CPlaceable* element, RelationPoint source, RelationPoint dest, float x, float y, CPlaceable* reference) {
  element->SetPlaceableRelation(CPlaceableRelation::CreatePlRel(source, dest, x, y, reference).release());
}

CText* AddZoneText(CReportZone& zone, const char16_t* content, float width, float size) {
  auto* text = NewZoneText<CText>(width, size);
  text->SetTextContent(content);
  zone.AddTextElement(text);
  return text;
}

CValueHolder* AddZoneValueHolder(CReportZone& zone, const char16_t* key, float width, float size) {
  auto* valueHolder = NewZoneText<CValueHolder>(width, size);
  valueHolder->SetInternalKey(key);
  zone.AddValueHolder(valueHolder);
  return valueHolder;
}

// The document goes to the local root, so callers must not use their pointer afterwards. The
// layout name is fixed: a second template in the same folder writes "Liste.lay" again, with the
// same content.
TemplateFiles SaveTemplate(const orvoxmln::test::TempFolder& folder, const std::string& reportName,
                           CReportDocument* document) {
  CReportRootElement root;
  root.SetReportDocument(document);
  auto* layout = new CReportLayout();
  BuildLayout(*layout);
  root.SetReportLayout(layout);
  const TemplateFiles files{Utf16(folder.File(reportName)), Utf16(folder.File("Liste.lay"))};
  root.SaveReport(files.report.c_str(), files.layout.c_str());
  return files;
}

TemplateFiles SaveListTemplate(const orvoxmln::test::TempFolder& folder, const std::string& reportName) {
  auto* document = new CReportDocument();
  auto* zone = new CReportZone();
  zone->SetInternalReportZoneName(u"Position");
  // The three holders differ in font, and two share the key PL.OZ, so a key alone does not
  // identify a holder here.
  AddValueHolder(*zone, u"PL.OZ", u"Helvetica-Bold", 11);
  AddValueHolder(*zone, u"PL.Text", u"Times-Roman", 9);
  AddValueHolder(*zone, u"PL.OZ", u"Courier", 8);
  document->AddReportZone(zone);
  return SaveTemplate(folder, reportName, document);
}

// The body is inserted unescaped and must be well-formed XML content; an empty one leaves just the
// version number.
std::u16string SavePrintData(const orvoxmln::test::TempFolder& folder, const std::string& name,
                             const std::string& body) {
  const std::string path = folder.File(name);
  orvoxmln::test::WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReportData><VersionNr>1</VersionNr>" +
                                      body + "</ReportData>\n");
  return Utf16(path);
}

std::string Published(const orvoxmln::test::TempFolder& folder) {
  std::istringstream names(folder.Listing());
  std::string published;
  // Names are split at white space, so one containing a blank would count as two. Extraction
  // yields no empty name, which keeps front() valid; ".x Liste.lay Liste.xml" gives "Liste.lay
  // Liste.xml", and an empty folder an empty string.
  for (std::string name; names >> name;)
    if (name.front() != '.') published += (published.empty() ? "" : " ") + name;
  return published;
}

std::u16string MessageFolder() { return Utf16(ORVOREPORT_DATA_DIR); }

}  // namespace orvogenerator::test
