#include "platform/clock.h"

namespace platform {

namespace {
ClockFunction g_clock = nullptr;
}  // namespace

std::time_t CurrentTime() { return g_clock ? g_clock() : std::time(nullptr); }

void SetClock(ClockFunction clock) { g_clock = clock; }

int UtcOffsetMinutes(std::time_t at) {
  tzset();  // TZ may have changed since the last conversion
  std::tm local{};
  if (!localtime_r(&at, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace platform
