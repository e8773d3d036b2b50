/*
 * Lends the report tests a process locale for the length of a scope, reads back what the calling
 * thread's locale holds, and turns an exception's dynamic type into its family name.
 */
#include "print/report/tests/ReportTestSupport.h"

#include <langinfo.h>
#include <locale.h>

namespace orvoreport::test {

// The old name is copied into a string before the change, because a later setlocale call may
// overwrite the buffer it was returned in.
TestLocale::TestLocale(const char* name) : m_previous(setlocale(LC_ALL, nullptr)) {
  m_installed = setlocale(LC_ALL, name) != nullptr;
}

TestLocale::~TestLocale() { setlocale(LC_ALL, m_previous.c_str()); }

std::string ThreadDecimalPoint() { return nl_langinfo(RADIXCHAR); }

std::string ThreadCategoryName(int category) { return nl_langinfo(NL_LOCALE_NAME(category)); }

std::u16string FamilyOf(const CPFException& e) {
#define ORVO_PF_FAMILY_OF(Class, familyName) \
  if (dynamic_cast<const Class*>(&e)) return u"" familyName;
  // The first class in the list that the cast accepts decides, so a derived class has to stand
  // ahead of its base.
  ORVO_PF_EXCEPTION_FAMILIES(ORVO_PF_FAMILY_OF)
#undef ORVO_PF_FAMILY_OF
  return u"";
}

}  // namespace orvoreport::test
