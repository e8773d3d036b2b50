// The default print templates of the bid printing, made through the report model: the title page
// ("Deckblatt", "DeckblattPos", "DeckblattSum"), the list (headers, contents, categories, items,
// sums, summary, closing text and signature line) and one A4 portrait layout used by both, with a
// head rule and a foot line of date and page "Seite n von N".
#pragma once

#include <memory>
#include <string>

class CReportLayout;
class CReportRootElement;

namespace templates {

// File names inside the template folder, as the print lists' options files name them.
inline constexpr const char16_t* kTitlePageFile = u"Deckblatt.rma";
inline constexpr const char16_t* kListFile = u"Leistungsverzeichnis.rma";
inline constexpr const char16_t* kLayoutFile = u"Seite.rly";

// The layout's foot line: the page counters the layouter fills in.
inline constexpr const char16_t* kPageNumberKey = u"Layout.PageNr";
inline constexpr const char16_t* kPageCountKey = u"Layout.TotalPageNr";
inline constexpr const char16_t* kDateKey = u"Layout.CurrentDate";

// A root holding the report document of the template; the layout is set apart.
std::unique_ptr<CReportRootElement> MakeTitlePageTemplate();
std::unique_ptr<CReportRootElement> MakeListTemplate();
CReportLayout* MakeLayout();

// Writes the three template files into the folder (which must exist). The report model's
// exceptions pass through.
void SaveDefaultTemplates(const std::u16string& folder);

}  // namespace templates
