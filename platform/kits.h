// Kits loaded by name at run time (the text converter, the signature kit): "lib<name>.so" is
// searched beside the program and in its library folder, or, when a search path is set (tests),
// only in the folders of that path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Folders separated by ':' that replace the program's folders; an empty text restores them.
void SetKitSearchPath(const std::string& folders);
std::string KitSearchPath();

// The folders searched, in order: those of the search path, else the program's folder and
// "<program folder>/../lib".
std::vector<std::string> KitSearchFolders();
// The same for a search path of the caller's own (a kit with its own test setting).
std::vector<std::string> KitSearchFolders(const std::string& searchPath);

// Opens "lib<name>.so" from the first folder that holds a readable one; null when none opens.
// Only absolute folders are tried, so the dynamic loader never searches its own path for a
// name of ours.
void* OpenKit(std::string_view name);
void* OpenKit(std::string_view name, const std::vector<std::string>& folders);
// The address of an entry point of an open kit; null when missing.
void* KitSymbol(void* kit, const char* name);
// Closes a kit opened by OpenKit; null is ignored.
void CloseKit(void* kit);

}  // namespace platform
