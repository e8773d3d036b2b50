// The registry stand-in: keys below three roots, each holding typed values (string, expandable
// string, integer). Key and value names compare case-blind and keep the spelling they were
// created with. Each root lives in one file in the configuration folder ($TENDIRO_CONFIG_DIR,
// else $XDG_CONFIG_HOME/tendiro, else ~/.config/tendiro); every change rewrites that file
// through a temporary file and a rename, and a change that cannot be saved is not kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot };
enum class RegistryType { String, ExpandString, Integer };

struct RegistryValue {
  RegistryType type = RegistryType::String;
  std::u16string text;  // String, ExpandString
  uint32_t number = 0;  // Integer
  static RegistryValue String(std::u16string text) { return {RegistryType::String, std::move(text), 0}; }
  static RegistryValue Integer(uint32_t number) { return {RegistryType::Integer, {}, number}; }
};

// Key paths use '\' between names ("Software\\Orvo\\Tendiro_L\\Defaults"); the empty value name
// is the key's default value.
bool RegistryCreateKey(RegistryRoot root, std::u16string_view path);
bool RegistryKeyExists(RegistryRoot root, std::u16string_view path);
// Creates the key (and its parents) when missing.
bool RegistrySetValue(RegistryRoot root, std::u16string_view path, std::u16string_view name,
                      const RegistryValue& value);
std::optional<RegistryValue> RegistryGetValue(RegistryRoot root, std::u16string_view path,
                                              std::u16string_view name);
bool RegistryDeleteValue(RegistryRoot root, std::u16string_view path, std::u16string_view name);
// Deletes the key with everything below it.
bool RegistryDeleteKey(RegistryRoot root, std::u16string_view path);
// Deletes the key only when it has no subkeys left (as the system's own key deletion does);
// false for a missing key or one that still has subkeys.
bool RegistryDeleteEmptyKey(RegistryRoot root, std::u16string_view path);
// Names of the key's direct subkeys, in case-blind order.
std::vector<std::u16string> RegistrySubKeys(RegistryRoot root, std::u16string_view path);
// The name of the direct subkey at `index` in that order; none past the end or for a missing key.
std::optional<std::u16string> RegistrySubKeyAt(RegistryRoot root, std::u16string_view path, std::size_t index);

// The folder of the registry files.
std::string RegistryFolder();
// Forgets what was loaded: the next access reads the files again (tests that change the folder).
void RegistryReload();

// Bounds of one registry file; a larger or damaged file is read as far as it is sound.
inline constexpr std::size_t REGISTRY_MAX_FILE = 16u << 20;
inline constexpr std::size_t REGISTRY_MAX_KEYS = 100000;

}  // namespace platform
