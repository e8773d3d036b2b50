/*
 * Carries out text conversions, file access by UTF-16 name, heap copies, byte appending and date
 * scanning as mostly free functions. The pointer-returning conversions run through ToNarrow or
 * ToWide, which take a temporary string from the platform layer and copy it into one of two
 * process-wide buffers, so the next conversion of that direction overwrites the answer. Opening
 * and removing a file first use the UTF-16 name, then retry with its ANSI bytes. The buffers and
 * the clock override are shared without a lock, so callers must not use them concurrently.
 */
#include "gaeb/model/GAEB_Support.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gaeb/model/GAEB_CatchError.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

// The shared result buffers: they only grow; the old content is not kept when they do.
struct ConversionBuffer {
  char16_t* wide = nullptr;
  char* narrow = nullptr;
  std::size_t wideUnits = 0;
  std::size_t narrowBytes = 0;

  char* Narrow(std::size_t bytes) {
    // Growing frees the old block, so a pointer answered earlier dangles as soon as a longer text
    // is converted.
    if (bytes > narrowBytes) {
      std::free(narrow);
      narrow = static_cast<char*>(std::malloc(bytes));
      // After a failed allocation the size drops to 0, so the next request tries again instead of
      // answering the null block.
      narrowBytes = narrow ? bytes : 0;
    }
    return narrow;
  }
  char16_t* Wide(std::size_t units) {
    if (units > wideUnits) {
      std::free(wide);
      wide = static_cast<char16_t*>(std::malloc(units * sizeof(char16_t)));
      wideUnits = wide ? units : 0;
    }
    return wide;
  }
};

ConversionBuffer& Buffer() {
  // Never freed: answers handed out stay valid until the process ends.
  static ConversionBuffer* buffer = new ConversionBuffer;
  return *buffer;
}

// Answers for null or empty input and for failed allocation lie outside the shared buffers, so
// such a call leaves the previous answer's bytes alone.
const char kEmptyNarrow[1] = {0};
const char16_t kEmptyWide[1] = {0};

const char* ToNarrow(platform::CodePage page, const char16_t* text) {
  if (!text || !*text) return kEmptyNarrow;
  platform::ConvertStatus status;
  const std::string out = platform::FromUtf16(page, {text, GAEB_WideLen(text)}, &status);
  char* buf = Buffer().Narrow(out.size() + 1);
  if (!buf) return kEmptyNarrow;
  std::memcpy(buf, out.c_str(), out.size() + 1);
  if (status.invalid) GAEB_ReportToCatcher(0, GAEB_ERR_NO_TRANSLATION, u"");
  return buf;
}

const char16_t* ToWide(platform::CodePage page, const char* text) {
  if (!text || !*text) return kEmptyWide;
  platform::ConvertStatus status;
  const std::u16string out = platform::ToUtf16(page, text, &status);
  char16_t* buf = Buffer().Wide(out.size() + 1);
  if (!buf) return kEmptyWide;
  std::memcpy(buf, out.c_str(), (out.size() + 1) * sizeof(char16_t));
  if (status.invalid) GAEB_ReportToCatcher(0, GAEB_ERR_NO_TRANSLATION, u"");
  return buf;
}

}  // namespace

// Long texts pass through here many times per item: past the first aligned block the search
// looks at eight units at once. An aligned load never crosses a page, so reading beyond the NUL
// within the block is safe; address-checked builds take the plain loop, which reads no further.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAEB_WIDELEN_PLAIN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__SSE2__)
#define GAEB_WIDELEN_PLAIN 1
#endif

// ORing all units together keeps any bit from 0x80 up, so one test after the loop suffices: 0x41 |
// 0xE4 is 0xE5, which answers false. `out` then holds cut-off units and must not be used as the
// text.
bool GAEB_NarrowAscii(std::u16string_view text, std::string& out) {
  out.resize(text.size());
  char* bytes = out.data();
  char16_t high = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    high |= text[i];
    bytes[i] = static_cast<char>(text[i]);
  }
  return high < 0x80;
}

std::size_t GAEB_WideLen(const char16_t* text) {
  if (!text) return 0;
  const char16_t* p = text;
#if !defined(GAEB_WIDELEN_PLAIN)
  // Steps singly to a 16-byte boundary, which _mm_load_si128 requires; the text must start at an
  // even address or the boundary is never reached.
  for (; reinterpret_cast<std::uintptr_t>(p) & 15; ++p)
    if (!*p) return static_cast<std::size_t>(p - text);
  const __m128i zero = _mm_setzero_si128();
  for (;; p += 8) {
    const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    // The mask has two bits per unit, hence the halving: a NUL in unit 3 sets bits 6 and 7, the
    // lowest set bit is 6, and 6 / 2 gives 3.
    if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)))
      return static_cast<std::size_t>(p - text) + static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
  }
#else
  while (*p) ++p;
  return static_cast<std::size_t>(p - text);
#endif
}

const char* GAEB_WideToAnsi(const char16_t* text) { return ToNarrow(platform::CodePage::Ansi, text); }
const char* GAEB_WideToUtf8(const char16_t* text) { return ToNarrow(platform::CodePage::Utf8, text); }
const char16_t* GAEB_AnsiToWide(const char* text) { return ToWide(platform::CodePage::Ansi, text); }
const char16_t* GAEB_Utf8ToWide(const char* text) { return ToWide(platform::CodePage::Utf8, text); }
const char16_t* GAEB_OemToWide(const char* text) { return ToWide(platform::CodePage::Oem, text); }
const char* GAEB_WideToOem(const char16_t* text) { return ToNarrow(platform::CodePage::Oem, text); }

bool GAEB_AnsiToOem(char* text) {
  platform::AnsiToOemInPlace(text);
  return true;
}

bool GAEB_OemToAnsi(char* text) {
  platform::OemToAnsiInPlace(text);
  return true;
}

// The ANSI retry finds files whose names were stored as Windows-1252 bytes (old archives
// unpacked without conversion).
std::FILE* GAEB_OpenFile(const char16_t* name, const char16_t* mode) {
  if (!name || !mode) return nullptr;
  const std::u16string_view n(name, GAEB_WideLen(name)), m(mode, GAEB_WideLen(mode));
  if (std::FILE* f = platform::OpenFile(n, m)) return f;
  // The two spellings differ only for names beyond ASCII: "ü" is the single byte FC in
  // Windows-1252 but C3 BC in UTF-8.
  const std::string ansiName = platform::FromUtf16(platform::CodePage::Ansi, n);
  const std::string ansiMode = platform::FromUtf16(platform::CodePage::Ansi, m);
  if (ansiName == platform::ToUtf8(n)) return nullptr;  // same bytes: nothing new to try
  return std::fopen(ansiName.c_str(), ansiMode.c_str());
}

void GAEB_RemoveFile(const char16_t* name) {
  if (!name) return;
  const std::u16string_view n(name, GAEB_WideLen(name));
  // The ANSI spelling is tried only when this fails, so if both files exist, one call removes just
  // the first.
  if (platform::RemoveFile(n)) return;
  const std::string ansiName = platform::FromUtf16(platform::CodePage::Ansi, n);
  if (ansiName != platform::ToUtf8(n)) std::remove(ansiName.c_str());
}

char* GAEB_StrDup(const char* text) {
  const std::size_t len = text ? std::strlen(text) : 0;
  char* copy = static_cast<char*>(std::malloc(text ? len + 1 : 2));
  if (!copy) return nullptr;
  if (text)
    std::memcpy(copy, text, len + 1);
  else
    copy[0] = copy[1] = 0;
  return copy;
}

char16_t* GAEB_StrDup(const char16_t* text) {
  const std::size_t len = GAEB_WideLen(text);
  // Null gets four bytes, room for two NUL units, so a null result can only mean that the
  // allocation failed.
  auto* copy = static_cast<char16_t*>(std::malloc(text ? (len + 1) * sizeof(char16_t) : 4));
  if (!copy) return nullptr;
  if (text)
    std::memcpy(copy, text, (len + 1) * sizeof(char16_t));
  else
    copy[0] = copy[1] = 0;
  return copy;
}

bool GAEB_CpuHasAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

bool GAEB_IsDigit(int ch) {
  // The mask also lets wide units through by their low byte: 0x0130 becomes 0x30 and counts as
  // '0'.
  const int b = ch & 0xFF;
  return b >= '0' && b <= '9';
}

bool GAEB_IsLetterOrSpace(int ch) {
  const int b = ch & 0xFF;
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == ' ';
}

GAEB_ByteBuffer::~GAEB_ByteBuffer() { std::free(data); }

int GAEB_ByteBuffer::Append(const void* bytes, int n) {
  if (n < 0 || (n > 0 && !bytes)) return -1;
  // Using >= keeps the spare byte: with length 10, capacity 15 and n 5 the block grows to 5015.
  // Growth may move the block, so `bytes` must not point into it.
  if (static_cast<int64_t>(length) + n >= capacity) {
    const int64_t wanted = static_cast<int64_t>(length) + n + 5000;
    if (wanted > INT32_MAX) return -1;
    void* grown = std::realloc(data, static_cast<std::size_t>(wanted));
    if (!grown) return -1;  // the old block and capacity stay usable
    data = static_cast<char*>(grown);
    capacity = static_cast<int32_t>(wanted);
  }
  if (n > 0) std::memcpy(data + length, bytes, static_cast<std::size_t>(n));
  length += n;
  return n;
}

// Forgets the file without closing it, so its owner must close it first. Old push-back units stay
// in the array, but the zero count marks them as unused.
void GAEB_ReaderInput::Reset() {
  file = nullptr;
  fileSize = 1;
  charsRead = 0;
  objectsWritten = 0;
  elementsWritten = 0;
  objectTotal = 1;
  pushBackCount = 0;
  utf16 = false;
  bigEndian = false;
  writeError = false;
}

namespace {
// A function-local static is built on first use, so even another file's static initialiser can set
// the clock.
std::function<std::tm()>& ClockOverride() {
  static std::function<std::tm()> clock;
  return clock;
}
}  // namespace

std::tm GAEB_LocalNow() {
  if (ClockOverride()) return ClockOverride()();
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

void GAEB_SetClock(std::function<std::tm()> clock) { ClockOverride() = std::move(clock); }

GAEB_DateNumbers GAEB_ScanDateNumbers(std::u16string_view text, int (&numbers)[3], char16_t separator) {
  GAEB_DateNumbers result;
  std::size_t p = 0;
  // Reading past the end gives NUL, which is no digit, sign or white space, so the scan needs no
  // other bounds checks.
  const auto at = [&](std::size_t i) -> char16_t { return i < text.size() ? text[i] : u'\0'; };
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      // The separator must follow the number directly: "1 .2" stops here with one number read. As
      // it is consumed before the sign, "2024--5" with '-' yields 2024 and -5.
      if (at(p) != separator) return result;
      ++p;
    }
    while (at(p) == u' ' || (at(p) >= u'\t' && at(p) <= u'\r')) ++p;
    bool negative = false;
    if (at(p) == u'+' || at(p) == u'-') negative = at(p++) == u'-';
    if (at(p) < u'0' || at(p) > u'9') return result;
    // Capped just past the int range, so any digit run stays within int64_t.
    constexpr int64_t kCap = int64_t{INT32_MAX} + 2;
    int64_t magnitude = 0;
    for (char16_t c = at(p); c >= u'0' && c <= u'9'; c = at(++p)) {
      magnitude = magnitude * 10 + (c - u'0');
      if (magnitude > kCap) magnitude = kCap;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX || value < INT32_MIN) result.fits = false;
    // A saturated number still counts as read and scanning goes on, so callers must check `fits`
    // as well as `read`.
    numbers[i] = static_cast<int>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
    ++result.read;
  }
  return result;
}
