// Helpers of the font tests: which framework message a piece of code raised, the Unicode value of
// one byte of a code page as glibc's iconv reads it.
#pragma once

#include <functional>
#include <optional>

namespace orvoreport::fonts::test {

// The number of the message key (from the key table), for comparing with Raised.
int NumberOf(const char16_t* key);

// The error number of the framework exception `action` raised, read with the shipped message
// file; 0 when it raised nothing.
int Raised(const std::function<void()>& action);

// The character `byte` stands for in `charset` ("CP1252"), or nothing when iconv has none.
std::optional<char16_t> IconvByte(const char* charset, unsigned char byte);

}  // namespace orvoreport::fonts::test
