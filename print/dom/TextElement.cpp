/*
 * Implements text runs and the two process-wide pools behind their font names and encodings.
 * Setting a name looks it up or adds it through Find and stores the index in the run; reading it
 * goes back through At. A stored index is therefore meaningful only until ClearPools.
 */
#include "print/dom/TextElement.h"

#include <deque>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace {

// Each distinct name once; a deque keeps the texts in place as it grows, so the pointers handed
// out and the index's views stay valid until the pools are cleared.
struct NamePool {
  std::deque<std::u16string> names;
  std::unordered_map<std::u16string_view, unsigned short> index;

  unsigned short Find(const char16_t* name) {
    // Null and the empty string share one entry.
    const std::u16string_view wanted = name ? name : u"";
    if (const auto found = index.find(wanted); found != index.end()) {
      return found->second;
    }
    // The last index given out is 65534, so kNoIndex can never name a real entry.
    if (names.size() >= IDOMText::kNoIndex) {
      return IDOMText::kNoIndex;
    }
    const auto added = static_cast<unsigned short>(names.size());
    // The key must view the text stored in the deque, which emplace_back returns; a view of the
    // caller's buffer could dangle.
    index.emplace(names.emplace_back(wanted), added);
    return added;
  }

  const char16_t* At(unsigned short position) const {
    // An unset index is never below the pool size, so it reads as empty text.
    return position < names.size() ? names[position].c_str() : u"";
  }

  void Clear() {
    // The index goes first because its keys view the texts in the deque.
    index.clear();
    names.clear();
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
  // Copying the index is enough, since all runs read from the same pool.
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
  // Checked here because the vector's operator[] does no range check.
  if (index < 0 || index >= GetPosOffsetsCount()) {
    throw std::out_of_range("IDOMText::GetPosOffsetAt");
  }
  return m_posOffsets[static_cast<std::size_t>(index)];
}

unsigned short IDOMText::FindFontName(const char16_t* name) { return FontNamePool().Find(name); }

unsigned short IDOMText::FindEncoding(const char16_t* name) { return EncodingPool().Find(name); }

// Pointers returned earlier by GetFontName and GetTextEncoding dangle after this. New names are
// numbered from 0 again, so an old run may then show a different name.
void IDOMText::ClearPools() {
  FontNamePool().Clear();
  EncodingPool().Clear();
}
