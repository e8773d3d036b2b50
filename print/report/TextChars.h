// Small text helpers the report library's readers share: null texts as views, hexadecimal digits.
// Internal.
#pragma once

#include <string_view>

namespace orvoreport {

// A text that may be null as a view; null reads as the empty text.
inline std::u16string_view TextView(const char16_t* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

inline bool IsHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of a digit IsHexDigit accepts.
inline int HexValue(unsigned char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace orvoreport
