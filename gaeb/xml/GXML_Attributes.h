// The attribute text of a tag split into its pairs: one reading shared by the document reader and
// the text converter's markup reader, so that both take a tag alike.
#pragma once

#include <string_view>

namespace gxml {

// One name="value" pair of a tag; the value is still encoded.
struct RawAttribute {
  std::u16string_view name;
  std::u16string_view value;
};

inline bool IsAttributeSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Blanks, tabs and line breaks separate; a value is quoted with either quote or runs to the next
// separator; a name without "=" has an empty value. The sink answers false to stop.
template <class Sink>
void SplitAttributes(std::u16string_view text, Sink sink) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && IsAttributeSpace(text[i])) ++i;
    if (i >= n) break;
    const std::size_t nameStart = i;
    while (i < n && !IsAttributeSpace(text[i]) && text[i] != u'=') ++i;
    const std::u16string_view name = text.substr(nameStart, i - nameStart);
    while (i < n && IsAttributeSpace(text[i])) ++i;
    std::u16string_view value;
    if (i < n && text[i] == u'=') {
      ++i;
      while (i < n && IsAttributeSpace(text[i])) ++i;
      if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
        const char16_t quote = text[i++];
        const std::size_t start = i;
        while (i < n && text[i] != quote) ++i;
        value = text.substr(start, i - start);
        if (i < n) ++i;
      } else {
        const std::size_t start = i;
        while (i < n && !IsAttributeSpace(text[i])) ++i;
        value = text.substr(start, i - start);
      }
    }
    if (name.empty()) {
      if (i == nameStart) ++i;  // a lone "=" or quote: step over it
      continue;
    }
    if (!sink(RawAttribute{name, value})) return;
  }
}

}  // namespace gxml
