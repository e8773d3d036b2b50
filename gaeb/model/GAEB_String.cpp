/*
 * Implements a text value that holds either narrow bytes (ANSI, or OEM when flagged) or UTF-16
 * units, and swaps one form for the other on demand. The Take functions install a freshly made
 * block and free the old ones, the Set functions reuse a block that is large enough, and the
 * appends grow it by doubling. Since GetNarrow and GetWide may convert in place, a pointer got
 * from the string earlier can be dead after either call. XML unescaping, span markup and number
 * parsing run over plain buffers in local helpers, and their results come back as new strings.
 * Lengths and capacities count units, not bytes.
 */
#include "gaeb/model/GAEB_String.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "gaeb/model/GAEB_CatchError.h"
#include "gaeb/model/GAEB_Support.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

// A block keeps its capacity in a header word in front of its text (see GAEB_String's fields).
// Out of memory for a text is not recoverable in this library (no exceptions, no error path
// in the callers), so it ends the process like an unhandled bad_alloc would.
template <class T>
T* WithCapacity(void* p, std::size_t units) {
  // The header stores units, so a wide block's size in bytes is twice the number kept here plus
  // the header.
  if (!p) std::abort();
  *static_cast<uint32_t*>(p) = static_cast<uint32_t>(units);
  return reinterpret_cast<T*>(static_cast<char*>(p) + GAEB_String::kBlockHeader);
}

// `units` has to include the terminating NUL: a wide text of 5 characters needs 6 units, so 12
// bytes behind the header. The contents are not initialised. The result points behind the header,
// so it must go back through FreeUnits and never straight to free.
template <class T>
T* AllocUnits(std::size_t units) {
  return WithCapacity<T>(std::malloc(GAEB_String::kBlockHeader + units * sizeof(T)), units);
}

// A null block passes a null base to realloc, which then works like malloc. Otherwise the text is
// carried over and the old pointer is dead, even when the new one happens to be equal.
template <class T>
T* ReallocUnits(T* block, std::size_t units) {
  void* base = block ? reinterpret_cast<char*>(block) - GAEB_String::kBlockHeader : nullptr;
  return WithCapacity<T>(std::realloc(base, GAEB_String::kBlockHeader + units * sizeof(T)), units);
}

// Must not be given null: stepping back over the header would make a non-null address that free
// does not know. FreeNarrow and FreeWide test for it first.
template <class T>
void FreeUnits(T* block) {
  std::free(reinterpret_cast<char*>(block) - GAEB_String::kBlockHeader);
}

// Null counts as length 0, the same as an empty text.
std::size_t Len(const char* s) { return s ? std::strlen(s) : 0; }
std::size_t Len(const char16_t* s) { return GAEB_WideLen(s); }

// A narrow byte meets a wide unit as a signed 8-bit value: bytes from 0x80 up never equal a
// wide character, so mixed comparisons only ever match ASCII.
int Unit(char c) { return static_cast<signed char>(c); }
int Unit(char16_t c) { return c; }

// Case folding of the C run time's default locale: A-Z only.
int FoldAscii(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Null equals nothing, not even another null. The loop needs no lengths: a NUL on one side alone
// is a difference, and a NUL on both sides ends in equality.
template <class A, class B>
bool EqualImpl(const A* a, const B* b, bool ignoreCase) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    int ca = Unit(*a);
    int cb = Unit(*b);
    if (ignoreCase) {
      ca = FoldAscii(ca);
      cb = FoldAscii(cb);
    }
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

// Compares at most n units and never reads past a NUL. Texts that both end before n are equal
// ("ab" and "AB" with n = 5), while one that ends earlier is not ("ab" and "abc" with n = 3). With
// n of 0 or less, two non-null texts are equal.
template <class A, class B>
bool NEqualNoCaseImpl(const A* a, const B* b, int n) {
  if (!a || !b) return false;
  for (int i = 0; i < n; ++i) {
    const int ca = Unit(a[i]);
    const int cb = Unit(b[i]);
    if (ca == 0) return cb == 0;
    if (cb == 0) return false;
    if (FoldAscii(ca) != FoldAscii(cb)) return false;
  }
  return true;
}

// Tells whether a caller's text lies in the string's own block, which the setters and appends are
// about to overwrite or move. `bytes` is a size in bytes, so wide callers multiply their capacity
// by the unit size.
bool PointsInto(const void* p, const void* block, std::size_t bytes) {
  if (!p || !block) return false;
  const auto* b = static_cast<const char*>(block);
  const auto* q = static_cast<const char*>(p);
  return q >= b && q < b + bytes;
}

platform::CodePage PageOf(bool oem) {
  return oem ? platform::CodePage::Oem : platform::CodePage::Ansi;
}

// Each byte gives exactly one UTF-16 unit, so positions and length stay the same across the
// conversion.
std::u16string NarrowToWideUnits(platform::CodePage page, std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char b : bytes) out += platform::ByteToUnicode(page, static_cast<unsigned char>(b));
  return out;
}

// Runs printf-style formatting with the "C" locale of this thread, so "%f" writes a point
// whatever LC_NUMERIC the process has; the previous thread locale is restored.
class CNumericScope {
 public:
  CNumericScope() {
    // Made once and kept for the life of the process, since the scopes of all threads share it. If
    // newlocale fails, the thread's locale is left alone and the destructor has nothing to
    // restore.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (cLocale) m_previous = uselocale(cLocale);
  }
  ~CNumericScope() {
    if (m_previous) uselocale(m_previous);
  }
  // A copy would restore the previous locale a second time, perhaps in the middle of another
  // scope.
  CNumericScope(const CNumericScope&) = delete;
  CNumericScope& operator=(const CNumericScope&) = delete;

 private:
  locale_t m_previous = static_cast<locale_t>(0);
};

// XML 1.0 allows only tab, line feed and carriage return below U+0020. NUL is among the dropped
// ones, so unescaped text never holds a NUL that would cut it short.
bool IsDroppedControl(char32_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

// Output of the XML unescaping: stays in the narrow code page of the source as long as every
// decoded character fits, and turns wide at the first one that does not.
class UnescapeSink {
 public:
  // A wide source starts in the wide state, so the page has no part in its result.
  UnescapeSink(bool narrowSource, platform::CodePage page) : m_page(page), m_wide(!narrowSource) {}

  // One unit of the source, copied as it is.
  void CopyUnit(char c) {
    // After the switch to wide, the remaining source bytes still arrive one at a time and have to
    // be decoded through the source's page.
    if (m_wide)
      m_wideText += platform::ByteToUnicode(m_page, static_cast<unsigned char>(c));
    else
      m_narrowText += c;
  }
  // Writes to the wide text without a test, which holds because a sink fed with wide units was
  // wide from the start.
  void CopyUnit(char16_t c) { m_wideText += c; }

  // Takes a decoded character, unlike CopyUnit, which takes a raw source unit. While the sink is
  // narrow the character is tried in the source's page first.
  void PutChar(char32_t c) {
    if (!m_wide) {
      unsigned char byte = 0;
      if (c <= 0xFFFF && platform::UnicodeToByte(m_page, static_cast<char16_t>(c), byte)) {
        m_narrowText += static_cast<char>(byte);
        return;
      }
      // What was gathered so far is decoded before the new character is added, so the order is
      // kept. This happens at most once, as the sink never turns narrow again.
      m_wideText = NarrowToWideUnits(m_page, m_narrowText);
      m_narrowText.clear();
      m_wide = true;
    }
    // Characters above U+FFFF become a surrogate pair. U+1F600 leaves 0xF600 after the
    // subtraction: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200, give 0xDE00.
    if (c > 0xFFFF) {
      c -= 0x10000;
      m_wideText += static_cast<char16_t>(0xD800 + (c >> 10));
      m_wideText += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      m_wideText += static_cast<char16_t>(c);
    }
  }

  // The narrow result carries no OEM flag; the caller, who knows the source's page, sets it.
  GAEB_String Result() const {
    return m_wide ? GAEB_String(m_wideText.c_str()) : GAEB_String(m_narrowText.c_str());
  }

  bool IsWide() const { return m_wide; }

 private:
  platform::CodePage m_page;
  bool m_wide;
  std::string m_narrowText;
  std::u16string m_wideText;
};

// Returns -1 for anything that is no digit in the base. NUL and the negative values Unit makes of
// bytes from 0x80 up end there too, so digit loops stop at them.
int DigitValue(int c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Used to report a character reference as it was written. The unsigned step keeps a byte from 0x80
// up from being sign-extended into a unit of 0xFF80 or more.
template <class T>
std::u16string WidenAscii(const T* s, std::size_t n) {
  std::u16string out;
  for (std::size_t i = 0; i < n; ++i)
    out += static_cast<char16_t>(static_cast<std::make_unsigned_t<T>>(s[i]));
  return out;
}

// The leading "&" is left out because the comparison starts behind it. No name here is the start
// of another, so the order of the table does not matter.
struct Entity {
  const char* name;  // with its ";"
  char value;
};
constexpr Entity kEntities[] = {
    {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''},
};

// A single pass from left to right whose output is not scanned again: "&amp;lt;" gives "&lt;" and
// not "<", because the scan goes on behind the first ";". Forbidden control characters are
// reported to the catcher and left out, while malformed references are kept as text.
template <class T>
void Unescape(const T* s, std::size_t n, UnescapeSink& out) {
  std::size_t i = 0;
  while (i < n) {
    const T c = s[i];
    if (c != T('&')) {
      const auto value = static_cast<char32_t>(static_cast<std::make_unsigned_t<T>>(c));
      if (IsDroppedControl(value)) {
        const char16_t one[1] = {static_cast<char16_t>(value)};
        GAEB_ReportToCatcher(GAEB_CONTEXT_XML_UNESCAPE, GAEB_ERR_CONTROL_CHAR, {one, 1});
      } else {
        out.CopyUnit(c);
      }
      ++i;
      continue;
    }

    // A numeric reference, decimal or hexadecimal: "&#65;" and "&#x41;" both give "A". From here
    // on j runs ahead to the end of the reference while i stays on the "&", so the whole source
    // text can still be copied.
    if (i + 1 < n && s[i + 1] == T('#')) {
      std::size_t j = i + 2;
      int base = 10;
      if (j < n && (s[j] == T('x') || s[j] == T('X'))) {
        base = 16;
        ++j;
      }
      // Remembered to tell a reference without digits, such as "&#;", from one with the value 0.
      const std::size_t digitsStart = j;
      char32_t value = 0;
      for (int d; j < n && (d = DigitValue(Unit(s[j]), base)) >= 0; ++j) {
        // Saturate above the Unicode range so long digit runs cannot overflow.
        value = value > 0x10FFFF ? 0x110000 : value * base + static_cast<char32_t>(d);
      }
      const bool hasDigits = j > digitsStart;
      // The semicolon counts as part of the reference when it is there. Without it j stays on the
      // first foreign unit, which is then scanned as ordinary text.
      const bool closed = j < n && s[j] == T(';');
      if (closed) ++j;
      // Zero, values above U+10FFFF and lone surrogate halves name no character, so "&#0;" and
      // "&#xD83D;" stay as written, as does "&#65" without its semicolon.
      const bool namesChar = hasDigits && closed && value != 0 && value <= 0x10FFFF &&
                             !(value >= 0xD800 && value <= 0xDFFF);
      if (!namesChar) {
        // Kept as written so nothing of the source is lost; the reader's catcher reports it.
        GAEB_ReportToCatcher(GAEB_CONTEXT_XML_UNESCAPE, GAEB_ERR_CONTROL_CHAR,
                             WidenAscii(s + i, j - i));
        // Copied as raw units and not through PutChar, as these are still source units in the
        // source's page.
        for (std::size_t k = i; k < j; ++k) out.CopyUnit(s[k]);
      } else if (IsDroppedControl(value)) {
        // Well formed but naming a forbidden control character, like "&#1;": nothing goes to the
        // output, just as for the bare character.
        const char16_t one[1] = {static_cast<char16_t>(value)};
        GAEB_ReportToCatcher(GAEB_CONTEXT_XML_UNESCAPE, GAEB_ERR_CONTROL_CHAR, {one, 1});
      } else {
        out.PutChar(value);
      }
      i = j;
      continue;
    }

    // Case is ignored, so "&LT;" is taken like "&lt;". A name without its ";" does not match.
    bool matched = false;
    for (const Entity& e : kEntities) {
      const std::size_t len = std::strlen(e.name);
      // The source is bounded by n, so the rest must be long enough before it is compared. The
      // subtraction cannot wrap, as i is below n.
      if (n - (i + 1) >= len && NEqualNoCaseImpl(s + i + 1, e.name, static_cast<int>(len))) {
        out.PutChar(static_cast<char32_t>(e.value));
        i += 1 + len;
        matched = true;
        break;
      }
    }
    if (!matched) {
      out.CopyUnit(c);  // a lone "&" stays as text
      ++i;
    }
  }
}

// Turns plain text into one span element per line: "a\nb" gives
// "<span>a</span><br></br><span>b</span>", and an empty text gives "<span></span>". Quotes pass
// unchanged, since the text lands in element content and not in an attribute.
template <class T>
std::basic_string<T> SpanMarkup(const T* s, std::size_t n) {
  std::basic_string<T> out;
  out.reserve(n + 16);
  auto put = [&out](const char* ascii) {
    for (; *ascii; ++ascii) out += static_cast<T>(*ascii);
  };
  put("<span>");
  for (std::size_t i = 0; i < n; ++i) {
    switch (s[i]) {
      case T('\n'):
        put("</span><br></br><span>");
        break;
      // Dropped, so a CR LF pair yields one break and not two.
      case T('\r'):
        break;
      case T('&'):
        put("&#x26;");
        break;
      case T('<'):
        put("&#x3c;");
        break;
      case T('>'):
        put("&#x3e;");
        break;
      default:
        out += s[i];
    }
  }
  put("</span>");
  return out;
}

// Reads at most maxDigits hex digits and stops early at the first other character, including the
// NUL. "2A;" with a limit of 2 gives 42; a text that starts with no hex digit gives 0, the same as
// a real zero.
template <class T>
unsigned HexValueImpl(const T* digits, int maxDigits) {
  if (!digits) return 0;
  unsigned value = 0;
  for (int i = 0; i < maxDigits; ++i) {
    const int d = DigitValue(Unit(digits[i]), 16);
    if (d < 0) break;  // ";" or anything else ends the digits
    value = value * 16 + static_cast<unsigned>(d);
  }
  return value;
}

// The range from tab to carriage return also covers line feed, vertical tab and form feed, as
// isspace does in the "C" locale.
bool IsCSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atof's reading of a decimal number, independent of LC_NUMERIC.
double ParseNumber(std::string_view s) {
  // The sign is taken off by hand because from_chars accepts no "+", while atof does.
  std::size_t i = 0;
  while (i < s.size() && IsCSpace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // from_chars takes no sign of its own here: a second sign ("+-1") is no number for atof.
  if (i >= s.size() || s[i] == '+' || s[i] == '-') return 0.0;
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  double value = 0.0;
  // Parsing stops at the first character that does not belong to the number, so "12,5" reads as
  // 12. `end` marks that place and bounds the magnitude scan further down.
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // No number at this place, as in "abc": atof gives 0 as well.
  if (ec == std::errc::invalid_argument) return 0.0;
  // from_chars leaves `value` untouched here and does not say in which direction the range was
  // left.
  if (ec == std::errc::result_out_of_range) {
    // atof gives HUGE_VAL on overflow and 0 on underflow; tell them apart by the decimal
    // magnitude: significant digits before the point, or zeros after it, plus the exponent.
    const char* p = first;
    long magnitude = 0;
    while (p < end && *p == '0') ++p;
    const char* intStart = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    magnitude = p - intStart;
    if (p < end && *p == '.') {
      ++p;
      // Zeros behind the point count only when no significant digit stands before it: "0.001"
      // gives -2, but "10.001" keeps its 2.
      if (magnitude == 0) {
        while (p < end && *p == '0') {
          --magnitude;
          ++p;
        }
      }
      while (p < end && *p >= '0' && *p <= '9') ++p;
    }
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
      ++p;
      bool expNegative = false;
      if (p < end && (*p == '+' || *p == '-')) expNegative = *p++ == '-';
      for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        // No further digits are taken once the value reaches 100000. It therefore stays below one
        // million, which long can hold, and is already far outside the range of a double.
        if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
      }
      if (expNegative) exponent = -exponent;
    }
    // "1e400" has magnitude 1 and exponent 400, so 401 means overflow. "0.001e-400" has -2 and
    // -400, so -402 means underflow to 0.
    value = magnitude + exponent > 0 ? HUGE_VAL : 0.0;
  }
  // Applied last, so an overflow gives minus infinity for a negative number and "-0" keeps its
  // sign.
  return negative ? -value : value;
}

// Tries the whole path first and climbs only when that fails. For "a/b/c" with just "a" present,
// "a/b/c" fails, "a/b" is made, then "a/b/c" is tried again. True means that the last directory
// was made by this call; one that exists already gives false.
bool CreateDirectoriesUtf8(const std::string& path) {
  switch (platform::MakeDirectory(path)) {
    case platform::MkdirResult::Created:
      return true;
    case platform::MkdirResult::Exists:
      return false;
    case platform::MkdirResult::Failed:
      break;
  }
  const std::size_t slash = path.rfind('/');
  // Ends the climb: with no slash left there is no parent to make.
  if (slash == std::string::npos) return false;
  // The result is not looked at, because a parent that exists by now is as good as a new one. The
  // second try below decides.
  CreateDirectoriesUtf8(path.substr(0, slash));
  return platform::MakeDirectory(path) == platform::MkdirResult::Created;
}

// Made at start-up, as the C run time's reading of "0.9" is what it records.
const GAEB_DecimalCommaProbe& g_decimalCommaProbeAtStart = GAEB_DecimalCommaProbe::Instance();

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction, assignment

GAEB_String::GAEB_String(const char* text) { TakeNarrowCopy(text ? text : ""); }

// Null gives an empty text with a block of its own, unlike assigning null, which makes no block.
GAEB_String::GAEB_String(const char16_t* text) { TakeWideCopy(text ? text : u""); }

GAEB_String::GAEB_String(const GAEB_String& other) { Copy(other); }

// Takes over the blocks instead of copying them. The source must let go of its pointers, or two
// strings would own and free the same block; it stays usable as a string without text.
GAEB_String::GAEB_String(GAEB_String&& other) noexcept
    : m_narrow(other.m_narrow),
      m_wide(other.m_wide),
      m_length(other.m_length),
      m_oem(other.m_oem) {
  other.m_narrow = nullptr;
  other.m_wide = nullptr;
  other.m_length = 0;
  other.m_oem = false;
}

// Most strings die without a block of one form; the check spares the call, which costs an
// AddressSanitizer build a stack trace even for a null block.
void GAEB_String::FreeNarrow() {
  if (m_narrow) FreeUnits(m_narrow);
  m_narrow = nullptr;
}

void GAEB_String::FreeWide() {
  if (m_wide) FreeUnits(m_wide);
  m_wide = nullptr;
}

// Without freeBlocks the blocks stay for reuse with an empty text in them, so the string also
// keeps its narrow or wide form.
void GAEB_String::Empty(bool freeBlocks) {
  if (freeBlocks) {
    FreeNarrow();
    FreeWide();
  } else {
    if (m_narrow) m_narrow[0] = 0;
    if (m_wide) m_wide[0] = 0;
  }
  m_length = 0;
  m_oem = false;
}

// The new block is made before the old ones are freed, so `text` may point into them.
void GAEB_String::TakeNarrowCopy(const char* text) {
  const std::size_t len = Len(text);
  char* block = AllocUnits<char>(len + 1);
  std::memcpy(block, text, len);
  TakeNarrowBlock(block, len);
}

// `block` holds `len` bytes of the string's new narrow form; its NUL is set here.
void GAEB_String::TakeNarrowBlock(char* block, std::size_t len) {
  block[len] = 0;
  FreeNarrow();
  FreeWide();
  m_narrow = block;
  m_length = static_cast<uint32_t>(len);
  // The bytes count as ANSI from here on. A caller that installs OEM bytes has to set the flag
  // after this call.
  m_oem = false;
}

// Stores wide text as narrow bytes if it is pure ASCII without a NUL, where both forms mean the
// same. On false the string keeps its former contents, as nothing but the new block has been
// written.
bool GAEB_String::TakeAsciiCopy(std::u16string_view text) {
  const std::size_t len = text.size();
  char* block = AllocUnits<char>(len + 1);
  // A NUL wraps round to 0xFFFF below, a unit from 0x80 shows itself: either sets a high bit.
  // Without an exit of its own the loop is vectorised.
  std::uint16_t high = 0;
  for (std::size_t i = 0; i < len; ++i) {
    const char16_t c = text[i];
    high |= static_cast<std::uint16_t>(c | static_cast<char16_t>(c - 1));
    block[i] = static_cast<char>(c);
  }
  if (high >= 0x80) {
    FreeUnits(block);
    return false;
  }
  TakeNarrowBlock(block, len);
  return true;
}

void GAEB_String::TakeWideCopy(const char16_t* text) {
  const std::size_t len = Len(text);
  char16_t* block = AllocUnits<char16_t>(len + 1);
  std::memcpy(block, text, len * sizeof(char16_t));
  block[len] = 0;
  FreeNarrow();
  FreeWide();
  m_wide = block;
  m_length = static_cast<uint32_t>(len);
  m_oem = false;
}

// Gives this string the same form as the other and a block of exactly the needed size, where
// operator= would reuse the present one. The test for itself is needed because Empty(true) would
// free the source.
void GAEB_String::Copy(const GAEB_String& other) {
  if (&other == this) return;
  Empty(true);
  if (other.m_wide) {
    TakeWideCopy(other.m_wide);
  } else if (other.m_narrow) {
    TakeNarrowCopy(other.m_narrow);
    m_oem = other.m_oem;
  }
}

void GAEB_String::SetNarrow(const char* text) {
  // Empty below writes a NUL to the front of the block, so a text inside it has to be copied aside
  // first. The copy lies outside the block, so the second call does not come back here.
  if (PointsInto(text, m_narrow, GetNarrowCapacity())) {
    const std::string copy(text);
    SetNarrow(copy.c_str());
    return;
  }
  Empty(false);
  // Null leaves an empty text and keeps the blocks.
  if (!text) return;
  // The other methods look at the wide form first, so a wide block left here, though empty, would
  // hide the new narrow text.
  FreeWide();
  const std::size_t len = std::strlen(text);
  // The old contents are not needed any more, so a block that is too small is freed and made anew;
  // realloc might copy them for nothing.
  if (GetNarrowCapacity() < len + 1) {
    FreeNarrow();
    m_narrow = AllocUnits<char>(len + 1);
  }
  std::memcpy(m_narrow, text, len + 1);
  m_length = static_cast<uint32_t>(len);
}

void GAEB_String::SetWide(const char16_t* text) {
  // The same steps as SetNarrow, with the capacity turned from units into bytes for the address
  // test.
  if (PointsInto(text, m_wide, GetWideCapacity() * sizeof(char16_t))) {
    const std::u16string copy(text);
    SetWide(copy.c_str());
    return;
  }
  Empty(false);
  if (!text) return;
  FreeNarrow();
  const std::size_t len = GAEB_WideLen(text);
  if (GetWideCapacity() < len + 1) {
    FreeWide();
    m_wide = AllocUnits<char16_t>(len + 1);
  }
  std::memcpy(m_wide, text, (len + 1) * sizeof(char16_t));
  m_length = static_cast<uint32_t>(len);
}

// The body above with the length given rather than measured; the other is called too often to
// go through this one.
void GAEB_String::SetWide(const char16_t* text, std::size_t length) {
  // `text[length]` must be readable and hold the NUL: the copy below takes length + 1 units and
  // sets no end of its own.
  if (PointsInto(text, m_wide, GetWideCapacity() * sizeof(char16_t))) {
    const std::u16string copy(text, length);
    SetWide(copy.c_str(), length);
    return;
  }
  Empty(false);
  if (!text) return;
  FreeNarrow();
  if (GetWideCapacity() < length + 1) {
    FreeWide();
    m_wide = AllocUnits<char16_t>(length + 1);
  }
  std::memcpy(m_wide, text, (length + 1) * sizeof(char16_t));
  m_length = static_cast<uint32_t>(length);
}

GAEB_String& GAEB_String::operator=(const char* text) {
  SetNarrow(text);
  return *this;
}

GAEB_String& GAEB_String::operator=(const char16_t* text) {
  SetWide(text);
  return *this;
}

// Goes through the setters so that a block of sufficient size is reused. They clear the OEM flag,
// which is why it is copied after them.
GAEB_String& GAEB_String::operator=(const GAEB_String& other) {
  if (&other == this) return *this;
  Empty(false);
  if (other.m_wide) {
    SetWide(other.m_wide);
  } else if (other.m_narrow) {
    SetNarrow(other.m_narrow);
    m_oem = other.m_oem;
  }
  return *this;
}

// Swaps no contents: the old blocks are freed and the source ends up without text. Moving a string
// onto itself must leave early, or it would free what it is about to take.
GAEB_String& GAEB_String::operator=(GAEB_String&& other) noexcept {
  if (&other == this) return *this;
  // Every field value is moved into a string without blocks: the rest of Empty is overwritten.
  if (m_narrow || m_wide) Empty(true);
  m_narrow = other.m_narrow;
  m_wide = other.m_wide;
  m_length = other.m_length;
  m_oem = other.m_oem;
  other.m_narrow = nullptr;
  other.m_wide = nullptr;
  other.m_length = 0;
  other.m_oem = false;
  return *this;
}

// A source without text leaves this string as it is, so a value already set is not wiped out by a
// missing one.
void GAEB_String::Assign(const GAEB_String& other) {
  if (other.HasText()) *this = other;
}

void GAEB_String::SetChar(char ch) {
  const char text[2] = {ch, 0};
  SetNarrow(text);
}

GAEB_String& GAEB_String::operator=(char ch) {
  SetChar(ch);
  return *this;
}

void GAEB_String::SetUtf8(const char* text) {
  if (!text) {
    SetWide(nullptr);
    return;
  }
  SetWide(GAEB_Utf8ToWide(text));  // copied at once out of the shared buffer
}

// ---------------------------------------------------------------------------------------------
// Forms

const char* GAEB_String::GetNarrow() {
  // Replaces the wide form for good: characters outside the ANSI page do not come back with a
  // later GetWide. A string without blocks gets an empty one, so the result is never null. Bytes
  // already narrow are returned as they are, in the OEM page if the flag says so.
  if (m_wide)
    TakeNarrowCopy(GAEB_WideToAnsi(m_wide));
  else if (!m_narrow)
    TakeNarrowCopy("");
  return m_narrow;
}

const char16_t* GAEB_String::GetWide() {
  // Picks the page by the OEM flag; the copy then clears the flag, as it has no meaning for wide
  // text.
  if (m_wide) return m_wide;
  if (m_narrow)
    TakeWideCopy(m_oem ? GAEB_OemToWide(m_narrow) : GAEB_AnsiToWide(m_narrow));
  else
    TakeWideCopy(u"");
  return m_wide;
}

// For narrow text this is the raw byte as a value from 0 to 255, not the character it stands for
// in its page. Positions from the length on give 0.
char16_t GAEB_String::GetAt(unsigned pos) const {
  if (pos >= m_length) return 0;
  if (m_wide) return m_wide[pos];
  if (m_narrow) return static_cast<unsigned char>(m_narrow[pos]);
  return 0;
}

void GAEB_String::SetAt(unsigned pos, char16_t ch) {
  // A NUL cuts the text; SetAtExtend keeps the length right for that.
  if (pos < m_length && ch != 0) {
    // Writes in place. Narrow text takes the low byte of ch without any conversion, so U+0141
    // would be stored as 0x41.
    if (m_wide)
      m_wide[pos] = ch;
    else
      m_narrow[pos] = static_cast<char>(ch & 0xFF);
    return;
  }
  SetAtExtend(pos, ch);
}

// Works for any position: the gap behind the text is filled with blanks, so "ab" with "x" at 4
// becomes "ab  x". A NUL inside the text cuts it there, so "abc" with a NUL at 1 becomes "a".
void GAEB_String::SetAtExtend(unsigned pos, char16_t ch) {
  if (pos >= UINT32_MAX - 1) return;  // the block size would not fit the capacity field
  if (m_wide) {
    std::u16string text(m_wide, m_length);
    if (pos < text.size()) {
      text[pos] = ch;
    } else {
      text.resize(pos, u' ');
      text += ch;
    }
    TakeWideCopy(text.c_str());  // c_str ends at the first NUL, which fixes the length
    return;
  }
  // No text starts as narrow text, like the narrow appends.
  const bool oem = m_oem;
  std::string text(m_narrow ? m_narrow : "", m_length);
  const char byte = static_cast<char>(ch & 0xFF);
  if (pos < text.size()) {
    text[pos] = byte;
  } else {
    text.resize(pos, ' ');
    text += byte;
  }
  // The copy clears the OEM flag, hence the value saved before it. The bytes are still in their
  // old page.
  TakeNarrowCopy(text.c_str());
  m_oem = oem;
}

// Converts the bytes in place and takes them for ANSI without asking the flag, so it belongs on
// text that is not yet OEM. Wide text passes through the ANSI page on the way.
void GAEB_String::ToOem() {
  if (!HasText()) return;
  GetNarrow();
  GAEB_AnsiToOem(m_narrow);
  m_oem = true;
}

// Reads the narrow bytes as OEM whatever the flag says.
void GAEB_String::FromOem() {
  if (!HasText()) return;
  GetNarrow();
  GAEB_OemToAnsi(m_narrow);
  m_oem = false;
}

// Unlike ToOem, this goes through the wide form, which follows the flag. Text that is already OEM
// is decoded properly first, and wide characters need not exist in the ANSI page.
void GAEB_String::ConvertToOem() {
  if (!HasText()) return;
  TakeNarrowCopy(GAEB_WideToOem(GetWide()));
  m_oem = true;
}

// The detour over the wide form decodes OEM bytes by their flag, and the new copy clears it.
void GAEB_String::ConvertToAnsi() {
  if (!HasText()) return;
  TakeNarrowCopy(GAEB_WideToAnsi(GetWide()));
}

// Takes the narrow bytes as ANSI even when they are flagged OEM, where GetWide would go by the
// flag.
void GAEB_String::ConvertAnsiToWide() {
  if (!HasText()) return;
  TakeWideCopy(GAEB_AnsiToWide(GetNarrow()));
}

void GAEB_String::ConvertOemToWide() {
  if (!HasText()) return;
  TakeWideCopy(GAEB_OemToWide(GetNarrow()));
}

// ---------------------------------------------------------------------------------------------
// Appending

bool GAEB_String::ReallocateNarrow(uint32_t bytes) {
  // Never shrinks a block. The result is always true, because running out of memory ends the
  // process.
  if (bytes <= GetNarrowCapacity()) return true;
  const bool fresh = m_narrow == nullptr;
  m_narrow = ReallocUnits(m_narrow, bytes);
  // New memory holds no text yet; the NUL makes it a valid empty one.
  if (fresh) m_narrow[0] = 0;
  return true;
}

bool GAEB_String::ReallocateWide(uint32_t units) {
  if (units <= GetWideCapacity()) return true;
  const bool fresh = m_wide == nullptr;
  m_wide = ReallocUnits(m_wide, units);
  if (fresh) m_wide[0] = 0;
  return true;
}

// Makes room for the NUL and one spare unit, then doubles, so that a long run of small appends
// does not copy the text each time. A length of 10 plus 5 needs 17 and gets 34. The sum is done in
// 64 bits so it cannot wrap.
bool GAEB_String::GrowNarrowFor(uint32_t added) {
  const uint64_t need = uint64_t{m_length} + added + 2;
  if (need <= GetNarrowCapacity()) return true;
  if (2 * need > UINT32_MAX) std::abort();  // 4 GB texts are beyond any GAEB file
  return ReallocateNarrow(static_cast<uint32_t>(2 * need));
}

bool GAEB_String::GrowWideFor(uint32_t added) {
  const uint64_t need = uint64_t{m_length} + added + 2;
  if (need <= GetWideCapacity()) return true;
  // The capacity field has 32 bits, so a larger unit count could not be recorded.
  if (2 * need > UINT32_MAX) std::abort();
  return ReallocateWide(static_cast<uint32_t>(2 * need));
}

void GAEB_String::Append(const char16_t* text) {
  // Adding nothing also converts nothing: a narrow string stays narrow, and one without a block
  // stays without.
  if (!text || !*text) return;
  if (PointsInto(text, m_wide, GetWideCapacity() * sizeof(char16_t))) {
    const std::u16string copy(text);  // growing would free it
    Append(copy.c_str());
    return;
  }
  // Wide text makes the whole string wide. This must come before growing, which works on the wide
  // block and on m_length.
  GetWide();
  const std::size_t n = GAEB_WideLen(text);
  GrowWideFor(static_cast<uint32_t>(n));
  // Takes the NUL along, so the text is terminated again at its new end.
  std::memcpy(m_wide + m_length, text, (n + 1) * sizeof(char16_t));
  m_length += static_cast<uint32_t>(n);
}

void GAEB_String::Append(char16_t ch) {
  const char16_t text[2] = {ch, 0};
  Append(text);
}

void GAEB_String::Append(const char* text) {
  if (!text || !*text) return;
  if (m_wide) {
    Append(GAEB_AnsiToWide(text));  // the wide form exists, so nothing converts in between
    return;
  }
  // Growing may move the block and leave `text` dangling, so a piece of the string itself is
  // copied first.
  if (PointsInto(text, m_narrow, GetNarrowCapacity())) {
    const std::string copy(text);
    Append(copy.c_str());
    return;
  }
  // A string without text starts narrow here, and stays so until something asks for or adds wide
  // text.
  if (!m_narrow) TakeNarrowCopy("");
  const std::size_t n = std::strlen(text);
  GrowNarrowFor(static_cast<uint32_t>(n));
  std::memcpy(m_narrow + m_length, text, n + 1);
  m_length += static_cast<uint32_t>(n);
}

// A NUL makes an empty text and adds nothing.
void GAEB_String::Append(char ch) {
  const char text[2] = {ch, 0};
  Append(text);
}

void GAEB_String::AppendAnsiChar(char ch) {
  const char text[2] = {ch, 0};
  if (m_wide)
    Append(GAEB_AnsiToWide(text));
  else
    Append(text);
}

void GAEB_String::AppendOemChar(char ch) {
  char text[2] = {ch, 0};
  // Wide text gets the character straight from the OEM page, so it need not exist in the ANSI
  // page. Narrow text gets its ANSI byte.
  if (m_wide) {
    Append(GAEB_OemToWide(text));
  } else {
    GAEB_OemToAnsi(text);
    Append(text);
  }
}

GAEB_String& GAEB_String::operator+=(const char16_t* text) {
  Append(text);
  return *this;
}

GAEB_String& GAEB_String::operator+=(const char* text) {
  Append(text);
  return *this;
}

GAEB_String& GAEB_String::operator+=(char ch) {
  Append(ch);
  return *this;
}

// The other string's form decides: a wide one turns this string wide. Adding a string to itself
// works, as both appends copy a text that lies in their own block.
GAEB_String& GAEB_String::operator+=(const GAEB_String& other) {
  if (other.m_wide)
    Append(other.m_wide);
  else if (other.m_narrow)
    Append(other.m_narrow);
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Editing, searching, parts

void GAEB_String::Replace(char from, char to) {
  if (m_wide) {
    // In wide text only an ASCII `from` is searched for; any other leaves the text unchanged. `to`
    // may be any ANSI character and is decoded before it is written.
    if (static_cast<unsigned char>(from) >= 0x80) return;
    const char16_t wideTo =
        platform::ByteToUnicode(platform::CodePage::Ansi, static_cast<unsigned char>(to));
    for (uint32_t i = 0; i < m_length; ++i) {
      if (m_wide[i] == static_cast<char16_t>(from)) m_wide[i] = wideTo;
    }
  } else if (m_narrow) {
    for (uint32_t i = 0; i < m_length; ++i) {
      if (m_narrow[i] == from) m_narrow[i] = to;
    }
  } else {
    return;
  }
  if (to == 0)  // a NUL cuts the text
    m_length = static_cast<uint32_t>(m_wide ? GAEB_WideLen(m_wide) : std::strlen(m_narrow));
}

// Removes blanks only; tabs and line breaks stay. The end is always trimmed, the front only with
// `leading`.
void GAEB_String::Trim(bool leading) {
  if (m_wide) {
    std::u16string_view text(m_wide, m_length);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    while (leading && !text.empty() && text.front() == u' ') text.remove_prefix(1);
    // The view ends inside the block without a NUL of its own, so a terminated copy is made for
    // the call.
    TakeWideCopy(std::u16string(text).c_str());
  } else if (m_narrow) {
    std::string_view text(m_narrow, m_length);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (leading && !text.empty() && text.front() == ' ') text.remove_prefix(1);
    TakeNarrowCopy(std::string(text).c_str());  // clears the OEM flag
  }
}

// Closes the gaps in place: `out` never runs ahead of `i`, so no unit is overwritten before it has
// been read. The block and its capacity stay.
void GAEB_String::Remove(char16_t ch) {
  if (ch == 0) return;
  uint32_t out = 0;
  if (m_wide) {
    for (uint32_t i = 0; i < m_length; ++i) {
      if (m_wide[i] != ch) m_wide[out++] = m_wide[i];
    }
    m_wide[out] = 0;
  } else if (m_narrow) {
    // In narrow text a character from 0x80 up has no fixed byte without its page, so it is not
    // searched for.
    if (ch >= 0x80) return;
    for (uint32_t i = 0; i < m_length; ++i) {
      if (m_narrow[i] != static_cast<char>(ch)) m_narrow[out++] = m_narrow[i];
    }
    m_narrow[out] = 0;
  } else {
    return;
  }
  m_length = out;
}

// Converting first lets characters beyond ASCII be removed too.
void GAEB_String::RemoveWide(char16_t ch) {
  GetWide();
  Remove(ch);
}

// Line feeds turn into blanks before the trim, so breaks at the ends vanish with it: "a\r\nb\r\n"
// becomes "a b".
void GAEB_String::RemoveLineBreaks() {
  if (!HasText()) return;
  Replace('\n', ' ');
  Remove(u'\r');
  Trim(true);
}

bool GAEB_String::RemoveAll(const char16_t* text) {
  if (!text || !*text || !HasText()) return false;
  bool removed = false;
  if (m_wide) {
    const std::u16string needle(text);
    // Most texts hold no occurrence: no copy for them.
    if (std::u16string_view(m_wide, m_length).find(needle) == std::u16string_view::npos) return false;
    std::u16string hay(m_wide, m_length);
    // Each search starts at the front again, so an occurrence that arises when the ends join is
    // removed too: taking "ab" out of "aabb" leaves nothing.
    for (std::size_t at; (at = hay.find(needle)) != std::u16string::npos;) {
      hay.erase(at, needle.size());
      removed = true;
    }
    if (removed) SetWide(hay.c_str());
  } else {
    const std::string needle(m_oem ? GAEB_WideToOem(text) : GAEB_WideToAnsi(text));
    // An empty needle would be found at 0 each time and erase nothing, so the loop would not end.
    if (needle.empty()) return false;
    std::string hay(m_narrow, m_length);
    for (std::size_t at; (at = hay.find(needle)) != std::string::npos;) {
      hay.erase(at, needle.size());
      removed = true;
    }
    if (removed) {
      // SetNarrow clears the flag, while the remaining bytes are still in the same page.
      const bool oem = m_oem;
      SetNarrow(hay.c_str());
      m_oem = oem;
    }
  }
  return removed;
}

// Turns the string narrow even if the index is out of range, in which case the text stays whole.
// The returned pointer belongs to the string.
const char* GAEB_String::DeleteAt(int index) {
  GetNarrow();
  m_oem = false;
  if (index >= 0 && static_cast<uint32_t>(index) < m_length) {
    // The count includes the NUL: with length 5 and index 1, four bytes move, the three characters
    // behind the gap and the terminator.
    std::memmove(m_narrow + index, m_narrow + index + 1, m_length - index);
    --m_length;
  }
  return m_narrow;
}

// The position counts units from the start of the text, not from `start`. A start equal to the
// length is allowed, one beyond it gives -1, and so does a string without text.
int GAEB_String::Find(const char16_t* text, unsigned start) const {
  if (!text || !HasText() || start > m_length) return -1;
  if (m_wide) {
    const std::size_t at = std::u16string_view(m_wide, m_length).find(text, start);
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
  }
  // The narrow text is searched for the substring in the same code page.
  const std::string needle(m_oem ? GAEB_WideToOem(text) : GAEB_WideToAnsi(text));
  const std::size_t at = std::string_view(m_narrow, m_length).find(needle, start);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int GAEB_String::Find(char16_t ch, unsigned start) const {
  // As a text this would be empty, and an empty text is found at any valid start.
  if (ch == 0) return -1;
  const char16_t text[2] = {ch, 0};
  return Find(text, start);
}

GAEB_String GAEB_String::Left(unsigned count) const { return Mid(0, count); }

// The part keeps the form and the OEM flag of the whole, and always has a block, even when empty.
// A count that reaches past the end is cut to what is there.
GAEB_String GAEB_String::Mid(unsigned start, unsigned count) const {
  GAEB_String out;
  if (m_wide) {
    const std::u16string_view text(m_wide, m_length);
    // substr throws for a start beyond the length, so that case is taken out before it.
    out.TakeWideCopy(start > m_length ? u"" : std::u16string(text.substr(start, count)).c_str());
  } else if (m_narrow) {
    const std::string_view text(m_narrow, m_length);
    out.TakeNarrowCopy(start > m_length ? "" : std::string(text.substr(start, count)).c_str());
    out.m_oem = m_oem;
  } else {
    out.TakeNarrowCopy("");
  }
  return out;
}

GAEB_String GAEB_String::Mid(unsigned start) const {
  // The length minus the start would wrap round for a start past the end, so the count is 0 there.
  return Mid(start, start < m_length ? m_length - start : 0);
}

// A string without any block equals nothing, not even "". Without `exact`, the letters A to Z
// match regardless of case.
bool GAEB_String::Equals(const char* text, bool exact) const {
  if (m_wide) return EqualImpl(m_wide, text, !exact);
  if (m_narrow) return EqualImpl(m_narrow, text, !exact);
  return false;
}

bool GAEB_String::Equals(const char16_t* text, bool exact) const {
  if (m_wide) return EqualImpl(m_wide, text, !exact);
  if (m_narrow) return EqualImpl(m_narrow, text, !exact);
  return false;
}

// The other string's form picks the overload; if it has no block the answer is false, even when
// this one has none either.
bool GAEB_String::Equals(const GAEB_String& other, bool exact) const {
  if (other.m_wide) return Equals(other.m_wide, exact);
  if (other.m_narrow) return Equals(other.m_narrow, exact);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Formatting, XML

void GAEB_String::FormatV(const char* format, va_list args) {
  if (!format) return;
  const CNumericScope cNumbers;
  // The measuring pass uses up its argument list, so it gets a copy and the real pass keeps the
  // original.
  va_list measure;
  va_copy(measure, args);
  // With no buffer and size 0, vsnprintf only returns the number of bytes needed, without the NUL.
  const int size = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (size < 0) {  // an encoding error of the run time: no text to show
    TakeNarrowCopy("");
    return;
  }
  // Formatted before the old blocks go, as an argument may point into them.
  char* block = AllocUnits<char>(static_cast<std::size_t>(size) + 1);
  std::vsnprintf(block, static_cast<std::size_t>(size) + 1, format, args);
  Empty(true);
  m_narrow = block;
  // Measured again rather than taken from `size`, because a "%c" given 0 puts a NUL into the text
  // and ends it early.
  m_length = static_cast<uint32_t>(std::strlen(block));
}

void GAEB_String::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

// Not const, because GetWide turns this string itself wide.
GAEB_String GAEB_String::XmlEscaped() { return GAEB_XmlEscape(GetWide()); }

// The result holds UTF-8 bytes in its narrow form, with nothing to mark them as such. Read it with
// GetNarrow; GetWide would decode the bytes as ANSI.
GAEB_String GAEB_String::XmlEscapedUtf8() {
  if (!HasText()) return GAEB_String("");
  const GAEB_String escaped = GAEB_XmlEscape(GetWide());
  return GAEB_String(GAEB_WideToUtf8(escaped.m_wide));  // null (empty input) gives ""
}

GAEB_String GAEB_String::XmlUnescaped() const {
  if (m_wide) return XmlUnescapedWide();
  if (m_narrow) return XmlUnescapedNarrow();
  return GAEB_String("");
}

// The result stays narrow if every decoded character fits the source's page, and is wide
// otherwise, so the caller has to be ready for both forms.
GAEB_String GAEB_String::XmlUnescapedNarrow() const {
  if (!m_narrow) return GAEB_String("");
  UnescapeSink sink(true, PageOf(m_oem));
  Unescape(m_narrow, m_length, sink);
  GAEB_String out = sink.Result();
  out.m_oem = m_oem && !sink.IsWide();  // copied and decoded bytes are in the source's page
  return out;
}

GAEB_String GAEB_String::XmlUnescapedWide() const {
  if (!m_wide) return GAEB_String("");
  // The page is only a filler here, as a sink that starts wide does not consult it.
  UnescapeSink sink(false, platform::CodePage::Ansi);
  Unescape(m_wide, m_length, sink);
  return sink.Result();
}

// At most two digits, so the value fits a byte; the wide overload reads up to four, enough for one
// UTF-16 unit.
unsigned GAEB_String::HexValue(const char* digits) { return HexValueImpl(digits, 2); }

unsigned GAEB_String::HexValue(const char16_t* digits) { return HexValueImpl(digits, 4); }

GAEB_String GAEB_String::ToSpanMarkup() const {
  if (m_wide) return GAEB_String(SpanMarkup(m_wide, m_length).c_str());
  if (m_narrow) {
    GAEB_String out(SpanMarkup(m_narrow, m_length).c_str());
    // The added markup is ASCII and the text's bytes are copied unchanged, so the source's page
    // still holds for the result.
    out.m_oem = m_oem;
    return out;
  }
  return GAEB_String("");
}

// ---------------------------------------------------------------------------------------------
// Free functions

bool GAEB_StrEqual(const char* a, const char* b) { return EqualImpl(a, b, false); }
bool GAEB_StrEqual(const char* a, const char16_t* b) { return EqualImpl(a, b, false); }
bool GAEB_StrEqual(const char16_t* a, const char* b) { return EqualImpl(a, b, false); }
bool GAEB_StrEqual(const char16_t* a, const char16_t* b) { return EqualImpl(a, b, false); }

// Only A to Z fold, so "Ä" and "ä" stay different.
bool GAEB_StrEqualNoCase(const char* a, const char* b) { return EqualImpl(a, b, true); }
bool GAEB_StrEqualNoCase(const char16_t* a, const char* b) { return EqualImpl(a, b, true); }
bool GAEB_StrEqualNoCase(const char* a, const char16_t* b) { return EqualImpl(a, b, true); }

bool GAEB_StrNEqualNoCase(const char* a, const char* b, int n) { return NEqualNoCaseImpl(a, b, n); }
bool GAEB_StrNEqualNoCase(const char16_t* a, const char16_t* b, int n) {
  return NEqualNoCaseImpl(a, b, n);
}
bool GAEB_StrNEqualNoCase(const char16_t* a, const char* b, int n) {
  return NEqualNoCaseImpl(a, b, n);
}

// Escapes both kinds of quotes too, so the result fits attribute values as well as element
// content. Null or empty input gives a string without a block, not an empty text.
GAEB_String GAEB_XmlEscape(const char16_t* text) {
  if (!text || !*text) return GAEB_String();
  std::u16string out;
  for (; *text; ++text) {
    switch (*text) {
      case u'"':
        out += u"&#x22;";
        break;
      case u'&':
        out += u"&#x26;";
        break;
      case u'\'':
        out += u"&#x27;";
        break;
      case u'<':
        out += u"&#x3c;";
        break;
      case u'>':
        out += u"&#x3e;";
        break;
      default:
        out += *text;
    }
  }
  return GAEB_String(out.c_str());
}

double GAEB_ToDouble(const char16_t* text) {
  if (!text) return 0.0;
  // A number is ASCII: the first other unit ends it, as it would end atof's reading.
  std::string ascii;
  for (; *text && *text < 0x80; ++text) ascii += static_cast<char>(*text);
  return ParseNumber(ascii);
}

// Taken by value because the getters may convert the string they are called on. Wide text is
// parsed as it is and not squeezed through the ANSI page first.
double GAEB_ToDouble(GAEB_String text) {
  if (text.IsWide()) return GAEB_ToDouble(text.GetWide());
  return ParseNumber(text.GetNarrow());
}

// True only when the last directory of the path was newly made; false covers both a failure and a
// directory that was there before.
bool GAEB_CreateDirectories(GAEB_String path) {
  // UTF-8 path from the wide form: file names on this system are UTF-8, not ANSI.
  const char16_t* wide = path.GetWide();
  return CreateDirectoriesUtf8(platform::PathFromUtf16({wide, path.GetLength()}));
}

// atof follows LC_NUMERIC: where the decimal sign is a comma it stops at the point and reads 0,
// which differs from 0.9.
GAEB_DecimalCommaProbe::GAEB_DecimalCommaProbe() : m_decimalComma(std::atof("0.9") != 0.9) {}

// The probe runs once, on the first call, so a locale set later does not change the answer.
const GAEB_DecimalCommaProbe& GAEB_DecimalCommaProbe::Instance() {
  static const GAEB_DecimalCommaProbe probe;
  return probe;
}
