/*
 * Reads XML from a text, a byte block or a file and builds the node tree below a given node. Input
 * passes through layers: bytes become UTF-16 units, units become text runs and markup, and
 * RunContent turns these into nodes with a stack of open elements. Plain stretches are scanned
 * straight from the input and the rest goes through NextUnit, so both ways must keep the same
 * position, line, column and last character. An input has to be set before parsing starts. Limits
 * on length end the read by making the input look finished, while many other errors are reported
 * and read past.
 */
#include "gaeb/xml/GXML_Reader.h"

#include <algorithm>
#include <optional>
#include <string>

#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_FileFormat.h"
#include "gaeb/model/GAEB_MessageTexts.h"
#include "gaeb/model/GAEB_ObjectBase.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/GAEB_UpperLayers.h"
#include "gaeb/xml/GXML_Attributes.h"
#include "gaeb/xml/GXML_Check.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Error.h"
#include "platform/codepage.h"

namespace {

// 64 KiB per read of a file. An input given as bytes replaces the buffer by its whole content, so
// code must go by m_bufferLength and not by this size.
constexpr std::size_t kBufferSize = 1 << 16;
constexpr int kSyntaxCode = 20;  // code of the reader's syntax messages
// Used both for an end tag that does not match the open element and for one that stands in front
// of the root element.
constexpr int kEndTagCode = 21;

// Names run on for many characters: one comparison tells most of them apart.
bool IsSpace(char16_t c) {
  return c <= u' ' && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r');
}

// The result is a view into the same characters, so it lives no longer than the text it was cut
// from.
std::u16string_view Trimmed(std::u16string_view v) {
  while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
  return v;
}

// The npos for "no blank" suits the callers: substr(0, npos) then takes the whole tag as the
// element's name.
std::size_t FirstSpace(std::u16string_view v) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (IsSpace(v[i])) return i;
  return std::u16string_view::npos;
}

// Folds ASCII letters alone: "A" (65) becomes "a" (97). Letters such as umlauts stay as they are,
// so two names that differ in the case of an umlaut are not equal.
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool StartsNoCase(std::u16string_view text, std::u16string_view start) {
  return text.size() >= start.size() && EqualNoCase(text.substr(0, start.size()), start);
}

// The text between a tag's "<" and ">", blanks trimmed.
std::u16string_view Inner(std::u16string_view tag) {
  // The brackets are taken off before the blanks, so "< /a >" gives "/a". The result can be empty
  // for "<>", which callers must test before they look at front() or back().
  if (!tag.empty() && tag.front() == u'<') tag.remove_prefix(1);
  if (!tag.empty() && tag.back() == u'>') tag.remove_suffix(1);
  return Trimmed(tag);
}

// The detour through a string supplies the closing NUL that c_str() promises; a view into a tag
// has none of its own.
GAEB_String Wide(std::u16string_view text) { return GAEB_String(std::u16string(text).c_str()); }

GAEB_String Number(long long value) {
  GAEB_String text;
  text.Format("%lld", value);
  return text;
}

// The namespace text of the reader's messages: both names when the document holds neither an
// award nor an order.
GAEB_String NamespaceText(GXML_Object* node) {
  std::u16string both(GXML_NAMESPACE_30);
  both += u' ';
  both += GXML_NAMESPACE_31;
  return GXML_DocumentNamespaceText(node, both.c_str());
}

using gxml::RawAttribute;
using gxml::SplitAttributes;

// Tells whether a value has to go through XmlUnescaped: "a&amp;b" does, "12,5" does not and is
// taken over directly. Controls count too, so that they reach the place where bad characters are
// reported.
bool NeedsDecoding(std::u16string_view text) {
  for (char16_t c : text)
    if (c == u'&' || (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')) return true;
  return false;
}

// The encodings a declaration may name, by what the reader does with them.
enum class Encoding { Utf8, Utf16, Ansi };
// Ties a spelling to its treatment. ApplyDeclaration compares without regard to case, so "utf-8"
// finds "UTF-8".
struct EncodingName {
  std::u16string_view name;
  Encoding encoding;
};
// The ASCII names share the UTF-8 treatment because ASCII bytes mean the same there. The UTF-16
// names need no byte order of their own: that was settled by the byte-order mark before a
// declaration could be read.
constexpr EncodingName kEncodings[] = {
    {u"UTF-8", Encoding::Utf8},        {u"UTF8", Encoding::Utf8},
    {u"US-ASCII", Encoding::Utf8},     {u"ASCII", Encoding::Utf8},
    {u"UTF-16", Encoding::Utf16},      {u"UTF-16LE", Encoding::Utf16},
    {u"UTF-16BE", Encoding::Utf16},    {u"ISO-8859-1", Encoding::Ansi},
    {u"ISO8859-1", Encoding::Ansi},    {u"Latin1", Encoding::Ansi},
    {u"windows-1252", Encoding::Ansi}, {u"cp1252", Encoding::Ansi},
};

}  // namespace

// ---------------------------------------------------------------- construction and input

GXML_Reader::GXML_Reader(bool preserveWhitespace) : m_preserve(preserveWhitespace) {
  // ReadMarkup puts back at most seven units at a time, so its look-ahead fits without a new
  // allocation.
  m_pushBack.reserve(16);
}

// ParseFile sets m_file to null after closing it, so a file is closed here just when it was opened
// and left open.
GXML_Reader::~GXML_Reader() {
  if (m_file) std::fclose(m_file);
}

void GXML_Reader::SetInputText(const GAEB_String& text) {
  if (text.IsWide()) {
    // Already wide: read as it stands (up to its first NUL), without a copy of the string.
    SetInputText(std::u16string(const_cast<GAEB_String&>(text).GetWide()));
    return;
  }
  GAEB_String copy(text);
  m_utf16 = copy.IsWide();
  m_text = copy.GetWide();  // a narrow text is read in its own code page
  m_textPos = 0;
  // The size is the divisor in Progress, so an empty text counts as 1.
  m_inputSize = m_text.empty() ? 1 : static_cast<int64_t>(m_text.size());
  m_decoding = Decoding::Text;
}

// Takes over the caller's string. m_utf16 is true, so a declaration that names UTF-16 is accepted
// for such a text.
void GXML_Reader::SetInputText(std::u16string&& text) {
  m_utf16 = true;
  m_text = std::move(text);
  m_textPos = 0;
  m_inputSize = m_text.empty() ? 1 : static_cast<int64_t>(m_text.size());
  m_decoding = Decoding::Text;
}

// Closes the file of an earlier call, then measures, rewinds, fills the buffer and looks for a
// byte-order mark. The handle returned stays the reader's own; the caller must not close it.
std::FILE* GXML_Reader::OpenFile(const char16_t* path, const char16_t* mode) {
  if (m_file) std::fclose(m_file);
  m_file = GAEB_OpenFile(path, mode);
  if (!m_file) return nullptr;
  int64_t size = 0;
  if (std::fseek(m_file, 0, SEEK_END) == 0) size = static_cast<int64_t>(std::ftell(m_file));
  std::fseek(m_file, 0, SEEK_SET);
  // An empty file, a failed seek and a failed ftell (which answers -1) all come out as 1, because
  // Progress divides by this.
  m_inputSize = size > 0 ? size : 1;
  m_buffer.resize(kBufferSize);
  // These must be zero before FillBuffer, which adds the old buffer length to m_bufferStart. A
  // length left from an earlier input would shift what Consumed answers.
  m_bufferPos = m_bufferLength = 0;
  m_bufferStart = 0;
  FillBuffer();
  ReadByteOrderMark();
  return m_file;
}

// The bytes are copied, so the caller's block need not outlive the call.
void GXML_Reader::SetInputBytes(std::string_view bytes) {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;  // the buffer is the whole input: FillBuffer finds nothing more
  m_buffer.assign(bytes.begin(), bytes.end());
  m_bufferPos = 0;
  m_bufferLength = m_buffer.size();
  m_bufferStart = 0;
  m_inputSize = bytes.empty() ? 1 : static_cast<int64_t>(bytes.size());
  ReadByteOrderMark();
}

void GXML_Reader::ReadByteOrderMark() {
  // Bytes of any other start stay to be read as text.
  const unsigned char* b = m_buffer.data();
  // UTF-8 is the assumption for an input without a mark; a declaration may still change it to
  // ANSI. With FF FE 3C 00 the decoding becomes little-endian UTF-16, the position 2, and the
  // first character read is "<".
  m_decoding = Decoding::Utf8;
  if (m_bufferLength >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    m_utf16 = true;
    m_decoding = Decoding::Utf16Le;
    m_bufferPos = 2;
  } else if (m_bufferLength >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    m_utf16 = true;
    m_decoding = Decoding::Utf16Be;
    m_bufferPos = 2;
  } else if (m_bufferLength >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    m_bufferPos = 3;
  }
}

// The colon is stored with the prefix: "g" becomes "g:", so "g:Item" matches and "gItem" does not.
// Null or an empty prefix turns the default prefix off.
void GXML_Reader::SetDefaultPrefix(const char16_t* prefix) {
  m_defaultPrefix = prefix ? prefix : u"";
  if (!m_defaultPrefix.empty()) m_defaultPrefix += u':';
}

bool GXML_Reader::FillBuffer() {
  // m_bufferStart is the offset in the input of the buffer's first byte, so the old length has to
  // be added before it is overwritten. After a first full buffer of a file it is 65536. Further
  // calls at the end add 0 and leave Consumed as it was.
  m_bufferStart += static_cast<int64_t>(m_bufferLength);
  m_bufferPos = 0;
  m_bufferLength = m_file ? std::fread(m_buffer.data(), 1, m_buffer.size(), m_file) : 0;
  return m_bufferLength > 0;
}

// Answers 0 to 255, or -1 at the end, so the byte 0xFF cannot be taken for the end of the input.
inline int GXML_Reader::NextByte() {
  if (m_bufferPos < m_bufferLength || FillBuffer()) return m_buffer[m_bufferPos++];
  return -1;
}

// May refill the buffer, which lets DecodeUtf8 look at the next byte even when a sequence runs
// across the border of two buffers.
inline int GXML_Reader::PeekByte() {
  if (m_bufferPos < m_bufferLength || FillBuffer()) return m_buffer[m_bufferPos];
  return -1;
}

// Counts characters for a text and bytes otherwise, the same unit as m_inputSize, so that their
// quotient is a true share. Units that were put back count as consumed.
int64_t GXML_Reader::Consumed() const {
  if (m_decoding == Decoding::Text) return static_cast<int64_t>(m_textPos);
  return m_bufferStart + static_cast<int64_t>(m_bufferPos);
}

// Spells the bytes in hex with a blank between them: the bytes E2 82 give "0xE2 0x82".
void GXML_Reader::ReportBadBytes(const unsigned char* bytes, int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    if (i) text += u' ';
    text += u"0x";
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  // The place has to be stored before the report: the catcher fetches it through ReportLine and
  // ReportColumn while GAEB_ReportToCatcher runs.
  m_reportLine = m_line;
  m_reportColumn = m_column;
  GAEB_ReportToCatcher(0, GAEB_ERR_NO_TRANSLATION, text);
}

// Answers one UTF-16 unit; for a character above 0xFFFF the second half waits in m_pendingLow. A
// bad sequence is reported and answered as the replacement character 0xFFFD, so reading goes on.
int32_t GXML_Reader::DecodeUtf8(int first) {
  unsigned char bytes[4] = {static_cast<unsigned char>(first)};
  int need = 0;
  int32_t cp = 0, min = 0;
  // The ranges leave out bytes that can start nothing valid: 0x80 to 0xC1 and from 0xF5 up. For E2
  // 82 AC two more bytes are needed and cp starts as 2; the loop makes it 0x82 and then 0x20AC.
  if (first >= 0xC2 && first <= 0xDF) {
    need = 1, cp = first & 0x1F, min = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    need = 2, cp = first & 0x0F, min = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    need = 3, cp = first & 0x07, min = 0x10000;
  } else {
    ReportBadBytes(bytes, 1);
    return 0xFFFD;
  }
  for (int k = 1; k <= need; ++k) {
    const int b = PeekByte();
    if (b < 0 || (b & 0xC0) != 0x80) {  // the byte that breaks the sequence starts the next one
      ReportBadBytes(bytes, k);
      return 0xFFFD;
    }
    bytes[k] = static_cast<unsigned char>(NextByte());
    cp = (cp << 6) | (b & 0x3F);
  }
  // "min" catches characters written with more bytes than they need: E0 80 AF yields 0x2F, below
  // 0x800. Surrogate halves and values past 0x10FFFF are refused as well, with one replacement
  // character for the whole sequence.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ReportBadBytes(bytes, need + 1);
    return 0xFFFD;
  }
  if (cp < 0x10000) return cp;
  // Splits into a surrogate pair. For U+1F600 the rest is 0xF600: its low ten bits give 0xDE00 for
  // the second unit, its upper bits 0xD83D for the one returned now.
  cp -= 0x10000;
  m_pendingLow = 0xDC00 + (cp & 0x3FF);
  return 0xD800 + (cp >> 10);
}

// Answers one UTF-16 unit, or -1 at the end. It counts no lines and drops nothing; that is
// NextUnit's part.
inline int32_t GXML_Reader::Decode() {
  switch (m_decoding) {
    case Decoding::Text:
      return m_textPos < m_text.size() ? m_text[m_textPos++] : -1;
    case Decoding::Utf8: {
      // The second half of a pair goes out before another byte is read, otherwise the pair would
      // be torn apart.
      if (m_pendingLow >= 0) {
        const int32_t low = m_pendingLow;
        m_pendingLow = -1;
        return low;
      }
      const int b = NextByte();
      return b < 0x80 ? b : DecodeUtf8(b);  // -1 at the end
    }
    case Decoding::Ansi: {
      const int b = NextByte();
      return b < 0 ? -1 : m_ansi[b];
    }
    case Decoding::Utf16Le:
    case Decoding::Utf16Be: {
      const int a = NextByte();
      if (a < 0) return -1;
      const int b = NextByte();
      if (b < 0) return -1;  // half a character at the end is no character
      // The bytes 3C 00 in little-endian order give 0x003C. Surrogate pairs need no treatment
      // here: their halves pass through as two units.
      return m_decoding == Decoding::Utf16Le ? (a | (b << 8)) : ((a << 8) | b);
    }
  }
  return -1;
}

// The single way for characters that the direct runs do not take. It delivers put-back units
// first, drops NULs, keeps line and column, and records the unit in m_last.
inline GXML_Reader::Unit GXML_Reader::NextUnit() {
  // A put-back unit carries its own position and does not move m_line or m_column again. This test
  // comes before the one for m_aborted, which is why the stops for length also empty the list.
  if (!m_pushBack.empty()) {
    m_last = m_pushBack.back();
    m_pushBack.pop_back();
    return m_last;
  }
  if (m_aborted) return m_last = Unit{-1, m_line, m_column};
  int32_t ch = Decode();
  while (ch == 0) {
    // A NUL would end every text it entered; it is dropped and reported like any control.
    m_reportLine = m_line;
    m_reportColumn = m_column;
    GAEB_ReportToCatcher(GAEB_CONTEXT_XML_UNESCAPE, GAEB_ERR_CONTROL_CHAR, u"0x00");
    // The dropped NUL still takes up a column, so positions behind it agree with the input.
    ++m_column;
    ch = Decode();
  }
  // The position is taken before the count moves on: a line feed belongs to the end of its own
  // line, and the character behind it stands at column 0 of the next. Lines and columns count from
  // 0 here.
  const Unit unit{ch, m_line, m_column};
  if (ch == u'\n') {
    ++m_line;
    m_column = 0;
  } else if (ch >= 0) {
    ++m_column;
  }
  m_last = unit;
  return unit;
}

// The list gives back the last unit put in first, so several units have to be put back from the
// last to the first.
inline void GXML_Reader::Unread(const Unit& unit) {
  if (unit.ch < 0) return;  // the end of the input is met again anyway
  m_pushBack.push_back(unit);
}

int GXML_Reader::ReadChar() { return NextUnit().ch; }

int GXML_Reader::PushBack(int ch) {
  // 0xFFFF tells the caller that the list is full and that nothing was put back. Otherwise the
  // character gets the position of the last one read.
  if (static_cast<int>(m_pushBack.size()) >= GXML_PUSH_BACK_MAX) return 0xFFFF;
  m_pushBack.push_back(Unit{ch, m_last.line, m_last.column});
  return ch;
}

// ---------------------------------------------------------------- tokens

namespace {
// What a character below 0x80 tells of a text (GXML_Reader::TextFacts): bit 0 visible, bit 1
// to be decoded. Blanks, tabs and line feeds tell nothing; other controls need both.
constexpr uint8_t kFactVisible = 1;
constexpr uint8_t kFactDecode = 2;
// Marks a character from 0x80 up. It clears the "ascii" fact of a text, which decides in Decoded
// whether narrow storage will do.
constexpr uint8_t kFactWide = 4;
// A CR gets both bits here like other controls, yet it has no effect on a text's facts: ScanText
// and ReadText pass over it before they note any.
constexpr std::array<uint8_t, 128> kTextFacts = [] {
  std::array<uint8_t, 128> t{};
  for (int c = 0; c < 128; ++c) {
    if (c > ' ')
      t[c] = kFactVisible | (c == '&' ? kFactDecode : 0);
    else if (c != ' ' && c != '\t' && c != '\n')
      t[c] = kFactVisible | kFactDecode;
  }
  return t;
}();

// A no-break space counts as visible too, so a text made of nothing else is kept.
uint8_t FactsOf(char16_t c) { return c < 128 ? kTextFacts[c] : (kFactVisible | kFactWide); }

// Classes of the characters of a run taken straight from the input. A NUL stops every run (NextUnit
// drops and reports it), and so does a UTF-8 byte from 0x80 up (NextUnit decodes it); a character
// of a text from 0x80 up is ordinary.
constexpr uint8_t kRunSpecial = 8;  // in a text: besides its facts, ends or breaks the run
// The facts share a byte with the stop bit: "a" gives 1, "&" 3, "<" 9 and the byte 0xC3 8. One
// test of bit 8 therefore finds the special characters, and the other values can be joined into
// the facts as they are.
constexpr std::array<uint8_t, 256> kTextClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 128; ++c) t[c] = kTextFacts[c];
  for (int c : {'\0', '<', '\r', '\n'}) t[c] |= kRunSpecial;
  for (int c = 0x80; c < 0x100; ++c) t[c] = kRunSpecial;
  return t;
}();
// Blanks do not disturb the "right behind =" state, so a quote after "= " still opens a value.
constexpr uint8_t kTagBlank = 1;  // blank, tab, CR
// Kept apart from the blanks because a line feed also has to be counted.
constexpr uint8_t kTagBreak = 2;
constexpr uint8_t kTagState = 3;  // ">", quotes, "="
// Ends a direct run without ending the tag; NextUnit answers that character.
constexpr uint8_t kTagStop = 4;
// Ordinary characters have class 0, so one test is enough for most of a tag.
constexpr std::array<uint8_t, 256> kTagClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c : {' ', '\t', '\r'}) t[c] = kTagBlank;
  t['\n'] = kTagBreak;
  for (int c : {'>', '"', '\'', '='}) t[c] = kTagState;
  t[0] = kTagStop;
  for (int c = 0x80; c < 0x100; ++c) t[c] = kTagStop;
  return t;
}();

uint8_t TextClass(unsigned char b) { return kTextClass[b]; }
uint8_t TextClass(char16_t c) { return c < 128 ? kTextClass[c] : (kFactVisible | kFactWide); }
uint8_t TagClass(unsigned char b) { return kTagClass[b]; }
uint8_t TagClass(char16_t c) { return c < 128 ? kTagClass[c] : 0; }

// Where a run taken straight from the input ends, and its line feeds with where the last two
// stand (for the lines and columns NextUnit would count).
struct RunScan {
  // Counts input characters, CRs included, and so can be larger than what AppendRun adds to a
  // text.
  std::size_t length = 0;
  std::size_t breaks = 0;
  // An index from the start of the run; it means something when breaks is at least 1, and
  // previousBreak when breaks is at least 2.
  std::size_t lastBreak = 0;
  std::size_t previousBreak = 0;
  // When this is 0, AppendRun can copy the run without looking at its characters.
  std::size_t crs = 0;
  bool complete = false;  // the run ended at what it was looking for
  uint8_t facts = 0;
};

inline void NoteBreak(RunScan& scan, std::size_t n) {
  ++scan.breaks;
  scan.previousBreak = scan.lastBreak;
  scan.lastBreak = n;
}

// A text up to the "<" in front of markup (not taken).
template <class Char>
RunScan ScanText(const Char* p, std::size_t avail) {
  // For "ab", a line feed, " c" and "<" the scan gives length 5, one break at index 2, and
  // complete. A "<" at the very start gives length 0 and is complete too.
  RunScan scan;
  std::size_t n = 0;
  uint8_t facts = 0;
  for (; n < avail; ++n) {
    const uint8_t k = TextClass(p[n]);
    if (k & kRunSpecial) {
      const Char c = p[n];
      if (c == '\n') {
        NoteBreak(scan, n);
        continue;
      }
      if (c == '\r') {  // dropped from the text
        ++scan.crs;
        continue;
      }
      // Stopping at a NUL or at a byte from 0x80 up leaves this false; ReadText then fetches that
      // one character through NextUnit and tries a run again.
      scan.complete = c == '<';
      break;
    }
    facts |= k;
  }
  scan.length = n;
  scan.facts = facts;
  return scan;
}

// A tag's characters up to and with its ">", in the states ReadTag keeps: the quote of the value
// being read, and whether a "=" stands right in front (inside a value it is false).
template <class Char>
RunScan ScanTag(const Char* p, std::size_t avail, char16_t& quote, bool& afterEquals) {
  // The two states come in and go out by reference because a run can end in the middle of a value.
  // In a="x>y"> the first ">" is passed over inside the quotes and the last one completes the tag,
  // with length 8.
  RunScan scan;
  std::size_t n = 0;
  char16_t q = quote;
  bool equals = afterEquals;
  for (; n < avail; ++n) {
    const uint8_t k = TagClass(p[n]);
    if (k == 0) {
      equals = false;
      continue;
    }
    const Char c = p[n];
    if (k == kTagBlank) {
      if (c == '\r') ++scan.crs;
      continue;
    }
    if (k == kTagBreak) {
      NoteBreak(scan, n);
      continue;
    }
    // The stopping character is not part of the length. ReadTag reads it next and carries on with
    // the states left here.
    if (k == kTagStop) break;
    // Inside a value a ">", a "=" and the other kind of quote are plain characters; the same quote
    // alone closes it.
    if (q) {
      if (c == q) q = 0;
      continue;
    }
    if (c == '>') {
      ++n;
      scan.complete = true;
      break;
    }
    if (c == '=') {
      equals = true;
      continue;
    }
    if (equals) q = static_cast<char16_t>(c);  // only a quote right behind "=" opens a value
    equals = false;
  }
  quote = q;
  afterEquals = equals;
  scan.length = n;
  return scan;
}

// Appends a run taken from the input holding `crs` CRs: dropped from a text, blanks in a tag.
void AppendRun(std::u16string& out, const char16_t* p, std::size_t n, std::size_t crs, bool text) {
  if (crs == 0) {
    out.append(p, n);
    return;
  }
  out.reserve(out.size() + n);
  for (std::size_t k = 0; k < n; ++k)
    if (p[k] != u'\r')
      out += p[k];
    else if (!text)
      out += u' ';
}
// Bytes are widened in chunks on the stack: appending them copies without first clearing.
void AppendRun(std::u16string& out, const unsigned char* p, std::size_t n, std::size_t crs,
               bool text) {
  // The scans stop at bytes from 0x80 up, so what arrives here is ASCII and widening a byte gives
  // its character. A run of 600 bytes goes out in chunks of 256, 256 and 88.
  char16_t chunk[256];
  while (n > 0) {
    const std::size_t m = std::min(n, sizeof chunk / sizeof chunk[0]);
    std::size_t w = 0;
    if (crs == 0) {
      for (std::size_t k = 0; k < m; ++k) chunk[k] = p[k];
      w = m;
    } else {
      for (std::size_t k = 0; k < m; ++k)
        if (p[k] != '\r')
          chunk[w++] = p[k];
        else if (!text)
          chunk[w++] = u' ';
    }
    out.append(chunk, w);
    p += m;
    n -= m;
  }
}
}  // namespace

inline bool GXML_Reader::Direct() const {
  // Put-back units and a waiting surrogate half come before whatever stands in the input, so a
  // direct run would overtake them. After a stop for length nothing more may be taken at all.
  if (!m_pushBack.empty() || m_aborted || m_pendingLow >= 0) return false;
  if (m_decoding == Decoding::Text) return true;
  // UTF-16 and ANSI bytes go through NextUnit throughout. An emptied buffer answers false as well,
  // and NextUnit then refills it.
  return m_decoding == Decoding::Utf8 && m_bufferPos < m_bufferLength;
}

inline void GXML_Reader::Advance(std::size_t n, std::size_t breaks, std::size_t lastBreak,
                          std::size_t previousBreak, char16_t last) {
  // Lines and columns as NextUnit counts them, and the last character as it would answer it.
  const int32_t line = m_line;
  // The run must hold at least one character. For "ab", a line feed and "cd", n is 5 and lastBreak
  // 2: the line rises by 1 and the next column is 5 - 1 - 2 = 2.
  const int32_t column = m_column;
  if (breaks) {
    m_line = line + static_cast<int32_t>(breaks);
    m_column = static_cast<int32_t>(n - 1 - lastBreak);
  } else {
    m_column = column + static_cast<int32_t>(n);
  }
  if (last != u'\n') {
    m_last = Unit{last, m_line, m_column - 1};
  } else if (breaks > 1) {
    // The last character is a line feed with another one before it, so its column counts from that
    // one. For a line feed, "ab" and a line feed, n is 4 and previousBreak 0, which gives column
    // 2.
    m_last = Unit{last, m_line - 1, static_cast<int32_t>(n - 2 - previousBreak)};
  } else {
    // The run's one line feed is its last character, so it still stands on the line where the run
    // began.
    m_last = Unit{last, line, column + static_cast<int32_t>(n - 1)};
  }
  if (m_decoding == Decoding::Text)
    m_textPos += n;
  else
    m_bufferPos += n;
}

// Answers how many characters left the input, CRs included. 0 without "markup" means that the next
// character, if there is one, must come from NextUnit. "first" is set whenever there was input to
// scan, even when nothing was taken.
std::size_t GXML_Reader::TakeText(std::u16string& out, TextFacts& facts, bool& markup,
                                  char16_t& first) {
  markup = false;
  if (!Direct()) return 0;
  const bool text = m_decoding == Decoding::Text;
  const std::size_t avail = text ? m_text.size() - m_textPos : m_bufferLength - m_bufferPos;
  if (avail == 0) return 0;
  RunScan scan;
  if (text) {
    const char16_t* p = m_text.data() + m_textPos;
    first = p[0];
    scan = ScanText(p, avail);
    if (scan.length) AppendRun(out, p, scan.length, scan.crs, true);
  } else {
    const unsigned char* p = m_buffer.data() + m_bufferPos;
    first = p[0];
    scan = ScanText(p, avail);
    if (scan.length) AppendRun(out, p, scan.length, scan.crs, true);
  }
  // The facts are switched one way and not reset, so those of several runs of one text add up.
  if (scan.facts & kFactVisible) facts.visible = true;
  if (scan.facts & kFactDecode) facts.decode = true;
  if (scan.facts & kFactWide) facts.ascii = false;
  const std::size_t n = scan.length;
  if (n > 0) {
    // Fetched before Advance, which moves the position these indexes are based on.
    const char16_t last =
        text ? m_text[m_textPos + n - 1] : static_cast<char16_t>(m_buffer[m_bufferPos + n - 1]);
    Advance(n, scan.breaks, scan.lastBreak, scan.previousBreak, last);
  }
  if (scan.complete) {
    // The "<" stays in the input; it is the last character read, as if it had been put back.
    markup = true;
    m_last = Unit{u'<', m_line, m_column};
  }
  return n;
}

bool GXML_Reader::TakeTag(std::u16string& out, char16_t& quote, bool& afterEquals) {
  if (!Direct()) return false;
  const bool text = m_decoding == Decoding::Text;
  // ReadTag leaves its loop as soon as "out" is over the limit, so this subtraction cannot go
  // below zero. At the limit itself the room is 0 and the next character comes from NextUnit.
  const std::size_t room = static_cast<std::size_t>(GXML_MAX_TAG_LENGTH) - out.size();
  const std::size_t avail =
      std::min(room, text ? m_text.size() - m_textPos : m_bufferLength - m_bufferPos);
  if (avail == 0) return false;
  RunScan scan;
  if (text) {
    const char16_t* p = m_text.data() + m_textPos;
    scan = ScanTag(p, avail, quote, afterEquals);
    AppendRun(out, p, scan.length, scan.crs, false);
  } else {
    const unsigned char* p = m_buffer.data() + m_bufferPos;
    scan = ScanTag(p, avail, quote, afterEquals);
    AppendRun(out, p, scan.length, scan.crs, false);
  }
  const std::size_t n = scan.length;
  if (n > 0) {
    const char16_t last =
        text ? m_text[m_textPos + n - 1] : static_cast<char16_t>(m_buffer[m_bufferPos + n - 1]);
    Advance(n, scan.breaks, scan.lastBreak, scan.previousBreak, last);
  }
  return scan.complete;
}

// Answers true when a "<" comes next, and false at the end of the input or after a stop for
// length. What was read before the end stays in "out", so the caller can still store it.
bool GXML_Reader::ReadText(std::u16string& out, Unit& start, TextFacts& facts) {
  out.clear();
  facts = TextFacts{};
  bool first = true;
  for (;;) {
    // Runs straight from the input are taken in one go; anything else goes through NextUnit.
    bool markup = false;
    char16_t firstChar = 0;
    const int32_t line = m_line;
    const int32_t column = m_column;
    const std::size_t taken = TakeText(out, facts, markup, firstChar);
    // StopForLength answers true, so this returns false. The test runs on every round and so also
    // covers characters added one at a time below. The position was saved before the run, which
    // has already moved the count.
    if (out.size() > GXML_MAX_TEXT_LENGTH) return !StopForLength(Unit{-1, line, column});
    // "start" is the place of the text's first character, or of the "<" when there is no text.
    if (first && (taken > 0 || markup)) {
      start = Unit{firstChar, line, column};
      first = false;
    }
    if (markup) return true;
    // Reached when a run broke off early or could not be taken. One character is read here, then
    // the loop tries a run again.
    const Unit u = NextUnit();
    if (first) {
      start = u;
      first = false;
    }
    const int32_t c = u.ch;
    if (c < 0) return false;
    if (c == u'<') {
      Unread(u);
      return true;
    }
    if (c != u'\r') {  // a CR is dropped
      out += static_cast<char16_t>(c);
      NoteText(facts, static_cast<char16_t>(c));
    }
  }
}

void GXML_Reader::NoteText(TextFacts& facts, char16_t c) {
  const uint8_t found = FactsOf(c);
  if (found & kFactVisible) facts.visible = true;
  if (found & kFactDecode) facts.decode = true;
  if (found & kFactWide) facts.ascii = false;
}

// For a tag "out" holds the brackets as well; for a section it holds just the content. On
// GXML_TOKEN_END an empty "out" means that no "<" was found, which ParseDocument uses to choose
// its message.
int GXML_Reader::ReadMarkup(std::u16string& out, Unit& start) {
  out.clear();
  Unit u;
  const auto peek = [this] {
    // At the end of a text m_textPos equals its size, where a string's index operator answers NUL.
    // Both uses below treat a NUL as "not for the direct way".
    return m_decoding == Decoding::Text ? m_text[m_textPos]
                                        : static_cast<char16_t>(m_buffer[m_bufferPos]);
  };
  if (Direct() && peek() == u'<') {
    u = Unit{u'<', m_line, m_column};
    Advance(1, 0, 0, 0, u'<');
  } else {
    do {
      u = NextUnit();
      if (u.ch < 0) return GXML_TOKEN_END;
    } while (u.ch != u'<');
  }
  // m_tagStart outlives this call's locals, so the stops for length in ReadTag and ReadSection can
  // name where the markup began.
  start = m_tagStart = u;
  out += u'<';
  if (Direct()) {
    // The tag's reading takes the character behind the "<" straight from the input.
    const char16_t next = peek();
    // A "!" needs the look-ahead below, and a NUL or a byte from 0x80 up needs NextUnit.
    if (next != u'!' && next != 0 && (m_decoding == Decoding::Text || next < 0x80))
      return ReadTag(out);
  }
  const Unit next = NextUnit();
  if (next.ch != u'!') {
    Unread(next);
    return ReadTag(out);
  }
  // Seven is the length of both "[CDATA[" and "DOCTYPE". The input may end sooner, so "got" says
  // how many units count.
  Unit look[7];
  int got = 0;
  while (got < 7) {
    look[got] = NextUnit();
    if (look[got].ch < 0) break;
    ++got;
  }
  auto matches = [&](std::u16string_view word) {
    if (got < static_cast<int>(word.size())) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (look[i].ch != word[i]) return false;
    return true;
  };
  if (matches(u"[CDATA[")) return ReadSection(out, GXML_TOKEN_CDATA);
  if (matches(u"DOCTYPE")) return ReadSection(out, GXML_TOKEN_DOCTYPE);
  const int keep = matches(u"--") ? 2 : 0;
  // Put back from the last to the first, so that they are read again in the order of the input.
  // For a comment the two dashes stay taken.
  for (int i = got - 1; i >= keep; --i) Unread(look[i]);
  if (keep) return ReadSection(out, GXML_TOKEN_COMMENT);
  // Any other declaration is read as a tag behind the "<"; the "!" is dropped.
  return ReadTag(out);
}

// "out" comes in holding the "<". GXML_TOKEN_END means that the input ended inside the tag or that
// the tag was too long; just the second has been reported by then, and m_aborted tells them apart.
int GXML_Reader::ReadTag(std::u16string& out) {
  char16_t quote = 0;
  bool afterEquals = false;  // only a quote right behind "=" opens a value
  for (;;) {
    // Up to the limit, what comes straight from the input is read in one go; the character past
    // the limit and every one NextUnit has to answer go round the loop.
    if (TakeTag(out, quote, afterEquals)) return GXML_TOKEN_PLAIN;
    const Unit u = NextUnit();
    if (u.ch < 0) return GXML_TOKEN_END;
    char16_t c = static_cast<char16_t>(u.ch);
    // These are the rules of ScanTag for a single character. Both must change together, since one
    // tag can pass back and forth between them, even inside a value.
    if (quote) {
      if (c == quote) quote = 0;
      out += c == u'\r' ? u' ' : c;
    } else {
      if (c == u'\r') c = u' ';  // separates like any blank
      if (c == u'>') {
        out += c;
        return GXML_TOKEN_PLAIN;
      }
      if ((c == u'"' || c == u'\'') && afterEquals) quote = c;
      if (c == u'=')
        afterEquals = true;
      else if (!IsSpace(c))
        afterEquals = false;
      out += c;
    }
    if (out.size() > static_cast<std::size_t>(GXML_MAX_TAG_LENGTH)) {
      ReportLiteral(m_current, GAEB_SEVERITY_ERROR, kSyntaxCode, m_tagStart, GXML_TEXT_TAG_TOO_LONG,
                    {Number(GXML_MAX_TAG_LENGTH)});
      NoteStop(m_tagStart, GXML_STOP_TAG_TOO_LONG, {Number(GXML_MAX_TAG_LENGTH)});
      // m_aborted makes NextUnit answer the end from now on, m_failed makes the parse answer
      // false, and m_endReported keeps ReportEarlyEnd from adding a second message.
      m_aborted = m_failed = m_endReported = true;
      m_pushBack.clear();
      return GXML_TOKEN_END;
    }
  }
}

int GXML_Reader::ReadSection(std::u16string& out, int kind) {
  // Drops the "<" that ReadMarkup put in, so that a section's text holds its content alone.
  out.clear();
  int brackets = 0;
  char16_t quote = 0;
  for (;;) {
    const Unit u = NextUnit();
    if (u.ch < 0) return kind;  // an open section ends with the input
    const char16_t c = static_cast<char16_t>(u.ch);
    switch (kind) {
      case GXML_TOKEN_CDATA:
        // The end is recognised at its last character: for "a]]>" the content is "a]]" when the
        // ">" arrives and is cut back to "a".
        if (c == u'>' && out.size() >= 2 && out.compare(out.size() - 2, 2, u"]]") == 0) {
          out.resize(out.size() - 2);
          return kind;
        }
        break;
      case GXML_TOKEN_COMMENT:
        // The dashes that opened the comment are not in "out", so they cannot serve as its end as
        // well.
        if (c == u'>' && out.size() >= 2 && out.compare(out.size() - 2, 2, u"--") == 0) {
          out.resize(out.size() - 2);
          return kind;
        }
        break;
      default:  // DOCTYPE: ends at a ">" outside the internal subset and outside quotes
        // In a [<!ENTITY b "]>">]> the "]>" in quotes is skipped, the next ">" still stands inside
        // the bracket, and the last one ends the section.
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == u'"' || c == u'\'') {
          quote = c;
        } else if (c == u'[') {
          ++brackets;
        } else if (c == u']') {
          if (brackets > 0) --brackets;
        } else if (c == u'>' && brackets == 0) {
          return kind;
        }
    }
    // Unlike in a text or a tag, a CR is kept here as it is.
    out += c;
    if (out.size() > GXML_MAX_TEXT_LENGTH && StopForLength(m_tagStart)) return GXML_TOKEN_END;
  }
}

// Reports the length, records it as the reason for the stop and ends the read. The constant true
// lets callers use it inside a condition.
bool GXML_Reader::StopForLength(const Unit& at) {
  const GAEB_String limit = Number(static_cast<long long>(GXML_MAX_TEXT_LENGTH));
  ReportLiteral(m_current, GAEB_SEVERITY_ERROR, kSyntaxCode, at, GXML_TEXT_TEXT_TOO_LONG, {limit});
  NoteStop(at, GXML_STOP_TEXT_TOO_LONG, {limit});
  m_aborted = m_failed = m_endReported = true;
  m_pushBack.clear();
  return true;
}

// The return value is constant; the end of the input shows in "kind". In text mode
// GXML_TOKEN_PLAIN means that a "<" follows the text.
bool GXML_Reader::NextToken(std::u16string& token, int mode, int& kind) {
  if (mode == GXML_READ_TEXT) {
    Unit start;
    TextFacts facts;
    kind = ReadText(token, start, facts) ? GXML_TOKEN_PLAIN : GXML_TOKEN_END;
  } else {
    Unit start;
    kind = ReadMarkup(token, start);
  }
  Progress();
  return true;
}

void GXML_Reader::Progress() {
  if (!m_progress) return;
  // With 65536 of 200000 bytes consumed this gives 32. The bar is moved just when the whole
  // percent changes. A file whose size could not be found counts as 1, which gives values past
  // 100; those are capped below.
  const int percent = static_cast<int>(Consumed() * 100 / m_inputSize);
  if (percent == m_progressShown) return;
  m_progressShown = percent;
  m_progress->SetPos(percent > 100 ? 100 : percent);
}

// Cuts the prefix off "tag" itself and returns it. With the default prefix "g:", "g:Item" becomes
// "Item" with an empty result, as if it had no prefix, while "x:Item" becomes "Item" with the
// result "x".
std::u16string_view GXML_Reader::SplitPrefixView(std::u16string_view& tag) const {
  const std::size_t n = m_defaultPrefix.size();
  if (n > 0 && StartsNoCase(tag, m_defaultPrefix)) {
    tag.remove_prefix(n);
    return {};
  }
  // Only a colon in front of the first blank splits: one in an attribute value does not.
  std::size_t colon = 0;
  while (colon < tag.size() && tag[colon] != u':') {
    if (IsSpace(tag[colon])) return {};
    ++colon;
  }
  // A name that starts with a colon is left whole, since there is no prefix in front of it.
  if (colon == tag.size() || colon == 0) return {};
  const std::u16string_view prefix = tag.substr(0, colon);
  tag.remove_prefix(colon + 1);
  return prefix;
}

// Works on an end tag too and keeps its slash: "/x:a" becomes "/a" with the prefix "x".
bool GXML_Reader::SplitPrefix(std::u16string& tag, std::u16string& prefix) const {
  const bool end = !tag.empty() && tag[0] == u'/';
  std::u16string_view rest(tag);
  if (end) rest.remove_prefix(1);
  const std::size_t before = rest.size();
  const std::u16string_view found = SplitPrefixView(rest);
  prefix.assign(found);
  // Compares lengths rather than testing the prefix, because removing the default prefix also
  // changes the tag but leaves "prefix" empty.
  if (rest.size() == before) return false;
  tag = (end ? u"/" : u"") + std::u16string(rest);
  return true;
}

// ---------------------------------------------------------------- reporting

void GXML_Reader::ReportLiteral(GXML_Object* node, int severity, int code, const Unit& at,
                                const char16_t* templ, std::initializer_list<GAEB_String> args) {
  // Room for four arguments; more than that are dropped without notice.
  GAEB_String list[4];
  int count = 0;
  for (const GAEB_String& a : args)
    if (count < 4) list[count++] = a;
  const GAEB_String text = GAEB_FormatMessage(templ, list, count);
  // Falls back to the node being read; with neither, nothing is reported. A fragment read has no
  // m_document, so its messages go to the root of the node.
  if (!node) node = m_current;
  if (!node) return;
  GXML_ReportMessage(m_document ? m_document : node->GetXmlRoot(), node, severity, code, at.line, at.column,
                     GAEB_String(GAEB_NameOf(node)), GAEB_MESSAGE_LITERAL, text);
}

void GXML_Reader::ReportEarlyEnd(GXML_Object* node) {
  // Set even when the message has already been given, since the read has failed in both cases.
  m_failed = true;
  if (m_endReported) return;
  m_endReported = true;
  const Unit at{-1, m_line, m_column};
  const char16_t* text = m_decoding == Decoding::Text ? GXML_TEXT_TEXT_ENDS_EARLY : GXML_TEXT_FILE_ENDS_EARLY;
  ReportLiteral(node, GAEB_SEVERITY_ERROR, kSyntaxCode, at, text, {Number(at.line + 1LL), Number(at.column + 1LL)});
  NoteStop(at, text, {});
}

void GXML_Reader::NoteStop(const Unit& at, const char16_t* templ, std::initializer_list<GAEB_String> args) {
  // The first reason of a read is kept and later ones are ignored. Outside a document read there
  // is nowhere to store it.
  if (!m_document || m_document->readStop.IsSet()) return;
  GAEB_String list[4];
  int count = 0;
  // Two arguments at most, which leaves the other two places for line and column. A template
  // therefore gets its own arguments first, then the line, then the column, both counted from 1.
  for (const GAEB_String& a : args)
    if (count < 2) list[count++] = a;
  // Every reason ends in where it was found.
  list[count++] = Number(at.line + 1LL);
  list[count++] = Number(at.column + 1LL);
  GAEB_String text = GAEB_FormatMessage(templ, list, count);
  m_document->readStop.Set(text.GetWide(), at.line + 1, at.column + 1);
}

// Callers report just when this answers true. Asking counts as well, so it has to stand last in a
// condition, behind the tests that decide whether there is anything to report.
bool GXML_Reader::TakeReport(GXML_Object* node) {
  return m_cap.Take([&](const GAEB_String&) {
    const Unit at{-1, m_last.line, m_last.column};
    ReportLiteral(node, GAEB_SEVERITY_WARNING, kSyntaxCode, at, GAEB_TEXT_TOO_MANY_MESSAGES, {});
  });
}

// ---------------------------------------------------------------- attributes

bool GXML_Reader::ParseAttributes(GXML_Object* node, std::u16string_view attributes, bool check) {
  // Sets the attributes on the node in a first pass and looks for unknown ones in a second.
  // Answers whether an "xmlns" was among them, which RunContent uses to hold back its warning
  // about an unknown element.
  if (!node) return false;
  bool hadXmlns = false;
  int count = 0;
  GXML_Object* reading = m_current;
  m_current = node;  // a bad character in a value belongs to this element
  std::u16string_view names[GXML_MAX_ATTRIBUTES];
  SplitAttributes(attributes, [&](const RawAttribute& a) {
    if (count < GXML_MAX_ATTRIBUTES) {
      // An attribute given twice makes the tag not well-formed: which value counts is unknown.
      for (int i = 0; i < count; ++i) {
        // Names are compared exactly, so "Id" and "ID" do not clash. A repeated attribute is
        // reported once per repetition and is still passed to SetAttribute.
        if (names[i] != a.name) continue;
        const Unit at{-1, node->GetLine(), node->GetColumn()};
        const GAEB_String attribute = Wide(a.name), element(GAEB_NameOf(node));
        ReportLiteral(node, GAEB_SEVERITY_ERROR, kSyntaxCode, at, GXML_TEXT_DUPLICATE_ATTRIBUTE, {attribute, element});
        NoteStop(at, GXML_STOP_DUPLICATE_ATTRIBUTE, {attribute, element});
        break;
      }
      names[count] = a.name;
    }
    // The attribute past the limit ends the split; those before it stay set. The second pass stops
    // at the same count.
    if (++count > GXML_MAX_ATTRIBUTES) {
      const Unit at{-1, node->GetLine(), node->GetColumn()};
      if (TakeReport(node))
        ReportLiteral(node, GAEB_SEVERITY_WARNING, kSyntaxCode, at, GXML_TEXT_TOO_MANY_ATTRIBUTES,
                      {GAEB_String(GAEB_NameOf(node)), Number(GXML_MAX_ATTRIBUTES)});
      return false;
    }
    m_attributeName.assign(a.name);
    GAEB_String value;
    if (NeedsDecoding(a.value)) {
      // The catcher takes the place of a bad character from here, so it must be set before
      // XmlUnescaped runs. Inside a value the element's own position stands in for it.
      m_reportLine = node->GetLine();
      m_reportColumn = node->GetColumn();
      value = Wide(a.value).XmlUnescaped();
      m_attributeValue = value.GetWide();
    } else {
      m_attributeValue.assign(a.value);
    }
    node->SetAttribute(m_attributeName.c_str(), m_attributeValue.c_str());
    if (EqualNoCase(a.name, u"xmlns")) {
      hadXmlns = true;
      if (m_attributeValue != GXML_NAMESPACE_30 && m_attributeValue != GXML_NAMESPACE_31)
        node->SetNamespace(2, GAEB_String(u""));
    }
    return true;
  });
  // Put back so that later messages belong again to the element whose content is being read.
  m_current = reading;
  // Checked after all are set: an "xmlns" anywhere in the tag makes the element foreign.
  if (!check || GXML_NamespaceKind(node) != 0) return hadXmlns;
  count = 0;
  SplitAttributes(attributes, [&](const RawAttribute& a) {
    if (++count > GXML_MAX_ATTRIBUTES) return false;
    // Passes over "xmlns" and declarations such as "xmlns:xsi", which are not attributes of the
    // model and would give a warning.
    if (a.name.find(u"xmlns") != std::u16string_view::npos) return true;
    m_attributeName.assign(a.name);
    // The look-up comes first, so known attributes do not use up the number of messages allowed.
    if (!node->LookupAttribute(m_attributeName.c_str()) && TakeReport(node))
      GXML_ReportWarning(node, 23, -1, -1, GAEB_MSG_XML_UNKNOWN_ATTRIBUTE, GAEB_String(m_attributeName.c_str()),
                         NamespaceText(node), node->GetPathName());
    return true;
  });
  return hadXmlns;
}

// ---------------------------------------------------------------- content

GAEB_String GXML_Reader::Decoded(std::u16string_view text, bool ascii, bool decode,
                                 const Unit& at) {
  GAEB_String value;
  if (ascii) {
    // Narrow ANSI holds ASCII exactly in half the room.
    m_narrow.assign(text.size(), '\0');
    // Each character is below 0x80 when "ascii" is set, so the cast loses nothing. No NUL gets
    // into a text either, so c_str() hands over all of it.
    for (std::size_t i = 0; i < text.size(); ++i) m_narrow[i] = static_cast<char>(text[i]);
    value = m_narrow.c_str();
  } else {
    m_wide.assign(text);
    value = m_wide.c_str();
  }
  if (!decode) return value;
  // The catcher reads this place while XmlUnescaped runs. All characters of one text are reported
  // at the text's start.
  m_reportLine = at.line;
  m_reportColumn = at.column;
  return value.XmlUnescaped();
}

namespace {

// Blanks and tabs only; a line break makes it indentation.
bool IsBlankRun(std::u16string_view text) {
  return !text.empty() && text.find_first_not_of(u" \t") == std::u16string_view::npos;
}

}  // namespace

// In these elements a blank between two children is part of the text, as between two spans of a
// "p". Kind 1 is what RunContent gives to elements with a prefix of their own. The names are
// compared exactly, so "P" does not count.
bool GXML_HoldsMixedText(const GXML_Object* node) {
  static constexpr std::u16string_view kTextElements[] = {u"p", u"span", u"div", u"li", u"td", u"th"};
  if (GXML_NamespaceKind(node) == 1) return false;
  const std::u16string_view name = GAEB_NameOf(node);
  for (std::u16string_view element : kTextElements)
    if (name == element) return true;
  return false;
}

// Makes the node for an element that is no member of its parent. An element that names the GAEB
// class itself becomes a plain object marked as foreign, so the reader does not ask
// CreateChildByName for it.
GXML_Object* GXML_CreateReadChild(GXML_Object* parent, const char16_t* name) {
  const GXML_ClassInfo* info = GXML_NamespaceKind(parent) == 0 ? GXML_FindClassByElementName(name) : nullptr;
  if (!info || info->typeId != GXML_TYPE_GAEB) return parent->CreateChildByName(name, u"");
  auto* child = new GXML_Object;
  parent->AddChild(child);
  child->SetName(name);
  child->SetText(u"");
  child->SetNamespace(2, GAEB_String(u""));
  return child;
}

void GXML_Reader::StoreText(Frame& frame, std::u16string& text, const Unit& start,
                            const TextFacts& facts) {
  // White space between elements is dropped unless it is a run of blanks or tabs inside an element
  // that holds mixed text. An empty text is no blank run and is dropped too.
  const bool blankRun = !facts.visible && IsBlankRun(text) && GXML_HoldsMixedText(frame.node);
  if (!facts.visible && !blankRun) return;
  std::u16string_view value(text);
  if (blankRun) {
    if (!m_preserve)
      for (char16_t& c : text)
        if (c == u'\t') c = u' ';
  } else if (!m_preserve) {
    // Each line feed or tab becomes one blank and nothing is merged: "a", a line feed, two blanks
    // and "b" give three blanks. Trimming comes before decoding, so a blank written as a character
    // reference at either end is not trimmed here.
    for (char16_t& c : text)
      if (c == u'\n' || c == u'\t') c = u' ';
    value = text;
    while (!value.empty() && value.front() == u' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == u' ') value.remove_suffix(1);
  }
  GAEB_String decoded = Decoded(value, facts.ascii, facts.decode, start);
  GXML_Object* node = frame.node;
  // The first text goes to the node itself. Once a child element or another text has come before,
  // a text node of its own keeps the order: in "a<b/>c" the "a" belongs to the node and the "c"
  // becomes a text node behind b.
  if (frame.elementSeen || node->HasText()) {
    GXML_Object* run = node->AddTextNode();
    run->TakeText(std::move(decoded));
    run->SetPosition(start.line, start.column);
  } else {
    node->TakeText(std::move(decoded));
  }
}

// Anything but CDATA is kept as a comment node, so a DOCTYPE ends up as one too, with a warning.
void GXML_Reader::AddSection(GXML_Object* node, int kind, const Unit& at) {
  GXML_Object* section = kind == GXML_TOKEN_CDATA ? node->AddCDATA() : node->AddComment();
  section->SetText(Wide(m_tag));
  section->SetPosition(at.line, at.column);
  if (kind == GXML_TOKEN_DOCTYPE && TakeReport(node))
    ReportLiteral(node, GAEB_SEVERITY_WARNING, kSyntaxCode, at, GXML_TEXT_DOCTYPE, {});
}

// Reads past an element whose start tag has been taken, without building nodes. Overwrites m_token
// and m_tag, so views into them are stale afterwards.
bool GXML_Reader::SkipElement() {
  // Counts the element itself. For "<b><c/></b></a>" behind the start of a, the count goes to 2 at
  // b, stays at c, returns to 1 and reaches 0 at the end of a. Names of end tags are not compared
  // here.
  long open = 1;
  for (;;) {
    Unit start;
    TextFacts facts;
    if (!ReadText(m_token, start, facts)) return false;
    const int kind = ReadMarkup(m_tag, start);
    Progress();
    if (kind == GXML_TOKEN_END) return false;
    if (kind != GXML_TOKEN_PLAIN) continue;
    const std::u16string_view t = Inner(m_tag);
    if (t.empty() || t.front() == u'/')
      --open;
    else if (t.front() != u'?' && t.back() != u'/')
      ++open;
    if (open == 0) return true;
  }
}

// Keeps the open elements in m_frames instead of calling itself, so deep nesting costs no call
// stack. Reading ends when the first frame is closed; whatever follows in the input stays unread.
bool GXML_Reader::RunContent(GXML_Object* node, std::u16string_view name, int depth) {
  m_frames.clear();
  // The names of the open elements lie one behind the other in a single string: with "a" and "bc"
  // open it is "abc", and the second frame has start 1 and length 2. Closing an element cuts the
  // string back to its start.
  m_names.assign(name);
  m_frames.push_back(Frame{node, 0, static_cast<uint32_t>(name.size()), depth, false});
  while (!m_frames.empty()) {
    Frame& frame = m_frames.back();
    m_current = frame.node;
    Unit start;
    TextFacts facts;
    const bool more = ReadText(m_token, start, facts);
    // Stored before the end is looked at, so the text in front of an early end is not lost.
    StoreText(frame, m_token, start, facts);
    if (!more) {
      ReportEarlyEnd(frame.node);
      return false;
    }
    const int kind = ReadMarkup(m_tag, start);
    Progress();
    if (kind == GXML_TOKEN_END) {
      ReportEarlyEnd(frame.node);
      return false;
    }
    if (kind != GXML_TOKEN_PLAIN) {
      AddSection(frame.node, kind, start);
      continue;  // the text behind a section is read like any other
    }
    std::u16string_view tag = Inner(m_tag);
    if (tag.empty()) {  // "<>" ends the element
      m_names.resize(frame.nameStart);
      m_frames.pop_back();
      continue;
    }
    if (tag.front() == u'?') continue;  // a processing instruction carries nothing for the model
    const std::u16string_view open(m_names.data() + frame.nameStart, frame.nameLength);
    if (tag.front() == u'/') {
      std::u16string_view rest = tag.substr(1);
      SplitPrefixView(rest);
      // Prefixes are cut off on both sides and not compared. An end tag with a wrong name still
      // closes the innermost element, and the reading goes on from there.
      if (rest != open) {
        // Recorded before TakeReport is asked, so the reason is kept even when no more messages
        // are allowed.
        NoteStop(start, GXML_STOP_END_TAG_MISMATCH, {Wide(rest), Wide(open)});
        if (TakeReport(frame.node)) {
          GAEB_String found(u"/");
          found += Wide(rest);
          frame.node->ReportError(kEndTagCode, start.line, start.column, GAEB_MSG_XML_END_TAG_MISMATCH, Wide(open),
                                  found, frame.node->GetPathName());
        }
      }
      m_names.resize(frame.nameStart);
      m_frames.pop_back();
      continue;
    }
    // A start tag.
    const bool empty = tag.back() == u'/';
    // The slash goes first and then the blank in front of it, so that "a /" leaves "a".
    if (empty) tag = Trimmed(tag.substr(0, tag.size() - 1));
    const std::u16string_view prefix = SplitPrefixView(tag);
    const std::size_t space = FirstSpace(tag);
    const std::u16string_view childName = tag.substr(0, space);
    const std::u16string_view attributes =
        space == std::u16string_view::npos ? std::u16string_view() : tag.substr(space);
    // Set for elements too deep to be built as well, so that text behind them does not pass for
    // the element's first text.
    frame.elementSeen = true;
    GXML_Object* parent = frame.node;
    if (frame.depth + 1 > GAEB_MAX_TREE_DEPTH) {
      if (TakeReport(parent))
        ReportLiteral(parent, GAEB_SEVERITY_ERROR, kSyntaxCode, start, GXML_TEXT_TOO_DEEP,
                      {Wide(childName), Number(GAEB_MAX_TREE_DEPTH)});
      // The element is left out but the rest of the input is still read; the flag makes the final
      // answer false.
      m_failed = true;
      NoteStop(start, GXML_STOP_TOO_DEEP, {Number(GAEB_MAX_TREE_DEPTH)});
      // The message above had to be made first: childName points into m_tag, which SkipElement
      // overwrites.
      if (!empty && !SkipElement()) {
        ReportEarlyEnd(parent);
        return false;
      }
      continue;
    }
    m_name.assign(childName);
    // An element with a prefix of its own is not looked up among the parent's members, even if its
    // name would fit.
    GXML_Object* child = prefix.empty() ? parent->CreateMemberByName(m_name.c_str()) : nullptr;
    if (child) {
      // Being foreign passes down from the parent to its children.
      if (GXML_NamespaceKind(parent) != 0) child->SetNamespace(2, GAEB_String(u""));
      // Must come before ParseAttributes, whose messages use the node's line and column.
      child->SetPosition(start.line, start.column);
      ParseAttributes(child, attributes, true);
    } else {
      child = GXML_CreateReadChild(parent, m_name.c_str());
      if (!prefix.empty()) child->SetNamespace(1, Wide(prefix));
      child->SetPosition(start.line, start.column);
      const bool ownNamespace = ParseAttributes(child, attributes, true);
      // No warning below a foreign parent, for an element with a prefix, or for one that declares
      // a namespace itself. TakeReport stands last so that these cases are not counted.
      if (GXML_NamespaceKind(parent) == 0 && prefix.empty() && !ownNamespace && TakeReport(child))
        GXML_ReportWarning(child, 22, -1, -1, GAEB_MSG_XML_UNKNOWN_ELEMENT, Wide(childName), NamespaceText(parent),
                           parent->GetPathName());
    }
    if (empty) continue;
    // `frame` may move with the push.
    const int childDepth = frame.depth + 1;
    // Taken before the append, while the size is still the place where the new name will start.
    const auto nameStart = static_cast<uint32_t>(m_names.size());
    m_names.append(childName);
    m_frames.push_back(
        Frame{child, nameStart, static_cast<uint32_t>(childName.size()), childDepth, false});
  }
  // An element that was too deep does not stop the loop, so a complete read can still answer false
  // here.
  return !m_failed;
}

bool GXML_Reader::ParseContent(GXML_Object* node, const char16_t* name) {
  if (!node) return false;
  GXML_Object* previous = m_current;
  // The name is that of the end tag which closes the node. The depth comes from the node itself,
  // so the limit counts from the top of the whole tree and not from this fragment.
  const bool ok = RunContent(node, name ? name : u"", node->GetDepth());
  m_current = previous;
  return ok && !m_failed;
}

// ---------------------------------------------------------------- documents

void GXML_Reader::ApplyDeclaration(GXML_Root* root, std::u16string_view declaration,
                                   const Unit& at) {
  std::u16string_view inner = Inner(declaration);  // "?xml ... ?"
  // The caller has checked that the markup starts with "<?xml", so these four characters are
  // there. Without them and the closing "?" the rest splits like the attributes of any tag.
  inner.remove_prefix(4);
  if (!inner.empty() && inner.back() == u'?') inner.remove_suffix(1);
  std::u16string_view name;
  SplitAttributes(inner, [&name](const RawAttribute& a) {
    if (EqualNoCase(a.name, u"encoding")) name = a.value;
    return true;
  });
  // Without an encoding the choice made from the byte-order mark stays.
  if (name.empty()) return;
  const EncodingName* known = nullptr;
  for (const EncodingName& e : kEncodings)
    if (EqualNoCase(e.name, name)) known = &e;
  const bool fromFile = m_decoding != Decoding::Text;
  // A UTF-16 declaration that could be read as single bytes contradicts itself. It is reported
  // like an unknown name, and the reading goes on with the decoding in use.
  if (!known || (known->encoding == Encoding::Utf16 && !m_utf16)) {
    root->ReportError(kSyntaxCode, at.line, at.column, GAEB_MSG_WRONG_ENCODING, Wide(name));
    return;
  }
  // A text from memory is already in characters, so an ANSI declaration changes nothing for it.
  if (known->encoding == Encoding::Ansi && fromFile) {
    // The declaration is obeyed even after a UTF-16 byte-order mark.
    m_utf16 = false;
    // The bytes behind the declaration have not been decoded yet, so the change takes hold right
    // there. The table filled next gives Decode one look-up per byte.
    m_decoding = Decoding::Ansi;
    for (int b = 0; b < 256; ++b)
      m_ansi[b] = platform::ByteToUnicode(platform::CodePage::Ansi, static_cast<unsigned char>(b));
  }
}

bool GXML_Reader::ParseDocument(GXML_Root* root, GAEB_Progress* progress,
                                const GAEB_String& invalidInputText) {
  if (!root) return false;
  m_progress = progress;
  // No percent equals -1, so the first call of Progress shows its value even when that is 0.
  m_progressShown = -1;
  if (m_progress) m_progress->SetRange(0, 100);
  m_current = root;
  m_document = root;
  // NoteStop keeps the first reason it is given, so one left from an earlier read would hide that
  // of this one.
  root->readStop.Clear();
  // Lives until the end of this function, so bad characters met while reading are reported at the
  // node being read.
  Reader_GAEB_CatchError catcher(root, this);

  Unit start{-1, 0, 0};
  int kind = ReadMarkup(m_tag, start);
  Progress();
  if (kind == GXML_TOKEN_END) {
    if (m_aborted) return false;  // a limit ended the read and said so
    if (!m_tag.empty()) {         // a "<" without its ">"
      ReportEarlyEnd(root);
      return false;
    }
    // No markup at all: say whether there was anything, where the input ended.
    const bool empty = m_line == 0 && m_column == 0;
    ReportLiteral(root, GAEB_SEVERITY_ERROR, kSyntaxCode, Unit{-1, m_line, m_column}, u"%s%s%s",
                  {root->GetMessageText(GAEB_MSG_XML_ERROR), invalidInputText,
                   GAEB_String(empty ? GXML_TEXT_INPUT_EMPTY : GXML_TEXT_NO_ELEMENT)});
    return false;
  }
  // The declaration is optional: without it the first markup already belongs to the prolog or
  // is the root element.
  bool pending = true;
  if (kind == GXML_TOKEN_PLAIN && StartsNoCase(m_tag, u"<?xml")) {
    ApplyDeclaration(root, m_tag, start);
    pending = false;
  }

  // The prolog: comments and sections before the root element belong to the root.
  std::u16string_view tag;
  for (;;) {
    // "pending" means that m_tag still holds markup which has not been handled, so the first round
    // must not read on.
    if (!pending) {
      TextFacts facts;
      Unit textStart;
      if (!ReadText(m_token, textStart, facts)) {
        ReportEarlyEnd(root);
        return false;
      }
      kind = ReadMarkup(m_tag, start);
      Progress();
      if (kind == GXML_TOKEN_END) {
        ReportEarlyEnd(root);
        return false;
      }
    }
    pending = false;
    if (kind != GXML_TOKEN_PLAIN) {
      AddSection(root, kind, start);
      continue;
    }
    tag = Inner(m_tag);
    if (tag.empty() || tag.front() == u'?') continue;
    if (tag.front() == u'/') {
      // A stray end tag in front of the root element is reported and passed over; it does not end
      // the read.
      NoteStop(start, GXML_STOP_STRAY_END_TAG, {Wide(tag)});
      if (TakeReport(root))
        ReportLiteral(root, GAEB_SEVERITY_ERROR, kEndTagCode, start, GXML_TEXT_STRAY_END_TAG,
                      {Wide(tag)});
      continue;
    }
    break;
  }

  // The root element.
  const bool empty = tag.back() == u'/';
  if (empty) tag = Trimmed(tag.substr(0, tag.size() - 1));
  // The prefix of the root element is cut off and not kept.
  SplitPrefixView(tag);
  const std::size_t space = FirstSpace(tag);
  const std::u16string_view name = tag.substr(0, space);
  root->SetPosition(start.line, start.column);
  // Done before the name is compared: an "xmlns" can already mark the root as foreign, and the
  // test of its kind further down then leaves that mark alone.
  if (space != std::u16string_view::npos) ParseAttributes(root, tag.substr(space), true);
  // A root element of another name is still read. It gets a warning, takes the name found in the
  // input and becomes foreign, which its children inherit.
  if (!EqualNoCase(name, GAEB_NameOf(root))) {
    GXML_ReportWarning(root, 22, -1, -1, GAEB_MSG_XML_UNKNOWN_ELEMENT, Wide(name), NamespaceText(root), GAEB_String(u""));
    root->SetName(Wide(name));
    if (GXML_NamespaceKind(root) == 0) root->SetNamespace(2, GAEB_String(u""));
  }
  if (empty) return !m_failed;
  // "name" points into m_tag, which RunContent overwrites; it copies the name into m_names before
  // it reads anything.
  const bool ok = RunContent(root, name, root->GetDepth());
  m_current = root;
  return ok && !m_failed;
}

bool GXML_Reader::ParseFile(GXML_Root* root, const char16_t* path, GAEB_Progress* progress,
                            bool* opened) {
  // "opened" lets the caller tell a file that could not be opened, which has no message yet, from
  // one whose content failed.
  if (opened) *opened = false;
  if (!root || !OpenFile(path, u"rb")) return false;
  if (opened) *opened = true;
  const bool ok = ParseDocument(root, progress, root->GetMessageText(129));
  std::fclose(m_file);
  // Keeps the destructor and a later OpenFile from closing the file a second time.
  m_file = nullptr;
  return ok;
}

// ---------------------------------------------------------------- the catcher

Reader_GAEB_CatchError::Reader_GAEB_CatchError(GXML_Object* node, GXML_Reader* reader)
    : m_node(node), m_reader(reader) {}

int Reader_GAEB_CatchError::Catch(int context, int error, std::u16string_view text) {
  // Other errors are handed back unchanged. The two kinds handled here are answered with 1, also
  // when no node is known or no more messages are allowed.
  if (error != GAEB_ERR_CONTROL_CHAR && error != GAEB_ERR_NO_TRANSLATION) return error;
  // The reader's current node is preferred, since it is closer to the bad character than the node
  // the catcher was made for.
  GXML_Object* node = m_reader && m_reader->CurrentNode() ? m_reader->CurrentNode() : m_node;
  if (!node) return 1;
  if (m_reader && !m_reader->TakeReport(node)) return 1;
  const int line = m_reader ? m_reader->ReportLine() : -1;
  const int column = m_reader ? m_reader->ReportColumn() : -1;
  node->ReportError(context, line, column, GAEB_MSG_WRONG_CHARACTER, Wide(text));
  return 1;
}

// ---------------------------------------------------------------- entry points

namespace {

// A fragment has no element around it. This end tag closes the frame that ParseContent opens under
// the same name; without it the read would end as an early end of the input.
constexpr char16_t kInnerXmlEnd[] = u"</internaldata>";

bool ParseFragment(GXML_Object* node, GXML_Reader& reader) {
  // Bad characters are reported here unless a document read around this one catches them.
  std::optional<Reader_GAEB_CatchError> catcher;
  // A second catcher would take the reports away from the document read that is already under way.
  if (!GAEB_CatchError::Registered()) catcher.emplace(node, &reader);
  return reader.ParseContent(node, u"internaldata");
}

}  // namespace

bool GXML_Object::ParseInnerXml(const char16_t* fragment) {
  // Null is read as an empty fragment, which meets just the added end tag.
  return ParseInnerXml(std::u16string(fragment ? fragment : u""));
}

bool GXML_Object::ParseInnerXml(const GAEB_String& fragment) {
  if (fragment.IsWide()) {
    // Already wide: taken with one copy (GetWide converts nothing here).
    const char16_t* wide = const_cast<GAEB_String&>(fragment).GetWide();
    // The length is passed along, so a NUL inside the fragment survives the copy and is found by
    // the overload that cuts there.
    return ParseInnerXml(std::u16string(wide, fragment.GetLength()));
  }
  GXML_GAEB* root = GetXmlRoot();
  // A node without a root has no options to ask; its white space is then preserved.
  GXML_Reader reader(root ? root->GetOptions().xmlPreserve : true);
  GAEB_String input(fragment);
  input.Append(kInnerXmlEnd);
  reader.SetInputText(input);
  return ParseFragment(this, reader);
}

bool GXML_Object::ParseInnerXml(std::u16string&& fragment) {
  GXML_GAEB* root = GetXmlRoot();
  GXML_Reader reader(root ? root->GetOptions().xmlPreserve : true);
  // The reader stops at a NUL: then the closing tag behind it is never read.
  const std::size_t end = fragment.find(u'\0');
  if (end == std::u16string::npos)
    fragment += kInnerXmlEnd;
  else
    fragment.resize(end);
  reader.SetInputText(std::move(fragment));
  return ParseFragment(this, reader);
}

bool GXML_Root::ParseXmlText(const GAEB_String& text, const char16_t* prefix) {
  GXML_Reader reader(GetOptions().xmlPreserve);
  reader.SetDefaultPrefix(prefix);
  reader.SetInputText(text);
  return reader.ParseDocument(this, progress, GetMessageText(128));
}

bool GXML_Root::ReadBytes(std::string_view bytes, const char16_t* prefix) {
  GXML_Reader reader(GetOptions().xmlPreserve);
  // Set before the parse starts, so they are in force while nodes are made. Nothing here takes
  // them back afterwards.
  SetOptions(u"anyElement anyObject");
  reader.SetDefaultPrefix(prefix);
  reader.SetInputBytes(bytes);
  const bool ok = reader.ParseDocument(this, progress, GetMessageText(129));
  if (progress) progress->SetPos(100);
  // The progress object serves one read. The pointer is dropped and the object is not deleted
  // here.
  progress = nullptr;
  return ok;
}

bool GXML_Root::ReadFile(const char16_t* path, const char16_t* prefix) {
  // A null or empty path gets a message of its own and ends the call before any attempt to open
  // it.
  if (!path || !path[0]) {
    GXML_ReportMessage(this, nullptr, GAEB_SEVERITY_ERROR, 16, 0, 0, GAEB_String(u""), GAEB_MSG_WRONG_FILE_NAME,
                       GAEB_String());
    progress = nullptr;
    return false;
  }
  // The format is looked for just when one of the two older formats is switched on; otherwise the
  // path goes straight to the XML reader, whatever the file holds.
  if (GetOptions().gaeb2000 || GetOptions().gaeb90) {
    const char16_t* format = GAEB_DetectFileFormat(path);
    if (GAEB_StrEqualNoCase(format, GAEB_FORMAT_GAEB2000) ||
        GAEB_StrEqualNoCase(format, GAEB_FORMAT_GAEB90))
      return GXML_ReadGaebFormatFile(*this, path, format);
  }
  GXML_Reader reader(GetOptions().xmlPreserve);
  SetOptions(u"anyElement anyObject");
  reader.SetDefaultPrefix(prefix);
  bool opened = false;
  const bool ok = reader.ParseFile(this, path, progress, &opened);
  // A file that opened but did not read has its own message from the reader.
  if (!opened)
    GXML_ReportMessage(this, nullptr, GAEB_SEVERITY_ERROR, 16, 0, 0, GAEB_String(path), GAEB_MSG_CANNOT_OPEN_NAMED_FILE,
                       GAEB_String(path));
  if (progress) progress->SetPos(100);
  progress = nullptr;
  return ok;
}

GAEB_String GXML_Root::GetMessageText(int index) const {
  GAEB_String text(m_messageTable.Entry(index));
  text.GetWide();
  return text;
}

// Each record is copied and tied to the target, in the order of the source, whose own list is left
// as it is.
void GXML_CopyMessages(GXML_Root& target, GAEB_GAEB_Root& source) {
  for (const GAEB_Error* record = source.GetMessages(); record; record = record->next)
    target.AppendMessage(new GAEB_Error(*record, &target, nullptr));
}
