// Page-wide settings of the layouter: the texts of variable elements (page number, page count,
// date, time), the watermark every new page gets, and bookmarks at the current position.
#include "print/layouter/HCFLayouter.h"

#include <iomanip>
#include <sstream>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/VariableElement.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/Conversions.h"

namespace {

// The field a variable text is formed in, its terminating zero included.
constexpr std::size_t kFieldSize = 30;

// Where wchar_t is wider than 16 bits, a code above 0xFFFF becomes a surrogate pair: 0x1F600 less
// 0x10000 is 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
std::u16string ToUtf16(const std::wstring& wide) {
  std::u16string text;
  for (wchar_t c : wide) {
    auto code = static_cast<char32_t>(c);
    if (code > 0xFFFF) {
      code -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(code));
    }
  }
  return text;
}

std::u16string Number(int value) {
  // Zero-filled, since the string returned is read up to the first zero.
  char16_t buffer[kFieldSize] = {};
  IntToString(value, buffer);
  return buffer;
}

}  // namespace

// Returns the upper left corner of a text of the given extent whose source vertex sits at the
// target corner of the paper minus the offset. Paper and offset are converted by MMToPDF, while
// the extent is used as it is. With paper width 210, offset 10, both vertices on the right and
// extent 50, x is MMToPDF(200) - 50.
DOMDimension PaperCornerPosition(const DOMDimension& paper, const DOMDimension& offset, DOMVertex target,
                                 DOMVertex source, const DOMDimension& extent) {
  const bool upperTarget = target == DOM_UPPER_LEFT || target == DOM_UPPER_RIGHT;
  const bool lowerTarget = target == DOM_LOWER_LEFT || target == DOM_LOWER_RIGHT;
  const bool sourceOnSameEdge = upperTarget ? (source == DOM_UPPER_LEFT || source == DOM_UPPER_RIGHT)
                                            : (source == DOM_LOWER_LEFT || source == DOM_LOWER_RIGHT);
  // Only vertices on the same horizontal edge are supported; any other pair gives a default
  // position.
  if ((!upperTarget && !lowerTarget) || !sourceOnSameEdge) return DOMDimension();
  const bool rightTarget = target == DOM_UPPER_RIGHT || target == DOM_LOWER_RIGHT;
  const bool rightSource = source == DOM_UPPER_RIGHT || source == DOM_LOWER_RIGHT;
  float x = rightTarget ? MMToPDF(paper.GetWidth() - offset.GetWidth()) : MMToPDF(-offset.GetWidth());
  if (rightSource) x -= extent.GetWidth();
  // y is the text's upper edge, so a text aligned at the bottom is raised by its own height.
  const float y = upperTarget ? MMToPDF(paper.GetHeight() - offset.GetHeight())
                              : MMToPDF(-offset.GetHeight()) + extent.GetHeight();
  return DOMDimension(x, y);
}

// Formats the current local time under m_timeLocale, taking it from m_clock if one is set. Each
// failure yields an empty text.
std::u16string CHCFLayouter::FormatClock(const wchar_t* format) const {
  const std::time_t now = m_clock ? m_clock() : std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return {};
  std::wostringstream out;
  out.imbue(m_timeLocale);
  out << std::put_time(&local, format);
  if (!out) return {};
  std::u16string text = ToUtf16(out.str());
  // The field size includes the terminating zero, so 29 UTF-16 units still fit; a longer text is
  // dropped whole, not cut.
  if (text.size() >= kFieldSize) return {};
  return text;
}

// Builds a new paragraph with the value the key has at this moment; a null element gives null.
IDOMGraphicalElement* CHCFLayouter::HandleVariableTextElement(IDOMVariableElement* element) {
  if (!element) return nullptr;
  const std::u16string key = element->GetKey();
  std::u16string text;
  if (key == u"Layout.PageNr") {
    // m_nPageNr counts from zero: index 0 with offset 2 shows 3.
    text = Number(m_nPageNr + m_nPageOffset + 1);
  } else if (key == u"Layout.TotalPageNr") {
    text = Number((m_pDocument ? m_pDocument->GetPagesCount() : 0) + m_nPageOffset);
  } else if (key == u"Layout.CurrentDate" || key == u"Layout.PrintingDate") {
    text = FormatClock(L"%x");
  } else if (key == u"Layout.CurrentTime") {
    text = FormatClock(L"%X");
  }
  // Any other key shows nothing.

  IDOMGraphicalElement* paragraph = CParagraphFormatter::CreateParagraph(text.c_str(), element->GetParagraphDescription());
  const IDOMRelation* relation = element->GetPaperRel();
  // Without a paper relation the paragraph keeps the position it was created with.
  if (!paragraph || !relation) return paragraph;
  // The paragraph must exist first, because its own size goes into the corner calculation.
  paragraph->SetPosition(PaperCornerPosition(element->GetPaperDim(), relation->GetOffset(), relation->GetDestVertex(),
                                       relation->GetSrcVertex(), paragraph->GetDirection()));
  return paragraph;
}

// ---- watermarks -------------------------------------------------------------------------------------

void CHCFLayouter::GiveWaterMarkImage() {
  IDOMPage* page = m_pDocument ? m_pDocument->GetActivePage() : nullptr;
  if (page && m_pWaterMarkImage) page->SetWaterMarkImage(m_pWaterMarkImage);
}

// Text, font name and size go to the page together; without an active page or a text nothing
// happens.
void CHCFLayouter::GiveWaterMarkText() {
  IDOMPage* page = m_pDocument ? m_pDocument->GetActivePage() : nullptr;
  if (page && m_pWaterMarkText) page->SetWaterMarkText(m_pWaterMarkText, m_pWaterMarkFontName, m_fWaterMarkFontSize);
}

void CHCFLayouter::GiveWaterMarkToNewPage() {
  // An empty text counts as none here, so with no image either the page is left alone.
  const bool textSet = m_pWaterMarkText && !m_pWaterMarkText->empty();
  if (!m_pWaterMarkImage && !textSet) return;
  if (m_bWaterMarkImageOn) GiveWaterMarkImage();
  if (m_bWaterMarkTextOn) GiveWaterMarkText();
}

// Takes over the image and shows it on the active page at once. Passing the image already held
// must not reset the pointer, which would give it a second owner and delete it twice. Null only
// drops the layouter's hold, and the active page keeps its image.
void CHCFLayouter::SetWaterMarkImage(IDOMImage* image) {
  // Pages that show the previous image hold it until they are gone.
  if (image != m_pWaterMarkImage.get()) m_pWaterMarkImage.reset(image);
  m_bWaterMarkImageOn = true;
  GiveWaterMarkImage();
}

void CHCFLayouter::SetWaterMarkText(const char16_t* text, const char16_t* fontName, float size) {
  // Every page gets the layouter's copies, which it holds until its output, not the caller's strings.
  m_pWaterMarkText = std::make_shared<const std::u16string>(text ? text : u"");
  m_pWaterMarkFontName = std::make_shared<const std::u16string>(fontName ? fontName : u"");
  m_fWaterMarkFontSize = size;
  m_bWaterMarkTextOn = true;
  GiveWaterMarkText();
}

// Switching off affects only pages that come later; the active page keeps the image it was given.
void CHCFLayouter::SetWaterMarkImageOnOff(bool on) {
  m_bWaterMarkImageOn = on;
  if (on) GiveWaterMarkImage();
}

void CHCFLayouter::SetWaterMarkTextOnOff(bool on) {
  m_bWaterMarkTextOn = on;
  if (on) GiveWaterMarkText();
}

// ---- bookmarks --------------------------------------------------------------------------------------

void CHCFLayouter::CreateBookmark(const char16_t* title, int depth, const char16_t* destination) {
  if (!m_pDocument) return;
  // The bookmark takes the page index and height as they stand at this call.
  m_pDocument->AddBookmark(title, depth, destination, m_nPageNr, m_position.GetHeight());
  m_bBookmarkPending = true;
}
