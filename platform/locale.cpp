/*
 * Reads the decimal and thousands separators of a locale through a locale object of its own, so
 * the process locale stays as it is. LocaleSeparators keeps one cached answer, filled from the
 * environment on first use, replaced by SetLocaleSeparators and emptied by ReloadLocaleSeparators.
 */
#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/codepage.h"

namespace platform {
namespace {

// Without a value the environment has not been read yet; separators of 0 are a valid cached
// answer.
std::optional<NumberSeparators>& Cached() {
  static std::optional<NumberSeparators> cached;
  return cached;
}

// The first character of a locale text; only UTF-8 locales may carry more than ASCII.
char16_t FirstCharacter(const char* text, bool utf8) {
  if (!text || !*text) return 0;
  const auto byte = static_cast<unsigned char>(text[0]);
  if (byte < 0x80) return byte;
  if (!utf8) return 0;
  // Takes in the continuation bytes (10xxxxxx) after the first: E2 80 AF has length 3 and gives
  // U+202F.
  std::size_t length = 1;
  while (text[length] && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
  const std::u16string wide = FromUtf8(std::string_view(text, length));
  return wide.empty() || wide[0] == 0xFFFD ? 0 : wide[0];
}

// POSIX precedence: LC_ALL, then LC_NUMERIC, then LANG.
const char* EnvironmentLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "C";
}

}  // namespace

NumberSeparators SeparatorsOfLocale(const char* name) {
  // LC_CTYPE is loaded along with LC_NUMERIC because CODESET comes from it, and the codeset
  // decides how the separator bytes are read.
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name ? name : "C", locale_t{});
  if (!locale) locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "C", locale_t{});
  if (!locale) return {u'.', 0};
  const char* codeset = nl_langinfo_l(CODESET, locale);
  const bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  NumberSeparators separators;
  separators.decimal = FirstCharacter(nl_langinfo_l(RADIXCHAR, locale), utf8);
  separators.thousands = FirstCharacter(nl_langinfo_l(THOUSEP, locale), utf8);
  // The texts from nl_langinfo_l belong to the locale, so both characters are taken before it is
  // freed.
  freelocale(locale);
  // One character cannot serve both purposes; such a locale keeps only the decimal separator.
  if (separators.thousands == separators.decimal) separators.thousands = 0;
  return separators;
}

NumberSeparators LocaleSeparators() {
  auto& cached = Cached();
  if (!cached) cached = SeparatorsOfLocale(EnvironmentLocaleName());
  return *cached;
}

void ReloadLocaleSeparators() { Cached().reset(); }

void SetLocaleSeparators(NumberSeparators separators) { Cached() = separators; }

}  // namespace platform
