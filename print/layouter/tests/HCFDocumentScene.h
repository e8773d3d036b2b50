// A bill laid out by the header/content/footer layouter as the print generator lays one out: three
// page types (first, even, odd) with their own borders, a head line per type and a foot line whose
// "Seite <n> von <count>" is one relation chain from the paper, framed paragraphs flowed into the
// body. Shared by the layouter's document test and its benchmark.
#pragma once

#include <memory>
#include <string>

#include "print/dom/DOMTypes.h"

class CHCFLayouter;
class CParagraphDescription;
class IDOMContainer;
class IDOMDocument;

namespace orvolayouter::test {

constexpr float kPaperWidth = 595.28f;   // A4 in points
constexpr float kPaperHeight = 841.89f;
constexpr float kPaperWidthMM = 210;
constexpr float kPaperHeightMM = 297;
// Of a framed paragraph, within the narrowest body (475 points).
constexpr float kParagraphWidth = 460;
// Of a framed paragraph's text from its frame's left edge.
constexpr float kParagraphInset = 4;

// Borders of one page type.
struct PageBorders {
  float left, right, upper, lower;
};
// Indexed by the layouter's slot: first page, even pages, odd pages after the first.
extern const PageBorders kSlotBorders[3];
// The head line's text of each slot.
extern const char16_t* const kSlotHeadTexts[3];

// `d` takes the font handler of `fonts` and Helvetica of the size, leading 1.25 times the size, the
// width (0: as wide as the text) and the orientation.
void Describe(CParagraphDescription& d, const CParagraphDescription& fonts, float size, float width,
              DOMOrientation orientation);

// Sets the two page-type flags, the borders of the three page types and, slot by slot, the head
// line and the foot line; the foot line's chain ends in the page count (and is formatted late)
// when `withPageCount` is set, else it shows only "Seite <n>". The foot line carries the current
// date at the lower right corner. Leaves the layouter on the first page's slot.
void SetUpPageTypes(CHCFLayouter& layouter, CParagraphDescription& description, bool withPageCount);

// A paragraph of the text in a frame of border widths, as wide as every page type's body allows.
std::unique_ptr<IDOMContainer> FramedParagraph(const std::u16string& text, CParagraphDescription& description);

// Flows the container at the layouter's position, breaking to new pages where it does not fit, and
// moves the position below it.
void FlowAtPosition(CHCFLayouter& layouter, IDOMContainer& container);

// The text of paragraph `index` (from 1): "Absatz <index, three digits>: " and two to five lines of
// a building description.
std::u16string ParagraphText(int index);

}  // namespace orvolayouter::test
