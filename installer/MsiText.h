// Small text tools of the installer library: the C run time's text-to-integer conversion,
// case-blind comparison (the platform's) and the comma-separated pattern lists of the control file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace msiactions {

// Leading blanks, an optional sign, decimal digits; no digits give 0, and a number beyond the
// range of int is held at its end.
int TextToInt(std::u16string_view text);

// Upper case of the ASCII and Latin-1 letters, as the library compares names and file names.
using platform::EqualsNoCase;
using platform::Upper;
using platform::UpperChar;

// The 1-based number of the first pattern of the comma-separated list that matches the text,
// 0 when none does. A pattern is "*", or literal parts joined by "*"; empty parts of the list
// are patterns that match the empty text.
int MatchList(std::u16string_view text, std::u16string_view patterns, bool caseSensitive);

// A cursor into a text for NextToken; none once the last token was taken.
using TokenCursor = std::optional<std::u16string_view>;

// Takes the next token up to `separator` (0: the rest of the text) and moves the cursor past it.
// Empty tokens are skipped unless `keepEmpty`. False, with an empty token, when none is left.
bool NextToken(TokenCursor& cursor, std::u16string& token, bool keepEmpty, char16_t separator);

// Compares the first three dot-separated numeric fields; "*" on either side is equal to all.
int CompareVersions(std::u16string_view a, std::u16string_view b);

}  // namespace msiactions
