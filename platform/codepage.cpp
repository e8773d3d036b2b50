#include "platform/codepage.h"

#include <array>

namespace platform {
namespace {

// Upper halves (0x80..0xFF) of the two single-byte code pages; the lower halves are ASCII.
// Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined: they keep their C1 value.
constexpr std::array<char16_t, 128> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

const std::array<char16_t, 128>& HighHalf(CodePage page) {
  return page == CodePage::Oem ? kCp850High : kCp1252High;
}

// The byte of each character below kLatinEnd in a single-byte page, 0 where the page has none.
constexpr char16_t kLatinEnd = 0x180;
using LatinTable = std::array<unsigned char, kLatinEnd>;

LatinTable MakeLatinBytes(const std::array<char16_t, 128>& high) {
  LatinTable table{};
  for (size_t i = 0; i < high.size(); ++i)
    if (high[i] >= 0x80 && high[i] < kLatinEnd && table[high[i]] == 0)
      table[high[i]] = static_cast<unsigned char>(0x80 + i);  // the first byte, as the scan finds it
  return table;
}

const LatinTable& LatinBytes(CodePage page) {
  static const LatinTable ansi = MakeLatinBytes(kCp1252High);
  static const LatinTable oem = MakeLatinBytes(kCp850High);
  return page == CodePage::Oem ? oem : ansi;
}

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The UTF-8 bytes of a code point from `at`; answers the end.
char* PutUtf8(char* at, char32_t cp) {
  if (cp < 0x80) {
    *at++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *at++ = static_cast<char>(0xC0 | (cp >> 6));
    *at++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *at++ = static_cast<char>(0xE0 | (cp >> 12));
    *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *at++ = static_cast<char>(0xF0 | (cp >> 18));
    *at++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return at;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Decodes UTF-8 as RFC 3629 allows it: no overlong forms, no surrogates, nothing above
// U+10FFFF. Each maximal invalid prefix becomes one U+FFFD.
std::u16string DecodeUtf8(std::string_view in, ConvertStatus* status) {
  std::u16string out;
  out.reserve(in.size());
  size_t i = 0;
  const size_t n = in.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    if (b0 < 0x80) {
      out += static_cast<char16_t>(b0);
      ++i;
      continue;
    }
    int extra = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      extra = 2;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      extra = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      out += kReplacement;
      if (status) status->invalid = true;
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n) { ok = false; break; }
      const auto b = static_cast<unsigned char>(in[j]);
      const unsigned char l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
      if (b < l || b > h) { ok = false; break; }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      out += kReplacement;
      if (status) status->invalid = true;
      i = j;  // resume at the byte that broke the sequence
      continue;
    }
    AppendUtf16(out, cp);
    i = j;
  }
  return out;
}

}  // namespace

char16_t ByteToUnicode(CodePage page, unsigned char byte) {
  if (byte < 0x80) return byte;
  return HighHalf(page)[byte - 0x80];
}

bool UnicodeToByte(CodePage page, char16_t ch, unsigned char& byte) {
  if (ch < 0x80) {
    byte = static_cast<unsigned char>(ch);
    return true;
  }
  // Latin-1 and Latin Extended-A (the umlauts, accents and the few letters both pages hold)
  // from a table made once per page; anything beyond from a scan of the 128 entries.
  if (ch < kLatinEnd) {
    const unsigned char found = LatinBytes(page)[ch];
    if (found == 0) return false;
    byte = found;
    return true;
  }
  const auto& high = HighHalf(page);
  for (size_t i = 0; i < high.size(); ++i) {
    if (high[i] == ch) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::u16string ToUtf16(CodePage page, std::string_view bytes, ConvertStatus* status) {
  if (page == CodePage::Utf8) return DecodeUtf8(bytes, status);
  std::u16string out(bytes.size(), u'\0');
  const auto& high = HighHalf(page);
  char16_t* to = out.data();
  for (char b : bytes) {
    const auto byte = static_cast<unsigned char>(b);
    *to++ = byte < 0x80 ? byte : high[byte - 0x80];
  }
  return out;
}

std::string FromUtf16(CodePage page, std::u16string_view text, ConvertStatus* status) {
  if (page != CodePage::Utf8) {
    // One byte per code point at most: ASCII as it is, the rest through the page.
    std::string out(text.size(), '\0');
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c < 0x80) {
        out[n++] = static_cast<char>(c);
        continue;
      }
      unsigned char byte = '?';
      if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        ++i;  // beyond the page: one '?' for the pair
      } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
        if (status) status->invalid = true;
        if (!UnicodeToByte(page, static_cast<char16_t>(kReplacement), byte)) byte = '?';
      } else if (!UnicodeToByte(page, c, byte)) {
        byte = '?';
      }
      out[n++] = static_cast<char>(byte);
    }
    out.resize(n);
    return out;
  }
  // One sized buffer: a unit takes three bytes at most (a pair's four stand for two units).
  std::string out(text.size() * 3, '\0');
  out.resize(static_cast<std::size_t>(EncodeUtf8(text, out.data(), status) - out.data()));
  return out;
}

char* EncodeUtf8(std::u16string_view text, char* at, ConvertStatus* status) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Most texts are ASCII but for a few letters: four such units pass at a time.
    while (i + 4 <= text.size() && (text[i] | text[i + 1] | text[i + 2] | text[i + 3]) < 0x80) {
      for (int k = 0; k < 4; ++k) *at++ = static_cast<char>(text[i + k]);
      i += 4;
    }
    if (i == text.size()) break;
    char32_t cp = text[i];
    if (cp < 0x80) {
      *at++ = static_cast<char>(cp);
      continue;
    }
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      if (status) status->invalid = true;
      cp = kReplacement;
    }
    at = PutUtf8(at, cp);
  }
  return at;
}

namespace {
void Recode(char* text, CodePage from, CodePage to) {
  if (!text) return;
  for (char* p = text; *p; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x80) continue;
    unsigned char out = '?';
    if (!UnicodeToByte(to, ByteToUnicode(from, b), out)) out = '?';
    *p = static_cast<char>(out);
  }
}
}  // namespace

void AnsiToOemInPlace(char* text) { Recode(text, CodePage::Ansi, CodePage::Oem); }
void OemToAnsiInPlace(char* text) { Recode(text, CodePage::Oem, CodePage::Ansi); }

}  // namespace platform
