#include "history/call_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "samples/sample_log.h"
#include "testing/history_text.h"

namespace vesperton {
namespace {

std::vector<std::string> LinesOf(const std::string& log) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find("\r\n", at);
    lines.push_back(log.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A copy taken after any line and finished there gives the history of the log ending at that
// line, while the scan it was copied from goes on to the history of the whole log: even when
// every scan is dropped for its copy after each line, so that the copies' scanners outlive the
// scans they were copied from.
TEST(CallHistoryScanTest, CopyFinishedAfterAnyLineIsTheHistoryOfTheLinesSoFar) {
  SampleLogOptions options;
  options.dates = DatesEndingOn({1992, 1, 1}, 4);
  options.callsPerDay = 8;
  options.nodeCount = 3;  // calls of several nodes cross, and cross midnight
  options.seed = 12;
  std::vector<std::string> lines = LinesOf(MakeSampleLog(options));
  // Host event lines last, or held at a separator, are taken up only by the end of the log.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2),
               {"------------------------------", "13:00 EVENT 4 ended 12-31-91"});
  const CalendarDate from{1991, 12, 29};
  const CalendarDate to{1992, 1, 2};

  auto scan = std::make_unique<CallHistoryScan>(from, to);
  CallHistoryScan fresh(from, to);  // the history of the whole log, without copies
  for (std::size_t count = 1; count <= lines.size(); ++count) {
    scan->Take(lines[count - 1]);
    fresh.Take(lines[count - 1]);
    CallHistoryScan ended(*scan);
    ended.Finish();
    CallHistoryScan ofThePart(from, to);
    for (std::size_t i = 0; i < count; ++i) ofThePart.Take(lines[i]);
    ofThePart.Finish();
    ASSERT_EQ(HistoryText(ended.history()), HistoryText(ofThePart.history()))
        << "after line " << count << ": " << lines[count - 1];
    scan = std::make_unique<CallHistoryScan>(*scan);
  }
  scan->Finish();
  fresh.Finish();
  EXPECT_EQ(HistoryText(scan->history()), HistoryText(fresh.history()));
  EXPECT_NE(fresh.history().callsByEnding[0], 0) << "the log ended no call";
}

}  // namespace
}  // namespace vesperton
