// Number separators of the user's locale, read from the environment (LC_ALL, LC_NUMERIC, LANG)
// without touching the process locale. A locale without a separator gives 0 for it: callers
// then neither insert nor recognise that separator.
#pragma once

namespace platform {

struct NumberSeparators {
  char16_t decimal = 0;
  char16_t thousands = 0;
};

// The separators, read once on first use.
NumberSeparators LocaleSeparators();
// Forgets what was read or set; the next LocaleSeparators reads the environment again.
void ReloadLocaleSeparators();
// Fixes the separators until the next reload (tests).
void SetLocaleSeparators(NumberSeparators separators);

// The separators of a named locale ("de_DE.UTF-8"); those of "C" when it is not installed.
NumberSeparators SeparatorsOfLocale(const char* name);

}  // namespace platform
