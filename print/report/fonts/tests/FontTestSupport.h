// Helpers of the font tests: which framework message a piece of code raised, the Unicode value of
// one byte of a code page as glibc's iconv reads it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string_view>

namespace orvoreport::fonts::test {

// The number of the message key (from the key table), for comparing with Raised.
int NumberOf(const char16_t* key);

// The error number of the framework exception `action` raised, read with the shipped message
// file; 0 when it raised nothing.
int Raised(const std::function<void()>& action);

// The character `byte` stands for in `charset` ("CP1252"), or nothing when iconv has none.
std::optional<char16_t> IconvByte(const char* charset, unsigned char byte);

// The per-code Unicode and glyph-name accessors of an encoding or a font's metrics leave codes
// outside 0..255 alone and answer 0 and "" for them; a null name is stored as "".
template <class Tables>
void ExpectOnlySingleByteCodesKept(Tables& tables) {
  for (int code : {-1, 256, 100000}) {
    tables.SetUnicodeAt(code, 0x41);
    tables.SetCharNameAt(code, u"A");
    EXPECT_EQ(tables.GetUnicodeAt(code), 0) << code;
    EXPECT_EQ(std::u16string_view(tables.GetCharNameAt(code)), u"") << code;
  }
  tables.SetCharNameAt(65, nullptr);
  EXPECT_EQ(std::u16string_view(tables.GetCharNameAt(65)), u"");
}

}  // namespace orvoreport::fonts::test
