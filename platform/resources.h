// String resources: German texts by string id. The program registers its table at start;
// every caller keeps a built-in fallback for an id the table lacks.
#pragma once

#include <cstddef>
#include <span>

namespace platform {

struct StringResource {
  unsigned id;
  const char16_t* text;
};

// Adds a table of texts; a later table overrides earlier entries of the same id. The entries
// must outlive every lookup (they are static tables).
void AddStringTable(std::span<const StringResource> table);

// Forgets every registered table (tests).
void ResetStringTables();

// The text of an id, or null when no registered table has it.
const char16_t* FindString(unsigned id);

// The text of an id, or the caller's built-in fallback.
inline const char16_t* LoadString(unsigned id, const char16_t* fallback) {
  const char16_t* text = FindString(id);
  return text ? text : fallback;
}

}  // namespace platform
