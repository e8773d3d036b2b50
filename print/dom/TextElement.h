// A text run: one line's piece of text in one font. Font names and encodings are kept once per
// process in two pools; a run stores only their indexes.
#pragma once

#include <string>
#include <vector>

#include "print/dom/DOMExport.h"
#include "print/dom/GraphicalElement.h"

// Extra horizontal displacement of one character of a run, in points.
struct ORVODOM_API CTextPosOffset {
  int m_index = 0;
  float m_offset = 0;
};

class ORVODOM_API IDOMText : public IDOMGraphicalElement {
 public:
  // Marks an unset font-name or encoding index; also what a full pool answers.
  static constexpr unsigned short kNoIndex = 0xFFFF;

  explicit IDOMText(const char16_t* text = nullptr);
  IDOMText(const IDOMText&) = delete;
  // The element part and every text field, the position offsets included.
  IDOMText& operator=(const IDOMText& source);
  ~IDOMText() override;

  void SetText(const char16_t* text);
  const char16_t* GetText() const { return m_text.c_str(); }
  int GetTextLength() const { return static_cast<int>(m_text.size()); }

  void SetFontName(const char16_t* name) { m_fontNameIndex = FindFontName(name); }
  // The pool entry; empty when the index is not set.
  const char16_t* GetFontName() const;
  void SetTextEncoding(const char16_t* name) { m_encodingIndex = FindEncoding(name); }
  const char16_t* GetTextEncoding() const;
  unsigned short GetFontNameIndex() const { return m_fontNameIndex; }
  unsigned short GetTextEncodingIndex() const { return m_encodingIndex; }

  void SetFontSize(float size) { m_fontSize = size; }
  float GetFontSize() const { return m_fontSize; }
  void SetBold(unsigned short weight) { m_weight = weight; }
  unsigned short GetBold() const { return m_weight; }
  void SetItalic(bool value) { m_italic = value; }
  bool GetItalic() const { return m_italic; }
  void SetUnderline(bool value) { m_underline = value; }
  bool GetUnderline() const { return m_underline; }
  void SetOverline(bool value) { m_overline = value; }
  bool GetOverline() const { return m_overline; }
  void SetStrikeout(bool value) { m_strikeout = value; }
  bool GetStrikeout() const { return m_strikeout; }
  // The run continues the line of the run before it.
  void SetPasteElement(bool value) { m_paste = value; }
  bool GetPasteElement() const { return m_paste; }
  void SetOrientation(DOMOrientation orientation) { m_orientation = orientation; }
  DOMOrientation GetOrientation() const { return m_orientation; }
  void SetXOffset(float value) { m_xOffset = value; }
  float GetXOffset() const { return m_xOffset; }
  void SetWordSpacing(float value) { m_wordSpacing = value; }
  float GetWordSpacing() const { return m_wordSpacing; }

  void AddPosOffset(int index, float offset) { m_posOffsets.push_back({index, offset}); }
  void AddPosOffset(CTextPosOffset offset) { m_posOffsets.push_back(offset); }
  int GetPosOffsetsCount() const { return static_cast<int>(m_posOffsets.size()); }
  // Throws std::out_of_range outside the list.
  CTextPosOffset GetPosOffsetAt(int index) const;
  void ClearPosOffsets() { m_posOffsets.clear(); }

  // The index of the name in its pool (exact comparison); a new name is appended. A null name
  // counts as empty; a pool that holds 65535 names answers kNoIndex for a new one.
  static unsigned short FindFontName(const char16_t* name);
  static unsigned short FindEncoding(const char16_t* name);
  // Empties both pools: the indexes of existing runs mean nothing afterwards.
  static void ClearPools();

 private:
  std::u16string m_text;
  DOMOrientation m_orientation = DOM_LEFT;
  float m_xOffset = 0;
  float m_wordSpacing = 0;
  unsigned short m_fontNameIndex = kNoIndex;
  float m_fontSize = 0;
  bool m_paste = false;
  bool m_underline = false;
  bool m_overline = false;
  bool m_strikeout = false;
  unsigned short m_encodingIndex = kNoIndex;
  unsigned short m_weight = 400;
  bool m_italic = false;
  std::vector<CTextPosOffset> m_posOffsets;
};
