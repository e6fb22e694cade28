// Local time from GetLocalTime: the C runtime's localtime knows only the time zone names of
// Windows itself and would read TZ=Europe/Berlin as UTC.
#include <windows.h>

#include <cmath>

#include "platform/stop_signal_windows.h"
#include "platform/system_clock.h"

namespace vesperton {

CalendarDate SystemClock::Today() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return CalendarDate{local.wYear, local.wMonth, local.wDay};
}

float SystemClock::SecondsSinceMidnight() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  const long whole = local.wHour * 3600L + local.wMinute * 60L + local.wSecond;
  const long hundredths = local.wMilliseconds / 10;
  return static_cast<float>(whole) + static_cast<float>(hundredths) / 100.0f;
}

void SystemClock::Sleep(double seconds) {
  if (!(seconds > 0.0)) return;
  // INFINITE is 0xFFFFFFFF: a wait must stay below it.
  const double milliseconds = std::ceil(seconds * 1000.0);
  const DWORD wait = milliseconds >= 4.0e9 ? DWORD{4000000000u} : static_cast<DWORD>(milliseconds);
  // Ends early when a stop is asked for, like a POSIX sleep cut short by a signal.
  WaitForSingleObject(StopEvent(), wait);
}

}  // namespace vesperton
