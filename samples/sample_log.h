#ifndef VESPERTON_SAMPLES_SAMPLE_LOG_H_
#define VESPERTON_SAMPLES_SAMPLE_LOG_H_

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar_date.h"

namespace vesperton {

// Made-up activity logs in the host's layout, for the demo, tests and benchmarks.
// Every line maker returns one line without its CR LF. Times are "HH:MM"; dates are
// "MM-DD-YY" or "MM/DD/YY".

struct LogonFields {
  std::string time;
  std::string name;
  int node = 1;  // shown in brackets after the name
  std::string city;
  std::string speed;      // "300", "1200", "2400", "9600", "14.4"; empty: no " at " phrase
  bool baudWord = false;  // appends " baud" after the speed
  std::string date;
};

// "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91". A blank always follows
// the speed, so "300" still gives four characters after " at ".
std::string LogonLine(const LogonFields& fields);

enum class LocalKind { OnLocally, TomCat };

// A call from the sysop's own keyboard: "09:12 SYSOP [1] - HOME on locally 12-31-91" or
// "... - HOME Local TomCat! logon 12-31-91". fields.speed and fields.baudWord are ignored.
std::string LocalLogonLine(const LogonFields& fields, LocalKind kind);

// "      UPLOADED QWKPACK.ZIP": text behind the indent that keeps the third character blank.
std::string ActivityLine(std::string_view text);

enum class LogoffKind { SignedOff, TimeExceeded, ForcedOff, NoActivity };

// A regular logoff, e.g. "14:37 Signed off. Logged: 32 with 1 call".
std::string LogoffLine(std::string_view time, LogoffKind kind, int minutes, int calls);

// A dropped carrier: "22:10 Off by carrier loss. Logged: 7 with 0 calls".
std::string DroppedLine(std::string_view time, int minutes, int calls);

// A line of dashes between calls.
std::string SeparatorLine();

// The line that opens a day; date must be in "MM-DD-YY" form so the third character is "-".
std::string DateLine(std::string_view date);

// time, a blank and text; text must hold one of the host's event words ("EVENT",
// "POSTCALL", "READY FOR CALLS", "ILLEGAL", "DENIED ACCESS", "BBS ERROR").
std::string HostEventLine(std::string_view time, std::string_view text);

struct SampleLogOptions {
  std::vector<std::string> dates;  // "MM-DD-YY", oldest first
  int callsPerDay = 12;
  // The minute of the day the log is written on its last date, "now" for a log of today: that
  // day holds only the calls that ended before it. The whole day by default.
  int lastDayUntil = 24 * 60;
  std::uint32_t seed = 1991;
  bool slashDates = true;  // some logons then carry "MM/DD/YY"
  int nodeCount = 1;
};

enum class SampleLineKind {
  Date,
  Separator,
  Logon,
  LocalLogon,
  Activity,
  Logoff,
  Dropped,
  HostEvent
};

// Receives each line of a sample log in order, without its CR LF.
using SampleLineSink = std::function<void(SampleLineKind kind, const std::string& line)>;

// Calls sink for every line of the log described by options. The same options always give
// the same lines, on any standard library. Calls of one day are in logon time order.
void GenerateSampleLog(const SampleLogOptions& options, const SampleLineSink& sink);

// The whole log as one text with CR LF line ends.
std::string MakeSampleLog(const SampleLogOptions& options);

// Streams the log to out in blocks, so logs far larger than memory can be made. fileName
// only names the file in the StopError raised when a write fails.
void WriteSampleLog(const SampleLogOptions& options, std::FILE* out,
                    const std::string& fileName = "ACTIVITY.LOG");

// dayCount dates as "MM-DD-YY", oldest first, the last one being lastDay.
std::vector<std::string> DatesEndingOn(CalendarDate lastDay, int dayCount);

}  // namespace vesperton

#endif  // VESPERTON_SAMPLES_SAMPLE_LOG_H_
