// The element kinds that carry text: a text element prints a fixed text in its own font; a value
// holder prints a value known only at print time, which the print data supplies under the value
// holder's internal key. A value holder is a text element whose own text is not printed. Read and
// written as the "Text" and "ValueHolder" records; a value holder's record holds its text's, which
// holds the placeable's, all three under the one ID of the element.
#pragma once

#include <string>

#include "print/report/Placeable.h"
#include "print/report/ReportExport.h"
#include "print/report/TextOrientation.h"

class ORVOREPORT_API CText : public CPlaceable {
 public:
  CText();
  ~CText() override;

  // `node` is the "Text" element; Save creates "Text" under `node`. Both answer true.
  bool Load(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool Save(orvoxmln::CXMLNode* node, CIDManager& ids) override;

  // A text longer than six characters that begins with "{\rtf" is a rich text.
  const char16_t* GetTextContent() const { return m_textContent.c_str(); }
  void SetTextContent(const char16_t* text) { m_textContent = text ? text : u""; }
  const char16_t* GetFontName() const { return m_fontName.c_str(); }
  void SetFontName(const char16_t* name) { m_fontName = name ? name : u""; }
  // An encoding the font handler knows ("winansi1252"); empty for the font's default.
  const char16_t* GetTextEncoding() const { return m_textEncoding.c_str(); }
  void SetTextEncoding(const char16_t* encoding) { m_textEncoding = encoding ? encoding : u""; }
  // In points. The line spacing follows the font size unless set on its own: setting the font
  // size sets both.
  float GetFontSize() const { return m_fontSize; }
  void SetFontSize(float size);
  float GetLineSpacing() const { return m_lineSpacing; }
  void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
  bool GetUnderline() const { return m_underline; }
  void SetUnderline(bool underline) { m_underline = underline; }
  bool GetOverline() const { return m_overline; }
  void SetOverline(bool overline) { m_overline = overline; }
  bool GetStrikeout() const { return m_strikeout; }
  void SetStrikeout(bool strikeout) { m_strikeout = strikeout; }
  DOMOrientation GetOrientation() const { return static_cast<DOMOrientation>(m_orientation); }
  void SetOrientation(DOMOrientation orientation) { m_orientation = orientation; }
  // A font weight: 400 normal, 700 bold.
  int GetBold() const { return m_bold; }
  void SetBold(int weight) { m_bold = weight; }
  bool GetItalic() const { return m_italic; }
  void SetItalic(bool italic) { m_italic = italic; }

 private:
  friend struct orvoreport::RecordTable<CText>;
  std::u16string m_textContent;
  std::u16string m_fontName = u"Helvetica";
  std::u16string m_textEncoding;
  float m_fontSize = 12;
  bool m_underline = false;
  bool m_overline = false;
  bool m_strikeout = false;
  int m_orientation = DOMOrientationLeft;  // a file may hold any number, kept as it is
  float m_lineSpacing = 12;
  int m_bold = 400;
  bool m_italic = false;
};

class ORVOREPORT_API CValueHolder : public CText {
 public:
  // The kind of value; the same numbers serve print conditions and formulas. A file may hold any
  // other number, which is kept as it is.
  enum ValueHolderType : int { Text = 1, Number = 2, YesNo = 4, Graphic = 8 };

  CValueHolder();
  ~CValueHolder() override;

  // `node` is the "ValueHolder" element; Save creates "ValueHolder" under `node`. Both answer true.
  bool Load(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool Save(orvoxmln::CXMLNode* node, CIDManager& ids) override;

  // The kind tests: a plain value holder answers false to all four, each special value holder
  // true to its own.
  virtual bool IsFormulaValueHolder() const { return false; }
  virtual bool IsSumValueHolder() const { return false; }
  virtual bool IsDynamicValueHolder() const { return false; }
  virtual bool IsCopyValueHolder() const { return false; }

  // The name under which the print data carries the value.
  const char16_t* GetInternalKey() const { return m_internalKey.c_str(); }
  void SetInternalKey(const char16_t* key) { m_internalKey = key ? key : u""; }
  // Placed around a value that is not empty; for a yes/no value they are the whole text.
  const char16_t* GetAlternativeTextBeforeVH() const { return m_textBefore.c_str(); }
  void SetAlternativeTextBeforeVH(const char16_t* text) { m_textBefore = text ? text : u""; }
  const char16_t* GetAlternativeTextAfterVH() const { return m_textAfter.c_str(); }
  void SetAlternativeTextAfterVH(const char16_t* text) { m_textAfter = text ? text : u""; }
  // 0 for no limit; a longer text is cut and marked "..", on the left when cut left is set, and
  // per line when multi-line is set.
  int GetCharacterLimit() const { return m_characterLimit; }
  void SetCharacterLimit(int limit) { m_characterLimit = limit; }
  bool GetMultiline() const { return m_multiline; }
  void SetMultiline(bool multiline) { m_multiline = multiline; }
  bool GetCutLeft() const { return m_cutLeft; }
  void SetCutLeft(bool cutLeft) { m_cutLeft = cutLeft; }
  // A number printed as an amount in words.
  bool GetNumberToText() const { return m_numberToText; }
  void SetNumberToText(bool numberToText) { m_numberToText = numberToText; }
  ValueHolderType GetValueHolderType() const { return static_cast<ValueHolderType>(m_type); }
  void SetValueHolderType(ValueHolderType type) { m_type = type; }
  // A graphic without a size of its own is drawn at the value holder's size; written for type 8
  // only, as is the aspect-ratio flag.
  bool GetAdjustGraphicToVHSize() const { return m_adjustGraphicToSize; }
  void SetAdjustGraphicToVHSize(bool adjust) { m_adjustGraphicToSize = adjust; }
  bool GetKeepAspectRatio() const { return m_keepAspectRatio; }
  void SetKeepAspectRatio(bool keep) { m_keepAspectRatio = keep; }
  // How a value of several lines may be split across pages; 0 for no rule.
  int GetPageBreakNrLinesMin() const { return m_pageBreakLinesMin; }
  void SetPageBreakNrLinesMin(int lines) { m_pageBreakLinesMin = lines; }
  int GetPageBreakNrLinesKeep() const { return m_pageBreakLinesKeep; }
  void SetPageBreakNrLinesKeep(int lines) { m_pageBreakLinesKeep = lines; }
  bool GetHasRTFContent() const { return m_hasRTFContent; }
  void SetHasRTFContent(bool hasRTFContent) { m_hasRTFContent = hasRTFContent; }

 private:
  friend struct orvoreport::RecordTable<CValueHolder>;
  std::u16string m_internalKey;
  std::u16string m_textBefore;
  std::u16string m_textAfter;
  int m_characterLimit = 0;
  bool m_multiline = true;
  bool m_cutLeft = false;
  bool m_numberToText = false;
  int m_type = Text;
  bool m_adjustGraphicToSize = false;
  bool m_keepAspectRatio = false;
  int m_pageBreakLinesMin = 0;
  int m_pageBreakLinesKeep = 0;
  bool m_hasRTFContent = false;
};
