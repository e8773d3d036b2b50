/*
 * Fills a paragraph's formatting settings, singly or in bulk. Construction runs ResetValues, which
 * passes the defaults through SetValues and then sets by hand what SetValues leaves alone. Colours
 * are copied into records the description owns, so a caller's colour object need not outlive the
 * call.
 */
#include "print/dom/ParagraphDescription.h"

#include "print/dom/RecordCopy.h"

CParagraphDescription::CParagraphDescription() { ResetValues(); }

CParagraphDescription::~CParagraphDescription() = default;

void CParagraphDescription::ResetValues() {
  // A4 width, Helvetica 11 on 11 points, no scaling; indents and tabs go with SetValues.
  SetValues(595.28f, 0, DOM_LEFT, u"Helvetica", 11, 0, 0, 1, 0, 1, 0, 11, false, false, false, nullptr, nullptr);
  // Null colours make SetValues keep the existing records, so a reset has to delete them itself.
  m_textColor.reset();
  m_backgroundColor.reset();
  m_weight = 400;
  m_italic = false;
  m_enlargeWidth = true;
  m_splitWords = false;
  m_canBreak = true;
}

void CParagraphDescription::SetValues(float width, float firstLineWidth, DOMOrientation orientation,
                                      const char16_t* fontName, float fontSize, float wordSpacing,
                                      float charSpacing, float horizontalScaling, float rising, float textMatrixA,
                                      float textMatrixC, float leading, bool underline, bool overline,
                                      bool strikeout, const DOMColor* textColor, const DOMColor* backgroundColor) {
  m_width = width;
  // Exactly 0 turns the flag on and any other width turns it off, whatever SetVariableWidth set
  // before.
  m_variableWidth = width == 0;
  m_widthFirstLine = firstLineWidth;
  m_orientation = orientation;
  SetFontName(fontName);
  m_fontSize = fontSize;
  m_wordSpacing = wordSpacing;
  m_charSpacing = charSpacing;
  m_horizontalScaling = horizontalScaling;
  m_rising = rising;
  m_textMatrixA = textMatrixA;
  m_textMatrixC = textMatrixC;
  m_leading = leading;
  m_underline = underline;
  m_overline = overline;
  m_strikeout = strikeout;
  m_leftIndentFirstLine = 0;
  m_leftIndent = 0;
  m_rightIndent = 0;
  m_defaultTabStop = 0;
  // Count and array are cleared together, so the count does not outlast the array it describes.
  m_tabStopCount = 0;
  m_tabStops = nullptr;
  CopyIntoRecord(m_textColor, textColor);
  CopyIntoRecord(m_backgroundColor, backgroundColor);
}

void CParagraphDescription::SetWidth(float width) {
  m_width = width;
  m_variableWidth = width == 0;
}

void CParagraphDescription::SetFontSize(float size) {
  // Must be tested before the size changes. At 11 on 11, size 14 gives 14 on 14; at 11 on 13 the
  // leading stays 13. A leading set by hand to the same value as the size follows too.
  if (m_leading == m_fontSize) {
    m_leading = size;
  }
  m_fontSize = size;
}

void CParagraphDescription::SetTextColor(const DOMColor* color) { CopyIntoRecord(m_textColor, color); }

void CParagraphDescription::SetBackgroundColor(const DOMColor* color) { CopyIntoRecord(m_backgroundColor, color); }
