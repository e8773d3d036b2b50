// The simplest driver of a page-model document: texts line by line from the top of the page down
// at its left edge, on a new page when the next line would fall below the bottom. No borders, head
// lines or zones.
#pragma once

#include <memory>

#include "print/dom/DOMTypes.h"
#include "print/layouter/LayouterExport.h"

class IDOMDocument;

class ORVOLAYOUTER_API CLinePrinterLayouter {
 public:
  // The first line goes one line height below the top of the active page. The document stays the
  // caller's.
  explicit CLinePrinterLayouter(IDOMDocument* document);
  CLinePrinterLayouter(const CLinePrinterLayouter&) = default;
  CLinePrinterLayouter& operator=(const CLinePrinterLayouter&) = default;
  virtual ~CLinePrinterLayouter() = default;

  // Puts the text at the current line in the given font and size and moves one line down.
  void Writeln(const char16_t* text, const char16_t* fontName, float size);
  void Linefeed(float distance) { m_position.SetHeight(m_position.GetHeight() - distance); }
  // The distance between lines; the texts keep the size each Writeln gives.
  void SetFontSize(float lineHeight) { m_fLineHeight = lineHeight; }
  void Finish() {}

  const DOMDimension& GetPosition() const { return m_position; }
  float GetLineHeight() const { return m_fLineHeight; }

 private:
  static constexpr float kLineHeight = 12;

  IDOMDocument* m_pDocument;
  DOMDimension m_position;
  float m_fLineHeight = kLineHeight;
};

// A new line-printer layouter on the document; the caller owns it.
ORVOLAYOUTER_API std::unique_ptr<CLinePrinterLayouter> CreateLinePrinterLayouter(IDOMDocument* document);
