/*
 * Checks that a CSetLocaleSwitch gives its own thread a decimal point for as long as it lives and
 * then gives back what it found. The fixture installs a German locale with a decimal comma, and
 * the tests read the separator through snprintf or ThreadDecimalPoint. Inner blocks mark the life
 * of each switch, since its destructor does the restoring.
 */
#include "print/report/SetLocaleSwitch.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdio>
#include <string>
#include <thread>

#include "print/report/tests/ReportTestSupport.h"

namespace orvoreport {
namespace {

std::string PrintedByTheCLibrary(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

class LocaleSwitch : public ::testing::Test {
 protected:
  // Skipping here keeps the test body from running, as every expected comma depends on this
  // locale.
  void SetUp() override {
    if (!m_locale.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  test::TestLocale m_locale{"de_DE.UTF-8"};
};

TEST_F(LocaleSwitch, GivesTheCLibraryADecimalPointWhileItLives) {
  EXPECT_EQ(PrintedByTheCLibrary(1.5), "1,50");
  {
    CSetLocaleSwitch guard;
    EXPECT_EQ(PrintedByTheCLibrary(1.5), "1.50");
    // Character handling stays German, and the process locale is not touched.
    EXPECT_EQ(test::ThreadCategoryName(LC_CTYPE), "de_DE.UTF-8");
    EXPECT_EQ(test::ThreadCategoryName(LC_MONETARY), "de_DE.UTF-8");
    // With a null locale setlocale only asks, so this reads the process-wide setting without
    // changing it.
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
  }
  EXPECT_EQ(PrintedByTheCLibrary(1.5), "1,50");
}

TEST_F(LocaleSwitch, NestedSwitchesGiveBackWhatTheyFound) {
  {
    CSetLocaleSwitch outer;
    {
      CSetLocaleSwitch inner;
      EXPECT_EQ(test::ThreadDecimalPoint(), ".");
    }
    EXPECT_EQ(test::ThreadDecimalPoint(), ".");  // the outer scope still converts with a point
    {
      CSetLocaleSwitch copy(outer);  // a copy changes nothing, also at its end
      EXPECT_EQ(test::ThreadDecimalPoint(), ".");
    }
    EXPECT_EQ(test::ThreadDecimalPoint(), ".");
  }
  EXPECT_EQ(test::ThreadDecimalPoint(), ",");
}

// A switch is used once before the process locale changes, so one that kept the first locale it
// saw would fail at the second.
TEST_F(LocaleSwitch, FollowsALaterChangeOfTheProcessLocale) {
  { CSetLocaleSwitch first; }
  setlocale(LC_ALL, "C.UTF-8");
  {
    CSetLocaleSwitch second;
    EXPECT_EQ(test::ThreadCategoryName(LC_CTYPE), "C.UTF-8");
  }
  EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C.UTF-8");
}

TEST_F(LocaleSwitch, LeavesOtherThreadsAlone) {
  CSetLocaleSwitch guard;
  std::string seenByOther;
  // This thread has set no locale of its own and therefore sees the comma of the process.
  std::thread other([&] { seenByOther = test::ThreadDecimalPoint(); });
  other.join();
  EXPECT_EQ(seenByOther, ",");
  EXPECT_EQ(test::ThreadDecimalPoint(), ".");
}

TEST_F(LocaleSwitch, WorksOnAThreadOfItsOwnAndEndsWithIt) {
  std::string inside, after;
  std::thread worker([&] {
    {
      CSetLocaleSwitch guard;
      inside = test::ThreadDecimalPoint();
    }
    after = test::ThreadDecimalPoint();
  });
  worker.join();
  EXPECT_EQ(inside, ".");
  EXPECT_EQ(after, ",");
}

}  // namespace
}  // namespace orvoreport
