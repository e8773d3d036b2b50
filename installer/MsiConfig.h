// The product's configuration library and the configuration writer. The library ("conf.dll", or
// its debug build "confd.dll", in the folder INSTALLDIR_CONFIG) is loaded as a kit of ours is:
// libconf.so or libconfd.so from that folder. A binding lives for one step; the "#Config" step
// writes the values of the key files that the control file names into the configuration store,
// or, for lines marked "HKLM", into the registry below the product's main key.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "installer/MsiControlFile.h"

namespace msiactions {

// Values of the configuration store are read into this many characters.
inline constexpr std::size_t MSI_CONFIG_BUFFER = 2048;

// Loads "<folder>\<fileName>" (a ".dll" name: the kit lib<name>.so in the mapped folder); null
// after a warning when it cannot be loaded.
void* LoadDll(std::u16string_view fileName, std::u16string_view folder);

class ConfigLibrary {
 public:
  ConfigLibrary() = default;
  ~ConfigLibrary() { Unload(); }
  ConfigLibrary(const ConfigLibrary&) = delete;
  ConfigLibrary& operator=(const ConfigLibrary&) = delete;

  // Loads and binds the library and opens the configuration. Empty arguments are absent: the
  // configuration file is then INSTALLDIR_CONFIG\XML_Name (or PROFILE_FILE), the registry version
  // the end of RegMain and the configuration version XML_Version.
  bool InitConfDll(std::u16string_view confFile = {}, std::u16string_view regVersion = {},
                   std::u16string_view confVersion = {});
  // Reads a value, after setting the project variables of the installer's environment from the
  // configuration's "Environment" key. `size` is the room in characters (terminator included).
  void GetOrvoConfigStringEx(std::u16string_view key, std::u16string_view name, std::u16string_view fallback,
                             std::u16string& value, std::size_t size);
  // Writes one key-file value by its type letter; non-zero when written.
  int ConfSetData(const KeyFileValue& value);
  bool ValueExists(std::u16string_view key, std::u16string_view name);
  bool SaveChanges();
  // Registers a connector file; none when the entry point is missing (after its warning).
  std::optional<int> AddConnector(std::u16string_view path);

  bool Loaded() const { return m_module != nullptr; }
  void Unload();

  // The entry points in the order they are bound; the last ones are looked up on first use.
  enum Entry {
    kInit, kSetString, kSetStringForExpand, kSetDword, kSetBool, kGetStringNotExpand, kGetDword, kGetBool,
    kSetVersion, kGetString, kSaveChanges, kValueExists, kAddConnector, kEntryCount
  };

 private:
  bool Bind();
  // A first-use entry point, looked up once (with a warning when it is missing).
  void* Late(Entry entry);
  std::u16string Get(std::u16string_view key, std::u16string_view name, std::u16string_view fallback,
                     std::size_t size);
  template <class Fn>
  Fn Call(Entry entry) const {
    return reinterpret_cast<Fn>(m_entries[entry]);
  }

  void* m_module = nullptr;
  std::array<void*, kEntryCount> m_entries{};
  std::array<bool, kEntryCount> m_lookedUp{};
};

// Writes the key file of a Binary stream into the configuration (or the registry) and saves it;
// false when the key file or the configuration could not be opened.
bool WriteConfigData(std::u16string_view streamName, std::u16string_view confFile, std::u16string_view regVersion,
                     std::u16string_view confVersion);
// The "#Config" step: each section named by Config_Section (several joined by "|") names a key
// file with "Key", its configuration file with "File" and the version with "Version".
bool ConfigStep(ControlFile& control);

}  // namespace msiactions
