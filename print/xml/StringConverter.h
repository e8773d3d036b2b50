// Text utilities shared inside the XML library: the growable byte buffer that all output passes
// through, escaping and UTF-8 encoding in one pass, the XML name check, ignorable whitespace,
// owned copies of parser texts and the reporting of failed internal checks. Internal.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace orvoxmln {

// Bytes without the zero fill of std::string::resize: escaping reserves the worst case first.
class XMLByteBuffer {
 public:
  const char* Data() const { return m_data.get(); }
  std::size_t Size() const { return m_size; }
  void Clear() { m_size = 0; }
  void Truncate(std::size_t size) {
    if (size < m_size) m_size = size;
  }
  // Room for `n` more bytes; the bytes written there count once Advance is called.
  char* Reserve(std::size_t n) {
    if (!m_data || m_capacity - m_size < n) Grow(n);
    return m_data.get() + m_size;
  }
  void Advance(std::size_t n) { m_size += n; }
  void Append(const char* bytes, std::size_t n) {
    char* at = Reserve(n);
    for (std::size_t i = 0; i < n; ++i) at[i] = bytes[i];
    m_size += n;
  }
  void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
  void Append(char byte) { *Reserve(1) = byte, ++m_size; }

 private:
  void Grow(std::size_t n);
  std::unique_ptr<char[]> m_data;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};

// Appends the text as UTF-8 with "<", ">", "&", "'" and '"' written as "&#x3c;", "&#x3e;",
// "&#x26;", "&#x27;" and "&#x22;". A text that XML 1.0 cannot carry (a control character other
// than tab, line feed and carriage return, an unpaired surrogate, U+FFFE, U+FFFF) appends nothing
// and answers false.
bool AppendEscapedUtf8(XMLByteBuffer& out, std::u16string_view text);
// The same without escaping: a DOCTYPE's system identifier is not decoded by a parser.
bool AppendUtf8(XMLByteBuffer& out, std::u16string_view text);
// True when XML 1.0 can carry the text (the rule of AppendEscapedUtf8).
bool IsXMLText(std::u16string_view text);
// As AppendEscapedUtf8, raising id 5 (text 10, naming the whole text) for a forbidden character.
void AppendEscapedUtf8OrThrow(XMLByteBuffer& out, std::u16string_view text);
[[noreturn]] void ThrowInvalidCharacter(std::u16string_view text);

// An XML 1.0 Name (colons allowed, at least one character).
bool IsValidXMLName(std::u16string_view name);
// Raises id 3 (text 6, naming it) for a null or invalid name.
void CheckXMLName(const char16_t* name);

// Blanks, tabs, line feeds and carriage returns only, with at least one of the last three, or
// empty. A run of blanks only is content.
bool IsIgnorableWhitespace(std::u16string_view text);

// A text to check, escape and encode for output.
class CStringConverter {
 public:
  CStringConverter() = default;
  explicit CStringConverter(const char16_t* text) : m_text(text ? text : u"") {}
  CStringConverter(const CStringConverter& other) : m_text(other.m_text) {}
  CStringConverter& operator=(const CStringConverter&) = delete;
  virtual ~CStringConverter() = default;

  virtual void SetText(const char16_t* text);
  virtual bool IsValidName() const;
  virtual bool IsIgnorableWhitespace() const;
  virtual const char16_t* GetText() const { return m_text.c_str(); }
  // The escaped UTF-8 bytes (not zero-ended), owned by the converter until its next
  // GetEscapedUtf8, SetText or destruction. Raises id 5 for a forbidden character; the previous
  // output is gone then.
  virtual void GetEscapedUtf8(const char*& bytes, std::size_t& count);

 private:
  std::u16string m_text;
  XMLByteBuffer m_output;
};

// An owned copy of a text handed over by the parser; null stays null.
class CDOMString {
 public:
  explicit CDOMString(const char16_t* text) : m_text(text ? text : u""), m_null(text == nullptr) {}
  virtual ~CDOMString() = default;
  virtual const char16_t* GetText() const { return m_null ? nullptr : m_text.c_str(); }

 private:
  std::u16string m_text;
  bool m_null;
};

// A failed internal check: one "ASSERT -- ..." line on standard error; the library goes on
// (answers false, as the user's Ignore did). Counted for tests.
bool ReportAssertion(const char* expression, const char* file, unsigned line);
unsigned long AssertionCount();

}  // namespace orvoxmln

#define ORVOXML_CHECK(expr) \
  ((expr) ? true : ::orvoxmln::ReportAssertion(#expr, __FILE__, __LINE__))
#define ORVOXML_FAIL() ::orvoxmln::ReportAssertion("FALSE", __FILE__, __LINE__)
