// Code-page conversions that stand in for the Windows ANSI (1252) and OEM (850) code pages and
// for UTF-8. UTF-16 is char16_t text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class CodePage { Ansi, Oem, Utf8 };

// The Unicode value of one byte in a single-byte code page. Bytes that Windows-1252 leaves
// undefined map to the C1 control of the same value, so that no stored byte is lost.
char16_t ByteToUnicode(CodePage page, unsigned char byte);

// The byte of a Unicode character in a single-byte code page; false when it has none.
bool UnicodeToByte(CodePage page, char16_t ch, unsigned char& byte);

// Outcome of a conversion. `invalid` is set when the input held a sequence that has no
// translation (invalid UTF-8, an unpaired surrogate); each such sequence becomes U+FFFD
// (or "?" in a single-byte code page) and the rest of the text is kept.
struct ConvertStatus {
  bool invalid = false;
};

std::u16string ToUtf16(CodePage page, std::string_view bytes, ConvertStatus* status = nullptr);
std::string FromUtf16(CodePage page, std::u16string_view text, ConvertStatus* status = nullptr);

// In-place conversion of a NUL-terminated narrow text between the ANSI and the OEM code page.
// A character the target page lacks becomes "?".
void AnsiToOemInPlace(char* text);
void OemToAnsiInPlace(char* text);

// The Unicode value of one byte in a Windows code page of number `codePage`: 874, 1250, 1251,
// 1253 to 1258, 1252 (ANSI) and 850 (OEM). A byte the page leaves undefined, and any byte of an
// unknown page, gives U+FFFD.
char16_t SingleByteToUnicode(int codePage, unsigned char byte);

// Multi-byte text of a code page as UTF-16: the single-byte pages above, and 936 (GBK) through
// the C library's iconv. Undecodable sequences become U+FFFD.
std::u16string MultiByteToUtf16(int codePage, std::string_view bytes);

// UTF-8 helpers for file names and logs.
inline std::string ToUtf8(std::u16string_view text) { return FromUtf16(CodePage::Utf8, text); }
// The same bytes written from `out`, which has room for three bytes per unit of `text`; answers
// their end. A writer of many pieces keeps one buffer for them all.
char* EncodeUtf8(std::u16string_view text, char* out, ConvertStatus* status = nullptr);
inline std::u16string FromUtf8(std::string_view text) { return ToUtf16(CodePage::Utf8, text); }

}  // namespace platform
