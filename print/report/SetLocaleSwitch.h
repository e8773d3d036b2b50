// A scope guard under which the calling thread's numeric locale is "C": code that calls the C
// library's number formatting (printf, strtod) while it lives gets a decimal point. The other
// categories (character handling among them) stay as the thread had them, and the end of the
// guard gives back exactly the locale it found, so guards nest. The process locale is never
// touched, and the conversions of Conversions.h need no guard at all.
#pragma once

#include <locale.h>

#include "print/report/ReportExport.h"

class ORVOREPORT_API CSetLocaleSwitch {
 public:
  CSetLocaleSwitch();
  // A copy changes no locale, and neither does its end.
  CSetLocaleSwitch(const CSetLocaleSwitch&);
  CSetLocaleSwitch& operator=(const CSetLocaleSwitch&);
  virtual ~CSetLocaleSwitch();

 private:
  locale_t m_previous = nullptr;  // null: nothing to give back
  locale_t m_owned = nullptr;     // a locale made for this guard alone, freed at its end
};
