// The text-formatting settings the paragraph formatter lays a text out with: font, size, weight,
// decorations, colours, widths, indents, tabs and the line-breaking switches.
#pragma once

#include <memory>
#include <string>

#include "print/dom/DOMExport.h"
#include "print/dom/DOMTypes.h"

class CGlobalFontHandler;
struct CTabStop;  // the RTF reader's tab stop: position and kind

class ORVODOM_API CParagraphDescription {
 public:
  CParagraphDescription();
  // Descriptions are not copied; a variable element makes its copy through SetValues.
  CParagraphDescription(const CParagraphDescription&) = delete;
  CParagraphDescription& operator=(const CParagraphDescription&) = delete;
  virtual ~CParagraphDescription();

  // Every field back to its default and both colours deleted; font handler and encoding stay.
  void ResetValues();
  // Sets these fields, the variable-width flag from the width, and the indents and tabs back to
  // none; a colour given is copied, a null one leaves the existing one. Weight, italic, encoding,
  // font handler and the switches stay.
  void SetValues(float width, float firstLineWidth, DOMOrientation orientation, const char16_t* fontName,
                 float fontSize, float wordSpacing, float charSpacing, float horizontalScaling, float rising,
                 float textMatrixA, float textMatrixC, float leading, bool underline, bool overline,
                 bool strikeout, const DOMColor* textColor, const DOMColor* backgroundColor);

  // 0 means the paragraph takes the width of its text.
  void SetWidth(float width);
  float GetWidth() const { return m_width; }
  void SetVariableWidth(bool value) { m_variableWidth = value; }
  bool GetVariableWidth() const { return m_variableWidth; }
  void SetWidthFirstLine(float value) { m_widthFirstLine = value; }
  float GetWidthFirstLine() const { return m_widthFirstLine; }
  void SetOrientation(DOMOrientation value) { m_orientation = value; }
  DOMOrientation GetOrientation() const { return m_orientation; }
  void SetFontName(const char16_t* name) { m_fontName = name ? name : u""; }
  const char16_t* GetFontName() const { return m_fontName.c_str(); }
  // A leading that follows the font size keeps following it.
  void SetFontSize(float size);
  float GetFontSize() const { return m_fontSize; }
  void SetWordSpacing(float value) { m_wordSpacing = value; }
  float GetWordSpacing() const { return m_wordSpacing; }
  void SetCharSpacing(float value) { m_charSpacing = value; }
  float GetCharSpacing() const { return m_charSpacing; }
  void SetHorizontalScaling(float value) { m_horizontalScaling = value; }
  float GetHorizontalScaling() const { return m_horizontalScaling; }
  void SetRising(float value) { m_rising = value; }
  float GetRising() const { return m_rising; }
  void SetTextMatrixA(float value) { m_textMatrixA = value; }
  float GetTextMatrixA() const { return m_textMatrixA; }
  void SetTextMatrixC(float value) { m_textMatrixC = value; }
  float GetTextMatrixC() const { return m_textMatrixC; }
  void SetLeading(float value) { m_leading = value; }
  float GetLeading() const { return m_leading; }
  void SetUnderline(bool value) { m_underline = value; }
  bool GetUnderline() const { return m_underline; }
  void SetOverline(bool value) { m_overline = value; }
  bool GetOverline() const { return m_overline; }
  void SetStrikeout(bool value) { m_strikeout = value; }
  bool GetStrikeout() const { return m_strikeout; }

  // Copied into the own record, created on first use; null leaves it.
  void SetTextColor(const DOMColor* color);
  void SetBackgroundColor(const DOMColor* color);
  void ClearTextColor() { m_textColor.reset(); }
  void ClearBackgroundColor() { m_backgroundColor.reset(); }
  DOMColor* GetTextColor() const { return m_textColor.get(); }
  DOMColor* GetBackgroundColor() const { return m_backgroundColor.get(); }

  // Not owned.
  void SetFontHandler(CGlobalFontHandler* handler) { m_fontHandler = handler; }
  CGlobalFontHandler* GetFontHandler() const { return m_fontHandler; }
  void SetTextEncoding(const char16_t* encoding) { m_textEncoding = encoding ? encoding : u""; }
  const char16_t* GetTextEncoding() const { return m_textEncoding.c_str(); }
  void SetBold(unsigned short weight) { m_weight = weight; }
  unsigned short GetBold() const { return m_weight; }
  void SetItalic(bool value) { m_italic = value; }
  bool GetItalic() const { return m_italic; }
  void SetLeftIndentFirstLine(float value) { m_leftIndentFirstLine = value; }
  float GetLeftIndentFirstLine() const { return m_leftIndentFirstLine; }
  void SetLeftIndent(float value) { m_leftIndent = value; }
  float GetLeftIndent() const { return m_leftIndent; }
  void SetRightIndent(float value) { m_rightIndent = value; }
  float GetRightIndent() const { return m_rightIndent; }
  void SetDefaultTabStop(int value) { m_defaultTabStop = value; }
  int GetDefaultTabStop() const { return m_defaultTabStop; }
  void SetTabStopCount(int value) { m_tabStopCount = value; }
  int GetTabStopCount() const { return m_tabStopCount; }
  // The caller's array, neither copied nor owned.
  void SetTabStops(CTabStop** tabStops) { m_tabStops = tabStops; }
  CTabStop** GetTabStops() const { return m_tabStops; }
  void SetEnlargeWidth(bool value) { m_enlargeWidth = value; }
  bool GetEnlargeWidth() const { return m_enlargeWidth; }
  void SetSplitWords(bool value) { m_splitWords = value; }
  bool GetSplitWords() const { return m_splitWords; }
  void SetCanBreak(bool value) { m_canBreak = value; }
  bool GetCanBreak() const { return m_canBreak; }

 private:
  float m_width = 0;
  float m_widthFirstLine = 0;
  DOMOrientation m_orientation = DOM_LEFT;
  std::u16string m_fontName;
  float m_fontSize = 0;
  float m_wordSpacing = 0;
  float m_charSpacing = 0;
  float m_horizontalScaling = 0;
  float m_rising = 0;
  float m_textMatrixA = 0;
  float m_textMatrixC = 0;
  float m_leading = 0;
  bool m_underline = false;
  bool m_overline = false;
  bool m_strikeout = false;
  std::unique_ptr<DOMColor> m_textColor;
  std::unique_ptr<DOMColor> m_backgroundColor;
  CGlobalFontHandler* m_fontHandler = nullptr;
  bool m_variableWidth = false;
  std::u16string m_textEncoding;
  unsigned short m_weight = 0;
  bool m_italic = false;
  float m_leftIndentFirstLine = 0;
  float m_leftIndent = 0;
  float m_rightIndent = 0;
  int m_defaultTabStop = 0;
  int m_tabStopCount = 0;
  CTabStop** m_tabStops = nullptr;
  bool m_enlargeWidth = false;
  bool m_splitWords = false;
  bool m_canBreak = false;
};
