/*
 * Upper and EqualsNoCase share UpperChar, which maps one character to one, so lengths stay equal.
 */
#include "platform/text.h"

namespace platform {

char16_t UpperChar(char16_t c) {
  // Small letters lie 32 above their capitals: ä 0xE4 gives Ä 0xC4. 0xF7 is the division sign.
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
  return c;
}

std::u16string Upper(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper) c = UpperChar(c);
  return upper;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

std::u16string DecimalText(long long number) {
  const std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace platform
