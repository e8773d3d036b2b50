// The German message texts of the GAEB library: the message catalogue (numbers 1 to 83, each
// with a string-resource id and a built-in copy) and the texts of a root's 158-entry message
// table. Every text is a printf format whose placeholders are all "%s".
#pragma once

#include <span>

#include "platform/resources.h"

// Entries of a root's message table: indexes 0 to 157.
constexpr int GAEB_MESSAGE_TABLE_SIZE = 158;
// Message index of a record whose first argument is the whole text.
constexpr int GAEB_MESSAGE_LITERAL = 159;

// One catalogue number. tableIndex is -1 for the numbers the message table does not take
// (18 to 20). text is the built-in copy, used when the string resource is not registered.
struct GAEB_MessageCatalogueEntry {
  int number;
  int tableIndex;
  unsigned stringId;
  const char16_t* text;
};

// One entry of the message table that does not come from the catalogue.
struct GAEB_BuiltInMessage {
  int index;
  const char16_t* text;
};

// The catalogue, ordered by number (1 to 83).
std::span<const GAEB_MessageCatalogueEntry> GAEB_MessageCatalogue();

// The built-in entries of the message table (0, 49 to 124 and 157), ordered by index.
std::span<const GAEB_BuiltInMessage> GAEB_BuiltInMessages();

// The catalogue's string resources with their current texts, for platform::AddStringTable at
// program start. Four of them are newer wordings of their built-in copies.
std::span<const platform::StringResource> GAEB_MessageStringResources();

// The text of a catalogue number: its registered string resource, else its built-in copy; the
// empty text for a number outside 1 to 83. The answer stays valid at least until the next
// lookup (in fact as long as the registered tables).
const char16_t* GAEB_GetMessageText(int number);

// The registered string resource of an id, else the fallback (null counts as the empty text).
const char16_t* GAEB_LoadMessageString(unsigned id, const char16_t* fallback);

// The text a root's message table holds at an index; an index outside 0 to 157 answers
// entry 0, the empty text.
const char16_t* GAEB_MessageTableText(int index);

// The message-table index of a catalogue number; -1 for 18 to 20 and numbers outside 1 to 83.
int GAEB_MessageIndexOfNumber(int number);
