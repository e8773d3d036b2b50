#include "gaeb/model/GAEB_Numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>

int GAEB_StringToInt(GAEB_String text) {
  const char16_t* p = text.GetWide();
  while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) ++p;
  const bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  // The magnitude stops growing at the limit, so no digit run can overflow.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) magnitude = std::min(magnitude * 10 + (*p - u'0'), limit);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

double RoundValue(double value, int decimals) {
  static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  const double power = kPowers[std::clamp(decimals, 0, 6)];
  const double addend = value >= 0 ? 0.500000001 : -0.500000001;
  // std::trunc, not an integer cast: amounts beyond the range of long stay defined.
  return std::trunc(value * power + addend) / power;
}
