/*
 * Opens the product's configuration library and copies the values of extracted key files into its
 * store, or into the registry for values marked so. ConfigStep walks the control file's sections
 * and calls WriteConfigData, which pairs a ControlFile of values with a ConfigLibrary of its own.
 * InitConfDll has to succeed before values are written: it loads the module, binds the entry
 * points and then has the library open its configuration. The table of entry points and the two
 * member arrays share one index, so their order must match the Entry enumeration. SaveChanges is
 * called once, after the last value.
 */
#include "installer/MsiConfig.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "installer/MsiConfigApi.h"
#include "installer/MsiFrame.h"
#include "installer/MsiRegistry.h"
#include "installer/MsiText.h"
#include "platform/codepage.h"
#include "platform/kits.h"

namespace msiactions {
namespace {

// The system's error codes of a library that cannot be loaded.
constexpr unsigned long kModuleNotFound = 126;
// LoadDll reports this code when the library's file is there but does not open; an absent file or
// an unmapped folder gives 126.
constexpr unsigned long kBadModule = 193;

// A missing Required entry makes Bind fail. A missing Optional one stays null without a warning,
// so it has to be tested before a call. A FirstUse one is left to Late, so that a library without
// it can still be opened.
enum class Binding { Required, Optional, FirstUse };

struct EntryPoint {
  const char* name;
  Binding binding;
};

// In the order of ConfigLibrary::Entry.
constexpr std::array<EntryPoint, ConfigLibrary::kEntryCount> kEntryPoints = {{
    {"InitOrvoConfigDLLWithInfo", Binding::Required},
    {"SetOrvoConfigString", Binding::Required},
    {"SetOrvoConfigStringForExpand", Binding::Required},
    {"SetOrvoConfigDWORD", Binding::Required},
    {"SetOrvoConfigBOOL", Binding::Required},
    {"GetOrvoConfigStringNotExpand", Binding::Required},
    {"GetOrvoConfigDWORD", Binding::Required},
    {"GetOrvoConfigBOOL", Binding::Required},
    {"SetVersion", Binding::Optional},
    {"GetOrvoConfigString", Binding::Required},
    {"SaveChanges", Binding::FirstUse},
    {"ValueExists", Binding::FirstUse},
    {"AddConnector", Binding::FirstUse},
}};

// "conf.dll" is the kit "conf".
std::string KitName(std::u16string_view fileName) {
  // The name must be longer than the suffix: "confd.dll" gives "confd", while a bare ".dll" is
  // kept as it is.
  if (fileName.size() > 4 && EqualsNoCase(fileName.substr(fileName.size() - 4), u".dll"))
    fileName.remove_suffix(4);
  return platform::ToUtf8(fileName);
}

// The text after the last backslash (the whole text without one).
std::u16string LastComponent(std::u16string_view text) {
  // "A\B\5.2" gives "5.2"; a text ending in a backslash gives an empty result, which InitConfDll
  // treats as a failure.
  const std::size_t slash = text.rfind(u'\\');
  return std::u16string(slash == std::u16string_view::npos ? text : text.substr(slash + 1));
}

// Sets a variable of the installer's own environment; a name the environment cannot hold is
// passed over.
void SetEnvironment(const std::u16string& name, const std::u16string& value) {
  const std::string narrow = platform::ToUtf8(name);
  if (narrow.empty() || narrow.find('=') != std::string::npos) return;
  ::setenv(narrow.c_str(), platform::ToUtf8(value).c_str(), 1);
}

}  // namespace

void* LoadDll(std::u16string_view fileName, std::u16string_view folder) {
  WriteLog(u"LoadDll: DLLName=%s", fileName);
  const std::u16string path = std::u16string(folder) + u"\\" + std::u16string(fileName);
  WriteLog(u"LoadDll: Name=%s", path);
  const std::string kit = KitName(fileName);
  // Without an installer session or a mapping for the folder no load is attempted, and the warning
  // shows code 126.
  const auto mapped = Installer() ? Installer()->MapPath(folder) : std::nullopt;
  void* module = nullptr;
  unsigned long error = kModuleNotFound;
  if (mapped) {
    std::error_code ec;
    // The overload with an error code keeps a path that cannot be made absolute from throwing.
    const std::string absolute = std::filesystem::absolute(*mapped, ec).string();
    module = platform::OpenKit(kit, {absolute});
    if (!module && ::access((absolute + "/lib" + kit + ".so").c_str(), F_OK) == 0) error = kBadModule;
  }
  if (module) WriteLog(u"Success: LoadDll");
  else Message(MB_ICONWARNING, u"LoadLibrary failed. Path=%s, ErrorCode=%lu", path, error);
  return module;
}

// The flags are cleared along with the pointers, so that the next module is looked up anew and no
// pointer into the closed one remains.
void ConfigLibrary::Unload() {
  platform::CloseKit(m_module);
  m_module = nullptr;
  m_entries.fill(nullptr);
  m_lookedUp.fill(false);
}

// Goes on after a missing entry, so that one attempt warns about each required name that is
// absent.
bool ConfigLibrary::Bind() {
  bool bound = true;
  for (std::size_t i = 0; i < kEntryPoints.size(); ++i) {
    const EntryPoint& entry = kEntryPoints[i];
    if (entry.binding == Binding::FirstUse) continue;
    m_entries[i] = platform::KitSymbol(m_module, entry.name);
    m_lookedUp[i] = true;
    if (!m_entries[i] && entry.binding == Binding::Required) {
      Message(MB_ICONWARNING, u"GetProcAddress(%s) failed.", platform::FromUtf8(entry.name));
      bound = false;
    }
  }
  return bound;
}

void* ConfigLibrary::Late(Entry entry) {
  if (!m_module) return nullptr;
  if (!m_lookedUp[entry]) {
    // Marked before the lookup, so a missing entry point warns once per loaded module and later
    // calls just return null.
    m_lookedUp[entry] = true;
    m_entries[entry] = platform::KitSymbol(m_module, kEntryPoints[entry].name);
    if (!m_entries[entry])
      Message(MB_ICONWARNING, u"GetProcAddress(%s) failed.", platform::FromUtf8(kEntryPoints[entry].name));
  }
  return m_entries[entry];
}

// True only after the library itself has accepted the configuration file. A failure after binding
// leaves the module loaded until Unload or the destructor, so Loaded() alone does not prove that a
// configuration is open.
bool ConfigLibrary::InitConfDll(std::u16string_view confFile, std::u16string_view regVersion,
                                std::u16string_view confVersion) {
  WriteLog(u"InitConfDll:");
  Unload();
  std::u16string folder;
  if (!GetPathProperty(u"INSTALLDIR_CONFIG", folder)) {
    Message(MB_ICONWARNING, u"Property INSTALLDIR_CONFIG not found.");
    return false;
  }
  m_module = LoadDll(UseDebugConfigLibrary() ? u"confd.dll" : u"conf.dll", folder);
  if (!m_module) return false;
  // Unloading here keeps the rule that a loaded module has all its required entry points;
  // ConfSetData relies on it and checks the module alone.
  if (!Bind()) {
    Unload();
    return false;
  }
  std::u16string group;
  GetProperty(u"XML_Group", group);
  // A missing group, registry version or XML_Name ends the call without a message, unlike the
  // failures around it.
  if (group.empty()) return false;
  std::u16string version(regVersion);
  if (version.empty()) {
    std::u16string regMain;
    GetProperty(u"RegMain", regMain);
    if (regMain.empty()) return false;
    version = LastComponent(regMain);
    if (version.empty()) return false;
  }
  std::u16string name;
  GetProperty(u"XML_Name", name);
  if (name.empty()) return false;
  // The weakest of three choices: PROFILE_FILE replaces it, and a file passed by the caller goes
  // before both.
  std::u16string file = folder + u"\\" + name;
  std::u16string profileFile;
  if (!confFile.empty()) file = confFile;
  else if (GetProperty(u"PROFILE_FILE", profileFile) && !profileFile.empty()) file = profileFile;
  std::u16string xmlVersion(confVersion);
  if (xmlVersion.empty()) GetProperty(u"XML_Version", xmlVersion);
  // The library may lack this entry point; the version is then dropped and the configuration is
  // opened all the same.
  if (!xmlVersion.empty() && m_entries[kSetVersion]) {
    WriteLog(u"SetVersion: %s", xmlVersion);
    Call<confapi::SetVersion>(kSetVersion)(xmlVersion.c_str());
  }
  WriteLog(u"InitConfDll: Produktgruppe=%s, RegVersion=%s, ConfFile=%s", group, version, file);
  if (Call<confapi::InitOrvoConfigDLLWithInfo>(kInit)(group.c_str(), version.c_str(), file.c_str()) == 0) {
    Message(MB_ICONWARNING, u"InitOrvoConfigDLLWithInfo failed.");
    return false;
  }
  WriteLog(u"Success: InitOrvoConfigDLL");
  return true;
}

std::u16string ConfigLibrary::Get(std::u16string_view key, std::u16string_view name, std::u16string_view fallback,
                                  std::size_t size) {
  // A size of 0 has to leave here, because the last element of an empty buffer is touched below.
  if (!m_entries[kGetString] || size == 0) return std::u16string(fallback);
  std::vector<char16_t> buffer(size, 0);
  uint32_t room = static_cast<uint32_t>(size);
  // The views need not end in a zero, which the library expects, so terminated copies are passed.
  const std::u16string k(key), n(name), f(fallback);
  Call<confapi::GetOrvoConfigString>(kGetString)(k.c_str(), n.c_str(), f.c_str(), buffer.data(), &room);
  buffer.back() = 0;  // whatever the library did, the text ends inside the buffer
  return std::u16string(buffer.data());
}

void ConfigLibrary::GetOrvoConfigStringEx(std::u16string_view key, std::u16string_view name,
                                          std::u16string_view fallback, std::u16string& value, std::size_t size) {
  constexpr std::u16string_view kEnvironment = u"Environment";
  // The configuration supplies the names of the variables as well as their values; with nothing
  // stored they become PRJ=Default and PRJGRP=Default. They replace existing variables and stay
  // set for the whole process after the call.
  SetEnvironment(Get(kEnvironment, u"PrjName", u"PRJ", MSI_CONFIG_BUFFER),
                 Get(kEnvironment, u"PrjDefault", u"Default", MSI_CONFIG_BUFFER));
  SetEnvironment(Get(kEnvironment, u"PrjgrpName", u"PRJGRP", MSI_CONFIG_BUFFER),
                 Get(kEnvironment, u"PrjgrpDefault", u"Default", MSI_CONFIG_BUFFER));
  value = Get(key, name, fallback, size);
  WriteLog(u"GetOrvoConfigStringEx: Key=%s, ValueName=%s, Value=%s", key, name, value);
}

int ConfigLibrary::ConfSetData(const KeyFileValue& value) {
  WriteLog(u"ConfSetData: Typ=%c, Key=%s, ValueName=%s, Value=%s", value.type, value.key, value.name, value.value);
  if (!m_module) return 0;
  const char16_t* key = value.key.c_str();
  const char16_t* name = value.name.c_str();
  switch (value.type) {
    case u'S': return Call<confapi::SetOrvoConfigString>(kSetString)(key, name, value.value.c_str());
    case u'E': return Call<confapi::SetOrvoConfigStringForExpand>(kSetStringForExpand)(key, name, value.value.c_str());
    case u'N':
      // The number passes through a signed integer, so a result of -1 reaches the library as
      // 4294967295.
      return Call<confapi::SetOrvoConfigDWORD>(kSetDword)(key, name, static_cast<uint32_t>(TextToInt(value.value)));
    case u'B': return Call<confapi::SetOrvoConfigBOOL>(kSetBool)(key, name, TextToInt(value.value) != 0 ? 1 : 0);
    default:
      Message(MB_ICONWARNING, u"Invalid Type %c", value.type);
      // Counts as written, so that WriteConfigData does not add a second message to the warning
      // just given.
      return 1;
  }
}

// A missing entry point also reads as "does not exist", and WriteConfigData then writes the value
// despite its overwrite mark.
bool ConfigLibrary::ValueExists(std::u16string_view key, std::u16string_view name) {
  void* entry = Late(kValueExists);
  if (!entry) return false;
  const std::u16string k(key), n(name);
  return reinterpret_cast<confapi::ValueExists>(entry)(k.c_str(), n.c_str()) != 0;
}

bool ConfigLibrary::SaveChanges() {
  void* entry = Late(kSaveChanges);
  return entry && reinterpret_cast<confapi::SaveChanges>(entry)() != 0;
}

// The empty optional keeps a missing entry point apart from a result of 0 returned by the library.
std::optional<int> ConfigLibrary::AddConnector(std::u16string_view path) {
  void* entry = Late(kAddConnector);
  if (!entry) return std::nullopt;
  const std::u16string p(path);
  return reinterpret_cast<confapi::AddConnector>(entry)(p.c_str());
}

bool WriteConfigData(std::u16string_view streamName, std::u16string_view confFile, std::u16string_view regVersion,
                     std::u16string_view confVersion) {
  WriteLog(u"WriteConfigData: MsiKey=%s, ProfileFile=%s, RegVersion=%s, XMLVersion=%s", streamName, confFile,
           regVersion, confVersion);
  ControlFile keys;
  if (!keys.Extract(streamName)) return false;
  ConfigLibrary library;
  if (!library.InitConfDll(confFile, regVersion, confVersion)) return false;  // both closed on return
  // Opens the extracted file for reading by lines, since nothing has done so yet, and starts
  // before its first section.
  keys.Rewind();
  WriteLog(u"RegInf Start");
  KeyFileValue value;
  while (keys.NextValue(value)) {
    WriteLog(u"WriteConfigData: Key=%s, ValueName=%s, Value=%s", value.key, value.name, value.value);
    // Level 1 protects an existing value only when IsInstalled() holds, level 2 in either case,
    // and level 0 skips the test. An existing value at level 1 is therefore overwritten while
    // IsInstalled() is false.
    if (value.neverOverwrite != 0 && (value.neverOverwrite == 2 || IsInstalled())) {
      const bool exists =
          value.registry ? RegValueExists(value.key, value.name) : library.ValueExists(value.key, value.name);
      if (exists) {
        WriteLog(u"...skiped (NEVEROVERWRITE)");
        continue;
      }
    }
    const bool written = value.registry ? WriteRegistryValue(value.type, value.key, value.name, value.value)
                                        : library.ConfSetData(value) != 0;
    // A value that fails is reported and the loop goes on; neither this nor a failed save changes
    // the result of true.
    if (!written) Message(MB_ICONWARNING, u"Error writing %s\\%s", value.key, value.name);
  }
  WriteLog(u"RegInf End");
  if (library.SaveChanges()) WriteLog(u"Success: SaveChanges");
  else Message(MB_ICONWARNING, u"SaveChanges failed.");
  return true;
}

bool ConfigStep(ControlFile& control) {
  WriteLog(u"WriteConfigData");
  std::u16string sections;
  ResolveSectionName(u"Config_Section", u"#Config", sections);
  // The cursor points into the text of `sections`, which must stay unchanged while the loop runs.
  // "#Config|#More" gives two passes.
  TokenCursor cursor = std::u16string_view(sections);
  std::u16string section;
  while (NextToken(cursor, section, false, u'|')) {
    WriteLog(u"WriteConfigData: Section=%s", section);
    std::u16string key, file, version;
    control.Read(section, u"Key", key, true);
    control.Read(section, u"File", file, true);
    // A section without a key file or a configuration file is passed over, and the remaining
    // sections still run.
    if (key.empty() || file.empty()) continue;
    control.Read(section, u"Version", version, true);
    // One version serves as registry and configuration version. When it is empty, InitConfDll
    // falls back to RegMain and XML_Version separately. The result is not used, so a failed key
    // file does not stop the step.
    WriteConfigData(key, file, version, version);
  }
  return true;
}

}  // namespace msiactions
