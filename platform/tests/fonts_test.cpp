// Installed fonts through fontconfig (with a configuration that lists only the Debian font
// folders of the tests), the language id of a locale and the character set of a code page.
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

// The size comes from the position at the end of the file, and the vector is sized before the
// single read fills it. A file that cannot be opened gives an empty vector, so a comparison with a
// found font's bytes then fails instead of the test crashing.
std::vector<unsigned char> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  // One read: a byte-wise copy of the 17 MB collection is slow under the sanitizers.
  in.seekg(0, std::ios::end);
  // tellg gives -1 on a stream that failed to open; without the clamp to 0 the cast would turn it
  // into a huge size.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

class InstalledFonts : public ::testing::Test {
 protected:
  // The variable must be set before the reload, since fontconfig takes its configuration file from
  // it when it loads.
  static void SetUpTestSuite() {
    setenv("FONTCONFIG_FILE", PLATFORM_TEST_DATA "/fonts.conf", 1);
    ReloadInstalledFonts();
  }
  static InstalledFont Find(std::u16string face, int weight = 400, bool italic = false) {
    return FindInstalledFont({std::move(face), weight, italic, 1});
  }
};

// The rows cover a name in another case, names answered by a metric-compatible substitute (Arial
// by Liberation Sans), a leading '@' and a native-language name. Weight 700 of WenQuanYi Zen Hei
// gives the same .ttc as weight 400 does, and the whole collection is expected, not one face cut
// out of it.
TEST_F(InstalledFonts, AFaceGivesItsWholeFileOrCollection) {
  struct Case {
    std::u16string face;
    int weight;
    bool italic;
    const char* file;
  };
  const Case cases[] = {
      {u"DejaVu Sans", 400, false, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {u"dejavu sans", 700, false, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
      {u"DejaVu Sans", 400, true, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"},
      {u"Arial", 400, false, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
      {u"Times New Roman", 700, false, "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"},
      {u"Courier New", 400, false, "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf"},
      {u"@文泉驿等宽正黑", 400, false, "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"},
      {u"WenQuanYi Zen Hei", 700, false, "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"},
  };
  for (const Case& c : cases) {
    const InstalledFont font = Find(c.face, c.weight, c.italic);
    ASSERT_EQ(font.result, InstalledFont::Found) << c.file;
    EXPECT_TRUE(font.bytes == FileBytes(c.file)) << c.file;
  }
}

// Fontconfig by itself offers its nearest font for whatever name it is given, so the finder has to
// turn such a substitute down. A lone '@' and an empty name ask for no face and must end the same
// way.
TEST_F(InstalledFonts, AnotherFaceThanTheOneAskedForIsNoMatch) {
  for (const std::u16string face : {u"NoSuchFace", u"Helvetica", u"@", u""}) {
    const InstalledFont font = Find(face);
    EXPECT_EQ(font.result, InstalledFont::NotFound);
    EXPECT_TRUE(font.bytes.empty());
  }
}

TEST_F(InstalledFonts, TheFinderCanBeSwapped) {
  InstalledFontRequest seen;
  SetInstalledFontFinder([&](const InstalledFontRequest& request) {
    seen = request;
    return InstalledFont{InstalledFont::NoMemory, {}};
  });
  EXPECT_EQ(FindInstalledFont({u"DejaVu Sans", 700, true, 238}).result, InstalledFont::NoMemory);
  EXPECT_EQ(seen.faceName, u"DejaVu Sans");
  EXPECT_EQ(seen.weight, 700);
  EXPECT_TRUE(seen.italic);
  EXPECT_EQ(seen.charset, 238);
  // An empty function brings the built-in finder back. The lambda holds a reference to the local
  // variable seen, so it must not stay installed after this test returns.
  SetInstalledFontFinder({});
  EXPECT_EQ(Find(u"DejaVu Sans").result, InstalledFont::Found);
}

// The low ten bits hold the language and the bits above them the region: de_AT is 3 * 0x400 + 0x07
// = 0x0C07. A region without an entry falls back to the language's main id, as de_BE does to
// 0x0407, and C, POSIX, an empty name and null give 0x0409.
TEST(LanguageId, ComesFromTheLocaleName) {
  struct Case {
    const char* locale;
    uint16_t id;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", 0x0407}, {"de_AT", 0x0C07},      {"en_US.UTF-8", 0x0409}, {"en_GB.UTF-8", 0x0809},
      {"zh_CN.UTF-8", 0x0804}, {"zh_TW.UTF-8", 0x0404}, {"fr_FR@euro", 0x040C},  {"de", 0x0407},
      {"de_BE.UTF-8", 0x0407}, {"C.UTF-8", 0x0409},     {"POSIX", 0x0409},       {"", 0x0409},
  };
  for (const Case& c : cases) EXPECT_EQ(LangIdOfLocale(c.locale), c.id) << c.locale;
  EXPECT_EQ(LangIdOfLocale(nullptr), 0x0409);
}

TEST(LanguageId, TheEnvironmentOrTheFixedValueDecides) {
  const char* saved = std::getenv("LC_ALL");
  // Copied, because the setenv below may invalidate the pointer that getenv returned.
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "zh_TW.UTF-8", 1);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0404);
  SetSystemDefaultLangID(0x0804);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0804);
  SetSystemDefaultLangID(std::nullopt);
  // LC_ALL outranks LC_MESSAGES, so it has to go before the latter can decide.
  unsetenv("LC_ALL");
  setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0407);
  unsetenv("LC_MESSAGES");
  if (saved) setenv("LC_ALL", keep.c_str(), 1);
}

// A code page without a character set of its own gives 1, the value Find passes by default.
TEST(Charset, OfCodePage) {
  EXPECT_EQ(CharsetOfCodePage(1250), 238);
  EXPECT_EQ(CharsetOfCodePage(1252), 0);
  EXPECT_EQ(CharsetOfCodePage(12345), 1);
}

}  // namespace
}  // namespace platform
