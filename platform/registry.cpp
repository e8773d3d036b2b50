/*
 * Keeps a registry-like tree of keys and values in one text file per root. Each root is read on
 * first use into a map ordered by case-folded path, and later calls work on that cached copy until
 * RegistryReload drops it. Paths pass through CleanPath and FoldName before a lookup, so spelling
 * variants meet at the same entry. Changes go through Modify, which saves an altered copy before
 * it replaces the cached one. There are no links between parent and child: the tree exists only in
 * the path prefixes, and the functions for subkeys rely on the map's order to find them.
 */
#include "platform/registry.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {
namespace {

// Both key paths and value names are folded here, and lookups must use the same folding as
// insertions or they miss. The original spelling is stored beside the folded one.
std::u16string FoldName(std::u16string_view name) { return Upper(name); }

// A path without empty parts: "\a\\b\" is "a\b".
std::u16string CleanPath(std::u16string_view path) {
  std::u16string clean;
  std::size_t start = 0;
  // The bound includes path.size(), where the search finds nothing and yields an empty part, which
  // is skipped like any other.
  while (start <= path.size()) {
    std::size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > start) {
      if (!clean.empty()) clean += u'\\';
      clean.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return clean;
}

struct NamedValue {
  std::u16string name;
  RegistryValue value;
};

struct Key {
  std::u16string path;                          // spelling as created
  std::map<std::u16string, NamedValue> values;  // by folded name
};

using Store = std::map<std::u16string, Key>;  // by folded path

// Indexed by the numeric value of RegistryRoot, as are the cached stores, so the order here must
// follow the enumerators.
constexpr std::array<const char*, 3> kRootFiles = {"HKEY_CURRENT_USER.reg", "HKEY_LOCAL_MACHINE.reg",
                                                   "HKEY_CLASSES_ROOT.reg"};

// An empty slot means the root has not been read yet; a slot with an empty store means it was read
// and held no keys.
struct Stores {
  std::array<std::optional<Store>, 3> loaded;
};

Stores& AllStores() {
  static Stores stores;
  return stores;
}

std::string FilePath(RegistryRoot root) {
  return RegistryFolder() + "/" + kRootFiles[static_cast<std::size_t>(root)];
}

// ---- file form: UTF-8 lines; "[path]" opens a key, then "name"=sz:"text", expand:"text" or
// dword:n. In quoted texts '\\', '"', CR and LF are escaped.

std::string Quote(std::u16string_view text) {
  std::string out = "\"";
  // Escaping byte by byte cannot damage other characters, since in UTF-8 the bytes of a multi-byte
  // character are never ASCII values.
  for (const char c : ToUtf8(text)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Reads a quoted text at `pos`; false when it is not closed on the line.
bool Unquote(std::string_view line, std::size_t& pos, std::u16string& out) {
  // On success pos is left just behind the closing quote, where ParseLine expects the "=". On
  // failure out is not touched.
  if (pos >= line.size() || line[pos] != '"') return false;
  std::string bytes;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      out = FromUtf8(bytes);
      return true;
    }
    if (c == '\\' && pos + 1 < line.size()) {
      // The character after a backslash is consumed together with it, so an escaped backslash
      // followed by "n" reads as a backslash and the letter, not as a line feed. Any escape other
      // than n and r stands for the character itself, which covers the backslash and the quote.
      c = line[++pos];
      if (c == 'n') c = '\n';
      else if (c == 'r') c = '\r';
    }
    bytes += c;
  }
  return false;
}

// Handles one line; key carries the currently open key from call to call. It may point into the
// store because a std::map does not move its elements when others are added. Lines that do not fit
// the form are skipped without ending the open key.
void ParseLine(std::string_view line, Store& store, Key*& key) {
  if (line.empty()) return;
  if (line.front() == '[' && line.back() == ']') {
    if (store.size() >= REGISTRY_MAX_KEYS) {
      // With no open key, the value lines that follow are dropped instead of being added to the
      // previous key.
      key = nullptr;
      return;
    }
    const std::u16string path = CleanPath(FromUtf8(line.substr(1, line.size() - 2)));
    // A path that occurs twice in the file shares one entry: the first spelling stays and the
    // values are merged, a later one replacing an earlier one of the same name.
    Key& k = store[FoldName(path)];
    if (k.path.empty()) k.path = path;
    key = &k;
    return;
  }
  if (!key) return;
  std::size_t pos = 0;
  std::u16string name;
  if (!Unquote(line, pos, name) || pos >= line.size() || line[pos] != '=') return;
  const std::string_view rest = line.substr(pos + 1);
  RegistryValue value;
  std::size_t textPos = 0;
  if (rest.starts_with("dword:")) {
    value.type = RegistryType::Integer;
    // The digits are decimal, matching what SaveStore writes: "dword:16" is sixteen. The copy into
    // a string supplies the terminator strtoul needs.
    value.number = static_cast<uint32_t>(std::strtoul(std::string(rest.substr(6)).c_str(), nullptr, 10));
  } else if (rest.starts_with("sz:") || rest.starts_with("expand:")) {
    value.type = rest.starts_with("sz:") ? RegistryType::String : RegistryType::ExpandString;
    textPos = rest.find(':') + 1;
    if (!Unquote(rest, textPos, value.text)) return;
  } else {
    return;
  }
  key->values[FoldName(name)] = {name, value};
}

Store LoadStore(RegistryRoot root) {
  Store store;
  std::FILE* file = std::fopen(FilePath(root).c_str(), "rb");
  if (!file) return store;
  std::string content;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && content.size() < REGISTRY_MAX_FILE)
    content.append(buffer, n);
  std::fclose(file);
  // The last block may run past the limit, as the size is tested only between blocks.
  if (content.size() > REGISTRY_MAX_FILE) content.resize(REGISTRY_MAX_FILE);
  Key* key = nullptr;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ParseLine(line, store, key);
    start = end + 1;
  }
  return store;
}

bool MakeFolders(const std::string& folder) {
  // Starting at 1 skips the slash of an absolute path. "/a/b" makes "/a" and then "/a/b", each
  // parent before its child.
  for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
    if (MakeDirectory(part) == MkdirResult::Failed) return false;
    if (slash == std::string::npos) return true;
  }
}

bool SaveStore(RegistryRoot root, const Store& store) {
  if (!MakeFolders(RegistryFolder())) return false;
  ReplacingFile file;
  if (!file.Open(FilePath(root))) return false;
  std::string text;
  for (const auto& [folded, key] : store) {
    text += "[" + ToUtf8(key.path) + "]\n";
    for (const auto& [foldedName, named] : key.values) {
      text += Quote(named.name) + "=";
      switch (named.value.type) {
        case RegistryType::Integer: text += "dword:" + std::to_string(named.value.number); break;
        case RegistryType::String: text += "sz:" + Quote(named.value.text); break;
        case RegistryType::ExpandString: text += "expand:" + Quote(named.value.text); break;
      }
      text += "\n";
    }
    // This blank line is for readers of the file only; ParseLine ignores it.
    text += "\n";
  }
  if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size()) return false;
  return file.Commit();
}

// Loads the root on first use. The reference stays valid when Modify assigns a new store, but
// iterators into the old contents do not.
Store& StoreOf(RegistryRoot root) {
  auto& slot = AllStores().loaded[static_cast<std::size_t>(root)];
  if (!slot) slot = LoadStore(root);
  return *slot;
}

// Applies a change to a copy and keeps it only when the file took it.
template <class Change>
bool Modify(RegistryRoot root, Change change) {
  // Working on a copy means that a refused change or a failed save leaves memory as it was. The
  // price is a full copy and a full file write for each change, so callers first rule out changes
  // that would do nothing.
  Store copy = StoreOf(root);
  if (!change(copy)) return false;
  if (!SaveStore(root, copy)) return false;
  StoreOf(root) = std::move(copy);
  return true;
}

// Expects a cleaned path. "A\B\C" enters "A", "A\B" and "A\B\C"; keys that already exist keep
// their spelling and values.
void AddKeyWithParents(Store& store, const std::u16string& path) {
  for (std::size_t slash = path.find(u'\\'); ; slash = path.find(u'\\', slash + 1)) {
    const std::u16string part = slash == std::u16string::npos ? path : path.substr(0, slash);
    Key& key = store[FoldName(part)];
    if (key.path.empty()) key.path = part;
    if (slash == std::u16string::npos) return;
  }
}

}  // namespace

// The first variable that is set and not empty decides. The environment is read on each call, but
// stores already loaded stay in use until RegistryReload.
std::string RegistryFolder() {
  if (const char* dir = std::getenv("TENDIRO_CONFIG_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/tendiro";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/tendiro";
}

void RegistryReload() {
  for (auto& slot : AllStores().loaded) slot.reset();
}

bool RegistryCreateKey(RegistryRoot root, std::u16string_view path) {
  const std::u16string clean = CleanPath(path);
  if (clean.empty()) return false;
  // An existing key counts as success without writing the file, even when the store is full.
  if (StoreOf(root).count(FoldName(clean))) return true;
  return Modify(root, [&](Store& store) {
    if (store.size() >= REGISTRY_MAX_KEYS) return false;
    AddKeyWithParents(store, clean);
    return true;
  });
}

bool RegistryKeyExists(RegistryRoot root, std::u16string_view path) {
  const std::u16string clean = CleanPath(path);
  return !clean.empty() && StoreOf(root).count(FoldName(clean)) > 0;
}

bool RegistrySetValue(RegistryRoot root, std::u16string_view path, std::u16string_view name,
                      const RegistryValue& value) {
  const std::u16string clean = CleanPath(path);
  if (clean.empty()) return false;
  return Modify(root, [&](Store& store) {
    // The limit matters only when the key has to be added; values of existing keys can still be
    // set in a full store.
    if (!store.count(FoldName(clean))) {
      if (store.size() >= REGISTRY_MAX_KEYS) return false;
      AddKeyWithParents(store, clean);
    }
    Key& key = store[FoldName(clean)];
    auto& named = key.values[FoldName(name)];
    // The first spelling of a value's name is kept; later calls replace only type and data.
    if (named.name.empty()) named.name = std::u16string(name);
    named.value = value;
    return true;
  });
}

std::optional<RegistryValue> RegistryGetValue(RegistryRoot root, std::u16string_view path,
                                              std::u16string_view name) {
  const Store& store = StoreOf(root);
  const auto key = store.find(FoldName(CleanPath(path)));
  if (key == store.end()) return std::nullopt;
  const auto value = key->second.values.find(FoldName(name));
  if (value == key->second.values.end()) return std::nullopt;
  return value->second.value;
}

bool RegistryDeleteValue(RegistryRoot root, std::u16string_view path, std::u16string_view name) {
  // Checked first because the indexing below would otherwise create a missing key in the copy.
  if (!RegistryGetValue(root, path, name)) return false;
  return Modify(root, [&](Store& store) {
    return store[FoldName(CleanPath(path))].values.erase(FoldName(name)) > 0;
  });
}

bool RegistryDeleteKey(RegistryRoot root, std::u16string_view path) {
  const std::u16string folded = FoldName(CleanPath(path));
  if (folded.empty() || !StoreOf(root).count(folded)) return false;
  return Modify(root, [&](Store& store) {
    const std::u16string below = folded + u'\\';
    store.erase(folded);
    // The search starts at the prefix with its backslash, not next to the erased key, since other
    // names can sort between them: "A 2" comes after "A" but before "A\B". From there the subkeys
    // at every depth are adjacent, so the loop can stop at the first path without the prefix.
    auto it = store.lower_bound(below);
    while (it != store.end() && it->first.starts_with(below)) it = store.erase(it);
    return true;
  });
}

bool RegistryDeleteEmptyKey(RegistryRoot root, std::u16string_view path) {
  const std::u16string folded = FoldName(CleanPath(path));
  if (folded.empty()) return false;
  const Store& store = StoreOf(root);
  const auto key = store.find(folded);
  if (key == store.end()) return false;
  const std::u16string below = folded + u'\\';
  // If there is a subkey, the first entry not below this prefix is one, so a single look is
  // enough. Values do not count: a key that has values but no subkeys is deleted with them.
  const auto sub = store.lower_bound(below);
  if (sub != store.end() && sub->first.starts_with(below)) return false;
  return Modify(root, [&](Store& copy) { return copy.erase(folded) > 0; });
}

// The index follows the folded order at the time of the call, so deleting a subkey moves the later
// ones down by one. The whole list is built for each call.
std::optional<std::u16string> RegistrySubKeyAt(RegistryRoot root, std::u16string_view path, std::size_t index) {
  if (!CleanPath(path).empty() && !RegistryKeyExists(root, path)) return std::nullopt;
  std::vector<std::u16string> names = RegistrySubKeys(root, path);
  if (index >= names.size()) return std::nullopt;
  return std::move(names[index]);
}

std::vector<std::u16string> RegistrySubKeys(RegistryRoot root, std::u16string_view path) {
  const std::u16string clean = CleanPath(path);
  // An empty path gives an empty prefix, which matches the whole store and so lists the top-level
  // keys.
  const std::u16string prefix = clean.empty() ? std::u16string() : FoldName(clean) + u'\\';
  std::vector<std::u16string> names;
  const Store& store = StoreOf(root);
  for (auto it = store.lower_bound(prefix); it != store.end() && it->first.starts_with(prefix); ++it) {
    const std::u16string rest = it->first.substr(prefix.size());
    // Only direct children pass: under "SOFTWARE\" the remainder "EDITOR" is taken and
    // "EDITOR\FONTS" is not. The name is cut from the stored spelling by length, here the last 6
    // units of "Software\Editor", which requires folding to keep the length.
    if (!rest.empty() && rest.find(u'\\') == std::u16string::npos)
      names.push_back(it->second.path.substr(it->second.path.size() - rest.size()));
  }
  return names;
}

}  // namespace platform
