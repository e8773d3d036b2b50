/*
 * Keeps one write position, measured up from the page bottom: Writeln puts a text there, then
 * lowers it by the line height.
 */
#include "print/layouter/LinePrinterLayouter.h"

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/TextElement.h"

// Uses the constant because m_fLineHeight is declared after m_position and is not yet initialised
// here.
CLinePrinterLayouter::CLinePrinterLayouter(IDOMDocument* document)
    : m_pDocument(document),
      m_position(0, document->GetActivePage()->GetPageSize().GetHeight() - kLineHeight) {}

std::unique_ptr<CLinePrinterLayouter> CreateLinePrinterLayouter(IDOMDocument* document) {
  return std::make_unique<CLinePrinterLayouter>(document);
}

void CLinePrinterLayouter::Writeln(const char16_t* text, const char16_t* fontName, float size) {
  // A line at exactly one line height still fits.
  if (m_position.GetHeight() < m_fLineHeight) {
    IDOMPage* page = m_pDocument->CreatePage();
    m_position.SetHeight(page->GetPageSize().GetHeight() - m_fLineHeight);
  }
  IDOMText* line = m_pDocument->GetActivePage()->GetContainer()->CreateText(text);
  line->SetPosition(m_position);
  line->SetFontName(fontName);
  line->SetFontSize(size);
  m_position.SetHeight(m_position.GetHeight() - m_fLineHeight);
}
