/*
 * Writes file type and URL protocol entries through SetClassesRootValue, whose result both
 * registrations ignore, so one failed write does not stop the next.
 */
#include "app/core/ShellRegistration.h"

#include "platform/registry.h"

namespace {
constexpr auto kClasses = platform::RegistryRoot::ClassesRoot;
}

bool SetClassesRootValue(const std::u16string& text, const std::u16string& key, const std::u16string* valueName) {
  return platform::RegistrySetValue(kClasses, key, valueName ? *valueName : u"", platform::RegistryValue::String(text));
}

void RegisterFileExtension(const std::u16string& extension, const std::u16string& progId) {
  SetClassesRootValue(progId, extension, nullptr);
  const std::u16string nullFile = u"NullFile";
  SetClassesRootValue(u"", extension + u"\\ShellNew", &nullFile);
}

void RegisterUrlProtocol(const std::u16string& key, const std::u16string& programPath, const std::u16string& description) {
  if (!platform::RegistryCreateKey(kClasses, key)) return;
  SetClassesRootValue(description, key, nullptr);
  const std::u16string urlProtocol = u"URL Protocol";
  // The shell knows a protocol key by the presence of this value, not by its data.
  SetClassesRootValue(u"", key, &urlProtocol);
  // Quotes keep a program path with spaces in one piece; the shell replaces %1 with the URL.
  SetClassesRootValue(u"\"" + programPath + u"\" -url \"%1\"", key + u"\\Shell\\open\\command", nullptr);
}
