// Zones made in the test and read back from the page model: an A4 template whose zones the tests
// make, and the texts the generator placed on the pages of its document.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/report/Conversions.h"
#include "print/report/Placeable.h"
#include "print/report/ReportRootElement.h"

class CReportDocument;
class CReportGenerator;
class CReportZone;
class CText;
class IDOMDocument;

namespace orvogenerator::test {

// A text of the page model with the page it lies on and its upper left corner.
struct Placed {
  std::string text;
  int page;
  float x;
  float y;
};

// Every text on the pages of the document, page by page.
std::vector<Placed> Texts(IDOMDocument& document);
// The first text of that content; null when there is none.
const Placed* Find(const std::vector<Placed>& texts, const std::string& text);
// How many texts beginning with the prefix lie on the page.
int OnPage(const std::vector<Placed>& texts, const std::string& prefix, int page);

// A text element of 60 x 5 mm in Helvetica of 10 points, not yet in a zone.
CText* NewText(const std::u16string& content);

// The body's left border and its lower and upper end on the template's pages.
inline const float kLeft = MMToPDF(20);
inline const float kBottom = MMToPDF(20);
inline const float kTop = MMToPDF(277);

// An A4 template with a body from 20 mm to 277 mm; its zones are made by the tests.
struct ZoneTemplate {
  CPlaceable zoneObject;
  CReportRootElement root;
  CReportDocument* document;

  ZoneTemplate();
  CReportZone* Zone(const char16_t* name);
  // A zone of texts "<name> 1" … "<name> n", the first related to the zone, each further one to the
  // lower left corner of the one before.
  CReportZone* LinesZone(const char16_t* name, int lines, bool canBreak = true, int keep = 2);
  // Pages stay in memory, so that the tests read them.
  std::unique_ptr<CReportGenerator> Bind();
};

}  // namespace orvogenerator::test
