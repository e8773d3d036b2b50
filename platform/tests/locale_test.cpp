/*
 * Checks which decimal and thousands separators a named locale gives and which environment
 * variable picks the locale. The separators in use are kept after the first reading, so a test
 * changes the environment, reloads, and only then looks. A guard undoes both the variables and the
 * kept separators when the test ends.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets environment variables for one test and restores them afterwards.
class EnvironmentGuard {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  // Goes backwards because a variable may be set twice in one test: LC_ALL is first saved with its
  // original value and later as unset, and the original must be written last. The reload comes
  // after that, or later tests would see this test's separators.
  ~EnvironmentGuard() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1); else unsetenv(it->first.c_str());
    }
    platform::ReloadLocaleSeparators();
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// An unknown locale falls back to C with its point, so a decimal comma shows that the asked-for
// locale is there.
bool Installed(const char* name) {
  return platform::SeparatorsOfLocale(name).decimal == u',' || std::string(name) == "C";
}

TEST(LocaleSeparators, CLocaleHasPointAndNoThousandsSeparator) {
  const auto c = platform::SeparatorsOfLocale("C");
  EXPECT_EQ(c.decimal, u'.');
  EXPECT_EQ(c.thousands, 0);  // none, and never a NUL that a caller could insert
}

TEST(LocaleSeparators, UnknownLocaleFallsBackToC) {
  const auto s = platform::SeparatorsOfLocale("xx_NOPE.UTF-8");
  EXPECT_EQ(s.decimal, u'.');
  EXPECT_EQ(s.thousands, 0);
}

TEST(LocaleSeparators, GermanLocaleFromEnvironmentPrecedence) {
  if (!Installed("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EnvironmentGuard env;
  env.Set("LC_ALL", nullptr);
  env.Set("LC_NUMERIC", "de_DE.UTF-8");
  env.Set("LANG", "C");
  platform::ReloadLocaleSeparators();
  EXPECT_EQ(platform::LocaleSeparators().decimal, u',');
  EXPECT_EQ(platform::LocaleSeparators().thousands, u'.');
  // LC_ALL wins over LC_NUMERIC.
  env.Set("LC_ALL", "C");
  platform::ReloadLocaleSeparators();
  EXPECT_EQ(platform::LocaleSeparators().decimal, u'.');
}

TEST(LocaleSeparators, ReadOnceUntilReloadAndSetterOverrides) {
  EnvironmentGuard env;
  env.Set("LC_ALL", "C");
  platform::ReloadLocaleSeparators();
  EXPECT_EQ(platform::LocaleSeparators().decimal, u'.');
  env.Set("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(platform::LocaleSeparators().decimal, u'.');  // not re-read
  platform::SetLocaleSeparators({u',', u'\''});
  EXPECT_EQ(platform::LocaleSeparators().decimal, u',');
  EXPECT_EQ(platform::LocaleSeparators().thousands, u'\'');
}

}  // namespace
