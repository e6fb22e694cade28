// make_sample_log [--days-before-today N] [--calls-per-day N] [--seed N]
//                 [--date-of-today YYYY-MM-DD] [--time-of-day HH:MM] OUTFILE
// Writes a made-up ACTIVITY.LOG covering N days before today and today itself up to now.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "base/stop_error.h"
#include "samples/sample_log.h"

namespace {

using vesperton::CalendarDate;

constexpr const char* kUsage =
    "usage: make_sample_log [--days-before-today N] [--calls-per-day N] [--seed N]\n"
    "                       [--date-of-today YYYY-MM-DD] [--time-of-day HH:MM] OUTFILE\n"
    "Writes a sample activity log for N days before today (at least 1, default 2) and today,\n"
    "whose calls end before the time of day: now, or the whole day for --date-of-today.\n";

struct Arguments {
  int daysBeforeToday = 2;
  int callsPerDay = 12;
  std::uint32_t seed = 1991;
  std::optional<CalendarDate> today;
  std::optional<int> minuteOfDay;  // today's calls end before it
  std::string outFile;
};

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  // One thread only: the shared result of std::localtime is safe here, on every system.
  return *std::localtime(&now);
}

// "HH:MM" as minutes since midnight; nothing for any other text.
std::optional<int> ParseTimeOfDay(std::string_view text) {
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  for (std::size_t i : {0u, 1u, 3u, 4u}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const int hours = (text[0] - '0') * 10 + (text[1] - '0');
  const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
  if (hours > 23 || minutes > 59) return std::nullopt;
  return hours * 60 + minutes;
}

// Stores a whole decimal number from min to max in value; false for anything else.
template <typename Number>
bool ParseNumber(const char* text, unsigned long min, unsigned long max, Number& value) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long number = std::strtoul(text, &end, 10);
  if (*end != '\0' || errno != 0 || number < min || number > max) return false;
  value = static_cast<Number>(number);
  return true;
}

// Stores one flag's value; false for an unknown flag or a bad value.
bool ParseFlag(std::string_view flag, const char* value, Arguments& arguments) {
  if (flag == "--days-before-today") return ParseNumber(value, 1, 36500, arguments.daysBeforeToday);
  if (flag == "--calls-per-day") return ParseNumber(value, 0, 1000000, arguments.callsPerDay);
  if (flag == "--seed") return ParseNumber(value, 0, 0xFFFFFFFFul, arguments.seed);
  if (flag == "--date-of-today") {
    arguments.today = vesperton::ParseIsoDate(value);
    return arguments.today.has_value();
  }
  if (flag == "--time-of-day") {
    arguments.minuteOfDay = ParseTimeOfDay(value);
    return arguments.minuteOfDay.has_value();
  }
  return false;
}

// Fills arguments from argv; false on anything it does not understand.
bool ParseArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word.substr(0, 2) == "--") {
      if (i + 1 == argc || !ParseFlag(word, argv[i + 1], arguments)) return false;
      ++i;
    } else if (arguments.outFile.empty()) {
      arguments.outFile = argv[i];
    } else {
      return false;
    }
  }
  return !arguments.outFile.empty();
}

void Write(const Arguments& arguments) {
  // A log of the real today ends now, as the host's own log does.
  const std::tm now = LocalNow();
  const CalendarDate today =
      arguments.today.value_or(CalendarDate{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday});
  vesperton::SampleLogOptions options;
  options.dates = vesperton::DatesEndingOn(today, arguments.daysBeforeToday + 1);
  if (arguments.minuteOfDay) {
    options.lastDayUntil = *arguments.minuteOfDay;
  } else if (!arguments.today) {
    options.lastDayUntil = now.tm_hour * 60 + now.tm_min;
  }
  options.callsPerDay = arguments.callsPerDay;
  options.seed = arguments.seed;
  std::FILE* out = std::fopen(arguments.outFile.c_str(), "wb");
  if (out == nullptr) vesperton::StopOnErrno(errno, "open " + arguments.outFile);
  try {
    vesperton::WriteSampleLog(options, out, arguments.outFile);
  } catch (...) {
    std::fclose(out);
    throw;
  }
  if (std::fclose(out) != 0) vesperton::StopOnErrno(errno, "close " + arguments.outFile);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ParseArguments(argc, argv, arguments)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    Write(arguments);
  } catch (const vesperton::StopError& error) {
    std::fprintf(stderr, "make_sample_log: %s (%s)\n", error.message().c_str(),
                 error.place().c_str());
    return 1;
  }
  return 0;
}
