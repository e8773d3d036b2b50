// The built-in encoding data of the font code as tables: the glyph name and Unicode value of every
// code of the two single-byte Windows encodings, the names of the predefined CJK character maps and
// the five character collections. Both the encoding list and the font metrics fill themselves from
// here, so the two cannot drift apart. Internal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvoreport::fonts {

inline constexpr const char16_t* kWinAnsi1252Name = u"winansi1252";
inline constexpr const char16_t* kWinAnsi1250Name = u"winansi1250";
inline constexpr const char16_t* kFontSpecificName = u"fontspecific";
inline constexpr const char16_t* kWinAnsiPDFName = u"WinAnsiEncoding";
inline constexpr const char16_t* kFontSpecificPDFName = u"FontSpecific";

// One code of a single-byte encoding; an empty name means no glyph.
struct CodeGlyph {
  char16_t unicode;
  const char16_t* name;
};

using GlyphTable = std::array<CodeGlyph, 256>;

namespace detail {

// Codes 32 to 126, which both encodings share with ASCII.
inline constexpr const char16_t* kAsciiNames[95] = {
    u"space", u"exclam", u"quotedbl", u"numbersign", u"dollar", u"percent", u"ampersand", u"quotesingle",
    u"parenleft", u"parenright", u"asterisk", u"plus", u"comma", u"hyphen", u"period", u"slash",
    u"zero", u"one", u"two", u"three", u"four", u"five", u"six", u"seven",
    u"eight", u"nine", u"colon", u"semicolon", u"less", u"equal", u"greater", u"question",
    u"at", u"A", u"B", u"C", u"D", u"E", u"F", u"G",
    u"H", u"I", u"J", u"K", u"L", u"M", u"N", u"O",
    u"P", u"Q", u"R", u"S", u"T", u"U", u"V", u"W",
    u"X", u"Y", u"Z", u"bracketleft", u"backslash", u"bracketright", u"asciicircum", u"underscore",
    u"grave", u"a", u"b", u"c", u"d", u"e", u"f", u"g",
    u"h", u"i", u"j", u"k", u"l", u"m", u"n", u"o",
    u"p", u"q", u"r", u"s", u"t", u"u", u"v", u"w",
    u"x", u"y", u"z", u"braceleft", u"bar", u"braceright", u"asciitilde"};

// Codes 127 to 255 of PDF's WinAnsiEncoding. The codes Windows-1252 leaves undefined print a
// bullet, and the no-break space, soft hyphen and micro sign are taken as their plain forms so
// that the standard fonts' glyphs "space", "hyphen" and "mu" serve them.
inline constexpr CodeGlyph kWinAnsiHigh[129] = {
    {0x2022, u"bullet"},                                                          // 127
    {0x20AC, u"Euro"}, {0x2022, u"bullet"}, {0x201A, u"quotesinglbase"}, {0x0192, u"florin"},
    {0x201E, u"quotedblbase"}, {0x2026, u"ellipsis"}, {0x2020, u"dagger"}, {0x2021, u"daggerdbl"},
    {0x02C6, u"circumflex"}, {0x2030, u"perthousand"}, {0x0160, u"Scaron"}, {0x2039, u"guilsinglleft"},
    {0x0152, u"OE"}, {0x2022, u"bullet"}, {0x017D, u"Zcaron"}, {0x2022, u"bullet"},  // 128-143
    {0x2022, u"bullet"}, {0x2018, u"quoteleft"}, {0x2019, u"quoteright"}, {0x201C, u"quotedblleft"},
    {0x201D, u"quotedblright"}, {0x2022, u"bullet"}, {0x2013, u"endash"}, {0x2014, u"emdash"},
    {0x02DC, u"tilde"}, {0x2122, u"trademark"}, {0x0161, u"scaron"}, {0x203A, u"guilsinglright"},
    {0x0153, u"oe"}, {0x2022, u"bullet"}, {0x017E, u"zcaron"}, {0x0178, u"Ydieresis"},  // 144-159
    {0x0020, u"space"}, {0x00A1, u"exclamdown"}, {0x00A2, u"cent"}, {0x00A3, u"sterling"},
    {0x00A4, u"currency"}, {0x00A5, u"yen"}, {0x00A6, u"brokenbar"}, {0x00A7, u"section"},
    {0x00A8, u"dieresis"}, {0x00A9, u"copyright"}, {0x00AA, u"ordfeminine"}, {0x00AB, u"guillemotleft"},
    {0x00AC, u"logicalnot"}, {0x002D, u"hyphen"}, {0x00AE, u"registered"}, {0x00AF, u"macron"},  // 160-175
    {0x00B0, u"degree"}, {0x00B1, u"plusminus"}, {0x00B2, u"twosuperior"}, {0x00B3, u"threesuperior"},
    {0x00B4, u"acute"}, {0x03BC, u"mu"}, {0x00B6, u"paragraph"}, {0x00B7, u"periodcentered"},
    {0x00B8, u"cedilla"}, {0x00B9, u"onesuperior"}, {0x00BA, u"ordmasculine"}, {0x00BB, u"guillemotright"},
    {0x00BC, u"onequarter"}, {0x00BD, u"onehalf"}, {0x00BE, u"threequarters"}, {0x00BF, u"questiondown"},  // 176-191
    {0x00C0, u"Agrave"}, {0x00C1, u"Aacute"}, {0x00C2, u"Acircumflex"}, {0x00C3, u"Atilde"},
    {0x00C4, u"Adieresis"}, {0x00C5, u"Aring"}, {0x00C6, u"AE"}, {0x00C7, u"Ccedilla"},
    {0x00C8, u"Egrave"}, {0x00C9, u"Eacute"}, {0x00CA, u"Ecircumflex"}, {0x00CB, u"Edieresis"},
    {0x00CC, u"Igrave"}, {0x00CD, u"Iacute"}, {0x00CE, u"Icircumflex"}, {0x00CF, u"Idieresis"},  // 192-207
    {0x00D0, u"Eth"}, {0x00D1, u"Ntilde"}, {0x00D2, u"Ograve"}, {0x00D3, u"Oacute"},
    {0x00D4, u"Ocircumflex"}, {0x00D5, u"Otilde"}, {0x00D6, u"Odieresis"}, {0x00D7, u"multiply"},
    {0x00D8, u"Oslash"}, {0x00D9, u"Ugrave"}, {0x00DA, u"Uacute"}, {0x00DB, u"Ucircumflex"},
    {0x00DC, u"Udieresis"}, {0x00DD, u"Yacute"}, {0x00DE, u"Thorn"}, {0x00DF, u"germandbls"},  // 208-223
    {0x00E0, u"agrave"}, {0x00E1, u"aacute"}, {0x00E2, u"acircumflex"}, {0x00E3, u"atilde"},
    {0x00E4, u"adieresis"}, {0x00E5, u"aring"}, {0x00E6, u"ae"}, {0x00E7, u"ccedilla"},
    {0x00E8, u"egrave"}, {0x00E9, u"eacute"}, {0x00EA, u"ecircumflex"}, {0x00EB, u"edieresis"},
    {0x00EC, u"igrave"}, {0x00ED, u"iacute"}, {0x00EE, u"icircumflex"}, {0x00EF, u"idieresis"},  // 224-239
    {0x00F0, u"eth"}, {0x00F1, u"ntilde"}, {0x00F2, u"ograve"}, {0x00F3, u"oacute"},
    {0x00F4, u"ocircumflex"}, {0x00F5, u"otilde"}, {0x00F6, u"odieresis"}, {0x00F7, u"divide"},
    {0x00F8, u"oslash"}, {0x00F9, u"ugrave"}, {0x00FA, u"uacute"}, {0x00FB, u"ucircumflex"},
    {0x00FC, u"udieresis"}, {0x00FD, u"yacute"}, {0x00FE, u"thorn"}, {0x00FF, u"ydieresis"},  // 240-255
};

// Codes 127 to 255 of Windows-1250; its undefined codes have no glyph. 208 and 240 are the
// Croatian D with stroke (Windows-1250's own character), not the Icelandic eth.
inline constexpr CodeGlyph kCP1250High[129] = {
    {0, u""},                                                                     // 127
    {0x20AC, u"Euro"}, {0, u""}, {0x201A, u"quotesinglbase"}, {0, u""},
    {0x201E, u"quotedblbase"}, {0x2026, u"ellipsis"}, {0x2020, u"dagger"}, {0x2021, u"daggerdbl"},
    {0, u""}, {0x2030, u"perthousand"}, {0x0160, u"Scaron"}, {0x2039, u"guilsinglleft"},
    {0x015A, u"Sacute"}, {0x0164, u"Tcaron"}, {0x017D, u"Zcaron"}, {0x0179, u"Zacute"},  // 128-143
    {0, u""}, {0x2018, u"quoteleft"}, {0x2019, u"quoteright"}, {0x201C, u"quotedblleft"},
    {0x201D, u"quotedblright"}, {0x2022, u"bullet"}, {0x2013, u"endash"}, {0x2014, u"emdash"},
    {0, u""}, {0x2122, u"trademark"}, {0x0161, u"scaron"}, {0x203A, u"guilsinglright"},
    {0x015B, u"sacute"}, {0x0165, u"tcaron"}, {0x017E, u"zcaron"}, {0x017A, u"zacute"},  // 144-159
    {0x0020, u"space"}, {0x02C7, u"caron"}, {0x02D8, u"breve"}, {0x0141, u"Lslash"},
    {0x00A4, u"currency"}, {0x0104, u"Aogonek"}, {0x00A6, u"brokenbar"}, {0x00A7, u"section"},
    {0x00A8, u"dieresis"}, {0x00A9, u"copyright"}, {0x015E, u"Scedilla"}, {0x00AB, u"guillemotleft"},
    {0x00AC, u"logicalnot"}, {0x002D, u"hyphen"}, {0x00AE, u"registered"}, {0x017B, u"Zdotaccent"},  // 160-175
    {0x00B0, u"degree"}, {0x00B1, u"plusminus"}, {0x02DB, u"ogonek"}, {0x0142, u"lslash"},
    {0x00B4, u"acute"}, {0x03BC, u"mu"}, {0x00B6, u"paragraph"}, {0x00B7, u"periodcentered"},
    {0x00B8, u"cedilla"}, {0x0105, u"aogonek"}, {0x015F, u"scedilla"}, {0x00BB, u"guillemotright"},
    {0x013D, u"Lcaron"}, {0x02DD, u"hungarumlaut"}, {0x013E, u"lcaron"}, {0x017C, u"zdotaccent"},  // 176-191
    {0x0154, u"Racute"}, {0x00C1, u"Aacute"}, {0x00C2, u"Acircumflex"}, {0x0102, u"Abreve"},
    {0x00C4, u"Adieresis"}, {0x0139, u"Lacute"}, {0x0106, u"Cacute"}, {0x00C7, u"Ccedilla"},
    {0x010C, u"Ccaron"}, {0x00C9, u"Eacute"}, {0x0118, u"Eogonek"}, {0x00CB, u"Edieresis"},
    {0x011A, u"Ecaron"}, {0x00CD, u"Iacute"}, {0x00CE, u"Icircumflex"}, {0x010E, u"Dcaron"},  // 192-207
    {0x0110, u"Dcroat"}, {0x0143, u"Nacute"}, {0x0147, u"Ncaron"}, {0x00D3, u"Oacute"},
    {0x00D4, u"Ocircumflex"}, {0x0150, u"Ohungarumlaut"}, {0x00D6, u"Odieresis"}, {0x00D7, u"multiply"},
    {0x0158, u"Rcaron"}, {0x016E, u"Uring"}, {0x00DA, u"Uacute"}, {0x0170, u"Uhungarumlaut"},
    {0x00DC, u"Udieresis"}, {0x00DD, u"Yacute"}, {0x0162, u"Tcommaaccent"}, {0x00DF, u"germandbls"},  // 208-223
    {0x0155, u"racute"}, {0x00E1, u"aacute"}, {0x00E2, u"acircumflex"}, {0x0103, u"abreve"},
    {0x00E4, u"adieresis"}, {0x013A, u"lacute"}, {0x0107, u"cacute"}, {0x00E7, u"ccedilla"},
    {0x010D, u"ccaron"}, {0x00E9, u"eacute"}, {0x0119, u"eogonek"}, {0x00EB, u"edieresis"},
    {0x011B, u"ecaron"}, {0x00ED, u"iacute"}, {0x00EE, u"icircumflex"}, {0x010F, u"dcaron"},  // 224-239
    {0x0111, u"dcroat"}, {0x0144, u"nacute"}, {0x0148, u"ncaron"}, {0x00F3, u"oacute"},
    {0x00F4, u"ocircumflex"}, {0x0151, u"ohungarumlaut"}, {0x00F6, u"odieresis"}, {0x00F7, u"divide"},
    {0x0159, u"rcaron"}, {0x016F, u"uring"}, {0x00FA, u"uacute"}, {0x0171, u"uhungarumlaut"},
    {0x00FC, u"udieresis"}, {0x00FD, u"yacute"}, {0x0163, u"tcommaaccent"}, {0x02D9, u"dotaccent"},  // 240-255
};

// Codes 0 to 31 carry nothing, 32 to 126 are ASCII, 127 to 255 come from `high`.
constexpr GlyphTable Compose(const CodeGlyph (&high)[129]) {
  GlyphTable table{};
  for (std::size_t code = 0; code < 32; ++code) table[code] = {0, u""};
  for (std::size_t code = 32; code < 127; ++code) table[code] = {static_cast<char16_t>(code), kAsciiNames[code - 32]};
  for (std::size_t code = 127; code < 256; ++code) table[code] = high[code - 127];
  return table;
}

}  // namespace detail

// "winansi1252" and "winansi1250".
inline constexpr GlyphTable kWinAnsi1252Glyphs = detail::Compose(detail::kWinAnsiHigh);
inline constexpr GlyphTable kWinAnsi1250Glyphs = detail::Compose(detail::kCP1250High);

namespace detail {
// A short initialiser list would leave null names behind the last row written.
constexpr bool EveryCodeNamed(const GlyphTable& table) {
  for (const CodeGlyph& glyph : table) {
    if (!glyph.name) return false;
  }
  return true;
}
static_assert(EveryCodeNamed(kWinAnsi1252Glyphs) && EveryCodeNamed(kWinAnsi1250Glyphs));
}  // namespace detail

// A character collection of CID fonts: its value (CFontMetrics::CharColl), ordering and
// supplement; the registry is always "Adobe".
struct CharCollection {
  int charColl;
  const char16_t* ordering;
  int supplement;
};

inline constexpr CharCollection kCharCollections[] = {
    {0, u"GB1", 0}, {1, u"CNS1", 1}, {2, u"Japan1", 2}, {3, u"Korea1", 1}, {4, u"Identity", 0},
};

// A predefined CMap of the CJK fonts with its character collection, in the order the encoding list
// holds them.
struct PredefinedCMap {
  const char16_t* name;
  int charColl;
};

inline constexpr PredefinedCMap kPredefinedCMaps[] = {
    {u"GB-EUC-H", 0}, {u"GB-EUC-V", 0}, {u"GBpc-EUC-H", 0}, {u"GBpc-EUC-V", 0},
    {u"GBK-EUC-H", 0}, {u"GBK-EUC-V", 0}, {u"GBKp-EUC-H", 0}, {u"GBKp-EUC-V", 0},
    {u"GBK2K-H", 0}, {u"GBK2K-V", 0}, {u"UniGB-UCS2-H", 0}, {u"UniGB-UCS2-V", 0},
    {u"B5pc-H", 1}, {u"B5pc-V", 1}, {u"HKscs-B5-H", 1}, {u"HKscs-B5-V", 1},
    {u"ETen-B5-H", 1}, {u"ETen-B5-V", 1}, {u"ETenms-B5-H", 1}, {u"ETenms-B5-V", 1},
    {u"CNS-EUC-H", 1}, {u"CNS-EUC-V", 1}, {u"UniCNS-UCS2-H", 1}, {u"UniCNS-UCS2-V", 1},
    {u"83pv-RKSJ-H", 2}, {u"90ms-RKSJ-H", 2}, {u"90ms-RKSJ-V", 2}, {u"90msp-RKSJ-H", 2},
    {u"90msp-RKSJ-V", 2}, {u"90pv-RKSJ-H", 2}, {u"Add-RKSJ-H", 2}, {u"Add-RKSJ-V", 2},
    {u"EUC-H", 2}, {u"EUC-V", 2}, {u"Ext-RKSJ-H", 2}, {u"Ext-RKSJ-V", 2},
    {u"H", 2}, {u"V", 2}, {u"UniJIS-UCS2-H", 2}, {u"UniJIS-UCS2-V", 2},
    {u"UniJIS-UCS2-HW-H", 2}, {u"UniJIS-UCS2-HW-V", 2},
    {u"KSC-EUC-H", 3}, {u"KSC-EUC-V", 3}, {u"KSCms-UHC-H", 3}, {u"KSCms-UHC-V", 3},
    {u"KSCms-UHC-HW-H", 3}, {u"KSCms-UHC-HW-V", 3}, {u"KSCpc-EUC-H", 3}, {u"UniKS-UCS2-H", 3},
    {u"UniKS-UCS2-V", 3},
    {u"Identity-H", 4}, {u"Identity-V", 4},
};

}  // namespace orvoreport::fonts
