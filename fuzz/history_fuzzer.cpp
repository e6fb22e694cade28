// The board's history over arbitrary logs and ranges: the per-day scan that bbsreport makes and
// its three forms, checking that no control byte of the log reaches any of them, that each is
// valid UTF-8, that every day of the range is reported once, and that the report grows with the
// range and the log, not faster. Input layout:
//   bytes 0-2: the first day: year 1980 + b % 120, month 1 + b % 12, day 1 + b % 31 (kept valid)
//   byte 3: the range's length in days, 1 + b % 40
//   bytes 4-5: minutes available, 1 + (b4 * 256 + b5) % 32767
//   the rest: ACTIVITY.LOG

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/calendar_date.h"
#include "base/stop_error.h"
#include "fuzz/fuzz_dates.h"
#include "fuzz/output_properties.h"
#include "history/call_history.h"
#include "history/history_html.h"
#include "history/history_report.h"
#include "platform/posix_file_system.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr int kMostDays = 40;
// Per day a line of each form and a bar of each chart; per log byte at most a caller or a
// speed of its own, in a table row.
constexpr std::size_t kMostBytesPerDay = 2048;
constexpr std::size_t kMostBytesPerLogByte = 512;
constexpr std::size_t kFixedPart = 64 * 1024;

const std::filesystem::path& LogPath() {
  static const ScratchDirectory board(
      "history_fuzzer-",
      std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path());
  static const std::filesystem::path log = board.path() / "ACTIVITY.LOG";
  return log;
}

void CheckForm(std::string_view report, int days, std::size_t logSize) {
  Require(HoldsNoControlByte(report, "\n"));
  Require(IsValidUtf8(report));
  Require(report.size() <= kMostBytesPerDay * static_cast<std::size_t>(days) +
                               kMostBytesPerLogByte * logSize + kFixedPart);
}

}  // namespace
}  // namespace vesperton

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vesperton;
  if (size < kHeaderSize) return 0;
  const CalendarDate from = DateOf(data);
  const int days = 1 + data[3] % kMostDays;
  const CalendarDate to = AddDays(from, days - 1);
  const auto minutesAvailable = static_cast<std::int32_t>(1 + (data[4] * 256 + data[5]) % 32767);
  const std::size_t logSize = size - kHeaderSize;
  {
    std::ofstream out(LogPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + kHeaderSize),
              static_cast<std::streamsize>(logSize));
    Require(out.good());
  }

  PosixFileSystem files;
  CallHistory history;
  try {
    history = ReadCallHistory(files, LogPath().string(), "ACTIVITY.LOG", from, to);
  } catch (const StopError&) {
    Violation();  // a log that can be read is always read to its end
  }
  Require(history.days.size() == static_cast<std::size_t>(days));
  for (int day = 0; day < days; ++day) Require(history.days[day].date == AddDays(from, day));

  const std::string csv = HistoryCsv(history, minutesAvailable);
  CheckForm(csv, days, logSize);
  Require(static_cast<int>(std::count(csv.begin(), csv.end(), '\n')) == days + 1);
  CheckForm(HistoryTerminalText(history, minutesAvailable), days, logSize);
  CheckForm(HistoryHtml(history, minutesAvailable, {to, 86399}), days, logSize);
  return 0;
}
