#include "print/dom/TextElement.h"

#include <deque>
#include <stdexcept>

namespace {

// Each distinct name once; a deque keeps the texts in place as it grows, so the pointers handed
// out stay valid until the pools are cleared.
struct NamePool {
  std::deque<std::u16string> names;

  unsigned short Find(const char16_t* name) {
    const std::u16string_view wanted = name ? name : u"";
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == wanted) {
        return static_cast<unsigned short>(i);
      }
    }
    if (names.size() >= IDOMText::kNoIndex) {
      return IDOMText::kNoIndex;
    }
    names.emplace_back(wanted);
    return static_cast<unsigned short>(names.size() - 1);
  }

  const char16_t* At(unsigned short index) const {
    return index < names.size() ? names[index].c_str() : u"";
  }
};

NamePool& FontNamePool() {
  static NamePool pool;
  return pool;
}

NamePool& EncodingPool() {
  static NamePool pool;
  return pool;
}

}  // namespace

IDOMText::IDOMText(const char16_t* text) : m_text(text ? text : u"") {}

IDOMText::~IDOMText() = default;

IDOMText& IDOMText::operator=(const IDOMText& source) {
  if (this == &source) {
    return *this;
  }
  IDOMGraphicalElement::operator=(source);
  m_text = source.m_text;
  m_orientation = source.m_orientation;
  m_xOffset = source.m_xOffset;
  m_wordSpacing = source.m_wordSpacing;
  m_fontNameIndex = source.m_fontNameIndex;
  m_fontSize = source.m_fontSize;
  m_paste = source.m_paste;
  m_underline = source.m_underline;
  m_overline = source.m_overline;
  m_strikeout = source.m_strikeout;
  m_encodingIndex = source.m_encodingIndex;
  m_weight = source.m_weight;
  m_italic = source.m_italic;
  m_posOffsets = source.m_posOffsets;
  return *this;
}

void IDOMText::SetText(const char16_t* text) { m_text = text ? text : u""; }

const char16_t* IDOMText::GetFontName() const { return FontNamePool().At(m_fontNameIndex); }

const char16_t* IDOMText::GetTextEncoding() const { return EncodingPool().At(m_encodingIndex); }

CTextPosOffset IDOMText::GetPosOffsetAt(int index) const {
  if (index < 0 || index >= GetPosOffsetsCount()) {
    throw std::out_of_range("IDOMText::GetPosOffsetAt");
  }
  return m_posOffsets[static_cast<std::size_t>(index)];
}

unsigned short IDOMText::FindFontName(const char16_t* name) { return FontNamePool().Find(name); }

unsigned short IDOMText::FindEncoding(const char16_t* name) { return EncodingPool().Find(name); }

void IDOMText::ClearPools() {
  FontNamePool().names.clear();
  EncodingPool().names.clear();
}
