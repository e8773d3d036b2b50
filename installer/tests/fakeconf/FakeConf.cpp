// A stand-in of the product's configuration library for the installer library's tests. It
// writes every call as one line into "conf.calls" beside itself, keeps its values in the profile
// "conf.store" there (section = key, "name=T:value" with the entry point's type letter S, E, D
// or B), read when the configuration is opened and written by SaveChanges, and answers 0 from an
// entry point when a file "fail.<entry point>" lies beside it.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "installer/MsiConfigApi.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/text.h"

#define CONF_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

std::string Folder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&Folder), &info) || !info.dli_fname) return ".";
  const std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void Record(const std::u16string& line) {
  if (std::FILE* calls = std::fopen((Folder() + "/conf.calls").c_str(), "ab")) {
    const std::string text = platform::ToUtf8(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), calls);
    std::fclose(calls);
  }
}

std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : u"(null)"; }

int Answer(const char* entry) { return ::access((Folder() + "/fail." + entry).c_str(), F_OK) == 0 ? 0 : 1; }

platform::Profile& Store() {
  static platform::Profile store{platform::ProfileNames::Exact};
  return store;
}

int Set(const char* entry, const char16_t* key, const char16_t* name, char16_t type, const std::u16string& value) {
  Record(platform::FromUtf8(entry) + u"(" + Text(key) + u"," + Text(name) + u"," + value + u")");
  if (!Answer(entry)) return 0;
  return Store().Set(Text(key), Text(name), std::u16string(1, type) + u":" + value) ? 1 : 0;
}

std::u16string Stored(const char16_t* key, const char16_t* name) {
  const auto value = Store().Get(Text(key), Text(name));
  return value && value->size() >= 2 ? value->substr(2) : std::u16string();
}

__attribute__((constructor)) void Loaded() {
#ifdef FAKE_CONF_DEBUG
  Record(u"Loaded confd");
#else
  Record(u"Loaded conf");
#endif
}

}  // namespace

CONF_ENTRY int InitOrvoConfigDLLWithInfo(const char16_t* group, const char16_t* regVersion, const char16_t* file) {
  Record(u"InitOrvoConfigDLLWithInfo(" + Text(group) + u"," + Text(regVersion) + u"," + Text(file) + u")");
  Store().Load(Folder() + "/conf.store");
  return Answer("InitOrvoConfigDLLWithInfo");
}

CONF_ENTRY int SetOrvoConfigString(const char16_t* key, const char16_t* name, const char16_t* text) {
  return Set("SetOrvoConfigString", key, name, u'S', Text(text));
}

CONF_ENTRY int SetOrvoConfigStringForExpand(const char16_t* key, const char16_t* name, const char16_t* text) {
  return Set("SetOrvoConfigStringForExpand", key, name, u'E', Text(text));
}

CONF_ENTRY int SetOrvoConfigDWORD(const char16_t* key, const char16_t* name, uint32_t number) {
  return Set("SetOrvoConfigDWORD", key, name, u'D', platform::DecimalText(number));
}

CONF_ENTRY int SetOrvoConfigBOOL(const char16_t* key, const char16_t* name, int flag) {
  return Set("SetOrvoConfigBOOL", key, name, u'B', platform::DecimalText(flag));
}

CONF_ENTRY const char16_t* GetOrvoConfigString(const char16_t* key, const char16_t* name, const char16_t* fallback,
                                               char16_t* out, uint32_t* size) {
  Record(u"GetOrvoConfigString(" + Text(key) + u"," + Text(name) + u"," + Text(fallback) + u")");
  if (!out || !size || *size == 0) return out;
  std::u16string value = Store().Get(Text(key), Text(name)) ? Stored(key, name) : Text(fallback);
  if (value.size() >= *size) value.resize(*size - 1);
  value.copy(out, value.size());
  out[value.size()] = 0;
  *size = static_cast<uint32_t>(value.size());
  return out;
}

CONF_ENTRY const char16_t* GetOrvoConfigStringNotExpand(const char16_t* key, const char16_t* name,
                                                        const char16_t* fallback, char16_t* out, uint32_t* size) {
  return GetOrvoConfigString(key, name, fallback, out, size);
}

CONF_ENTRY uint32_t GetOrvoConfigDWORD(const char16_t*, const char16_t*, uint32_t fallback) { return fallback; }

CONF_ENTRY int GetOrvoConfigBOOL(const char16_t*, const char16_t*, int fallback) { return fallback; }

CONF_ENTRY void SetVersion(const char16_t* version) { Record(u"SetVersion(" + Text(version) + u")"); }

CONF_ENTRY int SaveChanges() {
  Record(u"SaveChanges()");
  return Answer("SaveChanges") && Store().Save(Folder() + "/conf.store") ? 1 : 0;
}

CONF_ENTRY int ValueExists(const char16_t* key, const char16_t* name) {
  Record(u"ValueExists(" + Text(key) + u"," + Text(name) + u")");
  return Store().Get(Text(key), Text(name)) ? 1 : 0;
}

// The release build registers connectors; the debug build has no such entry point, so the
// installer's warning for a missing one can be seen.
#ifndef FAKE_CONF_DEBUG
CONF_ENTRY int AddConnector(const char16_t* path) {
  Record(u"AddConnector(" + Text(path) + u")");
  return Answer("AddConnector") ? 7 : 0;
}
#endif
