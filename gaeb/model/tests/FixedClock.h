// A clock for tests whose outputs carry the time they were written: every reading answers
// the same minute.
#pragma once

#include <ctime>
#include <functional>

inline std::tm GAEB_TestTime(int year, int month, int day, int hour, int minute, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// For GAEB_SetClock.
inline std::function<std::tm()> GAEB_FixedClock(int year, int month, int day, int hour, int minute,
                                                int second = 0) {
  return [t = GAEB_TestTime(year, month, day, hour, minute, second)] { return t; };
}
