// The wall clock and the local time-zone offset, as the PDF writer stamps a document. Tests put a
// fixed clock in place; the offset follows the TZ environment variable (daylight saving included).
#pragma once

#include <ctime>

namespace platform {

using ClockFunction = std::time_t (*)();

// Seconds since 1 January 1970 UTC: the set clock's, else the system's.
std::time_t CurrentTime();
// A fixed clock for tests; null restores the system clock.
void SetClock(ClockFunction clock);

// Minutes east of UTC in the local time zone at `at`, daylight saving included; 0 when the
// system knows no time zone or the time cannot be converted.
int UtcOffsetMinutes(std::time_t at);

}  // namespace platform
