/*
 * Finds shared libraries by a short name in a list of folders and opens them with dlopen. The
 * folders come from a process-wide setting or, while that is empty, from the program's own place.
 * A handle from OpenKit goes to KitSymbol for its entry points and at last to CloseKit.
 */
#include "platform/kits.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {

namespace {

std::string& SearchPathSetting() {
  static std::string folders;
  return folders;
}

}  // namespace

void SetKitSearchPath(const std::string& folders) { SearchPathSetting() = folders; }

std::string KitSearchPath() { return SearchPathSetting(); }

std::vector<std::string> KitSearchFolders() { return KitSearchFolders(SearchPathSetting()); }

std::vector<std::string> KitSearchFolders(const std::string& setting) {
  std::vector<std::string> folders;
  if (setting.empty()) {
    const std::string program = ProgramFolder();
    if (!program.empty()) {
      folders.push_back(program);
      folders.push_back(program + "/../lib");
    }
    return folders;
  }
  std::size_t start = 0;
  // Empty parts are dropped, so "/a::/b:" gives "/a" and "/b". A setting of ":" gives no folder at
  // all, not the program's folders.
  while (start <= setting.size()) {
    std::size_t end = setting.find(':', start);
    if (end == std::string::npos) end = setting.size();
    if (end > start) folders.push_back(setting.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

void* OpenKit(std::string_view name) { return OpenKit(name, KitSearchFolders()); }

void* OpenKit(std::string_view name, const std::vector<std::string>& folders) {
  // A name is a plain file name part; anything that could leave the folder is no kit of ours.
  if (name.empty() || name.find('/') != std::string_view::npos) return nullptr;
  for (const std::string& folder : folders) {
    if (folder.empty() || folder.front() != '/') continue;
    const std::string path = folder + "/lib" + std::string(name) + ".so";
    if (access(path.c_str(), R_OK) != 0) continue;
    // RTLD_NOW makes a library with unresolved symbols fail here, not at a later call, and the
    // next folder is then tried.
    if (void* kit = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return kit;
  }
  return nullptr;
}

void* KitSymbol(void* kit, const char* name) { return kit && name ? dlsym(kit, name) : nullptr; }

void CloseKit(void* kit) {
  if (kit) dlclose(kit);
}

}  // namespace platform
