#ifndef VESPERTON_FUZZ_FUZZ_DATES_H_
#define VESPERTON_FUZZ_FUZZ_DATES_H_

#include <cstdint>

#include "base/calendar_date.h"

namespace vesperton {

// A real day of the years 1980 to 2099 from three bytes of a fuzzer's input (two-digit years
// repeat in that span, which is what the log's dates are read against).
inline CalendarDate DateOf(const std::uint8_t* bytes) {
  CalendarDate date;
  date.year = 1980 + bytes[0] % 120;
  date.month = 1 + bytes[1] % 12;
  date.day = 1 + bytes[2] % 31;
  while (!IsRealDay(date)) --date.day;
  return date;
}

}  // namespace vesperton

#endif  // VESPERTON_FUZZ_FUZZ_DATES_H_
