/*
 * Keeps one process-wide map from string id to text pointer, which registration fills and lookup
 * reads.
 */
#include "platform/resources.h"

#include <unordered_map>

namespace platform {
namespace {
// Built on first use, so a table may be registered even during static initialisation.
std::unordered_map<unsigned, const char16_t*>& Table() {
  static std::unordered_map<unsigned, const char16_t*> table;
  return table;
}
}  // namespace

void AddStringTable(std::span<const StringResource> table) {
  for (const auto& entry : table) Table()[entry.id] = entry.text;
}

void ResetStringTables() { Table().clear(); }

const char16_t* FindString(unsigned id) {
  const auto it = Table().find(id);
  return it == Table().end() ? nullptr : it->second;
}

}  // namespace platform
