// Runs a parameterised test once under the C locale and once under a locale whose run time
// writes a decimal comma; the process locale is set for the test only and restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

class LocaleTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    m_saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, GetParam())) GTEST_SKIP() << GetParam() << " is not installed";
    if (std::string(GetParam()) != "C") {
      ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
  }
  void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

 private:
  std::string m_saved;
};

#define GAEB_LOCALE_VALUES testing::Values("C", "de_DE.UTF-8")
inline std::string GAEB_LocaleName(const testing::TestParamInfo<const char*>& info) {
  return info.index == 0 ? std::string("C") : std::string("de_DE");
}
