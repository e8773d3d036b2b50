// Installed fonts, the system's default language and the character set of a code page, in place of
// the Windows font calls. Installed fonts are found through fontconfig; tests swap the finder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct InstalledFontRequest {
  std::u16string faceName;  // may begin with "@" (vertical writing), which is not part of the family
  int weight = 400;         // Windows weight
  bool italic = false;
  int charset = 1;          // DEFAULT_CHARSET
};

struct InstalledFont {
  enum Result { Found, NotFound, NoMemory };
  Result result = NotFound;
  // The whole font file, or the whole collection file when the face lies in one.
  std::vector<unsigned char> bytes;
};

// Finds the installed face and reads its file. A match counts only when one of its family or full
// names equals the face name (ignoring case), or the face name is one of the metric-compatible
// aliases (Arial, Times New Roman, Courier New) and the match is the font they stand for.
InstalledFont FindInstalledFont(const InstalledFontRequest& request);

using InstalledFontFinder = std::function<InstalledFont(const InstalledFontRequest&)>;
// Replaces the finder (tests); an empty function restores fontconfig.
void SetInstalledFontFinder(InstalledFontFinder finder);
// Drops the loaded fontconfig configuration, so that the next search reads FONTCONFIG_FILE again.
void ReloadInstalledFonts();

// The Windows language id of a locale name ("de_DE.UTF-8" gives 0x0407); 0x0409 when unknown.
uint16_t LangIdOfLocale(const char* locale);
// The language of LC_ALL, LC_MESSAGES or LANG (the first one set), or the fixed one.
uint16_t GetSystemDefaultLangID();
// Fixes the language (tests); nothing reads the environment again.
void SetSystemDefaultLangID(std::optional<uint16_t> languageId);

// The Windows character set of a code page (1250 gives 238, EASTEUROPE_CHARSET); DEFAULT_CHARSET
// (1) when unknown.
int CharsetOfCodePage(int codePage);

}  // namespace platform
