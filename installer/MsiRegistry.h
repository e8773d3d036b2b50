// Registry access of the installer library. A key text is relative to the product's main key
// (the property RegMain), or absolute after a "$"; the main key or an absolute key may begin with
// "HKLM\" or "HKCU\" to choose the root, which is HKEY_LOCAL_MACHINE otherwise. Property references
// in the key are expanded. Built on them: the folders an earlier installation used ("recent paths").
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

namespace msiactions {

// A registry value is read into 2048 bytes; a longer one cannot be read.
inline constexpr std::size_t MSI_REGISTRY_BUFFER = 2048;
// Keys are deleted at most this deep (the system's own limit of key nesting).
inline constexpr int MSI_MAX_KEY_DEPTH = 512;
// The product's setup key (a subkey of the main key): builds, identity and folders of the
// installation.
inline constexpr std::u16string_view MSI_SETUP_KEY = u"Setup";

struct RegistryKey {
  platform::RegistryRoot root = platform::RegistryRoot::LocalMachine;
  std::u16string subkey;
};

RegistryKey ResolveRegistryKey(std::u16string_view keyText);
bool RegSetData(std::u16string_view keyText, std::u16string_view valueName, const platform::RegistryValue& data);
bool RegQueryData(std::u16string_view keyText, std::u16string_view valueName, platform::RegistryValue* data);
bool RegQuery_String(std::u16string_view keyText, std::u16string_view valueName, std::u16string& value);
bool RegQuery_Path(std::u16string_view keyText, std::u16string_view valueName, std::u16string& value);
bool RegQuery_Int(std::u16string_view keyText, std::u16string_view valueName, int& value);
bool RegValueExists(std::u16string_view keyText, std::u16string_view valueName);
// Type letters of a key file: "S" text, "E" text with environment references, "N" and "B"
// numbers. Another letter writes nothing, warns and counts as written.
bool WriteRegistryValue(char16_t type, std::u16string_view keyText, std::u16string_view valueName,
                        std::u16string_view value);
// Deletes the key's subkeys (deepest first), then the key.
bool DeleteRegistryTree(platform::RegistryRoot root, std::u16string_view subkey);

// Empty names are absent.
bool GetRecentPath(std::u16string_view name, std::u16string_view alternativeName, std::u16string_view locationProperty,
                   std::u16string* path);
bool SetRecentPath(std::u16string_view name, std::u16string_view directory, std::u16string_view alternativeName,
                   std::u16string_view locationProperty);

}  // namespace msiactions
