#include "gaeb/model/GAEB_TextComplements.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <new>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_ClassList.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Root.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/model/GAEB_Stlb.h"
#include "gaeb/model/GAEB_Support.h"
#include "platform/codepage.h"

namespace {

constexpr int TypeIdOfClass(std::string_view name) {
#define GAEB_TYPE_ID_OF(Name, TypeId, ...) \
  if (name == #Name) return TypeId;
  GAEB_CLASS_LIST(GAEB_TYPE_ID_OF)
#undef GAEB_TYPE_ID_OF
  return 0;
}
constexpr int kTypeBeschreibung = TypeIdOfClass("Beschreibung");
static_assert(kTypeBeschreibung != 0);

// Reports of a broken mark: message-table indexes, their severity and code.
constexpr int kCodeTextComplement = 111;

bool IsCSpace(char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); }

char16_t ToUpperAscii(char16_t ch) {
  return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
}

// A decimal integer as atol reads it (leading white space, a sign, digits), saturating at the
// bounds of int so that a long run of digits cannot overflow.
int ReadInt(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && GAEB_IsAsciiDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) return static_cast<int>(-value);
  return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

std::u16string DecimalText(int value, int minDigits) {
  char buffer[16];
  const bool negative = value < 0;
  // Room for any int: to_chars cannot fail here.
  std::u16string out(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  // Zero padding as "%02d" pads: the sign counts towards the width.
  while (static_cast<int>(out.size()) < minDigits) out.insert(negative ? 1 : 0, 1, u'0');
  return out;
}

int ComplementHexDigit(char16_t ch) {
  if (ch >= u'0' && ch <= u'9') return ch - u'0';
  if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
  if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
  return -1;
}

// The first unit of [p, end) that is `a`, `b` or a NUL; `end` when there is none. Long texts
// run to thousands of characters, and their check looks at every one: eight at a time.
const char16_t* FindStop(const char16_t* p, const char16_t* end, char16_t a, char16_t b) {
#if defined(__SSE2__)
  const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
  const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 8; p += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB)),
                                      _mm_cmpeq_epi16(units, zero));
    if (const int mask = _mm_movemask_epi8(hits)) return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
  }
#endif
  for (; p < end; ++p)
    if (*p == a || *p == b || *p == 0) return p;
  return end;
}

// The same over bytes, sixteen at a time: a long text held as bytes is looked at as it is held.
const char* FindStop(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
  const __m128i wantA = _mm_set1_epi8(a);
  const __m128i wantB = _mm_set1_epi8(b);
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 16; p += 16) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(units, wantA), _mm_cmpeq_epi8(units, wantB)),
                                      _mm_cmpeq_epi8(units, zero));
    if (const int mask = _mm_movemask_epi8(hits)) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; p < end; ++p)
    if (*p == a || *p == b || *p == 0) return p;
  return end;
}

// Where the scan below must stop next in a long text held as bytes: a "[", a NUL, or a backslash
// it looks behind (one before "'", "u" or "b", or the last byte); `end` when there is none. The
// converter's RTF has a control word every few characters, and most are none of those, so they
// are passed over a block at a time. Within a block a backslash stops only where the byte
// behind the one it looks at may matter too (see MarkStopsSse2); the last bytes are looked at
// one by one.
const char* FindMarkStartOneByOne(const char* p, const char* end) {
  for (; p < end; ++p) {
    if (*p == '[' || *p == 0) return p;
    if (*p == '\\' && (end - p == 1 || p[1] == '\'' || p[1] == 'u' || p[1] == 'b')) return p;
  }
  return end;
}

// Whether every byte that stands for "[" is below 0xA0: the first digit of its escape "\'xy" is
// then a decimal one, and an escape whose first digit is a letter (the umlauts) stands for none.
bool BracketBytesBelowA0() {
  static const bool below = [] {
    for (unsigned b = 0xA0; b < 256; ++b)
      if (platform::ByteToUnicode(platform::CodePage::Ansi, static_cast<unsigned char>(b)) == u'[')
        return false;
    return true;
  }();
  return below;
}

#if defined(__SSE2__)
// The stops of the sixteen bytes from `p` on, reading two bytes more. A backslash counts before
// "'" or "u" followed by a byte up to "9" (a digit of an escape or of a character code, a minus,
// a line end), and before "bk"; the scan looks at no other backslash.
inline unsigned MarkStopsSse2(const char* p) {
  const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
  const __m128i open = _mm_or_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('[')),
                                    _mm_cmpeq_epi8(here, _mm_setzero_si128()));
  const __m128i quoteOrU = _mm_or_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8('\'')),
                                        _mm_cmpeq_epi8(next, _mm_set1_epi8('u')));
  const __m128i upToNine = _mm_cmpeq_epi8(_mm_min_epu8(after, _mm_set1_epi8('9')), after);
  const __m128i bk = _mm_and_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8('b')),
                                   _mm_cmpeq_epi8(after, _mm_set1_epi8('k')));
  const __m128i looked = _mm_or_si128(_mm_and_si128(quoteOrU, upToNine), bk);
  const __m128i hits =
      _mm_or_si128(open, _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('\\')), looked));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GAEB_MARK_SCAN_AVX2 1
// MarkStopsSse2 of 32 bytes a step, for processors with AVX2 (GAEB_CpuHasAvx2): the first stop,
// or null with `from` moved on to where fewer than 34 bytes are left.
__attribute__((target("avx2"))) const char* FindMarkStartAvx2(const char*& from, const char* end) {
  if (end - from < 34) return nullptr;
  // A copy, so that the loop does not store it at every step.
  const char* p = from;
  for (const char* const last = end - 34; p <= last; p += 32) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2));
    const __m256i open = _mm256_or_si256(_mm256_cmpeq_epi8(here, _mm256_set1_epi8('[')),
                                         _mm256_cmpeq_epi8(here, _mm256_setzero_si256()));
    const __m256i quoteOrU = _mm256_or_si256(_mm256_cmpeq_epi8(next, _mm256_set1_epi8('\'')),
                                             _mm256_cmpeq_epi8(next, _mm256_set1_epi8('u')));
    const __m256i upToNine =
        _mm256_cmpeq_epi8(_mm256_min_epu8(after, _mm256_set1_epi8('9')), after);
    const __m256i bk = _mm256_and_si256(_mm256_cmpeq_epi8(next, _mm256_set1_epi8('b')),
                                        _mm256_cmpeq_epi8(after, _mm256_set1_epi8('k')));
    const __m256i looked = _mm256_or_si256(_mm256_and_si256(quoteOrU, upToNine), bk);
    const __m256i hits = _mm256_or_si256(
        open, _mm256_and_si256(_mm256_cmpeq_epi8(here, _mm256_set1_epi8('\\')), looked));
    if (const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits)))
      return p + __builtin_ctz(mask);
  }
  from = p;
  return nullptr;
}
#endif

const char* FindMarkStart(const char* p, const char* end) {
#if defined(__SSE2__)
  if (!BracketBytesBelowA0()) return FindMarkStartOneByOne(p, end);
  const char* const start = p;
#if defined(GAEB_MARK_SCAN_AVX2)
  if (GAEB_CpuHasAvx2())
    if (const char* stop = FindMarkStartAvx2(p, end)) return stop;
#endif
  for (; end - p >= 18; p += 16)
    if (const unsigned mask = MarkStopsSse2(p)) return p + __builtin_ctz(mask);
  // The sixteen bytes before the last two, as far as they are not looked at yet.
  if (end - start >= 18 && end - p > 2) {
    const char* const last = end - 18;
    if (const unsigned mask = MarkStopsSse2(last) >> (p - last)) return p + __builtin_ctz(mask);
    p = end - 2;
  }
#endif
  return FindMarkStartOneByOne(p, end);
}

// Wide texts stop at every backslash: none of them is of that size.
const char16_t* FindMarkStart(const char16_t* p, const char16_t* end) { return FindStop(p, end, u'[', u'\\'); }

// A unit as a character for the tests below, which look for ASCII alone: a byte of either code
// page is ASCII exactly where its character is.
char16_t UnitChar(char16_t unit) { return unit; }
char16_t UnitChar(char unit) { return static_cast<unsigned char>(unit); }

// The characters of the bytes of `page`, looked up rather than asked for byte by byte.
const char16_t* ByteChars(platform::CodePage page) {
  static const auto* tables = [] {
    auto* chars = new char16_t[2][256];
    for (unsigned b = 0; b < 256; ++b) {
      chars[0][b] = platform::ByteToUnicode(platform::CodePage::Ansi, static_cast<unsigned char>(b));
      chars[1][b] = platform::ByteToUnicode(platform::CodePage::Oem, static_cast<unsigned char>(b));
    }
    return chars;
  }();
  return tables[page == platform::CodePage::Oem ? 1 : 0];
}

// Whether a value starts as RTF (GAEB_IsRtfText of it up to a NUL); bytes are read as
// characters of `page`.
template <class Unit>
bool StartsAsRtf(const Unit* value, std::size_t length, platform::CodePage page) {
  const char16_t* const chars = sizeof(Unit) == 1 ? ByteChars(page) : nullptr;
  auto at = [value, chars](std::size_t i) {
    return sizeof(Unit) == 1 ? chars[static_cast<unsigned char>(value[i])] : static_cast<char16_t>(value[i]);
  };
  // The usual answers at once: "{\\rtf1" right at the start, or no "{" where it could start.
  auto lower = [](char16_t ch) { return static_cast<char16_t>(ch >= u'A' && ch <= u'Z' ? ch - u'A' + u'a' : ch); };
  if (length >= 6 && at(0) == u'{' && at(1) == u'\\' && lower(at(2)) == u'r' && lower(at(3)) == u't' &&
      lower(at(4)) == u'f' && at(5) == u'1')
    return true;
  std::size_t i = 0;
  // A NUL among the first five leaves too short a text.
  for (; i < length && i < 5; ++i) {
    const char16_t ch = at(i);
    if (ch == 0) return false;
    if (ch == u'{') break;
  }
  if (i == length || i == 5) return false;
  char16_t start[11];  // enough of the start to tell RTF
  std::size_t head = 0;
  for (; head < length && head < 11 && at(head) != 0; ++head) start[head] = at(head);
  return GAEB_IsRtfText(std::u16string_view(start, head));
}

// Whether the plain text of a long-text value (`length` units, ending early at a NUL as the
// readers see it) could hold a "[", the start of every mark; false only when certainly not. A
// value that is not RTF is its own plain text. In RTF a "[" comes from the text itself, a
// bookmark (whose name the reader writes as a mark), a "\'xx" of a byte that stands for it, or
// a "\uN" of its code. Looking on behind a NUL only ever answers true where false was right.
// A value held as bytes (`page` tells their code page) is looked at as bytes: widening a long
// text for this look alone cost more than the look.
template <class Unit>
bool MayHoldMarks(const Unit* value, std::size_t length, platform::CodePage page) {
  const Unit* const end = value + length;
  if (!StartsAsRtf(value, length, page)) {
    const Unit* stop = FindStop(value, end, Unit('['), Unit('['));
    return stop != end && *stop == Unit('[');
  }
  static const auto* bracketBytes = [] {
    auto* bytes = new bool[256];
    for (unsigned b = 0; b < 256; ++b)
      bytes[b] = platform::ByteToUnicode(platform::CodePage::Ansi, static_cast<unsigned char>(b)) == u'[';
    return bytes;
  }();
  constexpr std::u16string_view kBookmark = u"bkmkstart";
  const std::size_t size = length;
  auto at16 = [value](std::size_t at) { return UnitChar(value[at]); };
  for (const Unit* p = value;; ++p) {
    p = FindMarkStart(p, end);
    if (p == end || *p == 0) return false;
    if (*p == Unit('[')) return true;
    const std::size_t i = static_cast<std::size_t>(p - value);
    if (i + 1 >= size) return false;
    const char16_t next = at16(i + 1);
    if (next == u'\'') {
      // Mostly two digits right behind it.
      if (i + 3 < size) {
        const int high = ComplementHexDigit(at16(i + 2));
        const int low = ComplementHexDigit(at16(i + 3));
        if (high >= 0 && low >= 0) {
          if (bracketBytes[high * 16 + low]) return true;
          continue;
        }
      }
      // The reader passes over line ends anywhere, between the two digits too.
      int digits[2] = {-1, -1};
      std::size_t at = i + 2;
      for (int& digit : digits) {
        while (at < size && (at16(at) == u'\r' || at16(at) == u'\n')) ++at;
        if (at < size) digit = ComplementHexDigit(at16(at++));
      }
      if (digits[0] >= 0 && digits[1] >= 0 && bracketBytes[digits[0] * 16 + digits[1]]) return true;
    } else if (next == u'u') {
      std::size_t at = i + 2;
      const bool negative = at < size && at16(at) == u'-';
      if (negative) ++at;
      long long number = 0;
      bool digits = false;
      for (; at < size && GAEB_IsAsciiDigit(at16(at)); ++at) {
        digits = true;
        number = std::min<long long>(number * 10 + (at16(at) - u'0'), 1LL << 32);
      }
      if (digits && (negative ? 65536 - number : number) == u'[') return true;
    } else if (next == u'b') {
      std::size_t k = 0;
      while (k < kBookmark.size() && i + 1 + k < size && at16(i + 1 + k) == kBookmark[k]) ++k;
      if (k == kBookmark.size()) return true;
    }
  }
}

// The marks of a plain text (`s` ends at its first NUL) in the order a parse takes them:
// `broken(index)` for each report of a broken mark, `complement(...)` for each complete
// complement; `sawOwner`/`sawBidder` for the kinds met, broken marks included. A parse and the
// look at its flags alone go through this one reading, so they cannot differ.
template <class Broken, class Complement>
void ScanMarks(std::u16string_view s, bool lowerAllowed, bool& sawOwner, bool& sawBidder,
               Broken&& broken, Complement&& complement) {
  static constexpr auto npos = std::u16string_view::npos;
  // Plain long texts run to thousands of characters: their "[" are looked for eight at a time.
  auto find = [s](char16_t ch, std::size_t from) {
    if (from >= s.size()) return npos;
    const char16_t* const end = s.data() + s.size();
    const char16_t* at = FindStop(s.data() + from, end, ch, ch);
    return at == end ? npos : static_cast<std::size_t>(at - s.data());
  };
  std::size_t search = 0;
  for (;;) {
    const std::size_t open = find(u'[', search);
    if (open == npos) break;
    search = open + 1;
    // "[T", the kind letter and two characters of the number at least.
    if (s.size() - open - 1 < 4 || s[open + 1] != u'T') continue;
    const char16_t letter = s[open + 2];
    const char16_t kind = lowerAllowed ? ToUpperAscii(letter) : letter;
    if (kind == u'A') {
      sawOwner = true;
    } else if (kind == u'B') {
      sawBidder = true;
    } else {
      continue;
    }

    const std::size_t numberAt = open + 3;
    int number = 0;
    std::size_t markEnd = 0;
    if (GAEB_IsAsciiDigit(s[numberAt]) && GAEB_IsAsciiDigit(s[numberAt + 1])) {
      number = ReadInt(s.substr(numberAt, 2));
      markEnd = numberAt + 2;
    } else if (s[numberAt] == u'K' && s[numberAt + 1] == u'N') {
      const std::size_t semicolon = find(u';', open + 1);
      if (semicolon != npos) {
        number = ReadInt(s.substr(numberAt + 2, semicolon - (numberAt + 2)));
        markEnd = semicolon + 1;
      } else if (const std::size_t next = find(u'[', open + 1); next != npos) {
        number = ReadInt(s.substr(numberAt + 2, next - (numberAt + 2)));
        markEnd = next;
        broken(GAEB_MSG_TEXT_COMPLEMENT_KNR_INVALID);
      } else {
        number = 0;
        markEnd = open + 5;
        broken(GAEB_MSG_TEXT_COMPLEMENT_KNR_INVALID);
      }
    } else {
      // Real texts hold "[TA1 ..." with a one-digit number: taken, but reported.
      number = ReadInt(s.substr(numberAt, 2));
      markEnd = numberAt + 2;
      broken(GAEB_MSG_TEXT_COMPLEMENT_KNR_INVALID);
    }
    if (number < 0) continue;

    const std::size_t bodyOpen = find(u'[', markEnd);
    const std::size_t bodyClose = bodyOpen == npos ? npos : find(u']', bodyOpen + 1);
    const std::size_t close = bodyClose == npos ? npos : find(u']', bodyClose + 1);
    if (close == npos) {
      // The rest stays plain text, from behind the last complete complement.
      broken(GAEB_MSG_TEXT_COMPLEMENT_INVALID);
      break;
    }
    complement(open, letter, number, markEnd, bodyOpen, bodyClose, close);
    search = close + 1;
  }
}

// A plain text as a parse reads it: up to its first NUL.
std::u16string_view UpToNul(std::u16string_view text) {
  return {text.data(), static_cast<std::size_t>(FindStop(text.data(), text.data() + text.size(), 0, 0) - text.data())};
}

// The wide text of a long-text field, its length taken from the value where it holds that form
// already (a NUL within ends the text as its readers see it).
std::u16string_view WideValueOf(GAEB_LVText& field) {
  GAEB_String* stored = field.GetValue();
  const char16_t* value = field.GetText();
  if (stored && stored->IsWide() && value == stored->GetWide()) return {value, stored->GetLength()};
  return value;
}

}  // namespace

GAEB_TextPart& GAEB_TextPartList::emplace_back(std::size_t expectedSize) {
  static_assert(sizeof(Block) % alignof(GAEB_TextPart) == 0, "parts follow the block's head");
  Block* block = m_head ? m_head->last : nullptr;
  if (!block || block->count == block->capacity) {
    const std::size_t held = size();
    const std::size_t capacity = std::max({expectedSize > held ? expectedSize - held : 0, held, std::size_t{1}});
    void* room = ::operator new(sizeof(Block) + capacity * sizeof(GAEB_TextPart));
    Block* made = new (room) Block;
    made->capacity = capacity;
    if (block)
      block->next = made;
    else
      m_head = made;
    m_head->last = made;
    block = made;
  }
  GAEB_TextPart* part = new (block->Parts() + block->count) GAEB_TextPart();
  ++block->count;
  ++m_head->total;
  return *part;
}

void GAEB_TextPartList::Release() {
  for (Block* block = m_head; block;) {
    Block* next = block->next;
    for (std::size_t i = 0; i < block->count; ++i) block->Parts()[i].~GAEB_TextPart();
    block->~Block();
    ::operator delete(block);
    block = next;
  }
  m_head = nullptr;
}

GAEB_TextComplementsHooks& GAEB_GetTextComplementsHooks() {
  static GAEB_TextComplementsHooks hooks{.markBidderDescription = &GAEB_MarkBidderDescription,
                                         .decodeStlbBau = &GAEB_DecodeStlbBau};
  return hooks;
}

void GAEB_NoteBidderText(GAEB_LVText& field) {
  GAEB_ObjectBase* parent = field.GetParent();
  auto mark = GAEB_GetTextComplementsHooks().markBidderDescription;
  if (mark && parent && parent->IsGaebNode() && parent->GetTypeId() == kTypeBeschreibung) {
    mark(*static_cast<GAEB_Object*>(parent));
  }
}

void GAEB_TextComplements::Clear() {
  m_parts.clear();
  m_pendingPart = false;
  m_deferredParts = false;
  m_headPending = false;
  m_parsed = false;
  m_plainParse = false;
  m_hasBidder = false;
  m_hasOwner = false;
}

void GAEB_TextComplements::ClearParts() {
  Clear();
  m_parsed = true;
}

void GAEB_TextComplements::EnsureParsed() {
  if (m_parsed) return;
  ParseOwner(false);
}

void GAEB_TextComplements::ParseOwner(bool flagsOnly) {
  // Set first: the STLB-Bau decode at the end of the parse edits this list through its getters.
  m_parsed = true;
  if (!m_owner) {
    Parse(u"");
    return;
  }
  GAEB_String* stored = m_owner->GetValue();
  if (stored && stored->IsNarrow() && GAEB_CheckShortcuts()) {
    // Up to a NUL, as its wide form would be.
    const std::string_view bytes(stored->GetNarrow());
    const auto page = stored->IsOem() ? platform::CodePage::Oem : platform::CodePage::Ansi;
    if (!MayHoldMarks(bytes.data(), bytes.size(), page)) {
      ParseUnmarked();
      return;
    }
    if (page == platform::CodePage::Ansi && StartsAsRtf(bytes.data(), bytes.size(), page)) {
      if (flagsOnly ? ParseFlagsOnly(bytes) : ParseMarkedTail(bytes)) return;
      bool bidderMark = false;
      GAEB_String plain = GAEB_AnsiRtfToPlainText(bytes, &bidderMark);
      if (bidderMark) GAEB_NoteBidderText(*m_owner);
      ParseText({plain.GetWide(), plain.GetLength()}, LowerCaseMarksAllowed());
      m_plainParse = !bidderMark && !m_sideEffects;
      return;
    }
  }
  const std::u16string_view value = WideValueOf(*m_owner);
  if (GAEB_CheckShortcuts() && !MayHoldMarks(value.data(), value.size(), platform::CodePage::Ansi)) {
    ParseUnmarked();
    return;
  }
  if (!StartsAsRtf(value.data(), value.size(), platform::CodePage::Ansi)) {
    // A text that is not RTF is its own plain text (up to a NUL, which ParseText heeds).
    ParseText(value, LowerCaseMarksAllowed());
    m_plainParse = !m_sideEffects;
    return;
  }
  bool bidderMark = false;
  GAEB_String plain = GAEB_RtfToPlainText(value.data(), &bidderMark);
  if (bidderMark) GAEB_NoteBidderText(*m_owner);
  ParseText({plain.GetWide(), plain.GetLength()}, LowerCaseMarksAllowed());
  m_plainParse = !bidderMark && !m_sideEffects;
}

bool GAEB_TextComplements::ScanMarkedTail(std::string_view bytes, std::u16string& tail, MarkedTail& scan) {
  if (!GAEB_AnsiRtfMarkedTail(bytes, tail, scan.bidderMark)) return false;
  if (tail.empty()) return true;
  scan.lowerAllowed = LowerCaseMarksAllowed();
  ScanMarks(
      UpToNul(tail), scan.lowerAllowed, scan.sawOwner, scan.sawBidder, [&scan](int) { scan.broken = true; },
      [&scan](std::size_t, char16_t, int, std::size_t, std::size_t, std::size_t, std::size_t close) {
        ++scan.complements;
        scan.end = close + 1;
      });
  return true;
}

bool GAEB_TextComplements::ParseFlagsOnly(std::string_view bytes) {
  thread_local std::u16string tail;
  MarkedTail scan;
  if (!ScanMarkedTail(bytes, tail, scan)) return false;
  if (tail.empty()) {
    // No "[" in the plain text: what the parse makes of a text that cannot hold a mark.
    ParseUnmarked();
    return true;
  }
  // A broken mark is reported and a text without complement tries the STLB-Bau decode: both
  // are left to the parse.
  if (scan.broken || scan.complements == 0) return false;
  m_sideEffects = false;
  m_hasOwner = scan.sawOwner;
  m_hasBidder = scan.sawBidder;
  m_deferredParts = true;
  m_deferredLowerAllowed = scan.lowerAllowed;
  if (scan.bidderMark) GAEB_NoteBidderText(*m_owner);
  m_plainParse = !scan.bidderMark;
  return true;
}

bool GAEB_TextComplements::ParseMarkedTail(std::string_view bytes) {
  thread_local std::u16string tail;
  MarkedTail scan;
  if (!ScanMarkedTail(bytes, tail, scan)) return false;
  if (tail.empty()) {
    ParseUnmarked();
    return true;
  }
  // A text without complement tries the STLB-Bau decode, which may read the text: left to the
  // parse of the whole text. A broken mark the parse of the tail reports as the whole's would.
  if (scan.complements == 0) return false;
  if (scan.bidderMark) GAEB_NoteBidderText(*m_owner);
  // Marks are looked for from "[" on: the parts and reports of the tail are those of the whole
  // text but for the first part's text, whose beginning is left out.
  // A text part before each complement, and one behind the last where text follows.
  const std::size_t parts = 2 * static_cast<std::size_t>(scan.complements) + (scan.end < UpToNul(tail).size() ? 1 : 0);
  ParseText(tail, scan.lowerAllowed, parts);
  m_headPending = true;
  m_plainParse = !scan.bidderMark && !m_sideEffects;
  return true;
}

void GAEB_TextComplements::MakeHead() {
  m_headPending = false;
  // The value the parse read (any change clears this list), in the form it is held in now.
  GAEB_String* stored = m_owner->GetValue();
  GAEB_String plain = stored && stored->IsNarrow() && !stored->IsOem()
                          ? GAEB_AnsiRtfToPlainText(std::string_view(stored->GetNarrow()))
                          : GAEB_RtfToPlainText(m_owner->GetText());
  const std::u16string_view text(plain.GetWide(), plain.GetLength());
  const std::size_t open = text.find(u'[');
  if (open == std::u16string_view::npos || m_parts.empty()) return;
  std::u16string& first = m_parts[0].text;
  std::u16string whole(text.substr(0, open));
  whole += first;
  first = std::move(whole);
}

void GAEB_TextComplements::MakeDeferredParts() {
  m_deferredParts = false;
  // The parse ParseFlagsOnly stood for, of the same value (any change clears this list), in the
  // form it is held in now; its flags are those answered already.
  const bool plainParse = m_plainParse;
  GAEB_String* stored = m_owner->GetValue();
  GAEB_String plain = stored && stored->IsNarrow() && !stored->IsOem()
                          ? GAEB_AnsiRtfToPlainText(std::string_view(stored->GetNarrow()))
                          : GAEB_RtfToPlainText(m_owner->GetText());
  ParseText({plain.GetWide(), plain.GetLength()}, m_deferredLowerAllowed);
  m_plainParse = plainParse;
}

void GAEB_TextComplements::ParseUnmarked() {
  // What Parse does with a text without "[": the text part, no complement, then the decode.
  m_sideEffects = false;
  m_pendingPart = true;
  m_hasBidder = false;
  m_hasOwner = false;
  if (DecodeStlbBau()) m_sideEffects = true;
  m_plainParse = !m_sideEffects;
}

void GAEB_TextComplements::MakePendingPart() {
  if (m_deferredParts) MakeDeferredParts();
  if (!m_pendingPart) return;
  m_pendingPart = false;
  const std::u16string_view value = m_owner ? UpToNul(WideValueOf(*m_owner)) : std::u16string_view();
  std::u16string text;
  if (StartsAsRtf(value.data(), value.size(), platform::CodePage::Ansi)) {
    GAEB_String plain = GAEB_RtfToPlainText(value.data());
    text = plain.GetWide();
  } else {
    text = value;  // a text that is not RTF is its own plain text
  }
  if (text.empty()) return;
  GAEB_TextPart& part = m_parts.emplace_back();
  part.kind = GAEB_PART_TEXT;
  part.text = std::move(text);
}

bool GAEB_TextComplements::LowerCaseMarksAllowed() const {
  if (!m_owner) return false;
  GAEB_GAEB_Root* root = m_owner->GetRoot();
  return root && root->GetOptions().lowerTaTb;
}

void GAEB_TextComplements::Report(int index) {
  if (!m_owner) return;
  m_sideEffects = true;
  GAEB_String path;
  m_owner->GetPathName(path);
  m_owner->AddMessage(GAEB_SEVERITY_WARNING, kCodeTextComplement, index, path, GAEB_String(),
                      GAEB_String(), GAEB_String());
}

void GAEB_TextComplements::Parse(const char16_t* text) {
  ParseText(text ? std::u16string_view(text) : std::u16string_view(), LowerCaseMarksAllowed());
}

void GAEB_TextComplements::ParseText(std::u16string_view text, bool lowerAllowed, std::size_t expectedParts) {
  MakePendingPart();
  m_parsed = true;
  m_plainParse = false;
  m_sideEffects = false;
  const std::u16string_view s = UpToNul(text);
  bool sawOwner = false;
  bool sawBidder = false;
  const std::size_t partsBefore = m_parts.size();
  const std::size_t expectedSize = partsBefore + expectedParts;
  std::size_t runStart = 0;
  ScanMarks(
      s, lowerAllowed, sawOwner, sawBidder, [this](int index) { Report(index); },
      [&](std::size_t open, char16_t letter, int number, std::size_t markEnd, std::size_t bodyOpen,
          std::size_t bodyClose, std::size_t close) {
        GAEB_TextPart& textPart = m_parts.emplace_back(expectedSize);
        textPart.kind = GAEB_PART_TEXT;
        textPart.text = s.substr(runStart, open - runStart);

        GAEB_TextPart& complement = m_parts.emplace_back(expectedSize);
        complement.kind = GAEB_PART_COMPLEMENT;
        complement.kindLetter = letter;
        complement.markLabel = DecimalText(number, 0);
        complement.caption = s.substr(markEnd, bodyOpen - markEnd);
        complement.text = s.substr(bodyOpen + 1, bodyClose - bodyOpen - 1);
        complement.tail = s.substr(bodyClose + 1, close - bodyClose - 1);
        runStart = close + 1;
      });
  if (runStart < s.size()) {
    GAEB_TextPart& textPart = m_parts.emplace_back(expectedSize);
    textPart.kind = GAEB_PART_TEXT;
    textPart.text = s.substr(runStart);
  }
  m_hasBidder = sawBidder;
  m_hasOwner = sawOwner;
  if (m_parts.size() - partsBefore <= 1 && DecodeStlbBau()) m_sideEffects = true;
}

bool GAEB_TextComplements::DecodeStlbBau() {
  auto decode = GAEB_GetTextComplementsHooks().decodeStlbBau;
  return decode != nullptr && decode(*this);
}

GAEB_TextPart* GAEB_TextComplements::Part(int i) {
  EnsureParsed();
  MakePendingPart();
  if (i < 0 || static_cast<std::size_t>(i) >= m_parts.size()) return nullptr;
  return &m_parts[static_cast<std::size_t>(i)];
}

GAEB_TextPart* GAEB_TextComplements::EditPart(int i) {
  GAEB_TextPart* part = Part(i);
  if (m_headPending) MakeHead();
  m_plainParse = false;
  return part;
}

bool GAEB_TextComplements::HasBidderComplements() {
  if (!m_parsed) ParseOwner(true);
  return m_hasBidder;
}

bool GAEB_TextComplements::HasOwnerComplements() {
  if (!m_parsed) ParseOwner(true);
  return m_hasOwner;
}

int GAEB_TextComplements::GetCount() {
  EnsureParsed();
  MakePendingPart();
  return static_cast<int>(m_parts.size());
}

bool GAEB_TextComplements::PendingText(std::u16string_view& text) {
  EnsureParsed();
  if (m_deferredParts || !m_pendingPart || !m_parts.empty() || !m_owner) return false;
  const std::u16string_view value = UpToNul(WideValueOf(*m_owner));
  // An RTF value's part is its plain text, which MakePendingPart works out.
  if (StartsAsRtf(value.data(), value.size(), platform::CodePage::Ansi)) return false;
  text = value;
  return true;
}

int GAEB_TextComplements::GetPartKind(int i) {
  const GAEB_TextPart* part = Part(i);
  return part ? part->kind : 0;
}

const char16_t* GAEB_TextComplements::GetText(int i) {
  const GAEB_TextPart* part = Part(i);
  if (i == 0 && m_headPending) MakeHead();
  return part ? part->text.c_str() : u"";
}

char16_t GAEB_TextComplements::GetKindLetter(int i) {
  const GAEB_TextPart* part = Part(i);
  return part ? part->kindLetter : u' ';
}

bool GAEB_TextComplements::IsBidder(int i) {
  const char16_t letter = GetKindLetter(i);
  return letter == u'B' || letter == u'b';
}

const char16_t* GAEB_TextComplements::GetMarkLabel(int i) {
  GAEB_TextPart* part = Part(i);
  if (!part) return u"";
  const int value = ReadInt(part->markLabel);
  if (value < 100) part->markLabel = DecimalText(value, 2);
  return part->markLabel.c_str();
}

const char16_t* GAEB_TextComplements::GetCaption(int i) {
  const GAEB_TextPart* part = Part(i);
  return part ? part->caption.c_str() : u"";
}

const char16_t* GAEB_TextComplements::GetTail(int i) {
  const GAEB_TextPart* part = Part(i);
  return part ? part->tail.c_str() : u"";
}

int GAEB_TextComplements::AddPart(int kind) {
  MakePendingPart();
  m_parts.emplace_back().kind = kind;
  m_parsed = true;
  m_plainParse = false;
  return static_cast<int>(m_parts.size()) - 1;
}

bool GAEB_TextComplements::SetKind(int i, char letter) {
  GAEB_TextPart* part = EditPart(i);
  if (!part) return false;
  part->kindLetter = static_cast<unsigned char>(letter);
  if (letter == 'B' || letter == 'b') m_hasBidder = true;
  if (letter == 'A' || letter == 'a') m_hasOwner = true;
  return true;
}

bool GAEB_TextComplements::SetText(int i, const char16_t* text) {
  GAEB_TextPart* part = EditPart(i);
  if (!part) return false;
  part->text = text ? text : u"";
  return true;
}

bool GAEB_TextComplements::SetMarkLabel(int i, const char16_t* label) {
  GAEB_TextPart* part = EditPart(i);
  if (!part) return false;
  part->markLabel = label ? label : u"";
  return true;
}

bool GAEB_TextComplements::SetMarkLabel(int i, int number) {
  GAEB_TextPart* part = EditPart(i);
  if (!part) return false;
  part->markLabel = DecimalText(number, 0);
  return true;
}

bool GAEB_TextComplements::SetCaption(int i, const char16_t* caption) {
  GAEB_TextPart* part = EditPart(i);
  if (!part) return false;
  part->caption = caption ? caption : u"";
  return true;
}

bool GAEB_TextComplements::SetTail(int i, const char16_t* tail) {
  GAEB_TextPart* part = EditPart(i);
  if (!part) return false;
  part->tail = tail ? tail : u"";
  return true;
}

GAEB_String GAEB_TextComplements::BuildText() {
  EnsureParsed();
  MakePendingPart();
  if (m_headPending) MakeHead();
  if (m_parts.empty()) return GAEB_String(u"");
  std::u16string text;
  bool bidder = false;
  for (int i = 0; i < static_cast<int>(m_parts.size()); ++i) {
    const GAEB_TextPart& part = m_parts[static_cast<std::size_t>(i)];
    if (part.kind != GAEB_PART_COMPLEMENT) {
      text += part.text;
      continue;
    }
    if (part.kindLetter == u'B' || part.kindLetter == u'b') bidder = true;
    text += u"[T";
    text += part.kindLetter;
    GAEB_AppendMarkNumber(text, GetMarkLabel(i));
    text += part.caption;
    text += u'[';
    text += part.text;
    text += u']';
    text += part.tail;
    text += u']';
  }
  GAEB_String result(text.c_str());
  if (m_owner) {
    m_owner->SetText(result);
    // The field's change normally clears the list; clear it also for a field that does not.
    Clear();
    if (bidder) GAEB_NoteBidderText(*m_owner);
  }
  return result;
}
