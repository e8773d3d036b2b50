// The library's German message texts and the typed formatter that fills their "%s" places.
// Internal to the library.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvoxmln {

// Arguments are cut to this many characters before they go into a message.
inline constexpr std::size_t kMessageArgumentMax = 255;

// The text with this id, or null when the library has none.
const char16_t* XMLMessageText(int textId);

// The text with each "%s" replaced by the next argument (cut to kMessageArgumentMax; a missing
// or null argument counts as empty). Surplus arguments are ignored; an unknown id gives "".
std::u16string FormatXMLMessage(int textId, std::initializer_list<const char16_t*> args);

}  // namespace orvoxmln
