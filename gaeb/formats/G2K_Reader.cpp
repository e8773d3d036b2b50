// The GAEB 2000 reader: tokenizer, object blocks and element lines, and GAEB_GAEB_Root::ReadFile.
#include "gaeb/formats/G2K_ReaderWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gaeb/formats/G2K_Messages.h"
#include "gaeb/formats/G2K_FormatDispatch.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_FileFormat.h"
#include "platform/codepage.h"

// ---------------------------------------------------------------- values

namespace {

std::u16string StopNumber(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The character a decimal reference names, or -1 when it names none (which keeps it as text).
long long ReferencedCharacter(long long n) {
  if (n <= 0 || n > 0x10FFFF) return -1;
  if (n >= 0xD800 && n <= 0xDFFF) return -1;  // surrogate halves are no characters
  if (n == 0xFFFE || n == 0xFFFF) return -1;
  // The writer writes the euro sign as "&#128;": the C1 range means Windows-1252 bytes.
  if (n >= 128 && n <= 159)
    return platform::ByteToUnicode(platform::CodePage::Ansi, static_cast<unsigned char>(n));
  return n;
}

void AppendCodePoint(std::u16string& out, long long cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

constexpr std::size_t kMaxReferenceDigits = 7;  // enough for U+10FFFF

}  // namespace

std::u16string G2K_UnescapeValue(std::u16string_view text, bool backslashRules) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Runs without "&" (and without "\\" under the backslash rules) are copied as they are.
    std::size_t run = i;
    while (run < text.size() && text[run] != u'&' && !(backslashRules && text[run] == u'\\')) ++run;
    if (run > i) {
      out.append(text.data() + i, run - i);
      i = run;
      if (i == text.size()) break;
    }
    const char16_t c = text[i];
    if (backslashRules && c == u'\\' && i + 1 < text.size()) {
      if (text[i + 1] == u'\\') {
        out += u'\\';
        ++i;
      }
      continue;  // a backslash before any other character is dropped
    }
    if (c == u'&' && i + 1 < text.size() && text[i + 1] == u'#') {
      std::size_t j = i + 2;
      long long n = 0;
      while (j < text.size() && j - (i + 2) < kMaxReferenceDigits && text[j] >= u'0' && text[j] <= u'9')
        n = n * 10 + (text[j++] - u'0');
      const std::size_t digits = j - (i + 2);
      const bool closed = j < text.size() && text[j] == u';';
      const bool atEnd = j == text.size();  // the old form without ";" at the end of a value
      const long long ch = digits > 0 && (closed || atEnd) ? ReferencedCharacter(n) : -1;
      if (ch >= 0) {
        AppendCodePoint(out, ch);
        i = closed ? j : j - 1;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// ---------------------------------------------------------------- the reader

namespace {

constexpr char16_t kEnd = 0xFFFF;

enum Mode { kObjectLevel = 0, kBeginName = 1, kEndName = 2, kValue = 3, kEndToken = 4 };

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Whether `text` is the lower-case ASCII `word` ignoring the case of A-Z, as GAEB_StrEqualNoCase
// answers for a token (which never holds a NUL).
bool EqualNoCase(const std::u16string& text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (LowerAscii(text[i]) != static_cast<unsigned char>(word[i])) return false;
  return true;
}

// Whether the four characters after a "[" inside a value close it: "end]" in any case.
template <class Char>
bool IsEndAhead(const Char* ahead) {
  return LowerAscii(ahead[0]) == u'e' && LowerAscii(ahead[1]) == u'n' && LowerAscii(ahead[2]) == u'd' &&
         ahead[3] == u']';
}

struct ObjectDeleter {
  GAEB_GAEB_Root* root;
  void operator()(GAEB_Object* object) const {
    if (object != root) delete object;
  }
};
using Owned = std::unique_ptr<GAEB_Object, ObjectDeleter>;

GAEB_String Name(GAEB_ObjectBase* object) {
  GAEB_String name(u"");
  if (object) object->GetName(name);
  return name;
}

GAEB_String Text(const std::u16string& text) { return GAEB_String(text.c_str()); }

class Reader {
 public:
  explicit Reader(GAEB_GAEB_Root& root)
      : m_root(root), m_in(root.GetReaderInput()), m_state(root.GetReaderState()) {}

  void ReadFileLevel() { ReadObject(nullptr, nullptr, 0); }

 private:
  // Per object block: the compound child types seen so far, scanned incrementally because
  // the child array only grows while the block is read.
  struct ChildTypes {
    std::unordered_set<int> types;
    int scanned = 0;
  };

  // Characters straight from the block: 8-bit input, nothing pushed back, no end seen.
  bool Direct() const { return !m_in.utf16 && m_in.pushBackCount == 0 && !m_ended; }
  char16_t ReadChar() {
    if (Direct() && m_next < m_filled && m_block[m_next] != 0) {
      ++m_in.charsRead;
      return m_block[m_next++];
    }
    return ReadCharSlow();
  }
  char16_t ReadCharSlow();
  // Gives back the character just read when it came straight from the block (as PushBack
  // would, without the push-back store); false when it cannot.
  bool Unread() {
    if (!Direct() || m_next == 0) return false;
    --m_next;
    --m_in.charsRead;
    return true;
  }
  // The next byte of the file, or EOF; the file is read in blocks.
  int NextByte() {
    if (m_next == m_filled && !Refill()) return EOF;
    return m_block[m_next++];
  }
  bool Refill();
  // Behind a character that began or continued `token`: appends the ordinary characters that
  // follow in the block (blanks too, but no control character, "#", "[" or "]"), counted as
  // ReadToken counts them and stopping where the token grows past `threshold`, which is what
  // ReadToken's loop would do with them one call at a time.
  void TakeOrdinaryRun(std::u16string& token, std::size_t threshold);
  void PushBack(char16_t c);
  // Behind a blank or line end that ReadToken drops before a token: drops the blanks and line
  // ends that follow in the block as ReadToken would, counting them.
  void SkipSpace() {
    if (!Direct()) return;
    std::size_t end = m_next;
    int line = m_state.line;
    int column = m_state.column;
#if defined(__SSE2__)
    // A line end and the indentation behind it in one vector: most runs end within it, and
    // how far they reach varies from line to line, which a loop would guess wrong.
    while (m_filled - end >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_block.get() + end));
      const __m128i lineEnds = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
      const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
      const unsigned skipped = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(blanks, lineEnds)));
      const unsigned taken = skipped == 0xFFFF ? 16 : static_cast<unsigned>(__builtin_ctz(~skipped));
      const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(lineEnds)) & ((1u << taken) - 1);
      if (ends) {
        // Mostly one line end: counted without the library call that a target without a
        // popcount instruction makes of the builtin.
        line += (ends & (ends - 1)) == 0 ? 1 : __builtin_popcount(ends);
        column = static_cast<int>(taken) - (31 - __builtin_clz(ends)) - 1;  // the blanks behind the last
      } else {
        column += static_cast<int>(taken);
      }
      end += taken;
      if (taken < 16) break;
    }
#endif
    for (; end < m_filled; ++end) {
      const unsigned char b = m_block[end];
      if (b == ' ' || b == '\r') {
        ++column;
      } else if (b == '\n') {
        ++line;
        column = 0;
      } else {
        break;
      }
    }
    m_in.charsRead += static_cast<long>(end - m_next);
    m_state.line = line;
    m_state.column = column;
    m_next = end;
  }
  // Whole tokens straight from the block, taken as ReadToken's loop would take them one
  // character at a time; false (with nothing taken) where the block ends first or anything
  // needs the loop. "[end]" in any case:
  bool TakeEndToken(std::u16string& token);
  // "[" name "]" and "#" word before "[" at the start of a line's token:
  bool TakeNameToken(int mode, std::u16string& token);
  // A value up to its "[end]", on one line:
  bool TakeValue(std::u16string& token);
  // Appends the block's bytes [from, from + n) to `token` as characters.
  void AppendBytes(std::u16string& token, std::size_t from, std::size_t n, bool ascii) const;
  char16_t Decode(char16_t raw) const;
  bool ReadToken(int mode, std::u16string& token, std::u16string& comment);
  // ReadToken's loop, for what the whole tokens leave: kept apart so that the usual token does
  // not pay for the loop's frame.
  [[gnu::noinline]] bool ReadTokenByCharacter(int mode, std::u16string& token, std::u16string& comment);
  void ReadComment(int mode, std::u16string& comment);
  void SkipToLineEnd();
  void SkipBlock();
  // Notes on the root why the read stopped, with where the reader stands.
  void NoteStop(const std::u16string& reason);
  // Ends the read at a value longer than G2K_MAX_VALUE_LENGTH.
  void StopForLength();
  Owned ReadObject(GAEB_Object* parent, const std::u16string* name, int depth);
  // `parent`->AttachChild(name of the "#begin" token `token`, child, line, column); `bare` when
  // the token is "[" name "]" with neither blank nor bracket in the name.
  bool Attach(GAEB_Object* parent, GAEB_Object* child, const std::u16string& token, bool bare, int line,
              int column);
  bool HasChildOfSameType(GAEB_ObjectBase* child, GAEB_Object* parent, ChildTypes& seen);
  void Progress();

  // What an object level keeps while its children are read: the name of the child being read
  // and the value of its last element line (for messages).
  struct Level {
    std::u16string childName;
    std::u16string lastValue;
  };

  GAEB_GAEB_Root& m_root;
  GAEB_ReaderInput& m_in;
  GAEB_ReaderState& m_state;
  // Scratch of the tokens read, reused from line to line; a deque keeps the levels in place as
  // deeper ones are added.
  std::deque<Level> m_levels;
  std::u16string m_token, m_value, m_endToken, m_ignored;
  GAEB_String m_nameText;
  // The member tables of the names attached under lately, by "#begin" token (null: none).
  struct KnownTargets {
    std::u16string token;
    std::unique_ptr<GAEB_NamedTargets> targets;
  };
  static constexpr std::size_t kKnownTargets = 16;
  KnownTargets m_knownTargets[kKnownTargets];
  std::size_t m_nextKnownTargets = 0;
  G2K_LineBuffers m_lineBuffers;
  bool m_ended = false;  // the end of the file or a character 0 was read
  bool m_valueLacksAmpersand = false;  // the last value was taken whole and holds no "&"
  bool m_nameTokenBare = false;  // the last name token is "[" name "]" without a blank
  static constexpr std::size_t kBlock = 1 << 16;
  std::unique_ptr<unsigned char[]> m_block{new unsigned char[kBlock]};
  std::size_t m_next = 0;
  std::size_t m_filled = 0;
};

bool Reader::Refill() {
  if (!m_in.file) return false;
  m_next = 0;
  m_filled = std::fread(m_block.get(), 1, kBlock, m_in.file);
  return m_filled > 0;
}

// The bytes that end an ordinary run: control characters, "#", "[" and "]".
constexpr std::array<bool, 256> kRunStops = [] {
  std::array<bool, 256> stops{};
  for (int b = 0; b < 0x20; ++b) stops[static_cast<std::size_t>(b)] = true;
  stops['#'] = stops['['] = stops[']'] = true;
  return stops;
}();

// The length of the run of ordinary bytes at `begin` (at most `limit`); `ascii` tells whether
// all of them are below 0x80. Sixteen bytes at a time while they are plain ASCII.
std::size_t OrdinaryRun(const unsigned char* begin, std::size_t limit, bool& ascii) {
  std::size_t n = 0;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x20);  // signed: bytes from 0x80 count as below too
  const __m128i hash = _mm_set1_epi8('#');
  const __m128i open = _mm_set1_epi8('[');
  const __m128i close = _mm_set1_epi8(']');
  while (n + 16 <= limit) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + n));
    const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, below), _mm_cmpeq_epi8(v, hash)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)));
    const int mask = _mm_movemask_epi8(stop);
    if (mask != 0) {
      n += static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
      break;
    }
    n += 16;
  }
#endif
  unsigned char any = 0;  // the bits of the bytes taken one by one: below 0x80 means ASCII
  while (n < limit && !kRunStops[begin[n]]) any |= begin[n++];
  ascii = any < 0x80;
  return n;
}

void Reader::AppendBytes(std::u16string& token, std::size_t from, std::size_t n, bool ascii) const {
  const unsigned char* const begin = m_block.get() + from;
  const std::size_t at = token.size();
  token.resize(at + n);
  char16_t* out = token.data() + at;
  if (ascii) {
    for (std::size_t i = 0; i < n; ++i) out[i] = begin[i];
  } else {
    const platform::CodePage page = m_state.oem ? platform::CodePage::Oem : platform::CodePage::Ansi;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char b = begin[i];
      out[i] = b < 0x80 ? char16_t{b} : platform::ByteToUnicode(page, b);
    }
  }
}

void Reader::TakeOrdinaryRun(std::u16string& token, std::size_t threshold) {
  if (m_in.utf16 || m_in.pushBackCount > 0 || token.size() > threshold) return;
  const std::size_t room = threshold + 1 - token.size();
  bool ascii = true;
  const std::size_t n = OrdinaryRun(m_block.get() + m_next, std::min(m_filled - m_next, room), ascii);
  if (n == 0) return;
  AppendBytes(token, m_next, n, ascii);
  m_next += n;
  m_in.charsRead += static_cast<long>(n);
  m_state.column += static_cast<int>(n);
}

// Tokens up to this length pass ReadToken's loop without a progress report.
constexpr std::size_t kQuietToken = 20000;

bool Reader::TakeNameToken(int mode, std::u16string& token) {
  if (!Direct() || m_next >= m_filled) return false;
  const unsigned char* const block = m_block.get();
  const unsigned char first = block[m_next];
  if (first != '[' && !(first == '#' && mode == kObjectLevel)) return false;
  const std::size_t from = m_next + 1;
  if (from >= m_filled || (first == '#' && block[from] == '#')) return false;
  bool ascii = true;
  const std::size_t n = OrdinaryRun(block + from, std::min(m_filled - from, kQuietToken), ascii);
  const std::size_t stop = from + n;
  if (n + 2 > kQuietToken || stop >= m_filled) return false;
  if (first == '[') {
    // "[" opens the value's column at the object level; "]" ends the token.
    if (block[stop] != ']') return false;
    m_state.column += 1;
    if (mode == kObjectLevel) m_state.valueStartColumn = m_state.column;
    constexpr std::size_t kShort = 126;
    if (ascii && n <= kShort) {  // the usual name: made on the stack and copied once
      char16_t text[kShort + 2];
      text[0] = u'[';
      bool blank = false;
#if defined(__SSE2__)
      if (n < 16 && m_filled - from >= 16) {
        // The name and what follows it in one vector: widened whole, blanks looked for in
        // the name's part only.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + from));
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 1), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 9), _mm_unpackhi_epi8(v, zero));
        const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
        blank = (blanks & ((1u << n) - 1)) != 0;
      } else
#endif
      {
        for (std::size_t i = 0; i < n; ++i) {
          text[i + 1] = block[from + i];
          blank |= block[from + i] == ' ';
        }
      }
      text[n + 1] = u']';
      token.assign(text, n + 2);
      m_nameTokenBare = !blank;
    } else {
      token.assign(1, u'[');
      AppendBytes(token, from, n, ascii);
      token += u']';
    }
    m_state.column += static_cast<int>(n + 1);
    m_in.charsRead += static_cast<long>(n + 2);
    m_next = stop + 1;
    return true;
  }
  // "#begin", "#end": the "[" behind the word stays for the name.
  if (block[stop] != '[') return false;
  token.assign(1, u'#');
  AppendBytes(token, from, n, ascii);
  m_state.column += static_cast<int>(n + 1);
  m_in.charsRead += static_cast<long>(n + 1);
  m_next = stop;
  return true;
}

bool Reader::TakeValue(std::u16string& token) {
  if (!Direct() || m_next >= m_filled) return false;
  int& start = m_state.valueStartColumn;
  if (start != -1 && m_state.column + 1 < start) return false;  // left of the value's column
  const unsigned char* const block = m_block.get();
  if (block[m_next] == '[') {
    // The empty value: its "[end]" is the token, and its "[" toggles the value's column.
    if (m_filled - m_next < 5 || !IsEndAhead(block + m_next + 1)) return false;
    start = start == -1 ? m_state.column + 1 : -1;
    return TakeEndToken(token);
  }
  // "[", "]" and a single "#" inside a value are text; the value ends before "[end]".
  const std::size_t limit = std::min(m_filled, m_next + kQuietToken);
  bool ascii = true;
  std::size_t p = m_next;
  for (;;) {
    bool runAscii = true;
    p += OrdinaryRun(block + p, limit - p, runAscii);
    ascii = ascii && runAscii;
    if (p >= limit) return false;
    const unsigned char b = block[p];
    if (b == '[') {
      if (m_filled - p < 5) return false;
      if (IsEndAhead(block + p + 1)) break;
    } else if (b == '#') {
      if (p + 1 >= m_filled || block[p + 1] == '#' || block[p + 1] == 0) return false;
    } else if (b != ']') {
      return false;
    }
    ++p;
  }
  const std::size_t n = p - m_next;
  AppendBytes(token, m_next, n, ascii);
  // No byte from 0x80 stands for "&" in either code page.
  m_valueLacksAmpersand = std::memchr(block + m_next, '&', n) == nullptr;
  m_next = p;
  m_in.charsRead += static_cast<long>(n);
  m_state.column += static_cast<int>(n);
  return true;
}

bool Reader::TakeEndToken(std::u16string& token) {
  if (!Direct() || m_filled - m_next < 5) return false;
  const unsigned char* p = m_block.get() + m_next;
  if (p[0] != '[' || !IsEndAhead(p + 1)) return false;
  token.assign({u'[', char16_t{p[1]}, char16_t{p[2]}, char16_t{p[3]}, u']'});
  m_next += 5;
  m_in.charsRead += 5;
  m_state.column += 5;
  return true;
}

char16_t Reader::ReadCharSlow() {
  if (m_in.pushBackCount > 0) {
    ++m_in.charsRead;
    return m_in.pushBack[--m_in.pushBackCount];
  }
  if (m_ended || !m_in.file) return kEnd;
  const int a = NextByte();
  if (a == EOF) {
    m_ended = true;
    return kEnd;
  }
  char16_t c = static_cast<char16_t>(a);
  if (m_in.utf16) {
    const int b = NextByte();
    if (b == EOF) {  // half a unit at the end
      m_ended = true;
      return kEnd;
    }
    c = m_in.bigEndian ? static_cast<char16_t>((a << 8) | b) : static_cast<char16_t>((b << 8) | a);
  }
  if (c == 0) {
    m_ended = true;
    return kEnd;
  }
  ++m_in.charsRead;
  return c;
}

void Reader::PushBack(char16_t c) {
  if (m_in.pushBackCount >= GAEB_ReaderInput::kPushBackMax) return;  // refused
  m_in.pushBack[m_in.pushBackCount++] = c;
  --m_in.charsRead;
}

char16_t Reader::Decode(char16_t raw) const {
  if (m_in.utf16 || raw < 0x80) return raw;  // ASCII is itself in both code pages
  return platform::ByteToUnicode(m_state.oem ? platform::CodePage::Oem : platform::CodePage::Ansi,
                                 static_cast<unsigned char>(raw));
}

void Reader::Progress() {
  GAEB_Progress* progress = m_root.GetProgress();
  if (!progress) return;
  const int64_t size = std::max<int64_t>(m_in.fileSize, 1);
  const int64_t scale = m_in.utf16 ? 200 : 100;
  const int64_t pos = static_cast<int64_t>(m_in.charsRead) * scale / size;
  progress->SetPos(static_cast<int>(std::clamp<int64_t>(pos, 0, 100)));
}

// "##" up to the line end; a CR LF pair outside values counts as one line end, so that the
// comment keeps whole lines (the writer writes the lines that end with LF).
void Reader::ReadComment(int mode, std::u16string& comment) {
  for (;;) {
    const char16_t d = ReadChar();
    if (d == kEnd) break;
    comment += Decode(d);
    if (d == u'\n') {
      ++m_state.line;
      break;
    }
    if (d == u'\r') {
      if (mode != kValue) {
        const char16_t e = ReadChar();
        if (e == u'\n') {
          comment += e;
          ++m_state.line;
        } else {
          PushBack(e);
        }
      }
      break;
    }
  }
  m_state.column = 0;
}

bool Reader::ReadToken(int mode, std::u16string& token, std::u16string& comment) {
  token.clear();
  comment.clear();
  // The usual tokens whole, as the loop below would take them.
  if (mode == kEndToken) {
    if (TakeEndToken(token)) {
      m_state.valueStartColumn = -1;  // as the loop's "[" of the end token does
      return true;
    }
  } else if (mode == kValue) {
    m_valueLacksAmpersand = false;
    if (TakeValue(token)) return true;
  } else {
    m_nameTokenBare = false;
    SkipSpace();  // what the loop drops before a token
    if (TakeNameToken(mode, token)) return true;
  }
  return ReadTokenByCharacter(mode, token, comment);
}

bool Reader::ReadTokenByCharacter(int mode, std::u16string& token, std::u16string& comment) {
  bool bracketed = false;
  std::size_t threshold = 20000;
  for (;;) {
    char16_t c = ReadChar();
    ++m_state.column;
    if (c == u'\t') {
      for (int i = 0; i < 7; ++i) PushBack(u' ');
      G2K_Report(m_root, &m_root, GAEB_SEVERITY_WARNING, 113, GAEB_MSG_FILE_HAS_TABS, Name(&m_root));
      c = u' ';
    }
    if (c == kEnd) return false;

    int& start = m_state.valueStartColumn;
    if (mode == kValue && start != -1 && m_state.column < start) {
      if (c == u'\r' || c == u'\n') {
        m_state.column = 0;
        token += c;
        if (c == u'\n') {
          G2K_Report(m_root, nullptr, GAEB_SEVERITY_WARNING, 107, GAEB_MSG_LINE_TOO_SHORT, Name(&m_root));
          ++m_state.line;
        }
        continue;
      }
      if (c == u' ') continue;
      // One message per column the character stands left of the value start column; the
      // character is then taken as if it stood there.
      for (; m_state.column < start; ++m_state.column)
        G2K_Report(m_root, nullptr, GAEB_SEVERITY_ERROR, 116, GAEB_MSG_SPACE_EXPECTED, Name(&m_root));
    }

    switch (c) {
      case u' ':
        if (mode != kValue && token.empty()) {
          // The indentation before a line's name: the blanks and line ends that follow in the
          // block are counted and dropped here rather than one call each.
          SkipSpace();
          continue;
        }
        token += c;
        continue;
      case 8:
        if (mode == kValue || !token.empty()) token += c;
        continue;
      case u'\n':
        ++m_state.line;
        m_state.column = 0;
        [[fallthrough]];
      case u'\r':
        if (mode == kValue) {
          token += c;
          continue;
        }
        if (!token.empty()) return true;
        SkipSpace();
        continue;
      case u'#': {
        const char16_t next = ReadChar();
        if (next == u'#') {
          ReadComment(mode, comment);
          continue;
        }
        PushBack(next);  // never counted in the column, so nothing to take back
        token += u'#';
        continue;
      }
      case u'[': {
        if (mode == kValue && !token.empty()) {
          // The four characters ahead straight from the block when it holds them: read and
          // given back they would leave everything as it is.
          if (!m_in.utf16 && m_in.pushBackCount == 0 && !m_ended && m_filled - m_next >= 4 &&
              m_block[m_next] && m_block[m_next + 1] && m_block[m_next + 2] && m_block[m_next + 3]) {
            if (IsEndAhead(&m_block[m_next])) {
              if (!Unread()) PushBack(u'[');
              --m_state.column;
              return true;
            }
            token += u'[';
            continue;
          }
          char16_t ahead[4];
          for (char16_t& a : ahead) a = ReadChar();
          for (int i = 3; i >= 0; --i) PushBack(ahead[i]);
          if (IsEndAhead(ahead)) {
            PushBack(u'[');
            --m_state.column;
            return true;
          }
          token += u'[';
          continue;
        }
        if (!token.empty()) {
          if (!Unread()) PushBack(u'[');
          --m_state.column;
          return true;
        }
        token += u'[';
        bracketed = true;
        // The name's "[" opens the value's column and the "[end]" closes it; set and clear
        // rather than toggle, so that a value beginning with "[" cannot invert the state.
        if (mode == kObjectLevel)
          start = m_state.column;
        else if (mode == kEndToken)
          start = -1;
        else if (mode == kValue)
          start = start == -1 ? m_state.column : -1;
        continue;
      }
      case u']':
        token += u']';
        if (!bracketed) continue;
        if (mode == kValue || mode == kEndToken) {
          if (EqualNoCase(token, "[end]")) return true;
          continue;
        }
        return true;
      default:
        token += Decode(c);
        TakeOrdinaryRun(token, threshold);
        if (token.size() > threshold) {
          threshold += 20000;
          Progress();
          if (token.size() > G2K_MAX_VALUE_LENGTH) {
            StopForLength();
            return false;
          }
        }
        continue;
    }
  }
}

void Reader::SkipToLineEnd() {
  for (;;) {
    const char16_t c = ReadChar();
    if (c == kEnd || c == u'\r') return;
    if (c == u'\n') {
      ++m_state.line;
      m_state.column = 0;
      return;
    }
  }
}

// Reads over a block whose "#begin" line was read, up to its "#end" line, making nothing.
void Reader::SkipBlock() {
  std::u16string token, extra, comment;
  for (int open = 1; open > 0;) {
    if (!ReadToken(kObjectLevel, token, comment)) return;
    if (EqualNoCase(token, "#begin")) {
      if (!ReadToken(kBeginName, extra, comment)) return;
      SkipToLineEnd();
      ++open;
    } else if (EqualNoCase(token, "#end")) {
      ReadToken(kEndName, extra, comment);
      SkipToLineEnd();
      --open;
    } else if (!token.empty() && token[0] == u'[') {
      if (!ReadToken(kValue, extra, comment)) return;
      if (!EqualNoCase(extra, "[end]") && !ReadToken(kEndToken, extra, comment)) return;
    }
  }
}

bool Reader::HasChildOfSameType(GAEB_ObjectBase* child, GAEB_Object* parent, ChildTypes& seen) {
  if (!child || !parent) return false;
  if (const GAEB_ChildArray* array = parent->GetChildArray()) {
    for (; seen.scanned < array->Count(); ++seen.scanned) {
      const GAEB_ObjectBase* c = array->GetAt(seen.scanned);
      if (c->IsCompound()) seen.types.insert(c->GetTypeId());
    }
  }
  return seen.types.count(child->GetTypeId()) > 0;
}

Owned Reader::ReadObject(GAEB_Object* parent, const std::u16string* name, int depth) {
  Owned object(nullptr, ObjectDeleter{&m_root});
  if (name) {
    object.reset(G2K_CreateObjectByName(*name, m_root, depth, m_lineBuffers));
    if (!object) {
      const GAEB_String parentName = Name(parent);
      G2K_Report(m_root, nullptr, GAEB_SEVERITY_ERROR, 11, GAEB_MSG_UNKNOWN_OBJECT_AT, parentName, parentName, Text(*name));
    } else if (object.get() != &m_root) {
      // Until it is attached, the enclosing object is its parent: paths and the root work.
      object->SetParent(parent ? static_cast<GAEB_ObjectBase*>(parent) : &m_root);
    }
  }
  GAEB_Object* current = object.get();
  Owned fileLevel(nullptr, ObjectDeleter{&m_root});  // a file-level object that is not the root
  ChildTypes childTypes;
  if (m_levels.size() <= static_cast<std::size_t>(depth)) m_levels.resize(static_cast<std::size_t>(depth) + 1);
  // Stays in place while deeper levels are added; the token buffers are free again whenever a
  // child has been read.
  Level& level = m_levels[static_cast<std::size_t>(depth)];
  std::u16string& lastValue = level.lastValue;
  std::u16string& childName = level.childName;
  lastValue.clear();
  std::u16string& token = m_token;
  std::u16string& value = m_value;
  std::u16string& endToken = m_endToken;
  std::u16string& ignored = m_ignored;
  std::u16string comment;
  bool closed = false;

  while (ReadToken(kObjectLevel, token, comment)) {
    if (EqualNoCase(token, "#begin")) {
      const int beginLine = m_state.line;
      const int beginColumn = m_state.column - static_cast<int>(token.size()) + 1;
      if (!ReadToken(kBeginName, childName, ignored)) {
        G2K_Report(m_root, current, GAEB_SEVERITY_ERROR, 12, GAEB_MSG_FILE_NOT_IN_ORDER, Name(current));
        break;
      }
      const bool bareChildName = m_nameTokenBare;  // the child's block reads tokens of its own
      SkipToLineEnd();
      Owned child(nullptr, ObjectDeleter{&m_root});
      if (depth + 1 > G2K_MAX_DEPTH) {
        G2K_Report(m_root, current, GAEB_SEVERITY_ERROR, 12, GAEB_MESSAGE_LITERAL, Name(current),
                   GAEB_String(u"Die Objekte sind zu tief geschachtelt; der Block wird übergangen."));
        NoteStop(u"Die Objekte sind tiefer als " + StopNumber(G2K_MAX_DEPTH) + u" Ebenen geschachtelt");
        SkipBlock();
      } else {
        child = ReadObject(current, &childName, depth + 1);
      }
      if (child && !comment.empty()) child->SetComment(comment.c_str());
      if (current) {
        if (child.get() == &m_root) {
          G2K_Report(m_root, current, GAEB_SEVERITY_ERROR, 12, GAEB_MSG_OBJECT_ALREADY_TOP, Name(current), Text(childName));
        } else if (child) {
          if (Attach(current, child.get(), childName, bareChildName, beginLine, beginColumn)) {
            child.release();  // owned by `current` now
          } else if (HasChildOfSameType(child.get(), current, childTypes)) {
            G2K_Report(m_root, current, GAEB_SEVERITY_ERROR, 12, GAEB_MSG_OBJECT_ALREADY_DEFINED, Name(current), Text(childName));
          } else {
            const GAEB_String currentName = Name(current);
            G2K_Report(m_root, nullptr, GAEB_SEVERITY_ERROR, 13, GAEB_MSG_UNKNOWN_OBJECT_AT, currentName, currentName,
                       Text(childName));
          }
        }
      } else if (!name) {
        if (child && child.get() != &m_root) child->SetPosition(beginLine, beginColumn);
        current = child.get();
        fileLevel = std::move(child);
      }
      Progress();
      continue;
    }

    if (EqualNoCase(token, "#end")) {
      closed = true;
      const bool gotName = ReadToken(kEndName, childName, ignored);
      if (name && gotName && !GAEB_StrEqualNoCase(name->c_str(), childName.c_str()))
        G2K_Report(m_root, nullptr, GAEB_SEVERITY_ERROR, 14, GAEB_MSG_OBJECT_MISMATCH, Text(*name), Text(*name), Text(childName));
      SkipToLineEnd();
      break;
    }

    if (token.empty() || token[0] != u'[') {
      G2K_Report(m_root, nullptr, GAEB_SEVERITY_ERROR, 15, GAEB_MSG_UNKNOWN_ELEMENT, Text(token), Text(token),
                 Name(current), Text(lastValue));
      continue;
    }

    // An element line: "[" name "]" value "[end]".
    const int elementLine = m_state.line;
    const int elementColumn = m_state.column - static_cast<int>(token.size()) + 1;
    if (!ReadToken(kValue, value, ignored)) {
      const GAEB_String currentName = Name(current);
      G2K_Report(m_root, current, GAEB_SEVERITY_ERROR, 15, GAEB_MSG_ERROR_IN_ELEMENT, currentName, currentName, Text(value));
      break;
    }
    if (EqualNoCase(value, "[end]")) {
      endToken = value;
      value.clear();
    } else {
      const bool gotEnd = ReadToken(kEndToken, endToken, ignored);
      if (!gotEnd || !EqualNoCase(endToken, "[end]")) {
        const GAEB_String currentName = Name(current);
        G2K_Report(m_root, current, GAEB_SEVERITY_ERROR, 15, GAEB_MSG_ERROR_IN_ELEMENT, currentName, currentName, Text(endToken));
        if (!gotEnd) break;
      }
    }
    // The value becomes the level's last value; its old buffer takes the next value.
    lastValue.swap(value);
    if (!current) continue;
    if (!comment.empty() && !current->HasComment()) current->SetComment(comment.c_str());
    if (current->GetTypeId() == GAEB_GAEBInfo::kTypeId) {
      std::u16string bare;
      for (char16_t c : token)
        if (c != u' ' && c != u'[' && c != u']') bare += c;
      if (EqualNoCase(bare, "zeichensatz") && EqualNoCase(lastValue, "oem")) m_state.oem = true;
    }
    m_lineBuffers.valueLacksAmpersand = m_valueLacksAmpersand;
    m_lineBuffers.nameTokenIsBare = m_nameTokenBare;
    if (!G2K_SetElementLine(current, token, lastValue, endToken, elementLine, elementColumn, m_lineBuffers))
      G2K_Report(m_root, nullptr, GAEB_SEVERITY_ERROR, 15, GAEB_MSG_UNKNOWN_ELEMENT, Text(token), Text(token),
                 Name(current), Text(lastValue));
  }
  // Every way out of the loop but "#end" is the end of the input: a named block left open means
  // the file was cut short.
  if (name && !closed && !m_root.readStop.IsSet()) {
    const std::u16string text = u"Die Datei endet vorzeitig: der Block \"#begin" + *name + u"\" wird nicht geschlossen";
    G2K_Report(m_root, current, GAEB_SEVERITY_ERROR, 12, GAEB_MESSAGE_LITERAL, Name(current),
               GAEB_String((text + u".").c_str()));
    NoteStop(text);
  }
  Progress();
  return object;
}

void Reader::StopForLength() {
  const std::u16string limit = StopNumber(static_cast<int>(G2K_MAX_VALUE_LENGTH));
  G2K_Report(m_root, nullptr, GAEB_SEVERITY_ERROR, 15, GAEB_MESSAGE_LITERAL, Name(&m_root),
             GAEB_String((u"Ein Wert ist länger als " + limit + u" Zeichen; das Lesen wird abgebrochen.").c_str()));
  NoteStop(u"Ein Wert ist länger als " + limit + u" Zeichen");
  // Nothing more is read: every level ends as at the end of the file.
  m_ended = true;
  m_in.pushBackCount = 0;
}

void Reader::NoteStop(const std::u16string& reason) {
  const int line = m_state.line + 1;
  const int column = m_state.column + 1;
  m_root.readStop.Set(reason + u" (Zeile " + StopNumber(line) + u", Spalte " + StopNumber(column) + u").", line,
                      column);
}

bool Reader::Attach(GAEB_Object* parent, GAEB_Object* child, const std::u16string& token, bool bare, int line,
                    int column) {
  constexpr std::size_t kShort = 126;
  if (!bare || token.size() < 3 || token.size() > kShort + 2) {
    m_nameText = token.c_str();
    return parent->AttachChild(m_nameText, child, line, column) != 0;
  }
  // The name without its brackets, which the attach would strip in a copy of its own.
  char16_t name[kShort + 1];
  const std::size_t length = token.size() - 2;
  std::memcpy(name, token.data() + 1, length * sizeof(char16_t));
  name[length] = 0;
  m_nameText.SetWide(name, length);
  // The member is taken from the table made for the name rather than searched for by name;
  // the rest is the plain attach's.
  const GAEB_NamedTargets* targets = nullptr;
  bool known = false;
  for (const KnownTargets& entry : m_knownTargets) {
    if (entry.token.size() == token.size() &&
        std::memcmp(entry.token.data(), token.data(), token.size() * sizeof(char16_t)) == 0) {
      targets = entry.targets.get();
      known = true;
      break;
    }
  }
  if (!known) {
    KnownTargets& entry = m_knownTargets[m_nextKnownTargets++ % kKnownTargets];
    entry.token = token;
    entry.targets.reset();
    // A table exists only for a name spelled as its class is.
    if (const GAEB_ClassInfo* info = GAEB_FindClassInfo(name)) {
      auto made = std::make_unique<GAEB_NamedTargets>(GAEB_NamedTargetsOf(*info, m_nameText));
      if (!made->byParent.empty()) entry.targets = std::move(made);
    }
    targets = entry.targets.get();
  }
  if (targets) return GAEB_AttachNewChild(parent, *targets, m_nameText, child, line, column) != 0;
  return parent->AttachChild(m_nameText, child, line, column) != 0;
}

// The model's GAEBInfo "Zeichensatz" field, or null.
GAEB_NumAlphanum* CharsetField(GAEB_GAEB_Root& root) {
  if (root.GetTypeId() != GAEB_TYPE_ROOT) return nullptr;
  GAEB_GAEBInfo* info = static_cast<GAEB_GAEB&>(root).GAEBInfo;
  return info ? &info->Zeichensatz() : nullptr;
}

void ResetReaderState(GAEB_ReaderState& state) {
  state.line = 0;
  state.column = 0;
  state.valueStartColumn = -1;
  state.oem = false;
}

// The progress object and the application's hook serve one read.
struct ClearHooks {
  GAEB_GAEB_Root& root;
  ~ClearHooks() {
    root.SetProgress(nullptr);
    root.GetReaderHook().application = nullptr;
  }
};

void StartRead(GAEB_GAEB_Root& root) {
  root.readStop.Clear();
  ResetReaderState(root.GetReaderState());
  root.ResetCharsetConversion();
  root.GetOptions().modifyDate = false;
  G2K_ResetMessageCap();
}

}  // namespace

// ---------------------------------------------------------------- entry points

bool GAEB_GAEB_Root::ReadFile(const char16_t* path) {
  ClearHooks clearHooks{*this};
  StartRead(*this);

  const GAEB_String pathText(path ? path : u"");
  if (!path || !*path) {
    G2K_Report(*this, this, GAEB_SEVERITY_ERROR, 16, GAEB_MSG_WRONG_FILE_NAME, Name(this));
    return false;
  }
  if (GAEB_IsGaeb90File(path)) {
    if (m_options.gaeb90) {
      const bool read = ReadGaeb90(path, m_progress);
      G2K_DecodeStlbBau(*this);
      return read;
    }
    G2K_Report(*this, this, GAEB_SEVERITY_ERROR, 17, GAEB_MSG_PROBABLY_GAEB90, Name(this), pathText);
    return false;
  }
  if (GAEB_IsGaebXmlFile(path)) {
    if (m_options.gaebXml) return G2K_ReadGaebXmlFile(*this, path, m_progress);
    G2K_Report(*this, this, GAEB_SEVERITY_ERROR, 19, GAEB_MSG_PROBABLY_XML, Name(this), pathText);
    return false;
  }

  std::FILE* file = GAEB_OpenFile(path, u"rb");
  if (!file) {
    G2K_Report(*this, this, GAEB_SEVERITY_ERROR, 16, GAEB_MSG_CANNOT_OPEN_NAMED_FILE, Name(this), pathText);
    return false;
  }
  const bool result = ReadGaeb2000(file, path);
  std::fclose(file);
  return result;
}

bool GAEB_GAEB_Root::ReadGaeb2000(std::FILE* file, const char16_t* name) {
  ClearHooks clearHooks{*this};
  StartRead(*this);
  const GAEB_String pathText(name ? name : u"");
  m_input.Reset();
  m_input.file = file;
  if (fseeko(file, 0, SEEK_END) == 0) {
    const off_t size = ftello(file);
    m_input.fileSize = size > 0 ? static_cast<long>(size) : 1;
  }
  fseeko(file, 0, SEEK_SET);
  if (m_progress) m_progress->SetRange(0, 100);

  const int first = getc(file);
  const int second = getc(file);
  if (first == 0xFF && second == 0xFE) {
    m_input.utf16 = true;
  } else if (first == 0xFE && second == 0xFF) {
    m_input.utf16 = true;
    m_input.bigEndian = true;
  } else {
    fseeko(file, 0, SEEK_SET);  // no complete mark: nothing consumed
  }

  Reader(*this).ReadFileLevel();

  bool result = true;
  if (!HasChildArray()) {
    // The cleared messages no longer count: with the cap reached by them the verdict was dropped,
    // and a failed read stood without a word.
    ClearMessages();
    G2K_ResetMessageCap();
    G2K_Report(*this, this, GAEB_SEVERITY_ERROR, 10, GAEB_MSG_PROBABLY_NOT_GAEB2000, Name(this), pathText);
    result = false;
  }
  m_input.file = nullptr;

  if (GAEB_NumAlphanum* charset = CharsetField(*this); charset && charset->HasValue()) {
    if (GAEB_StrEqualNoCase(charset->GetWideValue(), "OEM")) charset->SetText(u"ANSI");
  }
  // While the UTF-16 flag still tells how the file was read: the conversion depends on it.
  ConvertCharset();
  G2K_DecodeStlbBau(*this);
  m_input.Reset();
  ResetReaderState(m_state);
  return result;
}
