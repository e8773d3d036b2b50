// The entry points of the product's configuration library ("conf.dll", here libconf.so; the
// debug build "confd.dll", libconfd.so) as the installer library binds them by name. Texts are
// zero-terminated UTF-16; a result of 0 means failure where a result is used.
#pragma once

#include <cstdint>

namespace confapi {

// Opens the configuration of a product group and registry version kept in a file.
using InitOrvoConfigDLLWithInfo = int (*)(const char16_t* group, const char16_t* regVersion, const char16_t* file);
using SetOrvoConfigString = int (*)(const char16_t* key, const char16_t* name, const char16_t* text);
using SetOrvoConfigStringForExpand = int (*)(const char16_t* key, const char16_t* name, const char16_t* text);
using SetOrvoConfigDWORD = int (*)(const char16_t* key, const char16_t* name, uint32_t number);
using SetOrvoConfigBOOL = int (*)(const char16_t* key, const char16_t* name, int flag);
// Copies the value (or the default) into `out`, room for `*size` characters with the terminator,
// sets `*size` to the length copied and returns `out`.
using GetOrvoConfigString = const char16_t* (*)(const char16_t* key, const char16_t* name,
                                                const char16_t* fallback, char16_t* out, uint32_t* size);
using GetOrvoConfigStringNotExpand = GetOrvoConfigString;
using GetOrvoConfigDWORD = uint32_t (*)(const char16_t* key, const char16_t* name, uint32_t fallback);
using GetOrvoConfigBOOL = int (*)(const char16_t* key, const char16_t* name, int fallback);
using SetVersion = void (*)(const char16_t* version);
using SaveChanges = int (*)();
using ValueExists = int (*)(const char16_t* key, const char16_t* name);
// Registers the connector of a file (full path); the result is only logged.
using AddConnector = int (*)(const char16_t* path);

}  // namespace confapi
