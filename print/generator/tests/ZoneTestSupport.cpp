/*
 * Builds small report templates in memory and reads a DOM document back as a flat list of placed
 * texts, so that tests can compare text, page and position. ZoneTemplate prepares the document and
 * page layout, its zone methods add content, and Bind hands the root to a generator. Texts
 * flattens a document's pages, and Find and OnPage query the resulting list.
 */
#include "print/generator/tests/ZoneTestSupport.h"

#include <algorithm>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/TextElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/report/Geometry.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportZone.h"
#include "print/report/Text.h"
#include "print/report/tests/TestFonts.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

// Walks depth first in container order. Text is tested before container, so an element that is
// both would be recorded but not descended into. Positions are stored as the element reports them,
// with no parent offset added.
void CollectTexts(IDOMContainer& container, int page, std::vector<Placed>& texts) {
  for (int i = 0; i < container.GetCount(); ++i) {
    IDOMGraphicalElement* element = container.GetElementAt(i);
    if (auto* text = dynamic_cast<IDOMText*>(element))
      texts.push_back({orvoxmln::test::Utf8(text->GetText()), page, text->GetPosition().GetWidth(),
                       text->GetPosition().GetHeight()});
    else if (auto* child = dynamic_cast<IDOMContainer*>(element))
      CollectTexts(*child, page, texts);
  }
}

}  // namespace

std::vector<Placed> Texts(IDOMDocument& document) {
  std::vector<Placed> texts;
  for (int p = 0; p < document.GetPagesCount(); ++p) CollectTexts(*document.GetPage(p)->GetContainer(), p, texts);
  return texts;
}

// Needs an exact match and returns the first one, or null. The pointer refers into the caller's
// vector, so it must not outlive that vector or a reallocation of it.
const Placed* Find(const std::vector<Placed>& texts, const std::string& text) {
  const auto found = std::find_if(texts.begin(), texts.end(), [&](const Placed& p) { return p.text == text; });
  return found == texts.end() ? nullptr : &*found;
}

// Pages count from 0, as in Texts. Prefix "A 1" also counts "A 10", and an empty prefix counts
// every text on the page.
int OnPage(const std::vector<Placed>& texts, const std::string& prefix, int page) {
  return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const Placed& p) {
    return p.page == page && p.text.compare(0, prefix.size(), prefix) == 0;
  }));
}

CText* NewText(const std::u16string& content) {
  auto* text = new CText();
  text->SetTextContent(content.c_str());
  text->SetFontName(u"Helvetica");
  text->SetFontSize(10);
  text->SetWidth(60);
  text->SetHeight(5);
  return text;
}

ZoneTemplate::ZoneTemplate() : document(new CReportDocument()) {
  // The zones measure their texts: the fonts come from the test configuration, whichever test of
  // the program looked up a font first.
  orvoreport::test::UseTestFonts();
  zoneObject.SetIsZoneObject(true);
  root.SetReportDocument(document);
  auto* layout = new CReportLayout();
  root.SetReportLayout(layout);
  layout->GetPageAt(0)->SetPaperRect(new LayoutRect(0, 297, 210, 0));
  // Leaves a margin of 20 on the sides: 210 - 190 and 297 - 277.
  layout->GetPageAt(0)->SetBorderRect(new LayoutRect(20, 277, 190, 20));
}

CReportZone* ZoneTemplate::Zone(const char16_t* name) {
  auto* zone = new CReportZone();
  zone->SetInternalReportZoneName(name);
  document->AddReportZone(zone);
  return zone;
}

CReportZone* ZoneTemplate::LinesZone(const char16_t* name, int lines, bool canBreak, int keep) {
  CReportZone* zone = Zone(name);
  zone->SetZoneCanBreak(canBreak);
  zone->SetPageBreakNrLinesKeep(keep);
  CPlaceable* above = &zoneObject;
  for (int i = 1; i <= lines; ++i) {
    CText* text = NewText(std::u16string(name) + u" " + orvoxmln::test::Utf16(std::to_string(i)));
    // The first text hangs on the zone object's upper left corner, each later one on its
    // predecessor's lower left. At height 5, three lines start 0, 5 and 10 down.
    Relate(text, UpperLeft, above == &zoneObject ? UpperLeft : LowerLeft, 0, 0, above);
    zone->AddTextElement(text);
    above = text;
  }
  return zone;
}

// The generator receives the address of a member, so keep the template alive while using it.
std::unique_ptr<CReportGenerator> ZoneTemplate::Bind() {
  auto generator = std::make_unique<CReportGenerator>();
  generator->SetReportRootElement(&root, true, false, false);
  return generator;
}

}  // namespace orvogenerator::test
