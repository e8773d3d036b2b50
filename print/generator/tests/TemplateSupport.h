// Report templates for the generator's tests, made through the report model's interface and saved
// as a template and a layout file: an A4 list "Liste.xml" whose layout has a head line (today's
// date and a JPEG logo in a frame) and a foot line "Seite n von m" (one relation chain from the
// paper, the page count at its end) above a rule; its zone "Position" holds value holders whose
// fonts the facade reports.
#pragma once

#include <string>

#include "print/report/Geometry.h"
#include "print/xml/tests/XMLTestSupport.h"

class CPlaceable;
class CReportDocument;
class CReportZone;
class CText;
class CValueHolder;

namespace orvogenerator::test {

struct TemplateFiles {
  std::u16string report;
  std::u16string layout;
};

// Writes the template pair into the folder; `reportName` names the template file.
TemplateFiles SaveListTemplate(const orvoxmln::test::TempFolder& folder, const std::string& reportName = "Liste.xml");
// The same with the zones of `document` (taken over) and the list's layout "Liste.lay".
TemplateFiles SaveTemplate(const orvoxmln::test::TempFolder& folder, const std::string& reportName,
                           CReportDocument* document);

// Zone elements of `width` x 5 mm in Helvetica of `size` points; the zone owns them.
CText* AddZoneText(CReportZone& zone, const char16_t* content, float width, float size = 10);
CValueHolder* AddZoneValueHolder(CReportZone& zone, const char16_t* key, float width, float size = 10);
// Puts the `source` point of `element` at the `dest` point of `reference` (null: the zone), moved
// by (x, y) millimetres: a positive x to the left, a positive y down.
void Relate(CPlaceable* element, RelationPoint source, RelationPoint dest, float x, float y,
            CPlaceable* reference);

// A print-data file around the body, written into the folder.
std::u16string SavePrintData(const orvoxmln::test::TempFolder& folder, const std::string& name,
                             const std::string& body);

// The names in the folder without the temporary files of outputs under way.
std::string Published(const orvoxmln::test::TempFolder& folder);

// The message folder of the build (the framework's message file).
std::u16string MessageFolder();

}  // namespace orvogenerator::test
