// Helpers of the report model's tests: the process locale set for one test, the family of a
// framework exception.
#pragma once

#include <string>

#include "print/report/PFException.h"

namespace orvoreport::test {

// Sets LC_ALL of the process for the test's lifetime (the test's own setting, which the library
// must leave alone) and restores the previous one.
class TestLocale {
 public:
  explicit TestLocale(const char* name);
  ~TestLocale();
  TestLocale(const TestLocale&) = delete;
  TestLocale& operator=(const TestLocale&) = delete;
  bool Installed() const { return m_installed; }

 private:
  std::string m_previous;
  bool m_installed;
};

// The radix character of the calling thread's locale.
std::string ThreadDecimalPoint();
// The name of a category of the calling thread's locale.
std::string ThreadCategoryName(int category);

// The family name of the exception's class ("FileException"), empty for CPFException itself.
std::u16string FamilyOf(const CPFException& e);

}  // namespace orvoreport::test
