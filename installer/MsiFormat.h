// The installer library's own formatter for the printf-style texts it writes. Many formats come
// from the package (question and message texts, which can be set on the installer's command
// line), so nothing here trusts a format: only "%s", "%i", "%u", "%lu", "%c" and "%%" are
// conversions, each takes the next argument when that argument is of its kind, and a conversion
// without argument, of another kind or unknown is written as it stands.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace msiactions {

// A formatted message, question or log line holds up to 8192 characters.
inline constexpr std::size_t MSI_MAX_FORMATTED = 8191;

class FormatArg {
 public:
  enum class Kind { Text, Int, Unsigned, Char };

  FormatArg(std::u16string_view text) : m_kind(Kind::Text), m_text(text) {}
  FormatArg(const std::u16string& text) : m_kind(Kind::Text), m_text(text) {}
  FormatArg(const char16_t* text) : m_kind(Kind::Text), m_text(text ? text : u"") {}
  FormatArg(int number) : m_kind(Kind::Int), m_int(number) {}
  FormatArg(long number) : m_kind(Kind::Int), m_int(number) {}
  FormatArg(unsigned number) : m_kind(Kind::Unsigned), m_unsigned(number) {}
  FormatArg(unsigned long number) : m_kind(Kind::Unsigned), m_unsigned(number) {}
  FormatArg(char16_t c) : m_kind(Kind::Char), m_char(c) {}

  Kind kind() const { return m_kind; }
  std::u16string_view text() const { return m_text; }
  long long integer() const { return m_int; }
  unsigned long long unsignedNumber() const { return m_unsigned; }
  char16_t character() const { return m_char; }

 private:
  Kind m_kind;
  std::u16string_view m_text;
  long long m_int = 0;
  unsigned long long m_unsigned = 0;
  char16_t m_char = 0;
};

// Formats with the arguments in order; the result is cut at MSI_MAX_FORMATTED characters.
std::u16string FormatText(std::u16string_view format, std::initializer_list<FormatArg> args);

template <class... Args>
std::u16string Format(std::u16string_view format, const Args&... args) {
  return FormatText(format, {FormatArg(args)...});
}

}  // namespace msiactions
