/*
 * Reads, writes and deletes registry data through the platform layer, and finds the folders an
 * earlier installation used. Key texts for reading and writing pass through ResolveRegistryKey,
 * while DeleteRegistryTree takes its root and subkey ready-made. The typed queries are built on
 * RegQueryData, so its size limit holds for them too, and they reset the caller's value when
 * nothing could be read. The recent-path functions sit on top of the path query.
 */
#include "installer/MsiRegistry.h"

#include "installer/MsiFrame.h"
#include "installer/MsiText.h"

namespace msiactions {
namespace {

// Works depth first, since the platform call removes only a key without subkeys. At the depth
// limit it no longer descends and just tries to delete the key itself.
bool DeleteTree(platform::RegistryRoot root, const std::u16string& subkey, int depth) {
  if (depth < MSI_MAX_KEY_DEPTH) {
    // The index stays 0 because deleting a child moves the next one to the front. A child that
    // cannot be deleted must end the loop, or it would be found at index 0 again and again.
    while (const auto child = platform::RegistrySubKeyAt(root, subkey, 0)) {
      if (!DeleteTree(root, subkey + u"\\" + *child, depth + 1)) return false;
    }
  }
  return platform::RegistryDeleteEmptyKey(root, subkey);
}

}  // namespace

// With RegMain "SOFTWARE\A\B", the text "Setup" gives "SOFTWARE\A\B\Setup" under LocalMachine,
// while "$HKCU\Software\X" gives "Software\X" under CurrentUser. An empty text stands for the main
// key itself.
RegistryKey ResolveRegistryKey(std::u16string_view keyText) {
  RegistryKey key;
  if (keyText.starts_with(u"$")) {
    key.subkey = keyText.substr(1);
  } else {
    GetProperty(u"RegMain", key.subkey);
    if (!keyText.empty()) key.subkey += u"\\" + std::u16string(keyText);
  }
  // The prefix is compared with case and is removed together with its backslash, five characters
  // in all. Without a prefix the root keeps its default.
  if (key.subkey.starts_with(u"HKLM\\")) {
    key.subkey.erase(0, 5);
  } else if (key.subkey.starts_with(u"HKCU\\")) {
    key.root = platform::RegistryRoot::CurrentUser;
    key.subkey.erase(0, 5);
  }
  // References are expanded after the root has been chosen, so a root prefix that comes out of a
  // reference stays part of the subkey.
  ExpandReferences(key.subkey, false, false, false);
  return key;
}

bool RegSetData(std::u16string_view keyText, std::u16string_view valueName, const platform::RegistryValue& data) {
  const RegistryKey key = ResolveRegistryKey(keyText);
  const bool ok = platform::RegistrySetValue(key.root, key.subkey, valueName, data);
  WriteLog(u"RegSetData: SubKey=%s, ValueName=%s, rc=%i", keyText, valueName, ok ? 1 : 0);
  return ok;
}

// `data` may be null when only existence matters, as in RegValueExists. On failure it is left
// untouched.
bool RegQueryData(std::u16string_view keyText, std::u16string_view valueName, platform::RegistryValue* data) {
  const RegistryKey key = ResolveRegistryKey(keyText);
  // Characters take two bytes: a text of 1023 with its zero fills the 2048 bytes exactly and is
  // read, one of 1024 counts as missing.
  auto value = platform::RegistryGetValue(key.root, key.subkey, valueName);
  // A text with its terminating zero must fit the read buffer.
  if (value && value->type != platform::RegistryType::Integer &&
      (value->text.size() + 1) * sizeof(char16_t) > MSI_REGISTRY_BUFFER)
    value.reset();
  if (value && data) *data = *value;
  WriteLog(u"RegQueryData: SubKey=%s, ValueName=%s, rc=%i", keyText, valueName, value ? 1 : 0);
  return value.has_value();
}

bool RegQuery_String(std::u16string_view keyText, std::u16string_view valueName, std::u16string& value) {
  platform::RegistryValue data;
  const bool read = RegQueryData(keyText, valueName, &data);
  value.clear();
  // A number is no text: the value stays empty, yet the function returns true because the value
  // exists.
  if (read) value = data.type == platform::RegistryType::Integer ? std::u16string() : data.text;
  WriteLog(u"RegQuery_String: SubKey=%s, ValueName=%s, Value=%s", keyText, valueName, value);
  return read;
}

bool RegQuery_Path(std::u16string_view keyText, std::u16string_view valueName, std::u16string& value) {
  platform::RegistryValue data;
  value.clear();
  if (RegQueryData(keyText, valueName, &data) && data.type != platform::RegistryType::Integer) value = data.text;
  // One trailing backslash is cut before the test for empty, so "C:\App\" becomes "C:\App" and a
  // lone "\" counts as not found.
  if (!value.empty() && value.back() == u'\\') value.pop_back();
  WriteLog(u"RegQuery_Path: SubKey=%s, ValueName=%s, Value=%s", keyText, valueName, value);
  return !value.empty();
}

bool RegQuery_Int(std::u16string_view keyText, std::u16string_view valueName, int& value) {
  platform::RegistryValue data;
  const bool read = RegQueryData(keyText, valueName, &data);
  value = 0;
  // A text value is converted too. Since a missing value also gives 0, only the result tells it
  // from a stored 0.
  if (read) value = data.type == platform::RegistryType::Integer ? static_cast<int>(data.number) : TextToInt(data.text);
  WriteLog(u"RegQuery_Int: SubKey=%s, ValueName=%s, Value=%i", keyText, valueName, value);
  return read;
}

bool RegValueExists(std::u16string_view keyText, std::u16string_view valueName) {
  return RegQueryData(keyText, valueName, nullptr);
}

bool WriteRegistryValue(char16_t type, std::u16string_view keyText, std::u16string_view valueName,
                        std::u16string_view value) {
  WriteLog(u"RegSetData: Typ=%c, Key=%s, ValueName=%s, Value=%s", type, keyText, valueName, value);
  switch (type) {
    case u'S': return RegSetData(keyText, valueName, {platform::RegistryType::String, std::u16string(value), 0});
    case u'E': return RegSetData(keyText, valueName, {platform::RegistryType::ExpandString, std::u16string(value), 0});
    case u'N':
    case u'B':  // a boolean keeps its number as written, it is not reduced to 0 or 1
      // A negative number is stored as its unsigned 32-bit pattern, so -1 becomes 4294967295.
      return RegSetData(keyText, valueName, platform::RegistryValue::Integer(static_cast<uint32_t>(TextToInt(value))));
    default:
      Message(MB_ICONWARNING, u"Invalid Type %c", type);
      return true;
  }
}

bool DeleteRegistryTree(platform::RegistryRoot root, std::u16string_view subkey) {
  if (subkey.find_first_not_of(u'\\') == std::u16string_view::npos) return false;  // never the whole root
  return DeleteTree(root, std::u16string(subkey), 0);
}

bool GetRecentPath(std::u16string_view name, std::u16string_view alternativeName, std::u16string_view locationProperty,
                   std::u16string* path) {
  WriteLog(u"GetRecentPath: Name=%s, AlternativeName=%s, LocPropertyName=%s", name, alternativeName, locationProperty);
  std::u16string found;
  // The sources are tried in a fixed order and the first hit wins: the name, the alternative name,
  // then the location property. The later ones are asked only when the earlier ones gave nothing.
  bool ok = !name.empty() && RegQuery_Path(MSI_SETUP_KEY, name, found);
  if (!ok && !alternativeName.empty()) ok = RegQuery_Path(MSI_SETUP_KEY, alternativeName, found);
  if (!ok && !locationProperty.empty()) ok = GetPathProperty(locationProperty, found);
  if (!ok) found.clear();
  if (ok) WriteLog(u"GetRecentPath: Path=%s", found);
  else WriteLog(u"GetRecentPath: ---not found---");
  // `path` may be null; otherwise it is emptied when nothing was found, so no old content remains.
  if (path) *path = found;
  return ok;
}

bool SetRecentPath(std::u16string_view name, std::u16string_view directory, std::u16string_view alternativeName,
                   std::u16string_view locationProperty) {
  WriteLog(u"SetRecentPath: Name=%s, Folder=%s", name, directory);
  std::u16string path;
  if (GetRecentPath(name, alternativeName, locationProperty, &path)) {
    // Puts back the backslash that RegQuery_Path cut off: a stored "C:\App\" arrives as "C:\App"
    // and is set as "C:\App\".
    MsiSetTargetPath(directory, path + u"\\");
    return true;
  }
  Message(MB_ICONWARNING, u"SetRecentPath failed.\nName: %s\nFolder: %s", name, directory);
  return false;
}

}  // namespace msiactions
