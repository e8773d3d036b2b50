// The GAEB 2000 writer: GAEB_GAEB_Root::WriteFile, the stamp, the block, field and inline line
// writers of the model classes.
#include "gaeb/formats/G2K_ReaderWriter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif
#include <string>
#include <string_view>

#include "gaeb/formats/G2K_FormatDispatch.h"
#include "gaeb/formats/G2K_Tables.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_PrefetchModel.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "platform/codepage.h"

// ---------------------------------------------------------------- escaping

namespace {

void AppendReference(std::u16string& out, uint32_t code) {
  out += u"&#";
  const std::string digits = std::to_string(code);
  out.append(digits.begin(), digits.end());
  out += u';';
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string G2K_EscapeValue(std::u16string_view text, bool escapeBar, bool narrow) {
  std::u16string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'&' || c == u'#' || c == u'[' || c == u']' || (escapeBar && (c == u'|' || c == u'\\'))) {
      AppendReference(out, c);
      continue;
    }
    if (narrow) {
      unsigned char byte = 0;
      if (c == 0x20AC) {
        AppendReference(out, 128);  // the byte 0x80 of the ANSI code page
        continue;
      }
      if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
        AppendReference(out, 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00));
        ++i;
        continue;
      }
      if (!platform::UnicodeToByte(platform::CodePage::Ansi, c, byte)) {
        AppendReference(out, c);  // kept instead of lost; the reader decodes it
        continue;
      }
    }
    out += c;
  }
  return out;
}


// ---------------------------------------------------------------- the writer

namespace {

// The ASCII characters PutEscaped writes as they are: all but "&", "#", "[", "]", and in inline
// values also "|" and the backslash. Indexed by byte (units below 0x100): nothing from 0x80 up
// is plain, so the scans need no separate range test.
constexpr std::array<bool, 256> PlainAscii(bool escapeBar) {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 128; ++c) plain[static_cast<std::size_t>(c)] = c != '&' && c != '#' && c != '[' && c != ']';
  if (escapeBar) plain['|'] = plain['\\'] = false;
  return plain;
}
constexpr std::array<bool, 256> kPlainValue = PlainAscii(false);
constexpr std::array<bool, 256> kPlainInline = PlainAscii(true);

// The end of the run of plain bytes from `at`: a block at a time while none of its bytes is
// above ASCII or one of the escaped characters, then byte by byte by the table. Long texts are
// nearly all plain, so the block test carries almost all of their bytes.
const unsigned char* PlainRunEnd(const unsigned char* at, const unsigned char* end, bool escapeBar) {
#if defined(__SSE2__)
  const __m128i amp = _mm_set1_epi8('&');
  const __m128i hash = _mm_set1_epi8('#');
  const __m128i opening = _mm_set1_epi8('[');
  const __m128i closing = _mm_set1_epi8(']');
  const __m128i bar = _mm_set1_epi8('|');
  const __m128i backslash = _mm_set1_epi8('\\');
  // The sign bits of the result: the matches, and every byte from 0x80 up.
  const auto stops = [&](const unsigned char* from) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, amp), _mm_cmpeq_epi8(block, hash)),
                                _mm_or_si128(_mm_cmpeq_epi8(block, opening), _mm_cmpeq_epi8(block, closing)));
    if (escapeBar)
      stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(block, bar), _mm_cmpeq_epi8(block, backslash)));
    return _mm_or_si128(stop, block);
  };
  // A set bit of the mask is a byte that is not plain: the lowest one ends the run.
  const unsigned char* const start = at;
  // Two blocks a test while the text lasts, then one.
  while (end - at >= 32) {
    const __m128i first = stops(at);
    if (_mm_movemask_epi8(_mm_or_si128(first, stops(at + 16))) != 0) {
      if (const int mask = _mm_movemask_epi8(first)) return at + __builtin_ctz(static_cast<unsigned>(mask));
      at += 16;
      break;
    }
    at += 32;
  }
  while (end - at >= 16) {
    if (const int mask = _mm_movemask_epi8(stops(at))) return at + __builtin_ctz(static_cast<unsigned>(mask));
    at += 16;
  }
  // The last bytes as the block that ends with the text, when the run began that far back;
  // the bytes before `at` in it were found plain already.
  if (at != end && end - start >= 16) {
    const unsigned char* const last = end - 16;
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops(last))) >> (at - last);
    return mask ? at + __builtin_ctz(mask) : end;
  }
#else
  // A byte equal to c leaves a zero byte in word ^ c..c, which (x - 0x01..) & ~x & 0x80..
  // detects.
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  const auto has = [](uint64_t word, unsigned char c) {
    const uint64_t x = word ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighs;
  };
  while (end - at >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    uint64_t stop = (word & kHighs) | has(word, '&') | has(word, '#') | has(word, '[') | has(word, ']');
    if (escapeBar) stop |= has(word, '|') | has(word, '\\');
    if (stop) break;
    at += 8;
  }
#endif
  const bool* plain = (escapeBar ? kPlainInline : kPlainValue).data();
  while (at != end && plain[*at]) ++at;
  return at;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define G2K_AVX2_RUNS 1
// The sign bits of a block's stops: the escaped characters, and every byte from 0x80 up.
__attribute__((target("avx2"), always_inline)) inline unsigned StopsAvx2(__m256i block, bool escapeBar) {
  __m256i stop = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('&')), _mm256_cmpeq_epi8(block, _mm256_set1_epi8('#'))),
      _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('[')), _mm256_cmpeq_epi8(block, _mm256_set1_epi8(']'))));
  if (escapeBar)
    stop = _mm256_or_si256(stop, _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('|')),
                                                 _mm256_cmpeq_epi8(block, _mm256_set1_epi8('\\'))));
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(stop, block)));
}

// As PlainRunEnd, 32 bytes a step, copying the run to `out` on the way: each step stores its
// whole block, so `out` needs room for the run and 32 bytes more. For processors with AVX2 only
// (GAEB_CpuHasAvx2); the bytes stored past the run are not counted, the next piece overwrites them.
__attribute__((target("avx2"))) const unsigned char* CopyPlainRunAvx2(const unsigned char* at,
                                                                      const unsigned char* end, char* out,
                                                                      bool escapeBar) {
  const unsigned char* const start = at;
  while (end - at >= 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), block);
    if (const unsigned mask = StopsAvx2(block, escapeBar)) return at + __builtin_ctz(mask);
    at += 32;
    out += 32;
  }
  if (at == end) return end;
  // The last bytes as the block that ends with the text, when the run began that far back: the
  // bytes before `at` in it were found plain and stored as they are already.
  if (end - start >= 32) {
    const unsigned char* const last = end - 32;
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out - (at - last)), block);
    const unsigned mask = StopsAvx2(block, escapeBar) >> (at - last);
    return mask ? at + __builtin_ctz(mask) : end;
  }
  const bool* plain = (escapeBar ? kPlainInline : kPlainValue).data();
  while (at != end && plain[*at]) *out++ = static_cast<char>(*at++);
  return at;
}
#endif

std::u16string_view NameOf(const GAEB_ObjectBase& object) {
  const char16_t* name = object.GetNamePointer();
  return name ? std::u16string_view(name) : std::u16string_view();
}

constexpr char16_t kBanner[] = u"/ GAEB Kestrak V3.11 G90 R20090216";
constexpr std::size_t kFlushAt = 1 << 16;
constexpr std::size_t kFirstBlock = kFlushAt + 4096;

// The block a write starts with. Not from the heap: asked for after the bill's conversion freed
// its descriptions, a block this large made the heap sort every freed chunk first.
char g_firstBlock[kFirstBlock];
std::atomic<bool> g_firstBlockBusy{false};

// Line pieces go to a buffer that is handed to the sink in blocks; the whole text never is.
// The buffer is a block of which the first m_used bytes are written: a piece asks for its room
// once and is copied in, without the zero fill and the size keeping of a string's appends.
class Writer {
 public:
  Writer(GAEB_GAEB_Root& root, GAEB_ByteSink& sink, bool utf16)
      : m_root(root), m_input(root.GetReaderInput()), m_sink(sink), m_utf16(utf16) {
    if (!g_firstBlockBusy.exchange(true)) {
      m_block = g_firstBlock;
      m_room = sizeof g_firstBlock;
      m_ownsFirstBlock = true;
    } else {
      m_heap.resize(kFirstBlock);
      m_block = m_heap.data();
      m_room = m_heap.size();
    }
  }
  ~Writer() {
    if (m_ownsFirstBlock) g_firstBlockBusy.store(false);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // See G2K_ItemSource; `stopped` once it refused.
  G2K_ItemSource* items = nullptr;
  bool stopped = false;

  GAEB_GAEB_Root& Root() { return m_root; }
  GAEB_ReaderInput& Input() { return m_input; }
  bool Narrow() const { return !m_utf16; }
  // The block whose children are being written; its parent chain ends at the root.
  const GAEB_ObjectBase* Within() const { return m_within; }
  const GAEB_ObjectBase* SetWithin(const GAEB_ObjectBase* object) {
    const GAEB_ObjectBase* previous = m_within;
    m_within = object;
    return previous;
  }
  // The depth of the block whose look-ahead asked for the subtree being written, kNoFetch when
  // none did (see WriteBlock).
  static constexpr int kNoFetch = -8;
  int FetchedAt() const { return m_fetchedAt; }
  void SetFetchedAt(int depth) { m_fetchedAt = depth; }

  void Indent(int depth) {
    if (depth <= 0) return;
    if (m_utf16) {
      for (int i = 0; i < depth; ++i) PutUnit(u' ');
      return;
    }
    // Sixteen blanks at a time, the last block counted only in part.
    static constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    const std::size_t n = static_cast<std::size_t>(depth);
    char* out = Room(n + sizeof kBlanks);
    for (std::size_t i = 0; i < n; i += sizeof kBlanks) std::memcpy(out + i, kBlanks, sizeof kBlanks);
    m_used += n;
  }
  void Put(std::u16string_view text) {
    if (m_utf16) {
      for (char16_t c : text) PutUnit(c);
      return;
    }
    // One byte per unit: ASCII is its own byte in the ANSI code page, only the rest needs the
    // table.
    char* out = Room(text.size());
    for (char16_t c : text) {
      if (c < 0x80) {
        *out++ = static_cast<char>(c);
      } else {
        unsigned char byte = '?';
        platform::UnicodeToByte(platform::CodePage::Ansi, c, byte);
        *out++ = static_cast<char>(byte);
      }
    }
    m_used += text.size();
  }
  // A literal of ASCII characters: in the narrow output its bytes as they are.
  template <std::size_t N>
  void PutAscii(const char (&ascii)[N]) {
    if (m_utf16) {
      for (std::size_t i = 0; i + 1 < N; ++i) PutUnit(static_cast<unsigned char>(ascii[i]));
      return;
    }
    PutBytes(ascii, N - 1);
  }
  // `open` + the object's name + "]", as the start of a field or block line is written.
  template <std::size_t N>
  void PutNamed(const char (&open)[N], const GAEB_ObjectBase& object) {
    if (m_utf16) {
      PutAscii(open);
      Put(NameOf(object));
      PutAscii("]");
      return;
    }
    const std::string_view name = NarrowName(object.GetNamePointer());
    char* out = Room(N - 1 + name.size() + 1);
    std::memcpy(out, open, N - 1);
    std::memcpy(out + N - 1, name.data(), name.size());
    out[N - 1 + name.size()] = ']';
    m_used += N - 1 + name.size() + 1;
  }
  void Put(const char* ascii) {
    if (m_utf16) {
      for (; *ascii; ++ascii) PutUnit(static_cast<unsigned char>(*ascii));
      return;
    }
    // Runs below 0x80 are their own bytes and go in one append; a byte above goes through the
    // code page as a unit.
    while (*ascii) {
      const char* end = ascii;
      while (*end && static_cast<unsigned char>(*end) < 0x80) ++end;
      PutBytes(ascii, static_cast<std::size_t>(end - ascii));
      if (!*end) return;
      PutUnit(static_cast<unsigned char>(*end));
      ascii = end + 1;
    }
  }
  // As Put(G2K_EscapeValue(text, escapeBar, Narrow())): runs of plain ASCII, which escaping
  // keeps as they are, go straight to the buffer; only the runs between them are escaped.
  // A surrogate pair never straddles a run, since both its halves lie above ASCII.
  void PutEscaped(std::u16string_view text, bool escapeBar) {
    const bool* plainAscii = (escapeBar ? kPlainInline : kPlainValue).data();
    const auto plain = [plainAscii](char16_t c) { return c < 0x100 && plainAscii[c]; };
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t j = i;
      while (j < text.size() && plain(text[j])) ++j;
      if (m_utf16) {
        Put(text.substr(i, j - i));
      } else {
        // Plain ASCII is its own byte: copied without the code page.
        char* out = Room(j - i);
        for (std::size_t n = i; n < j; ++n) *out++ = static_cast<char>(text[n]);
        m_used += j - i;
      }
      if (j == text.size()) return;
      std::size_t k = j;
      while (k < text.size() && !plain(text[k])) ++k;
      Put(G2K_EscapeValue(text.substr(j, k - j), escapeBar, Narrow()));
      i = k;
    }
  }
  // As PutEscaped of the text the ANSI bytes read as (one unit per byte), for a narrow output:
  // the plain ASCII runs are the same bytes, and only the bytes between them are read through
  // the code page and escaped.
  void PutEscapedAnsi(std::string_view bytes, bool escapeBar) {
    const bool* plain = (escapeBar ? kPlainInline : kPlainValue).data();
    // Local pointers: the scans over a long text's bytes stay in registers, the buffer's
    // appends notwithstanding.
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at != end) {
      const unsigned char* run = at;
#if G2K_AVX2_RUNS
      if (GAEB_CpuHasAvx2()) {
        // Copied while scanned: the step writes a whole block, so the buffer gets its room.
        run = CopyPlainRunAvx2(at, end, Room(static_cast<std::size_t>(end - at) + 32), escapeBar);
        m_used += static_cast<std::size_t>(run - at);
      } else
#endif
      {
        run = PlainRunEnd(run, end, escapeBar);
        PutBytes(reinterpret_cast<const char*>(at), static_cast<std::size_t>(run - at));
      }
      if (run == end) return;
      const unsigned char* other = run;
      while (other != end && !plain[*other]) ++other;
      m_units.clear();
      for (const unsigned char* b = run; b != other; ++b) m_units += platform::ByteToUnicode(platform::CodePage::Ansi, *b);
      Put(G2K_EscapeValue(m_units, escapeBar, true));
      at = other;
    }
  }
  void EndLine() {
    PutAscii("\r\n");
    if (m_used >= kFlushAt) FlushBlocks();
  }
  void PutBytes(const char* bytes, std::size_t n) {
    std::memcpy(Room(n), bytes, n);
    m_used += n;
  }
  // Hands the buffer to the sink; false (and the write-error flag) when that failed.
  bool Flush() {
    if (m_used == 0) return !m_input.writeError;
    if (!m_sink.Write(m_block, m_used)) m_input.writeError = true;
    m_used = 0;
    return !m_input.writeError;
  }
  // Hands the sink the whole blocks of the buffer and keeps the rest at its start, so that the
  // file is written in whole blocks at block bounds, the writes the page cache takes fastest.
  void FlushBlocks() {
    const std::size_t whole = m_used - m_used % kFlushAt;
    if (!m_sink.Write(m_block, whole)) m_input.writeError = true;
    m_used -= whole;
    std::memmove(m_block, m_block + whole, m_used);
  }
  int Result() const { return m_input.writeError ? -1 : 1; }

  void Comment(GAEB_ObjectBase& object, int depth);
  void Progress() {
    GAEB_Progress* progress = m_root.GetProgress();
    // The total was counted for a progress that shows positions only.
    if (!progress || !progress->ShowsPositions()) return;
    const int64_t total = std::max<int64_t>(m_input.objectTotal, 1);
    progress->SetPos(static_cast<int>(std::clamp<int64_t>(int64_t{m_input.objectsWritten} * 100 / total, 0, 100)));
  }

 private:
  // Where the next `n` bytes go; they count once the caller adds them to m_used.
  char* Room(std::size_t n) {
    if (m_room - m_used < n) [[unlikely]]
      Grow(n);
    return m_block + m_used;
  }
  [[gnu::noinline]] void Grow(std::size_t n) {
    const std::size_t room = std::max(m_room * 2, m_used + n);
    if (m_block != m_heap.data()) m_heap.assign(m_block, m_used);
    m_heap.resize(room);
    m_block = m_heap.data();
    m_room = room;
  }
  // A name's bytes in the narrow output, as Put writes them. Names are interned for the whole
  // process, so a pointer stands for its text: each is converted once, not per line.
  std::string_view NarrowName(const char16_t* pooled) {
    if (!pooled) return {};
    NameBytes& slot = m_names[(reinterpret_cast<std::uintptr_t>(pooled) >> 3) % m_names.size()];
    if (slot.pooled != pooled) {
      slot.pooled = pooled;
      slot.bytes.clear();
      for (const char16_t* c = pooled; *c; ++c) {
        unsigned char byte = static_cast<unsigned char>(*c);
        if (*c >= 0x80) {
          byte = '?';
          platform::UnicodeToByte(platform::CodePage::Ansi, *c, byte);
        }
        slot.bytes += static_cast<char>(byte);
      }
    }
    return slot.bytes;
  }
  void PutUnit(char16_t c) {
    if (m_utf16) {
      char* out = Room(2);
      out[0] = static_cast<char>(c & 0xFF);
      out[1] = static_cast<char>(c >> 8);
      m_used += 2;
      return;
    }
    unsigned char byte = '?';
    platform::UnicodeToByte(platform::CodePage::Ansi, c, byte);
    *Room(1) = static_cast<char>(byte);
    ++m_used;
  }

  GAEB_GAEB_Root& m_root;
  GAEB_ReaderInput& m_input;
  GAEB_ByteSink& m_sink;
  bool m_utf16;
  // The block: the first block below, or m_heap once a piece outgrew it or another writer holds it.
  char* m_block = nullptr;
  std::size_t m_room = 0;
  std::string m_heap;
  bool m_ownsFirstBlock = false;
  std::size_t m_used = 0;
  std::u16string m_units;  // PutEscapedAnsi's bytes between plain runs, as units
  const GAEB_ObjectBase* m_within = nullptr;
  int m_fetchedAt = kNoFetch;
  struct NameBytes {
    const char16_t* pooled = nullptr;
    std::string bytes;
  };
  std::array<NameBytes, 128> m_names;  // by pointer, a slot a name
};

thread_local Writer* g_active = nullptr;

struct ActiveWriter {
  explicit ActiveWriter(Writer* writer) : previous(g_active) { g_active = writer; }
  ~ActiveWriter() { g_active = previous; }
  Writer* previous;
};

// The writer of the model `object` belongs to; null outside a write of that model.
Writer* WriterFor(GAEB_ObjectBase* object) {
  if (!g_active || !object) return nullptr;
  // A child of the block being written belongs, as that block's chain was walked.
  if (g_active->Within() && object->GetParentPointer() == g_active->Within()) return g_active;
  // By the parent chain: a "GAEB" object kept inside the model answers itself as its root.
  const GAEB_ObjectBase* top = object;
  while (top->GetParentPointer()) top = top->GetParentPointer();
  return top == &g_active->Root() ? g_active : nullptr;
}

// Every line of the comment that ends with LF, each as "##" + line; a CR before the LF and
// text behind the last LF are not written.
void Writer::Comment(GAEB_ObjectBase& object, int depth) {
  if (!object.HasComment()) return;
  GAEB_String comment;
  object.GetComment(comment);
  const std::u16string_view text(comment.GetWide());
  std::size_t start = 0;
  for (std::size_t lf = text.find(u'\n'); lf != std::u16string_view::npos; lf = text.find(u'\n', start)) {
    std::size_t end = lf;
    if (end > start && text[end - 1] == u'\r') --end;
    Indent(depth);
    PutAscii("##");
    Put(text.substr(start, end - start));
    EndLine();
    start = lf + 1;
  }
}

// The children of a node that FetchChildrenAhead asks for, and of each of those.
constexpr std::size_t kFetchedChildren = 8;

// Characters of a field's text asked for ahead: the start of a long text, whose line scan brings
// the rest in sequence.
constexpr std::size_t kBlockTextAhead = 4 * kGAEB_CacheLine;

// A large model's nodes lie all over the heap, and each part of a child is reached only through
// the one before it: the node, its child array, the array's slots, its children, their texts
// and arrays, and the fields of those. While the child at `at` is written, the children behind
// it are asked for, one step of that chain further for each child nearer, so that every step
// finds its line on its way in rather than waiting for it.
[[gnu::always_inline]] inline void FetchChildrenAhead(std::span<GAEB_ObjectBase* const> siblings, std::size_t at) {
  const auto ahead = [&](std::size_t k) -> GAEB_ObjectBase* {
    return at + k < siblings.size() ? siblings[at + k] : nullptr;
  };
  if (const GAEB_ObjectBase* node = ahead(10)) GAEB_PrefetchBytes(node, 2 * kGAEB_CacheLine);
  if (const GAEB_ObjectBase* node = ahead(9)) GAEB_PrefetchChildStore(node);
  if (const GAEB_ObjectBase* node = ahead(8)) __builtin_prefetch(node->GetChildArray());
  if (const GAEB_ObjectBase* node = ahead(7)) __builtin_prefetch(GAEB_FirstChildren(node, kFetchedChildren).data());
  if (GAEB_ObjectBase* node = ahead(6)) {
    for (const GAEB_ObjectBase* child : GAEB_FirstChildren(node, kFetchedChildren)) GAEB_PrefetchBytes(child, 2 * kGAEB_CacheLine);
    GAEB_PrefetchFieldText(node, kBlockTextAhead);
  }
  if (const GAEB_ObjectBase* node = ahead(5))
    for (GAEB_ObjectBase* child : GAEB_FirstChildren(node, kFetchedChildren)) {
      GAEB_PrefetchChildStore(child);
      GAEB_PrefetchFieldText(child, kBlockTextAhead);
    }
  if (const GAEB_ObjectBase* node = ahead(4))
    for (const GAEB_ObjectBase* child : GAEB_FirstChildren(node, kFetchedChildren)) __builtin_prefetch(child->GetChildArray());
  if (const GAEB_ObjectBase* node = ahead(3))
    for (const GAEB_ObjectBase* child : GAEB_FirstChildren(node, kFetchedChildren)) __builtin_prefetch(GAEB_FirstChildren(child, kFetchedChildren).data());
  if (const GAEB_ObjectBase* node = ahead(2))
    for (const GAEB_ObjectBase* child : GAEB_FirstChildren(node, kFetchedChildren))
      for (const GAEB_ObjectBase* field : GAEB_FirstChildren(child, kFetchedChildren)) GAEB_PrefetchBytes(field, 2 * kGAEB_CacheLine);
  if (const GAEB_ObjectBase* node = ahead(1))
    for (const GAEB_ObjectBase* child : GAEB_FirstChildren(node, kFetchedChildren))
      for (GAEB_ObjectBase* field : GAEB_FirstChildren(child, kFetchedChildren)) GAEB_PrefetchFieldText(field, kBlockTextAhead);
}

// A block "#begin[name]" ... "#end[name]"; the model root writes only its children.
int WriteBlock(GAEB_Object& object, int depth) {
  Writer* writer = WriterFor(&object);
  if (!writer) return -1;
  const bool modelRoot = &object == &writer->Root();
  if (!modelRoot) {
    writer->Comment(object, depth);
    writer->Indent(depth);
    writer->PutNamed("#begin[", object);
    writer->EndLine();
  }
  if (const GAEB_ChildArray* children = object.GetChildArray()) {
    const GAEB_ObjectBase* outer = writer->SetWithin(&object);
    // The look-ahead of a block asks for the first children of each child and the first
    // children of those: a block that stands a level or two below it with no more children
    // than those finds them all asked for already (an item, its description), and asks for
    // nothing itself. The first child of a block was not asked for: it looks ahead itself.
    const int fetchedAt = writer->FetchedAt();
    const bool asked = children->Count() <= static_cast<int>(kFetchedChildren) && fetchedAt != Writer::kNoFetch &&
                       depth - fetchedAt >= 1 && depth - fetchedAt <= 2;
    bool failed = false;
    if (asked) {
      for (int i = 0; i < children->Count() && !failed; ++i) failed = children->GetAt(i)->WriteGaeb2000(depth + 1) < 0;
    } else {
      for (int i = 0; i < children->Count() && !failed; ++i) {
        FetchChildrenAhead(children->Items(), static_cast<std::size_t>(i));
        writer->SetFetchedAt(i == 0 ? Writer::kNoFetch : depth);
        failed = children->GetAt(i)->WriteGaeb2000(depth + 1) < 0;
      }
      writer->SetFetchedAt(fetchedAt);
    }
    writer->SetWithin(outer);
    if (failed) return -1;
  }
  if (writer->items && object.GetTypeId() == GAEB_LVBereich::kTypeId) {
    const GAEB_ObjectBase* outer = writer->SetWithin(&object);
    const int fetchedAt = writer->FetchedAt();
    writer->SetFetchedAt(Writer::kNoFetch);
    writer->stopped = !writer->items->AtRangeEnd(static_cast<GAEB_LVBereich&>(object), depth);
    writer->SetFetchedAt(fetchedAt);
    writer->SetWithin(outer);
    if (writer->stopped) return -1;
  }
  if (!modelRoot) {
    writer->Indent(depth);
    writer->PutNamed("#end[", object);
    writer->EndLine();
    ++writer->Input().objectsWritten;
    writer->Progress();
  }
  return writer->Input().writeError ? -1 : 0;
}

// Whether a one-line value is its own plain text line: no RTF to read, no line break to join
// and no blank at either end to trim.
bool IsPlainLine(std::u16string_view text) {
  return text.empty() || (text.front() != u' ' && text.back() != u' ' &&
                          text.find_first_of(u"\r\n") == std::u16string_view::npos && !GAEB_IsRtfText(text));
}

bool IsMultiLine(int typeId) {
  return typeId == GAEB_TYPE_TEXT || typeId == GAEB_TYPE_LVTEXT || typeId == GAEB_TYPE_UNKNOWN_ELEMENT;
}

// Elements whose value is written as stored rather than on one line: the ordinal numbers
// ("OZ", 10137) and "TLKNr" (10121), whose blanks carry meaning.
bool WrittenAsStored(const GAEB_NumAlphanum& field) {
  const int type = field.GetTypeId();
  return IsMultiLine(type) || type == GAEB_TYPE_MATHFORMEL || field.GetElementId() == 10137 ||
         field.GetElementId() == 10121;
}

}  // namespace

int GAEB_GAEB_Root::WriteGaeb2000(int depth) { return WriteBlock(*this, depth); }

int GAEB_Element::WriteGaeb2000(int depth) {
  const G2K_OneLineLayout* layout = G2K_FindOneLineLayout(Info().typeId);
  if (!layout || !layout->writtenInline) return WriteBlock(*this, depth);
  Writer* writer = WriterFor(this);
  if (!writer) return -1;
  writer->Indent(depth);
  writer->PutNamed("[", *this);
  bool first = true;
  for (const GAEB_MemberInfo& m : Info().members) {
    if (!m.IsField()) continue;
    if (!first) writer->PutAscii("|");
    first = false;
    GAEB_NumAlphanum* field = m.peek(this);
    writer->PutEscaped(field ? field->GetWideValue() : u"", true);
  }
  writer->PutAscii("[end]");
  writer->EndLine();
  return writer->Input().writeError ? -1 : 1;
}

namespace {

// The lines of a multi-line value, each line's end without its CR; `put` writes one line.
template <class Char, class PutLine>
void WriteLines(Writer& writer, int depth, std::basic_string_view<Char> stored, PutLine put) {
  std::size_t start = 0;
  for (std::size_t lf = stored.find(Char('\n'));; lf = stored.find(Char('\n'), start)) {
    std::size_t end = lf == std::basic_string_view<Char>::npos ? stored.size() : lf;
    if (lf != std::basic_string_view<Char>::npos && end > start && stored[end - 1] == Char('\r')) --end;
    if (start > 0) {
      writer.PutAscii("\r\n");
      writer.Indent(depth);
    }
    put(stored.substr(start, end - start));
    if (lf == std::basic_string_view<Char>::npos) break;
    start = lf + 1;
  }
}

}  // namespace

int GAEB_NumAlphanum::WriteGaeb2000(int depth) {
  const int type = GetTypeId();
  if (IsEmpty() && type != GAEB_TYPE_UNKNOWN_ELEMENT) return 0;
  Writer* writer = WriterFor(this);
  if (!writer) return -1;
  // A long text held as ANSI bytes (the text converter's RTF) is written from its bytes, each
  // read as the code page reads it: widening the whole text first gave the same lines.
  if (GAEB_String* value = GetValue();
      IsMultiLine(type) && writer->Narrow() && value && value->IsNarrow() && !value->IsOem()) {
    // The string keeps its length: a long text is not measured again.
    const std::string_view bytes(value->GetNarrow(), value->GetLength());
    writer->Indent(depth);
    writer->PutNamed("[", *this);
    WriteLines(*writer, depth, bytes, [writer](std::string_view line) { writer->PutEscapedAnsi(line, false); });
    writer->PutAscii("[end]");
    writer->EndLine();
    ++writer->Input().elementsWritten;
    return writer->Input().writeError ? -1 : 1;
  }
  const std::u16string_view stored(GetWideValue());
  writer->Indent(depth);
  writer->PutNamed("[", *this);
  if (IsMultiLine(type)) {
    WriteLines(*writer, depth, stored, [writer](std::u16string_view line) { writer->PutEscaped(line, false); });
  } else if (WrittenAsStored(*this) || IsPlainLine(stored)) {
    writer->PutEscaped(stored, false);
  } else {
    writer->PutEscaped(GAEB_PlainTextLine(GetWideValue()), false);
  }
  writer->PutAscii("[end]");
  writer->EndLine();
  ++writer->Input().elementsWritten;
  return writer->Input().writeError ? -1 : 1;
}

// ---------------------------------------------------------------- stamp and root

void G2K_StampGaebInfo(GAEB_GAEB_Root& root) {
  if (root.GetTypeId() != GAEB_TYPE_ROOT) return;
  auto& model = static_cast<GAEB_GAEB&>(root);
  GAEB_GAEBInfo* info = model.GAEBInfo ? model.GAEBInfo : model.AddGAEBInfo();
  if (!info) return;
  info->Version().ClearValueAndNextRepeat();
  info->Version().SetText(u"1.2");
  info->VersMon().ClearValueAndNextRepeat();
  info->VersMon().SetInt(3);
  info->VersJahr().ClearValueAndNextRepeat();
  info->VersJahr().SetInt(2002);
  const std::tm now = GAEB_LocalNow();
  GAEB_String text;
  text.Format("%02d.%02d.%d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
  info->Datum().SetText(text.GetWide());
  text.Format("%02d:%02d", now.tm_hour, now.tm_min);
  info->Uhrzeit().SetText(text.GetWide());
  std::u16string program(info->ProgSystem().GetWideValue());
  program = program.substr(0, program.find(u'/'));
  if (program.size() >= 26) program.resize(26);
  program += kBanner;
  info->ProgSystem().SetText(program.c_str());
}

namespace {

int WriteRoot(GAEB_GAEB_Root& root, GAEB_ByteSink& sink, bool utf16, G2K_ItemSource* items, bool& stopped) {
  GAEB_ReaderInput& input = root.GetReaderInput();
  input.objectsWritten = 0;
  input.elementsWritten = 0;
  input.utf16 = utf16;
  Writer writer(root, sink, utf16);
  writer.items = items;
  const auto stop = [&] {
    stopped = true;
    return -1;
  };
  ActiveWriter active(&writer);
  if (utf16) writer.PutBytes("\xFF\xFE", 2);
  G2K_StampGaebInfo(root);
  // The count walks the whole model and only scales the progress.
  const GAEB_Progress* progress = root.GetProgress();
  input.objectTotal = progress && progress->ShowsPositions() ? std::max(root.CountObjects(), 1) : 1;
  const std::u16string_view name = NameOf(root);
  writer.PutAscii("#begin[");
  writer.Put(name);
  writer.PutAscii("]");
  writer.EndLine();
  writer.Comment(root, 0);
  if (root.WriteGaeb2000(0) < 0) {
    if (writer.stopped) return stop();
    writer.Flush();
    return -1;
  }
  if (items && !items->AfterWalk()) return stop();
  ++input.objectsWritten;
  GAEB_String counts;
  counts.Format("%ld|%ld", input.objectsWritten, input.elementsWritten);
  writer.PutAscii("#end[");
  writer.Put(name);
  writer.PutAscii("]");
  writer.Put(counts.GetNarrow());
  writer.EndLine();
  writer.Flush();
  return writer.Result();
}

}  // namespace

int G2K_WriteRoot(GAEB_GAEB_Root& root, GAEB_ByteSink& sink, bool utf16) {
  bool stopped = false;
  return WriteRoot(root, sink, utf16, nullptr, stopped);
}

namespace {

void ReportWriteFailure(GAEB_GAEB_Root& root, int index) {
  GAEB_String name;
  root.GetName(name);
  GAEB_ReportMessage(&root, &root, GAEB_SEVERITY_ERROR, 18, -1, -1, name, index, GAEB_String());
}

// A write takes the progress sink away again, whatever it did.
struct ProgressClearedAtEnd {
  GAEB_GAEB_Root& root;
  ~ProgressClearedAtEnd() { root.SetProgress(nullptr); }
};

bool WriteGaeb2000File(GAEB_GAEB_Root& root, const char16_t* path, G2K_ItemSource* items, bool& stopped) {
  stopped = false;
  GAEB_ReaderInput& input = root.GetReaderInput();
  input.writeError = false;
  const bool utf16 = root.GetOptions().outputEncoding == 3;
  const GAEB_FileWrite outcome = GAEB_WriteWholeFile(path, [&](GAEB_ByteSink& sink) {
    if (GAEB_Progress* progress = root.GetProgress()) progress->SetRange(0, 100);
    return WriteRoot(root, sink, utf16, items, stopped) >= 0 && !input.writeError;
  });
  if (outcome == GAEB_FileWrite::NotOpened) {
    ReportWriteFailure(root, 34);
    return false;
  }
  const bool written = outcome == GAEB_FileWrite::Written;
  if (!written && !stopped) ReportWriteFailure(root, 33);
  input.Reset();
  return written;
}

}  // namespace

bool GAEB_GAEB_Root::WriteFile(const char16_t* path) {
  const ProgressClearedAtEnd cleared{*this};
  if (!path || !*path) return false;
  if (m_options.gaeb90) {
    m_options.gaeb2000 = false;
    m_options.gaebXml = false;
    return G2K_WriteGaeb90File(*this, path, m_progress);
  }
  if (m_options.gaebXml) {
    m_options.gaeb2000 = false;
    m_options.gaeb90 = false;
    return G2K_WriteGaebXmlFile(*this, path, m_progress);
  }

  bool stopped = false;
  return WriteGaeb2000File(*this, path, nullptr, stopped);
}

bool G2K_WriteFileWithItems(GAEB_GAEB_Root& root, const char16_t* path, G2K_ItemSource& items, bool& stopped) {
  const ProgressClearedAtEnd cleared{root};
  stopped = false;
  if (!path || !*path) return false;
  return WriteGaeb2000File(root, path, &items, stopped);
}
