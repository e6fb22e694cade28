#ifndef VESPERTON_PROGRAMS_MAIN_FLOW_H_
#define VESPERTON_PROGRAMS_MAIN_FLOW_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar_date.h"
#include "base/clock.h"
#include "base/file_system.h"
#include "base/speaker.h"
#include "base/stop_error.h"
#include "base/thread_starter.h"
#include "console/display.h"
#include "programs/variant.h"

namespace vesperton {

// Where a run that follows the log tells what happens while it goes on; it ends only by a stop
// signal.
class FollowReports {
 public:
  virtual ~FollowReports() = default;
  // A file failure the run survives: the old bulletin stays, and the next change of the log
  // brings the next try.
  virtual void Fault(const StopError& stop) = 0;
  // "warning: ...", each one once in a run, when it first holds.
  virtual void Warning(const std::string& warning) = 0;
};

// What a run reaches outside itself, and how it was asked to run. Tests give a fake clock, a
// silent speaker, a display that keeps the screen in memory and, where they make files fail, a
// file system of their own.
struct RunEnvironment {
  Clock& clock;
  Speaker& speaker;
  Display& display;
  FileSystem& files;
  std::string directory;    // the board's directory; "" is the current one
  std::string commandTail;  // the arguments after the options, joined by single blanks
  // The day to report in place of the one the clock gives (yesterday or today).
  std::optional<CalendarDate> reportDate = std::nullopt;
  // Where the log is read ahead; without it each block is read when the lines reach it.
  ThreadStarter* readAheadThreads = nullptr;
  // Given: the run stays and keeps the bulletin current as the log grows (see RunMainFlow).
  FollowReports* follow = nullptr;
};

// What a run that ended normally has to tell once its screen is gone.
struct RunResult {
  // One line each, "warning: ...", without a line end: for standard error, after the run.
  std::vector<std::string> warnings;
  bool logFound = false;
  // When the log was found: the bulletin's file name as the program names it ("BULL5.BBS")
  // and the day's totals its summary states.
  std::string bulletinName;
  std::int64_t calls = 0;
  std::int64_t minutesUsed = 0;
};

// The whole run of one program, from the first screen to the last; a normal end (the
// missing-log path included) is exit status 0. Raises StopError on a file failure and
// StopRequested on a stop signal; the bulletin then stays as it was before the run.
//
// A run that follows the log does not end by itself: after the status screen it looks at the
// log at each change the file system's watch tells of, and writes the bulletin of the report
// day as a single run would for the log's complete lines: the same-day program after every
// change that brings complete lines, the previous-day programs when their day begins and when
// a late line changes that day's bulletin. The report day moves on at midnight unless
// environment.reportDate pins it. A missing log is waited for; a file failure goes to
// FollowReports::Fault and the run goes on. Only StopRequested ends it.
RunResult RunMainFlow(const Variant& variant, RunEnvironment& environment);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_MAIN_FLOW_H_
