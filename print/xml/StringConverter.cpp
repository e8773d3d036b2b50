/*
 * Turns UTF-16 text into UTF-8 bytes for output and checks text and names against the rules of XML
 * 1.0. One encoding loop serves both the escaping and the plain form: it reserves the worst case
 * in an XMLByteBuffer, writes through a raw pointer and commits the bytes only when the whole text
 * has passed. The throwing variants and CStringConverter build on its boolean answer. Failed
 * internal checks are counted and written to standard error.
 */
#include "print/xml/StringConverter.h"

#include <xercesc/util/XMLChar.hpp>

#include <cstdio>
#include <cstring>

#include "print/xml/XMLException.h"
#include "print/xml/XercesPlatform.h"

namespace orvoxmln {

// Doubles from the current capacity, or from 256, until `n` more bytes fit: with 200 bytes held in
// 256, a request for 600 ends at 1024. The storage moves, so pointers from earlier Data or Reserve
// calls dangle afterwards.
void XMLByteBuffer::Grow(std::size_t n) {
  std::size_t capacity = m_capacity ? m_capacity : 256;
  while (capacity - m_size < n) capacity *= 2;
  auto data = std::make_unique<char[]>(capacity);
  // Only committed bytes move; anything written after Reserve but not yet advanced over is lost.
  if (m_size) std::memcpy(data.get(), m_data.get(), m_size);
  m_data = std::move(data);
  m_capacity = capacity;
}

namespace {

// Per ASCII character: 0 copy, 1 forbidden, 2 escape.
constexpr unsigned char kCopy = 0, kForbidden = 1, kEscape = 2;
struct AsciiClasses {
  unsigned char of[128];
  constexpr AsciiClasses() : of() {
    for (int c = 0; c < 0x20; ++c) of[c] = kForbidden;
    // Must follow the loop above, which has just marked these three as forbidden.
    for (unsigned char c : {'\t', '\n', '\r'}) of[c] = kCopy;
    for (unsigned char c : {'<', '>', '&', '\'', '"'}) of[c] = kEscape;
  }
};
constexpr AsciiClasses kAscii;

// Always six bytes: '<' is 0x3c, so the digits are kHex[3] and kHex[12], giving "&#x3c;".
char* PutReference(char* at, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  at[0] = '&', at[1] = '#', at[2] = 'x', at[3] = kHex[c >> 4], at[4] = kHex[c & 15], at[5] = ';';
  return at + 6;
}

template <bool kEscapeMarkup>
bool AppendEncoded(XMLByteBuffer& out, std::u16string_view text) {
  if (text.empty()) return true;
  // Six bytes cover the longest form of one unit ("&#x3c;"; three bytes of UTF-8; a pair's four).
  char* const begin = out.Reserve(text.size() * 6);
  // Nothing counts until Advance, so each early `return false` leaves the buffer's size and
  // earlier content as they were.
  char* at = begin;
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    const char16_t c = *p++;
    if (c < 0x80) {
      const unsigned char kind = kAscii.of[c];
      if (kind == kCopy) {
        *at++ = static_cast<char>(c);
      } else if (kind == kEscape && kEscapeMarkup) {
        at = PutReference(at, static_cast<unsigned char>(c));
      } else if (kind == kEscape) {
        *at++ = static_cast<char>(c);
      } else {
        return false;
      }
    } else if (c < 0x800) {
      *at++ = static_cast<char>(0xC0 | (c >> 6));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A high surrogate must come first and a low one must follow; `p == end` is tested before
      // `*p` is read.
      if (c > 0xDBFF || p == end || *p < 0xDC00 || *p > 0xDFFF) return false;
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80.
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (*p++ - 0xDC00);
      *at++ = static_cast<char>(0xF0 | (cp >> 18));
      *at++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *at++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      if (c >= 0xFFFE) return false;
      *at++ = static_cast<char>(0xE0 | (c >> 12));
      *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // "a<" reserves 12 bytes but commits 7.
  out.Advance(static_cast<std::size_t>(at - begin));
  return true;
}

}  // namespace

bool AppendEscapedUtf8(XMLByteBuffer& out, std::u16string_view text) { return AppendEncoded<true>(out, text); }
bool AppendUtf8(XMLByteBuffer& out, std::u16string_view text) { return AppendEncoded<false>(out, text); }

// Repeats the checks of AppendEncoded without output; a change to one must be made in both.
bool IsXMLText(std::u16string_view text) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    const char16_t c = *p++;
    if (c < 0x80) {
      if (kAscii.of[c] == kForbidden) return false;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (c > 0xDBFF || p == end || *p < 0xDC00 || *p > 0xDFFF) return false;
      ++p;
    } else if (c >= 0xFFFE) {
      return false;
    }
  }
  return true;
}

void ThrowInvalidCharacter(std::u16string_view text) {
  // A view need not be zero-ended, so c_str() needs this copy.
  const std::u16string whole(text);
  throw CXMLException(5, XMLTEXT_INVALID_CHAR, whole.c_str());
}

void AppendEscapedUtf8OrThrow(XMLByteBuffer& out, std::u16string_view text) {
  if (!AppendEscapedUtf8(out, text)) ThrowInvalidCharacter(text);
}

bool IsValidXMLName(std::u16string_view name) {
  if (name.empty()) return false;
  EnsureXercesPlatform();
  return xercesc::XMLChar1_0::isValidName(name.data(), name.size());
}

void CheckXMLName(const char16_t* name) {
  // The null test comes first because a string view cannot be built from null.
  if (!name || !IsValidXMLName(name)) throw CXMLException(3, XMLTEXT_INVALID_NAME, name);
}

bool IsIgnorableWhitespace(std::u16string_view text) {
  bool lineOrTab = false;
  for (char16_t c : text) {
    if (c == u' ') continue;
    if (c != u'\t' && c != u'\n' && c != u'\r') return false;
    lineOrTab = true;
  }
  // "" and " \n" pass; "  " does not.
  return text.empty() || lineOrTab;
}

void CStringConverter::SetText(const char16_t* text) {
  m_text = text ? text : u"";
  m_output.Clear();
}

bool CStringConverter::IsValidName() const { return IsValidXMLName(m_text); }

bool CStringConverter::IsIgnorableWhitespace() const { return orvoxmln::IsIgnorableWhitespace(m_text); }

void CStringConverter::GetEscapedUtf8(const char*& bytes, std::size_t& count) {
  // Without this a second call would append to the first result. For an empty text nothing is
  // reserved, so `bytes` may be null with a count of 0.
  m_output.Clear();
  AppendEscapedUtf8OrThrow(m_output, m_text);
  bytes = m_output.Data();
  count = m_output.Size();
}

namespace {
unsigned long g_assertions = 0;
}

bool ReportAssertion(const char* expression, const char* file, unsigned line) {
  ++g_assertions;
  char message[512];
  std::snprintf(message, sizeof message, "ASSERT -- %s occured on line %u of file %s.\n", expression, line,
                file);
  const std::size_t length = std::strlen(message);
  // A message that was cut has 511 characters, and its last one gives way to the line feed.
  if (message[length - 1] != '\n') message[length - 1] = '\n';  // cut: still one whole line
  std::fputs(message, stderr);
  return false;
}

unsigned long AssertionCount() { return g_assertions; }

}  // namespace orvoxmln
