#include "gaeb/model/GAEB_RtfParser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "gaeb/model/GAEB_Support.h"
#include "platform/codepage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum class Kind : unsigned char {
  Char,           // writes `ch`
  Destination,    // the group's text is not body text
  Property,       // formatting only
  BookmarkStart,  // "[" and the bookmark name
  BookmarkEnd,    // "]"
  Binary,         // the next N characters are data
  Star,           // "\*": an unknown control word behind it skips its group
  Hex,            // "\'xx"
  UnicodeSkip,    // "\ucN"
  Unicode,        // "\uN"; without a parameter formatting only
};

struct Keyword {
  std::string_view word;
  Kind kind;
  char16_t ch;
};

// The control words the reader knows. Every other one is ignored, or skips its group behind "\*".
constexpr Keyword kKeywords[] = {
    {"b", Kind::Property, 0}, {"u", Kind::Unicode, 0}, {"i", Kind::Property, 0},
    {"li", Kind::Property, 0}, {"ri", Kind::Property, 0}, {"fi", Kind::Property, 0},
    {"cols", Kind::Property, 0}, {"sbknone", Kind::Property, 0}, {"sbkcol", Kind::Property, 0},
    {"sbkeven", Kind::Property, 0}, {"sbkodd", Kind::Property, 0}, {"sbkpage", Kind::Property, 0},
    {"pgnx", Kind::Property, 0}, {"pgny", Kind::Property, 0}, {"pgndec", Kind::Property, 0},
    {"pgnucrm", Kind::Property, 0}, {"pgnlcrm", Kind::Property, 0},
    {"pgnucltr", Kind::Property, 0}, {"pgnlcltr", Kind::Property, 0}, {"qc", Kind::Property, 0},
    {"ql", Kind::Property, 0}, {"qr", Kind::Property, 0}, {"qj", Kind::Property, 0},
    {"paperw", Kind::Property, 0}, {"paperh", Kind::Property, 0}, {"margl", Kind::Property, 0},
    {"margr", Kind::Property, 0}, {"margt", Kind::Property, 0}, {"margb", Kind::Property, 0},
    {"pgnstart", Kind::Property, 0}, {"facingp", Kind::Property, 0},
    {"landscape", Kind::Property, 0},
    {"bkmkstart", Kind::BookmarkStart, 0}, {"bkmkend", Kind::BookmarkEnd, 0},
    {"par", Kind::Char, u'\n'}, {"line", Kind::Char, u'\n'}, {"\n", Kind::Char, u'\n'},
    {"\r", Kind::Char, u'\n'}, {"tab", Kind::Char, u'\t'}, {"ldblquote", Kind::Char, u'"'},
    {"rdblquote", Kind::Char, u'"'},
    {"bin", Kind::Binary, 0}, {"*", Kind::Star, 0}, {"'", Kind::Hex, 0},
    {"author", Kind::Destination, 0}, {"buptim", Kind::Destination, 0},
    {"colortbl", Kind::Destination, 0}, {"comment", Kind::Destination, 0},
    {"creatim", Kind::Destination, 0}, {"doccomm", Kind::Destination, 0},
    {"fonttbl", Kind::Destination, 0}, {"footer", Kind::Destination, 0},
    {"footerf", Kind::Destination, 0}, {"footerl", Kind::Destination, 0},
    {"footerr", Kind::Destination, 0}, {"footnote", Kind::Destination, 0},
    {"ftncn", Kind::Destination, 0}, {"ftnsep", Kind::Destination, 0},
    {"ftnsepc", Kind::Destination, 0}, {"header", Kind::Destination, 0},
    {"headerf", Kind::Destination, 0}, {"headerl", Kind::Destination, 0},
    {"headerr", Kind::Destination, 0}, {"info", Kind::Destination, 0},
    {"keywords", Kind::Destination, 0}, {"operator", Kind::Destination, 0},
    {"pict", Kind::Destination, 0}, {"printim", Kind::Destination, 0},
    {"revtim", Kind::Destination, 0},
    {"rxe", Kind::Destination, 0}, {"stylesheet", Kind::Destination, 0},
    {"subject", Kind::Destination, 0}, {"tc", Kind::Destination, 0},
    {"title", Kind::Destination, 0}, {"txe", Kind::Destination, 0},
    {"xe", Kind::Destination, 0},
    // A field's instruction ("HYPERLINK ...", "PAGE") is never body text; its result is.
    {"fldinst", Kind::Destination, 0},
    {"{", Kind::Char, u'{'}, {"}", Kind::Char, u'}'}, {"\\", Kind::Char, u'\\'},
    // Standard symbols whose text matters in a plain text, and the Unicode skip count.
    {"~", Kind::Char, u'\u00A0'}, {"_", Kind::Char, u'-'}, {"lquote", Kind::Char, u'\''},
    {"rquote", Kind::Char, u'\''}, {"endash", Kind::Char, u'-'}, {"emdash", Kind::Char, u'-'},
    {"cell", Kind::Char, u'\t'}, {"row", Kind::Char, u'\n'}, {"page", Kind::Char, u'\n'},
    {"uc", Kind::UnicodeSkip, 0},
};

// A long text holds many control words: they are found by a perfect hash of the word (each
// word of the table has a slot of its own), one comparison per word. The hash runs along
// while the letters are read.
constexpr std::uint32_t RtfWordHashStep(std::uint32_t hash, char16_t ch) { return hash * 33 + ch; }
constexpr unsigned kRtfSlotBits = 9;
constexpr std::uint32_t kRtfSlotMultiplier = 0xF5866403u;
constexpr std::size_t RtfSlotOf(std::uint32_t hash) {
  return static_cast<std::uint32_t>(hash * kRtfSlotMultiplier) >> (32 - kRtfSlotBits);
}
constexpr std::uint32_t RtfWordHash(std::string_view word) {
  std::uint32_t hash = 0;
  for (char c : word) hash = RtfWordHashStep(hash, static_cast<unsigned char>(c));
  return hash;
}

struct RtfKeywordSlots {
  std::array<unsigned char, std::size_t{1} << kRtfSlotBits> index{};  // into kKeywords + 1; 0: none
  bool perfect = true;
  std::size_t longest = 0;
};
constexpr RtfKeywordSlots MakeRtfSlots() {
  RtfKeywordSlots slots;
  for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
    unsigned char& slot = slots.index[RtfSlotOf(RtfWordHash(kKeywords[i].word))];
    if (slot != 0) slots.perfect = false;
    slot = static_cast<unsigned char>(i + 1);
    slots.longest = std::max(slots.longest, kKeywords[i].word.size());
  }
  return slots;
}
constexpr RtfKeywordSlots kRtfSlots = MakeRtfSlots();
static_assert(kRtfSlots.perfect, "two words of the RTF table share a slot: choose another multiplier");
static_assert(std::size(kKeywords) < 255);

const Keyword* FindRtfKeyword(std::u16string_view word, std::uint32_t hash) {
  if (word.empty() || word.size() > kRtfSlots.longest) return nullptr;
  const unsigned char slot = kRtfSlots.index[RtfSlotOf(hash)];
  if (slot == 0) return nullptr;
  const Keyword& keyword = kKeywords[slot - 1];
  if (keyword.word.size() != word.size()) return nullptr;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (word[i] != static_cast<unsigned char>(keyword.word[i])) return nullptr;
  return &keyword;
}

constexpr bool IsAsciiLetter(char16_t ch) {
  return static_cast<unsigned>((ch | 0x20) - u'a') < 26u;
}

// The quick reading of bytes finds a control word of letters by its bytes themselves: the
// letter words of the table as keys of their first eight bytes and of the eight behind
// (little-endian, zero-filled), in slots of a perfect hash of the first key.
constexpr std::uint64_t RtfWordKey(std::string_view word, std::size_t from) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8 && from + i < word.size(); ++i)
    key |= std::uint64_t{static_cast<unsigned char>(word[from + i])} << (8 * i);
  return key;
}
constexpr unsigned kRtfKeySlotBits = 9;
constexpr std::uint64_t kRtfKeyMultiplier = 0xE4B06CE60741C7A9u;
constexpr std::size_t RtfKeySlotOf(std::uint64_t first) {
  return static_cast<std::size_t>((first * kRtfKeyMultiplier) >> (64 - kRtfKeySlotBits));
}

struct RtfWordKeys {
  // Into kKeywords + 1; 0: none.
  std::array<unsigned char, std::size_t{1} << kRtfKeySlotBits> index{};
  std::array<std::uint64_t, std::size(kKeywords)> first{};
  std::array<std::uint64_t, std::size(kKeywords)> second{};
  bool perfect = true;
  std::size_t longest = 0;  // of the words of letters
};
constexpr RtfWordKeys MakeRtfWordKeys() {
  RtfWordKeys keys;
  for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
    const std::string_view word = kKeywords[i].word;
    if (!std::all_of(word.begin(), word.end(),
                     [](char c) { return IsAsciiLetter(static_cast<unsigned char>(c)); }))
      continue;
    keys.first[i] = RtfWordKey(word, 0);
    keys.second[i] = RtfWordKey(word, 8);
    unsigned char& slot = keys.index[RtfKeySlotOf(keys.first[i])];
    if (slot != 0) keys.perfect = false;
    slot = static_cast<unsigned char>(i + 1);
    keys.longest = std::max(keys.longest, word.size());
  }
  return keys;
}
constexpr RtfWordKeys kRtfWordKeys = MakeRtfWordKeys();
static_assert(kRtfWordKeys.perfect,
              "two words of the RTF table share a key slot: choose another multiplier");
static_assert(kRtfWordKeys.longest <= 16);

// The word of letters with these keys; null where the table has none.
const Keyword* FindRtfWordByKeys(std::uint64_t first, std::uint64_t second) {
  const unsigned char slot = kRtfWordKeys.index[RtfKeySlotOf(first)];
  if (slot == 0 || kRtfWordKeys.first[slot - 1] != first || kRtfWordKeys.second[slot - 1] != second)
    return nullptr;
  return &kKeywords[slot - 1];
}

constexpr int HexDigitValue(char16_t ch) {
  if (ch >= u'0' && ch <= u'9') return ch - u'0';
  if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
  if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
  return -1;
}

// The characters that end a run of plain text.
constexpr bool EndsRtfRun(char16_t c) {
  return c == u'\\' || c == u'{' || c == u'}' || c == u'\r' || c == u'\n' || c == 0;
}

// The input as the reader sees it: wide units, or bytes read through their code page's table.
struct RtfWideSource {
  const char16_t* data;
  std::size_t size;
  char16_t operator[](std::size_t i) const { return data[i]; }
  // The end of the letters of a control word from `from` on; `hash` goes on over them.
  std::size_t LettersEnd(std::size_t from, std::uint32_t& hash) const {
    while (from < size && IsAsciiLetter(data[from])) hash = RtfWordHashStep(hash, data[from++]);
    return from;
  }
  // The end of the run of plain text that begins at `from`.
  std::size_t RunEnd(std::size_t from) const {
    while (from < size && !EndsRtfRun(data[from])) ++from;
    return from;
  }
  // The run of plain text that begins at `pos` (its first character is known to be plain);
  // `pos` moves behind it.
  std::u16string_view TakeRun(std::size_t& pos, std::u16string&) const {
    const std::size_t start = pos;
    pos = RunEnd(pos + 1);
    return {data + start, pos - start};
  }
  std::u16string_view Slice(std::size_t start, std::size_t length, std::u16string&) const {
    return {data + start, length};
  }
};

struct RtfByteTable {
  std::array<char16_t, 256> chars{};
  std::array<bool, 256> endsRun{};  // EndsRtfRun of the character
  bool asciiSame = false;  // the bytes 0x20 to 0x7F stand for the same characters
  bool lettersAscii = false;  // asciiSame, and only those bytes stand for ASCII letters
};

// Text of a long text is mostly ASCII: sixteen bytes at a time are widened as they are, up to
// the first byte that ends the run or lies outside 0x20 to 0x7F (where the code page may
// differ). Answers the number of bytes taken from `in`; `out` has room for `size` characters.
std::size_t WidenAsciiBlocks(const unsigned char* in, std::size_t size, char16_t* out) {
  std::size_t done = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (done + 16 <= size) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
    // Signed: bytes from 0x80 count as below 0x20.
    __m128i stop = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
    stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8('{')));
    stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8('}')));
    // All sixteen are written; those from the stop on are written again or left unused.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done + 8), _mm_unpackhi_epi8(v, zero));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask != 0) return done + static_cast<std::size_t>(__builtin_ctz(mask));
    done += 16;
  }
#else
  (void)in;
  (void)size;
  (void)out;
#endif
  return done;
}

struct RtfByteSource {
  const unsigned char* data;
  std::size_t size;
  const RtfByteTable* table;
  char16_t operator[](std::size_t i) const { return table->chars[data[i]]; }
  std::size_t LettersEnd(std::size_t from, std::uint32_t& hash) const {
    std::size_t end = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time while their code page has ASCII letters only where ASCII has.
    if (table->lettersAscii) {
      while (size - end >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end));
        // A letter, folded to lower case, is 'a' to 'z': 0 to 25 behind 'a'.
        const __m128i folded = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(folded, _mm_set1_epi8(25)), folded);
        const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(letter)) & 0xFFFFu;
        if (others != 0) {
          end += static_cast<std::size_t>(__builtin_ctz(others));
          for (std::size_t i = from; i < end; ++i) hash = RtfWordHashStep(hash, data[i]);
          return end;
        }
        end += 16;
      }
      for (std::size_t i = from; i < end; ++i) hash = RtfWordHashStep(hash, data[i]);
    }
#endif
    while (end < size && IsAsciiLetter(table->chars[data[end]]))
      hash = RtfWordHashStep(hash, table->chars[data[end++]]);
    return end;
  }
  std::size_t RunEnd(std::size_t from) const {
    while (from < size && !table->endsRun[data[from]]) ++from;
    return from;
  }
  // Scans and widens in one pass.
  std::u16string_view TakeRun(std::size_t& pos, std::u16string& wide) const {
    if (wide.size() < size - pos) wide.resize(size - pos);
    char16_t* out = wide.data();
    const unsigned char* in = data + pos;
    const unsigned char* const end = data + size;
    *out++ = table->chars[*in++];
    while (in != end) {
      if (table->asciiSame && end - in >= 16) {
        const std::size_t plain = WidenAsciiBlocks(in, static_cast<std::size_t>(end - in), out);
        in += plain;
        out += plain;
        if (in == end) break;
      }
      if (table->endsRun[*in]) break;
      *out++ = table->chars[*in++];  // outside ASCII, or in the last sixteen bytes
    }
    const std::size_t length = static_cast<std::size_t>(in - (data + pos));
    pos += length;
    return {wide.data(), length};
  }
  // The buffer only grows: a run is written over what the last one left.
  std::u16string_view Slice(std::size_t start, std::size_t length, std::u16string& wide) const {
    if (wide.size() < std::max<std::size_t>(length, 16))
      wide.resize(std::max({length, 2 * wide.size(), std::size_t{16}}));
    char16_t* const out = wide.data();
#if defined(__SSE2__)
    // A control word (letters only) of up to sixteen: its bytes widened at once.
    if (length > 1 && length <= 16 && table->lettersAscii && size - start >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                       _mm_unpackhi_epi8(v, _mm_setzero_si128()));
      return {out, length};
    }
#endif
    const unsigned char* const in = data + start;
    const char16_t* const chars = table->chars.data();
    for (std::size_t i = 0; i < length; ++i) out[i] = chars[in[i]];
    return {out, length};
  }
};

RtfByteTable MakeRtfByteTable(platform::CodePage page) {
  RtfByteTable table;
  for (unsigned b = 0; b < 256; ++b) {
    table.chars[b] = platform::ByteToUnicode(page, static_cast<unsigned char>(b));
    table.endsRun[b] = EndsRtfRun(table.chars[b]);
  }
  table.asciiSame = true;
  for (unsigned b = 0x20; b < 0x80; ++b) table.asciiSame = table.asciiSame && table.chars[b] == b;
  table.lettersAscii = table.asciiSame;
  for (unsigned b = 0; b < 256; ++b)
    if (IsAsciiLetter(table.chars[b]) && (b < 0x20 || b >= 0x80)) table.lettersAscii = false;
  return table;
}
const RtfByteTable& RtfByteTableOf(platform::CodePage page) {
  static const RtfByteTable kAnsi = MakeRtfByteTable(platform::CodePage::Ansi);
  static const RtfByteTable kOem = MakeRtfByteTable(platform::CodePage::Oem);
  return page == platform::CodePage::Oem ? kOem : kAnsi;
}

}  // namespace

int GAEB_RtfParser::Parse(const GAEB_String& input, GAEB_String& output, bool crBeforeLf) {
  m_crBeforeLf = crBeforeLf;
  int result = GAEB_RTF_OK;
  // The text is read in the form it has, not converted in place: neither call below changes a
  // string that holds that form already.
  auto& text = const_cast<GAEB_String&>(input);
  if (input.IsNarrow()) {
    const auto page = input.IsOem() ? platform::CodePage::Oem : platform::CodePage::Ansi;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetNarrow());
    result = Run(RtfByteSource{bytes, input.GetLength(), &RtfByteTableOf(page)});
  } else if (input.IsWide()) {
    result = Run(RtfWideSource{text.GetWide(), input.GetLength()});
  } else {
    result = Run(RtfWideSource{u"", 0});
  }
  if (result == GAEB_RTF_OK) output.SetWide(m_text.c_str());
  return result;
}

int GAEB_RtfParser::Parse(std::u16string_view input, GAEB_String& output, bool crBeforeLf) {
  m_crBeforeLf = crBeforeLf;
  const int result = Run(RtfWideSource{input.data(), input.size()});
  if (result == GAEB_RTF_OK) output.SetWide(m_text.c_str());
  return result;
}

int GAEB_RtfParser::ParseAnsi(std::string_view bytes, bool crBeforeLf) {
  m_crBeforeLf = crBeforeLf;
  return Run(RtfByteSource{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                        &RtfByteTableOf(platform::CodePage::Ansi)});
}

void GAEB_RtfParser::Reset() {
  m_pos = 0;
  m_state = GroupState();
  m_stack.clear();
  m_binaryCount = 0;
  m_hexDigits = 0;
  m_hexValue = 0;
  m_fallbackToSkip = 0;
  m_skipNext = false;
  m_bookmarkOpen = 0;
  m_bookmarkChars = 0;
  m_text.clear();
  m_bidderMark = false;
}

void GAEB_RtfParser::SaveCheckpoint(std::u16string_view run, Checkpoint& checkpoint) const {
  checkpoint.pos = m_pos - run.size();  // the run has been taken already
  checkpoint.state = m_state;
  checkpoint.stack = m_stack;
  checkpoint.binaryCount = m_binaryCount;
  checkpoint.hexDigits = m_hexDigits;
  checkpoint.hexValue = m_hexValue;
  checkpoint.fallbackToSkip = m_fallbackToSkip;
  checkpoint.skipNext = m_skipNext;
  checkpoint.semicolonFallback = m_semicolonFallback;
  checkpoint.bookmarkOpen = m_bookmarkOpen;
  checkpoint.bookmarkChars = m_bookmarkChars;
  checkpoint.text = m_text;
  checkpoint.crBeforeLf = m_crBeforeLf;
  checkpoint.bidderMark = m_bidderMark;
  checkpoint.wordHash = m_wordHash;
}

int GAEB_RtfParser::ParseAnsiFrom(std::string_view bytes, const Checkpoint& checkpoint) {
  return Run(RtfByteSource{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                           &RtfByteTableOf(platform::CodePage::Ansi)},
             &checkpoint);
}

template <class Source>
int GAEB_RtfParser::Run(const Source& source, const Checkpoint* from) {
  Reset();
  if (from) {
    m_pos = from->pos;
    m_state = from->state;
    m_stack = from->stack;
    m_binaryCount = from->binaryCount;
    m_hexDigits = from->hexDigits;
    m_hexValue = from->hexValue;
    m_fallbackToSkip = from->fallbackToSkip;
    m_skipNext = from->skipNext;
    m_semicolonFallback = from->semicolonFallback;
    m_bookmarkOpen = from->bookmarkOpen;
    m_bookmarkChars = from->bookmarkChars;
    m_text = from->text;
    m_crBeforeLf = from->crBeforeLf;
    m_bidderMark = from->bidderMark;
    m_wordHash = from->wordHash;
  }
  // A copy the compiler knows no write of the reader changes.
  const Source input = source;
  const std::size_t size = input.size;
  // The table of "\'xx", looked up at the first one rather than at each (a guarded static).
  const RtfByteTable* ansi = nullptr;
  const auto fromByte = [&ansi](unsigned value) {
    if (!ansi) ansi = &RtfByteTableOf(platform::CodePage::Ansi);
    return ansi->chars[value & 0xFF];
  };
  while (m_pos < size) {
    const char16_t ch = input[m_pos];
    if (m_state.inputState == InputState::Binary) {
      ++m_pos;
      EmitChar(ch);
      continue;
    }
    if (ch == u'\r' || ch == u'\n') {
      ++m_pos;
      continue;
    }
    int result = GAEB_RTF_OK;
    if (m_state.inputState == InputState::Hex) {
      const int digit = HexDigitValue(ch);
      if (digit < 0) return GAEB_RTF_BAD_HEX;
      ++m_pos;
      m_hexValue = m_hexValue * 16 + static_cast<unsigned>(digit);
      if (++m_hexDigits == 2) {
        m_state.inputState = InputState::Normal;
        // A "\'xx" right behind "\uN" is one fallback character.
        if (m_fallbackToSkip > 0) {
          --m_fallbackToSkip;
        } else {
          EmitChar(fromByte(m_hexValue));
        }
      }
      continue;
    }
    switch (ch) {
      case u'\\':
        ++m_pos;
        result = ReadControlWord(input);
        // "\'xx": both digits at once when they stand right behind it, as the loop takes them.
        if (result == GAEB_RTF_OK && m_state.inputState == InputState::Hex && m_pos + 2 <= size) {
          const int high = HexDigitValue(input[m_pos]);
          const int low = HexDigitValue(input[m_pos + 1]);
          if (high >= 0 && low >= 0) {
            m_pos += 2;
            m_hexValue = (m_hexValue * 16 + static_cast<unsigned>(high)) * 16 +
                         static_cast<unsigned>(low);
            m_hexDigits = 2;
            m_state.inputState = InputState::Normal;
            if (m_fallbackToSkip > 0) {
              --m_fallbackToSkip;
            } else {
              EmitChar(fromByte(m_hexValue));
            }
          }
        }
        break;
      case u'{':
        result = OpenGroup();
        if (result == GAEB_RTF_OK) ++m_pos;
        break;
      case u'}':
        result = CloseGroup();
        if (result == GAEB_RTF_OK) ++m_pos;
        break;
      default:
        if (m_fallbackToSkip > 0) {
          ++m_pos;
          --m_fallbackToSkip;
        } else if (ch == 0) {
          ++m_pos;  // a NUL would end the text early
        } else if (m_state.destination == Destination::Normal ||
                   m_state.destination == Destination::Skip) {
          // Body text runs up to the next character with a meaning of its own; text of a
          // skipped group is passed over the same way.
          if (m_state.destination == Destination::Normal)
            OnTextRun(input.TakeRun(m_pos, m_wide));
          else
            m_pos = input.RunEnd(m_pos + 1);
        } else {
          ++m_pos;
          EmitChar(ch);
        }
        break;
    }
    if (result != GAEB_RTF_OK) return result;
  }
  if (!m_stack.empty()) return GAEB_RTF_UNCLOSED_GROUP;
  return GAEB_RTF_OK;
}

void GAEB_RtfParser::OnTextRun(std::u16string_view run) {
  // This reader itself takes a run whole: it has no line end that OnText would write apart.
  // A derived reader that takes characters one by one gets them so.
  if (typeid(*this) == typeid(GAEB_RtfParser)) {
    m_text.append(run);
    return;
  }
  for (char16_t ch : run) OnText(ch);
}

int GAEB_RtfParser::OpenGroup() {
  if (m_stack.size() >= static_cast<std::size_t>(kMaxDepth)) return GAEB_RTF_TOO_DEEP;
  m_stack.push_back(m_state);
  OnGroupOpen();
  m_fallbackToSkip = 0;  // a group ends the fallback of "\uN"
  m_state.inputState = InputState::Normal;
  // A group inside a bookmark name is no part of it: a name is rewritten once, at its own end.
  if (m_state.destination == Destination::BookmarkName ||
      m_state.destination == Destination::BookmarkEnd) {
    m_state.destination = Destination::Skip;
  }
  return GAEB_RTF_OK;
}

int GAEB_RtfParser::CloseGroup() {
  if (m_stack.empty()) return GAEB_RTF_UNBALANCED_CLOSE;
  if (m_state.destination == Destination::BookmarkName) RewriteBookmarkName();
  // A bookmark end without a name still closes its mark.
  if (m_state.destination == Destination::BookmarkEnd) AppendChar(u']');
  OnGroupClose();
  m_fallbackToSkip = 0;
  m_state = m_stack.back();
  m_stack.pop_back();
  return GAEB_RTF_OK;
}

template <class Source>
int GAEB_RtfParser::ReadControlWord(const Source& input) {
  const std::size_t size = input.size;
  // The position is kept here while the word is read: the input's bytes may alias the member.
  std::size_t pos = m_pos;
  if (pos >= size) return GAEB_RTF_END_AFTER_BACKSLASH;
  const std::size_t start = pos;
  const char16_t first = input[pos];
  if (!IsAsciiLetter(first)) {
    // A control symbol: one character, no parameter, no delimiter.
    m_pos = pos + 1;
    const std::u16string_view symbol = input.Slice(start, 1, m_wide);
    m_wordHash = first;
    return DispatchControlWord(symbol, FindRtfKeyword(symbol, first), false, 0, 0);
  }
  std::uint32_t hash = first;
  pos = input.LettersEnd(pos + 1, hash);
  const std::size_t wordEnd = pos;

  bool negative = false;
  if (pos < size && input[pos] == u'-') {
    negative = true;
    ++pos;
  }
  bool hasParam = false;
  long long value = 0;
  // Any number of digits is consumed; the value saturates instead of overflowing.
  constexpr long long kCap = static_cast<long long>(INT_MAX) + 1;
  while (pos < size) {
    const char16_t ch = input[pos];
    if (!GAEB_IsAsciiDigit(ch)) break;
    hasParam = true;
    value = std::min(kCap, value * 10 + (ch - u'0'));
    ++pos;
  }
  bool semicolon = false;
  if (hasParam && pos < size && input[pos] == u';') {
    ++pos;
    semicolon = true;
  }
  if (negative && !hasParam) --pos;  // a lone "-" is text, not a sign
  const int param = negative ? static_cast<int>(-value)
                             : static_cast<int>(std::min<long long>(value, INT_MAX));
  const unsigned lastParam = static_cast<unsigned>(std::min<long long>(value, UINT_MAX));
  const std::u16string_view word = input.Slice(start, wordEnd - start, m_wide);
  const Keyword* keyword = FindRtfKeyword(word, hash);
  m_wordHash = hash;
  // "\u8364;" (as the plain-text conversion writes it) has ";" as its fallback character: the
  // character behind it is text again, a blank included.
  m_semicolonFallback = semicolon && hasParam && keyword && keyword->kind == Kind::Unicode;
  if (!m_semicolonFallback && pos < size && input[pos] == u' ') ++pos;
  m_pos = pos;
  return DispatchControlWord(word, keyword, hasParam, param, lastParam);
}

int GAEB_RtfParser::DispatchControlWord(std::u16string_view word, const void* found,
                                        bool hasParam, int param, unsigned lastParam) {
  const auto* keyword = static_cast<const Keyword*>(found);
  const Kind kind = keyword ? keyword->kind : Kind::Property;
  // Fallback characters of "\uN" may be control words; each counts as one. A "\'xx" counts
  // once, when its byte is read.
  if (m_fallbackToSkip > 0 && !(keyword && kind == Kind::Hex)) {
    --m_fallbackToSkip;
    m_skipNext = false;
    return GAEB_RTF_OK;
  }
  if (keyword && kind == Kind::Unicode && hasParam) {
    m_skipNext = false;
    const int code = param < 0 ? param + 65536 : param;
    // Only body text and bookmark names show characters; tables and "\*" groups do not.
    if (code > 0 && code <= 0xFFFF &&
        (m_state.destination == Destination::Normal ||
         m_state.destination == Destination::BookmarkName ||
         m_state.destination == Destination::BookmarkEnd)) {
      EmitChar(static_cast<char16_t>(code));
    }
    m_fallbackToSkip = m_state.unicodeSkip;
    if (m_semicolonFallback && m_fallbackToSkip > 0) --m_fallbackToSkip;
    return GAEB_RTF_OK;
  }
  if (m_state.destination == Destination::Normal && OnControlWord(word, hasParam, param)) {
    m_skipNext = false;
    return GAEB_RTF_OK;
  }
  if (!keyword) {
    if (m_skipNext) m_state.destination = Destination::Skip;
    m_skipNext = false;
    return GAEB_RTF_OK;
  }
  m_skipNext = false;
  const bool skipping = m_state.destination == Destination::Skip;
  switch (kind) {
    case Kind::Char:
      EmitChar(keyword->ch);
      break;
    case Kind::Destination:
      m_state.destination = Destination::Skip;
      break;
    case Kind::Property:
    case Kind::Unicode:
      break;
    case Kind::BookmarkStart:
      // Marks only come from body text; a bookmark keyword inside a name is ignored.
      if (m_state.destination != Destination::Normal) break;
      m_bookmarkOpen = m_text.size();
      m_bookmarkChars = 0;
      AppendChar(u'[');
      m_state.destination = Destination::BookmarkName;
      break;
    case Kind::BookmarkEnd:
      if (m_state.destination != Destination::Normal) break;
      m_bookmarkChars = 0;
      m_state.destination = Destination::BookmarkEnd;
      break;
    case Kind::Binary:
      // Data in a skipped group is still data; without a count there is none.
      if (lastParam > 0) {
        m_binaryCount = lastParam;
        m_state.inputState = InputState::Binary;
      }
      break;
    case Kind::Star:
      if (!skipping) m_skipNext = true;
      break;
    case Kind::Hex:
      if (skipping) break;  // its digits are then ordinary characters of the skipped group
      m_hexDigits = 0;
      m_hexValue = 0;
      m_state.inputState = InputState::Hex;
      break;
    case Kind::UnicodeSkip:
      m_state.unicodeSkip = hasParam ? std::max(param, 0) : 1;
      break;
  }
  return GAEB_RTF_OK;
}

void GAEB_RtfParser::EmitChar(char16_t ch) {
  if (m_state.inputState == InputState::Binary && --m_binaryCount <= 0) {
    m_state.inputState = InputState::Normal;
  }
  if (ch == 0) return;  // "\'00" or a NUL in data would end the text early
  switch (m_state.destination) {
    case Destination::Normal:
      OnText(ch);
      break;
    case Destination::Skip:
      break;
    case Destination::BookmarkName:
      // Word's hidden bookmarks ("_GoBack", "_Toc...") mark no complement: drop the mark.
      if (m_bookmarkChars++ == 0 && ch == u'_') {
        m_text.resize(m_bookmarkOpen);
        m_state.destination = Destination::Skip;
      } else if (ch == u'F') {
        // "Feld1" names the body inside a complement: only its "[" stays.
        m_state.destination = Destination::Skip;
      } else {
        AppendChar(ch);
      }
      break;
    case Destination::BookmarkEnd:
      if (ch != u'_') AppendChar(u']');
      m_state.destination = Destination::Skip;
      break;
  }
}

void GAEB_AppendMarkNumber(std::u16string& out, std::u16string_view number) {
  if (number.size() >= 3) {
    out += u"KN";
    out += number;
    out += u';';
  } else if (number.empty()) {
    out += u"00";
  } else {
    if (number.size() == 1) out += u'0';
    out += number;
  }
}

namespace {
// A bookmark's name "[T<kind><number>" at the end of `text` as a mark: its number written as a
// mark's number is. Notes a bidder's mark.
void RewriteBookmarkNameAtEnd(std::u16string& text, bool& bidderMark) {
  const std::size_t open = text.rfind(u'[');
  if (open == std::u16string::npos || open + 2 >= text.size() || text[open + 1] != u'T') return;
  const char16_t letter = text[open + 2];
  if (letter == u'B' || letter == u'b') bidderMark = true;
  const std::u16string number = text.substr(open + 3);
  text.resize(open + 3);
  GAEB_AppendMarkNumber(text, number);
}
}  // namespace

void GAEB_RtfParser::RewriteBookmarkName() { RewriteBookmarkNameAtEnd(m_text, m_bidderMark); }

namespace {
// "{\rtf1" in any case within the first five units; a narrow text's bytes stand for one unit
// each, so both forms of a text answer alike.
template <class Unit>
bool StartsAsRtf(std::basic_string_view<Unit> text) {
  static constexpr std::u16string_view kMark = u"{\\rtf1";
  if (text.size() <= 4) return false;
  for (std::size_t start = 0; start <= 4; ++start) {
    if (start + kMark.size() > text.size()) return false;
    bool equal = true;
    for (std::size_t i = 0; i < kMark.size() && equal; ++i) {
      char16_t ch = static_cast<std::make_unsigned_t<Unit>>(text[start + i]);
      if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
      equal = ch == kMark[i];
    }
    if (equal) return true;
  }
  return false;
}
}  // namespace

bool GAEB_IsRtfText(std::u16string_view text) { return StartsAsRtf(text); }
bool GAEB_IsRtfText(std::string_view text) { return StartsAsRtf(text); }

bool GAEB_IsRtfText(const char16_t* text) {
  return text != nullptr && GAEB_IsRtfText(std::u16string_view(text));
}

GAEB_String GAEB_RtfToPlainText(const char16_t* value, bool* bidderMark) {
  if (bidderMark) *bidderMark = false;
  const std::u16string_view text = value ? std::u16string_view(value) : std::u16string_view();
  if (!GAEB_IsRtfText(text)) return GAEB_String(value ? value : u"");
  const std::size_t start = text.find_first_not_of(u"\r\n");
  GAEB_RtfParser parser;
  GAEB_String plain(u"");
  if (parser.Parse(text.substr(start), plain, true) != GAEB_RTF_OK) {
    plain.SetWide(parser.GetTextSoFar().c_str());
  }
  if (bidderMark) *bidderMark = parser.HasBidderMark();
  return plain;
}

GAEB_String GAEB_AnsiRtfToPlainText(std::string_view bytes, bool* bidderMark) {
  {
    // Most long texts are read by the quick reading; the reader takes what it leaves.
    std::u16string text;
    bool mark = false;
    if (GAEB_AnsiRtfQuickPlainText(bytes, text, mark)) {
      if (bidderMark) *bidderMark = mark;
      return GAEB_String(text.c_str());
    }
  }
  const std::size_t start = bytes.find_first_not_of("\r\n");
  GAEB_RtfParser parser;
  parser.ParseAnsi(start == std::string_view::npos ? std::string_view() : bytes.substr(start), true);
  if (bidderMark) *bidderMark = parser.HasBidderMark();
  return GAEB_String(parser.GetTextSoFar().c_str());
}

namespace {
// The bytes that stop a run of body text for GAEB_AnsiRtfMarkedTail: those that end a run, and
// "[". Sixteen at a time; `end` when there is none.
const unsigned char* FindRunStopOrOpen(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i slash = _mm_set1_epi8('\\'), open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'),
                cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128(),
                bracket = _mm_set1_epi8('[');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, slash), _mm_cmpeq_epi8(v, open)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, close), _mm_cmpeq_epi8(v, bracket))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, zero)));
    if (const int mask = _mm_movemask_epi8(hits)) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; p < end; ++p) {
    const unsigned char b = *p;
    if (b == '\\' || b == '{' || b == '}' || b == '[' || b == '\r' || b == '\n' || b == 0) return p;
  }
  return end;
}

// Where text that is passed over ends: at a backslash, a brace or a "[" (line ends and NULs within
// it would be passed over too), or at "]" or "|", which share their bits but for 0x20 with those
// and are passed over on the next call. Sixteen at a time, the last ones as the block that ends
// the text; `end` when there is none.
const unsigned char* PassOverText(const unsigned char* p, const unsigned char* end) {
  // "[", "\\", "]" and "{", "|", "}" with 0x20 set are 0x7B to 0x7D.
  auto stop = [](unsigned char b) { return static_cast<unsigned char>((b | 0x20) - 0x7B) <= 2; };
#if defined(__SSE2__)
  auto stops = [](const unsigned char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i above = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x7B));
    const __m128i hits = _mm_cmpeq_epi8(_mm_min_epu8(above, _mm_set1_epi8(2)), above);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  };
  const unsigned char* const start = p;
  for (; end - p >= 16; p += 16)
    if (const unsigned mask = stops(p)) return p + __builtin_ctz(mask);
  if (p != end && end - start >= 16) {
    const unsigned char* const last = end - 16;
    const unsigned mask = stops(last) >> (p - last);
    return mask ? p + __builtin_ctz(mask) : end;
  }
#endif
  while (p != end && !stop(*p)) ++p;
  return p;
}

// Whether the ANSI table stands for "[" and the characters that end a run with exactly the bytes
// FindRunStopOrOpen looks for, for letters with ASCII bytes only, and for the characters that
// follow a control word's letters ("-", digits, ";", blank) with their own bytes only.
bool AnsiStopsAreAscii() {
  static const bool same = [] {
    const RtfByteTable& table = RtfByteTableOf(platform::CodePage::Ansi);
    if (!table.lettersAscii || !table.asciiSame) return false;
    for (unsigned b = 0; b < 256; ++b) {
      const bool stop = table.endsRun[b] || table.chars[b] == u'[';
      const bool looked = b == '\\' || b == '{' || b == '}' || b == '[' || b == '\r' || b == '\n' || b == 0;
      if (stop != looked) return false;
      const char16_t ch = table.chars[b];
      const bool behindWord = ch == u'-' || ch == u';' || ch == u' ' || GAEB_IsAsciiDigit(ch);
      if (behindWord && ch != b) return false;
      if ((b == '\r' || b == '\n' || b == 0) && ch != b) return false;
    }
    return true;
  }();
  return same;
}
}  // namespace

namespace {
enum class QuickDest : unsigned char { Normal, Skip, BookmarkName, BookmarkEnd };

// What the quick reading makes of a byte where a control word, a group or text may begin; the
// bytes are those of FindRunStopOrOpen (AnsiStopsAreAscii).
enum class QuickByte : unsigned char { Text, LineEnd, Backslash, Open, Close };
constexpr std::array<QuickByte, 256> kQuickBytes = [] {
  std::array<QuickByte, 256> bytes{};
  bytes['\r'] = bytes['\n'] = QuickByte::LineEnd;
  bytes['\\'] = QuickByte::Backslash;
  bytes['{'] = QuickByte::Open;
  bytes['}'] = QuickByte::Close;
  return bytes;
}();

// The control symbols (a backslash and one other character) by the byte behind the backslash,
// read through the ANSI table as the reader reads it.
const Keyword* const* QuickSymbols() {
  static const auto* symbols = [] {
    auto* bytes = new std::array<const Keyword*, 256>{};
    const RtfByteTable& table = RtfByteTableOf(platform::CodePage::Ansi);
    for (unsigned b = 0; b < 256; ++b) {
      const char16_t ch = table.chars[b];
      (*bytes)[b] = FindRtfKeyword(std::u16string_view(&ch, 1), ch);
    }
    return bytes;
  }();
  return symbols->data();
}

// The value of a hexadecimal digit by its byte (ASCII, AnsiStopsAreAscii), -1 for other bytes.
constexpr std::array<signed char, 256> kQuickHexDigits = [] {
  std::array<signed char, 256> digits{};
  for (unsigned b = 0; b < 256; ++b)
    digits[b] = static_cast<signed char>(HexDigitValue(static_cast<char16_t>(b)));
  return digits;
}();

// The long texts of one bill mostly begin alike (header, font table, default format) up to their
// first words. Where the quick reading met its first body text with nothing made yet, its state
// is kept with the bytes up to there and the two behind (which it may have looked at); a text
// that begins with the same bytes is read on from there.
struct QuickBeginning {
  bool used = false;
  bool fromFirstBracket = false;
  std::string bytes;
  std::size_t pos = 0;
  QuickDest dest = QuickDest::Normal;
  std::vector<QuickDest> stack;
  bool skipNext = false;
  bool started = false;
  std::size_t bookmarkOpen = 0;
  std::size_t bookmarkChars = 0;
  bool bidderMark = false;
};

struct QuickBeginnings {
  std::array<QuickBeginning, 4> kept;
  std::size_t next = 0;
};

QuickBeginnings& TheQuickBeginnings() {
  thread_local QuickBeginnings beginnings;
  return beginnings;
}

// A beginning longer than any header (a picture before the first words) is not kept.
constexpr std::size_t kMaxQuickBeginning = 4 * 1024;

// What GAEB_RtfParser::Run, DispatchControlWord, EmitChar and RewriteBookmarkName do with bytes
// read through the ANSI table, for a reader without hooks and CR LF line breaks, the output kept
// whole or from its first "[" on. False where the bytes hold what is left to the reader (see
// GAEB_AnsiRtfMarkedTail).
bool ReadAnsiRtfQuickly(std::string_view text, bool fromFirstBracket, std::u16string& tail, bool& bidderMark) {
  tail.clear();
  bidderMark = false;
  if (!AnsiStopsAreAscii()) return false;
  const RtfByteTable& table = RtfByteTableOf(platform::CodePage::Ansi);
  const Keyword* const* const symbols = QuickSymbols();
  const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  using Dest = QuickDest;
  Dest dest = Dest::Normal;
  Dest stack[GAEB_RtfParser::kMaxDepth];
  int depth = 0;
  bool skipNext = false;
  bool started = !fromFirstBracket;  // the output is kept from here on
  std::size_t bookmarkOpen = 0;
  std::size_t bookmarkChars = 0;
  std::size_t pos = std::min(text.find_first_not_of("\r\n"), size);
  QuickBeginnings& beginnings = TheQuickBeginnings();
  bool saveBeginning = true;
  for (const QuickBeginning& b : beginnings.kept) {
    if (!b.used || b.fromFirstBracket != fromFirstBracket || size < b.bytes.size() ||
        text.compare(0, b.bytes.size(), b.bytes) != 0)
      continue;
    pos = b.pos;
    dest = b.dest;
    depth = static_cast<int>(b.stack.size());
    std::copy(b.stack.begin(), b.stack.end(), stack);
    skipNext = b.skipNext;
    started = b.started;
    bookmarkOpen = b.bookmarkOpen;
    bookmarkChars = b.bookmarkChars;
    bidderMark = b.bidderMark;
    saveBeginning = false;
    break;
  }
  auto keepBeginning = [&] {
    saveBeginning = false;
    if (!tail.empty() || pos + 2 > size || pos + 2 > kMaxQuickBeginning) return;
    QuickBeginning& b = beginnings.kept[beginnings.next];
    beginnings.next = (beginnings.next + 1) % beginnings.kept.size();
    b.used = true;
    b.fromFirstBracket = fromFirstBracket;
    b.bytes.assign(text.substr(0, pos + 2));
    b.pos = pos;
    b.dest = dest;
    b.stack.assign(stack, stack + depth);
    b.skipNext = skipNext;
    b.started = started;
    b.bookmarkOpen = bookmarkOpen;
    b.bookmarkChars = bookmarkChars;
    b.bidderMark = bidderMark;
  };
  auto append = [&](char16_t ch) {
    if (!started) {
      if (ch != u'[') return;
      started = true;
    }
    tail.push_back(ch);
  };
  auto emit = [&](char16_t ch) {
    if (ch == 0) return;
    switch (dest) {
      case Dest::Normal:
        if (ch == u'\n') append(u'\r');
        append(ch);
        break;
      case Dest::Skip:
        break;
      case Dest::BookmarkName:
        if (bookmarkChars++ == 0 && ch == u'_') {
          tail.resize(bookmarkOpen);
          // The dropped "[" may have been the first of the output.
          if (fromFirstBracket && tail.empty()) started = false;
          dest = Dest::Skip;
        } else if (ch == u'F') {
          dest = Dest::Skip;
        } else {
          append(ch);
        }
        break;
      case Dest::BookmarkEnd:
        if (ch != u'_') append(u']');
        dest = Dest::Skip;
        break;
    }
  };
  // What emit makes nothing of is told here: most characters of a long text come before its first
  // "[".
  auto emitQuickly = [&](char16_t ch) {
    if (dest == Dest::Skip || (dest == Dest::Normal && !started && ch != u'[')) return;
    emit(ch);
  };
  // The last "[" of the output is in the tail when there is one.
  auto rewriteName = [&] { RewriteBookmarkNameAtEnd(tail, bidderMark); };

  // Letters, "-", digits, ";", blanks, line ends and the bytes that end a run are ASCII bytes
  // standing for themselves (AnsiStopsAreAscii): they are told by their bytes.
  while (pos < size) {
    const unsigned char byte = data[pos];
    if (byte == '\\') {
      ++pos;
      if (pos >= size) return false;
      const Keyword* keyword = nullptr;
      bool hasParam = false;
      if (!IsAsciiLetter(data[pos])) {
        keyword = symbols[data[pos]];
        ++pos;
      } else {
        const std::size_t start = pos;
        std::size_t length = 0;
        std::uint64_t keys[2] = {0, 0};
#if defined(__SSE2__)
        if (size - start >= 16) {
          // Sixteen bytes at once: the letters up to the first other byte are the word.
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start));
          const __m128i folded =
              _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
          const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(folded, _mm_set1_epi8(25)), folded);
          const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(letter)) & 0xFFFFu;
          length = others != 0 ? static_cast<std::size_t>(__builtin_ctz(others)) : 16;
          if (length <= kRtfWordKeys.longest) {
            std::memcpy(keys, data + start, sizeof keys);  // x86: the keys' byte order
            if (length < 8) {
              keys[0] &= (std::uint64_t{1} << (8 * length)) - 1;
              keys[1] = 0;
            } else if (length < 16) {
              keys[1] &= (std::uint64_t{1} << (8 * (length - 8))) - 1;
            }
          }
          pos = start + length;
        }
#endif
        if (length == 0 || length == 16) {
          // Near the end of the text, or a word of more than sixteen letters.
          for (pos = start + std::max<std::size_t>(length, 1);
               pos < size && IsAsciiLetter(data[pos]); ++pos) {
          }
          length = pos - start;
          keys[0] = keys[1] = 0;
          if (length <= kRtfWordKeys.longest)
            for (std::size_t i = 0; i < length; ++i)
              keys[i / 8] |= std::uint64_t{data[start + i]} << (8 * (i % 8));
        }
        const bool negative = pos < size && data[pos] == '-';
        if (negative) ++pos;
        while (pos < size && GAEB_IsAsciiDigit(data[pos])) {
          hasParam = true;
          ++pos;
        }
        if (hasParam && pos < size && data[pos] == ';') ++pos;
        if (negative && !hasParam) --pos;
        if (length <= kRtfWordKeys.longest) keyword = FindRtfWordByKeys(keys[0], keys[1]);
        // A ";" behind "\uN" keeps the blank behind it; "\uN" is left to the reader below.
        if (pos < size && data[pos] == ' ') ++pos;
      }
      if (!keyword) {
        if (skipNext) dest = Dest::Skip;
        skipNext = false;
        continue;
      }
      // Characters by their code and binary data are left to the reader.
      if ((keyword->kind == Kind::Unicode && hasParam) || keyword->kind == Kind::Binary)
        return false;
      skipNext = false;
      const bool skipping = dest == Dest::Skip;
      switch (keyword->kind) {
        case Kind::Char:
          emitQuickly(keyword->ch);
          break;
        case Kind::Destination:
          dest = Dest::Skip;
          break;
        case Kind::BookmarkStart:
          if (dest != Dest::Normal) break;
          bookmarkOpen = tail.size();
          bookmarkChars = 0;
          append(u'[');
          dest = Dest::BookmarkName;
          break;
        case Kind::BookmarkEnd:
          if (dest != Dest::Normal) break;
          bookmarkChars = 0;
          dest = Dest::BookmarkEnd;
          break;
        case Kind::Star:
          if (!skipping) skipNext = true;
          break;
        case Kind::Hex: {
          if (skipping) break;  // its digits are ordinary characters of the skipped group
          // Both digits right behind it, or the reader's own handling.
          if (pos + 2 > size) return false;
          const int high = kQuickHexDigits[data[pos]];
          const int low = kQuickHexDigits[data[pos + 1]];
          if ((high | low) < 0) return false;
          pos += 2;
          emitQuickly(table.chars[static_cast<unsigned>(high * 16 + low)]);
          break;
        }
        case Kind::Property:
        case Kind::Unicode:
        case Kind::UnicodeSkip:
        case Kind::Binary:
          break;
      }
      continue;
    }
    const QuickByte kind = kQuickBytes[byte];
    if (kind == QuickByte::Open) {
      if (depth >= GAEB_RtfParser::kMaxDepth) return false;
      stack[depth++] = dest;
      if (dest == Dest::BookmarkName || dest == Dest::BookmarkEnd) dest = Dest::Skip;
      ++pos;
      continue;
    }
    if (kind == QuickByte::Close) {
      if (depth == 0) return false;
      if (dest == Dest::BookmarkName) rewriteName();
      if (dest == Dest::BookmarkEnd) append(u']');
      dest = stack[--depth];
      ++pos;
      continue;
    }
    if (kind == QuickByte::LineEnd) {
      ++pos;
      continue;
    }
    // Text of a skipped group, and body text before the first "[" once the beginning is kept,
    // make nothing.
    if (!saveBeginning &&
        (dest == Dest::Skip || (dest == Dest::Normal && !started && byte != '['))) {
      pos = static_cast<std::size_t>(PassOverText(data + pos + 1, data + size) - data);
      continue;
    }
    const char16_t ch = table.chars[byte];
    if (saveBeginning && ch != 0 && dest == Dest::Normal) keepBeginning();
    if (ch == 0) {
      ++pos;  // a NUL would end the text early
    } else if (dest == Dest::Normal || dest == Dest::Skip) {
      // A run of text up to a byte with a meaning of its own. Body text before the first "["
      // and text of a skipped group are passed over.
      const unsigned char* const end = data + size;
      const unsigned char* open = ch == u'[' ? data + pos : nullptr;
      const unsigned char* p = data + pos + 1;
      for (;;) {
        p = FindRunStopOrOpen(p, end);
        if (p == end || *p != '[') break;
        if (!open) open = p;
        ++p;
      }
      const std::size_t stop = static_cast<std::size_t>(p - data);
      if (dest == Dest::Normal && (started || open)) {
        const std::size_t from = started ? pos : static_cast<std::size_t>(open - data);
        started = true;
        const std::size_t at = tail.size();
        tail.resize(at + (stop - from));
        char16_t* const out = tail.data() + at;
        // Bytes from 0x20 to 0x7F stand for themselves (AnsiStopsAreAscii): widened sixteen
        // at a time.
        const std::size_t wide =
            stop - from >= 16 ? WidenAsciiBlocks(data + from, stop - from, out) : 0;
        for (std::size_t i = from + wide; i < stop; ++i) out[i - from] = table.chars[data[i]];
      }
      pos = stop;
    } else {
      // A bookmark's name (or the byte behind its end): emit takes its first byte, which may
      // hide it; the rest is taken here as long as the name lasts, rather than one round of the
      // loop each.
      emit(ch);
      for (++pos;
           pos < size && dest == Dest::BookmarkName && kQuickBytes[data[pos]] == QuickByte::Text;
           ++pos) {
        const char16_t next = table.chars[data[pos]];
        if (next == 0) continue;
        if (next == u'F') {
          emit(next);  // ends the name
          continue;
        }
        ++bookmarkChars;
        append(next);
      }
    }
  }
  return true;
}
}  // namespace

bool GAEB_AnsiRtfMarkedTail(std::string_view bytes, std::u16string& tail, bool& bidderMark) {
  return ReadAnsiRtfQuickly(bytes, true, tail, bidderMark);
}

bool GAEB_AnsiRtfQuickPlainText(std::string_view bytes, std::u16string& text, bool& bidderMark) {
  return ReadAnsiRtfQuickly(bytes, false, text, bidderMark);
}

const char16_t* GAEB_PlainTextLine(const char16_t* text) {
  // The argument may be an earlier answer: it is read before the buffer changes.
  GAEB_String line = GAEB_RtfToPlainText(text);
  line.RemoveLineBreaks();
  thread_local GAEB_String buffer;
  buffer = std::move(line);
  return buffer.GetWide();
}
