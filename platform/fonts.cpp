/*
 * Answers font requests with the bytes of an installed font file, and maps locale names to Windows
 * language ids and code pages to character sets. A request goes to the finder that was set or,
 * when there is none, through the alias table, a fontconfig match, a check of the matched names
 * and a read of the file. The finder, the loaded configuration and the fixed language id are
 * shared by the whole process and touched only with g_mutex held. That mutex is not recursive, so
 * code holding it must not call a function that locks it again.
 */
#include "platform/fonts.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>

#include "platform/codepage.h"
#include "platform/text.h"

namespace platform {
namespace {

// family is handed to fontconfig in place of face, and the match must then carry that family name.
struct Alias {
  std::u16string_view face;
  const char* family;
};
// Windows core fonts and the Liberation fonts drawn to their metrics.
constexpr Alias kAliases[] = {
    {u"Arial", "Liberation Sans"},
    {u"Times New Roman", "Liberation Serif"},
    {u"Courier New", "Liberation Mono"},
};

std::mutex g_mutex;
InstalledFontFinder g_finder;
// Owned here; null means that the next search has to load it.
FcConfig* g_config = nullptr;
std::optional<uint16_t> g_languageId;

// The caller holds g_mutex. A failed load leaves g_config null, so the next search tries again.
FcConfig* Config() {
  if (!g_config) g_config = FcInitLoadConfigAndFonts();
  return g_config;
}

// True when one of the pattern's values of `object` equals `name`, ignoring case.
bool HasName(FcPattern* pattern, const char* object, std::u16string_view name) {
  FcChar8* value = nullptr;
  // The result stops being FcResultMatch once i passes the last value, which ends the loop. The
  // string belongs to the pattern and is not freed here.
  for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
    if (EqualsNoCase(FromUtf8(reinterpret_cast<const char*>(value)), name)) return true;
  }
  return false;
}

// Gives Found only when as many bytes were read as fstat reported. A file that cannot be opened,
// is empty or ends early gives NotFound, and a failed allocation gives NoMemory.
InstalledFont ReadWholeFile(const char* path) {
  InstalledFont font;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return font;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && status.st_size > 0) {
    // The exception is caught inside the function so that the descriptor is still closed below.
    try {
      font.bytes.resize(static_cast<std::size_t>(status.st_size));
      std::size_t got = 0;
      while (got < font.bytes.size()) {
        const ssize_t n = ::read(fd, font.bytes.data() + got, font.bytes.size() - got);
        // A signal that arrives before any byte is no failure, so the read is repeated; 0 here
        // means the file became shorter after fstat.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      font.result = got == font.bytes.size() ? InstalledFont::Found : InstalledFont::NotFound;
    } catch (const std::bad_alloc&) {
      font.result = InstalledFont::NoMemory;
    }
  }
  ::close(fd);
  // Drops a partly filled buffer: bytes holds data only together with Found.
  if (font.result != InstalledFont::Found) font.bytes.clear();
  return font;
}

InstalledFont FindWithFontconfig(const InstalledFontRequest& request) {
  std::u16string_view face = request.faceName;
  // "@Arial" becomes "Arial" here and "Liberation Sans" through the alias below; "@" alone leaves
  // nothing to search for.
  if (!face.empty() && face.front() == u'@') face.remove_prefix(1);
  if (face.empty()) return {};
  std::string family = ToUtf8(face);
  const char* aliasFamily = nullptr;
  for (const Alias& alias : kAliases) {
    if (EqualsNoCase(alias.face, face)) aliasFamily = alias.family;
  }
  if (aliasFamily) family = aliasFamily;

  // Held until the return, file read included, because ReloadInstalledFonts would otherwise
  // destroy the configuration during the search.
  std::lock_guard<std::mutex> lock(g_mutex);
  FcConfig* config = Config();
  if (!config) return {};
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return {InstalledFont::NoMemory, {}};
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // fontconfig has its own weight scale: 400 becomes 80, its regular weight.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(request.weight));
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
  // rules first and then the defaults for what is still unset.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  InstalledFont font;
  if (match) {
    // For an alias this is the substitute's name, so "Arial" is compared as "Liberation Sans" and
    // by family only. Other faces may also match by full name, such as "DejaVu Sans Bold".
    const std::u16string wanted = FromUtf8(family);
    // fontconfig always answers some font; only the asked face counts.
    const bool same = HasName(match, FC_FAMILY, wanted) || (!aliasFamily && HasName(match, FC_FULLNAME, wanted));
    FcChar8* file = nullptr;
    // The path points into match, so the file is read before match is destroyed.
    if (same && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      font = ReadWholeFile(reinterpret_cast<const char*>(file));
    FcPatternDestroy(match);
  }
  return font;
}

struct LanguageEntry {
  std::string_view locale;  // language, or language_TERRITORY
  uint16_t id;
};
constexpr LanguageEntry kLanguages[] = {
    {"ar_SA", 0x0401}, {"bg_BG", 0x0402}, {"ca_ES", 0x0403}, {"zh_TW", 0x0404}, {"cs_CZ", 0x0405},
    {"da_DK", 0x0406}, {"de_DE", 0x0407}, {"el_GR", 0x0408}, {"en_US", 0x0409}, {"es_ES", 0x0C0A},
    {"fi_FI", 0x040B}, {"fr_FR", 0x040C}, {"he_IL", 0x040D}, {"hu_HU", 0x040E}, {"is_IS", 0x040F},
    {"it_IT", 0x0410}, {"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"nl_NL", 0x0413}, {"nb_NO", 0x0414},
    {"pl_PL", 0x0415}, {"pt_BR", 0x0416}, {"ro_RO", 0x0418}, {"ru_RU", 0x0419}, {"hr_HR", 0x041A},
    {"sk_SK", 0x041B}, {"sv_SE", 0x041D}, {"th_TH", 0x041E}, {"tr_TR", 0x041F}, {"uk_UA", 0x0422},
    {"sl_SI", 0x0424}, {"et_EE", 0x0425}, {"lv_LV", 0x0426}, {"lt_LT", 0x0427}, {"vi_VN", 0x042A},
    {"zh_CN", 0x0804}, {"de_CH", 0x0807}, {"en_GB", 0x0809}, {"es_MX", 0x080A}, {"fr_BE", 0x080C},
    {"it_CH", 0x0810}, {"nl_BE", 0x0813}, {"pt_PT", 0x0816}, {"sr_RS", 0x081A}, {"zh_HK", 0x0C04},
    {"de_AT", 0x0C07}, {"en_AU", 0x0C09}, {"fr_CA", 0x0C0C}, {"zh_SG", 0x1004}, {"de_LU", 0x1007},
    {"en_CA", 0x1009}, {"fr_CH", 0x100C}, {"de_LI", 0x1407}, {"en_NZ", 0x1409}, {"en_IE", 0x1809},
    // A language alone takes its main country.
    {"ar", 0x0401}, {"bg", 0x0402}, {"ca", 0x0403}, {"cs", 0x0405}, {"da", 0x0406}, {"de", 0x0407},
    {"el", 0x0408}, {"en", 0x0409}, {"es", 0x0C0A}, {"fi", 0x040B}, {"fr", 0x040C}, {"he", 0x040D},
    {"hu", 0x040E}, {"it", 0x0410}, {"ja", 0x0411}, {"ko", 0x0412}, {"nl", 0x0413}, {"nb", 0x0414},
    {"no", 0x0414}, {"pl", 0x0415}, {"pt", 0x0816}, {"ro", 0x0418}, {"ru", 0x0419}, {"hr", 0x041A},
    {"sk", 0x041B}, {"sv", 0x041D}, {"th", 0x041E}, {"tr", 0x041F}, {"uk", 0x0422}, {"sl", 0x0424},
    {"zh", 0x0804},
};

}  // namespace

InstalledFont FindInstalledFont(const InstalledFontRequest& request) {
  InstalledFontFinder finder;
  {
    // The finder is copied and the lock released before the call, since FindWithFontconfig takes
    // the same mutex and a replaced finder may run for long.
    std::lock_guard<std::mutex> lock(g_mutex);
    finder = g_finder;
  }
  return finder ? finder(request) : FindWithFontconfig(request);
}

void SetInstalledFontFinder(InstalledFontFinder finder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_finder = std::move(finder);
}

void ReloadInstalledFonts() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_config) FcConfigDestroy(g_config);
  g_config = nullptr;
}

uint16_t LangIdOfLocale(const char* locale) {
  if (!locale) return 0x0409;
  std::string_view name = locale;
  // Cuts off the encoding and the modifier: "de_DE.UTF-8" and "de_DE@euro" both become "de_DE".
  name = name.substr(0, name.find_first_of(".@"));
  // The whole table is tried with the full name before the language alone: "fr_LU" has no row, so
  // "fr" gives 0x040C. Names are compared with case, and "C" ends at 0x0409.
  for (std::string_view key : {name, name.substr(0, name.find('_'))}) {
    for (const LanguageEntry& entry : kLanguages) {
      if (entry.locale == key) return entry.id;
    }
  }
  return 0x0409;
}

uint16_t GetSystemDefaultLangID() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A fixed id wins over the environment; setting std::nullopt brings the environment back.
    if (g_languageId) return *g_languageId;
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset. The first one with text decides even when its locale is
    // unknown: LC_ALL=C gives 0x0409 whatever LANG holds.
    if (value && *value) return LangIdOfLocale(value);
  }
  return 0x0409;
}

void SetSystemDefaultLangID(std::optional<uint16_t> languageId) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_languageId = languageId;
}

int CharsetOfCodePage(int codePage) {
  switch (codePage) {
    case 1250: return 238;  // EASTEUROPE_CHARSET
    case 1251: return 204;  // RUSSIAN_CHARSET
    case 1252: return 0;    // ANSI_CHARSET
    case 1253: return 161;  // GREEK_CHARSET
    case 1254: return 162;  // TURKISH_CHARSET
    case 1257: return 186;  // BALTIC_CHARSET
    case 932: return 128;   // SHIFTJIS_CHARSET
    case 936: return 134;   // GB2312_CHARSET
    case 949: return 129;   // HANGUL_CHARSET
    case 950: return 136;   // CHINESEBIG5_CHARSET
    default: return 1;      // DEFAULT_CHARSET
  }
}

}  // namespace platform
