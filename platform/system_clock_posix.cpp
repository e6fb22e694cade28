/*
 * Reads the host's local calendar date and time of day through localtime_r, and sleeps with
 * nanosleep.
 */
#include <cmath>
#include <ctime>

#include "platform/system_clock.h"

namespace vesperton {

namespace {

std::tm LocalTime(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

CalendarDate SystemClock::Today() {
  const std::tm local = LocalTime(std::time(nullptr));
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

float SystemClock::SecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::tm local = LocalTime(now.tv_sec);
  const long whole = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  // Nanoseconds are truncated to hundredths: 123,456,789 ns gives 12, so one hour past midnight
  // reads 3600.12.
  const long hundredths = now.tv_nsec / 10'000'000L;
  return static_cast<float>(whole) + static_cast<float>(hundredths) / 100.0f;
}

void SystemClock::Sleep(double seconds) {
  // The negated test also returns on NaN, not only on zero or negative seconds.
  if (!(seconds > 0.0)) return;
  double whole = 0.0;
  const double fraction = std::modf(seconds, &whole);
  // modf splits 1.25 into whole 1 and fraction 0.25, which gives 1 s and 250,000,000 ns.
  const timespec request{static_cast<std::time_t>(whole), static_cast<long>(fraction * 1e9)};
  // Interrupted by a signal, nanosleep returns early; that is the point, so no retry.
  nanosleep(&request, nullptr);
}

}  // namespace vesperton
