// Small helpers on UTF-16 text shared by the platform layer and the installer library: letter
// case as the system compares names (ASCII and Latin-1 letters) and decimal numbers as text.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Upper case of the ASCII and Latin-1 letters; every other character stays as it is.
char16_t UpperChar(char16_t c);
std::u16string Upper(std::u16string_view text);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// The number in decimal digits, with a minus sign when negative.
std::u16string DecimalText(long long number);

}  // namespace platform
