#include "programs/report_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "base/stop_request.h"
#include "testing/fake_clock.h"
#include "testing/faulty_file_system.h"
#include "testing/memory_file_system.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

const std::string kCsvHeader =
    "date,calls,local_logins,minutes_used,utilization,messages,bulletins,uploads,downloads\n";

// Follows in a board held in memory. Each Wait of the follower is a step of the test: step(n) is
// called at the n-th wait (from 1), after the follower's pass, to look at what it did and move
// the board on; it returns false to send the stop signal.
class FollowReportTest : public testing::Test {
 protected:
  void Follow(const ReportOptions& options, const std::function<bool(int)>& step) {
    int waits = 0;
    board_.waitHook = [&](std::chrono::milliseconds timeout) {
      timeouts_.push_back(timeout);
      if (!step(++waits)) RequestStop(SIGTERM);
    };
    ReportEnvironment environment{clock_, files_, nullptr,
                                  [this](const std::string& line) { said_.push_back(line); }};
    try {
      FollowReport(options, environment);
    } catch (const StopRequested& request) {
      EXPECT_EQ(request.signalNumber, SIGTERM);
    }
    RequestStop(0);
    EXPECT_EQ(board_.Paths(), (std::vector<std::string>{"ACTIVITY.LOG", "REPORT.CSV"}))
        << "a temporary file left";
  }

  std::string Report() const { return board_.FileBytes("REPORT.CSV").value_or("(none)"); }

  MemoryFileSystem board_;
  bool failWrites_ = false;
  FaultyFileSystem files_{board_, [this](int, FileOperation operation) -> std::error_code {
                            if (failWrites_ && operation == FileOperation::Write) {
                              return std::make_error_code(std::errc::no_space_on_device);
                            }
                            return {};
                          }};
  FakeClock clock_{12 * 3600.0, {1992, 1, 1}};
  std::vector<std::string> said_;
  std::vector<std::chrono::milliseconds> timeouts_;
};

// A write that fails (a full disk) is said on standard error and leaves the old report; the
// follower carries on, and the next change of the log writes the report of all its lines.
TEST_F(FollowReportTest, FailedWriteKeepsTheOldReportAndFollowingGoesOn) {
  ReportOptions options;
  options.from = CalendarDate{1991, 12, 31};
  options.to = CalendarDate{1991, 12, 31};
  options.form = ReportForm::Csv;
  options.outputFile = "REPORT.CSV";
  board_.AddFile("ACTIVITY.LOG", LogOf({
                                     "10:00 ANN [1] - TOWN at 2400 12-31-91",
                                     "10:30 Signed off. Logged: 30 with 1 call",
                                     "------",
                                 }));
  // 30 of 1440 minutes: 2.1%; 50: 3.5%; 60: 4.2%.
  const std::string annOnly = kCsvHeader + "1991-12-31,1,0,30,2.1,0,0,0,0\n";
  const std::string withCal = kCsvHeader + "1991-12-31,3,0,60,4.2,0,0,1,0\n";
  Follow(options, [&](int wait) {
    switch (wait) {
      case 1:
        EXPECT_EQ(Report(), annOnly);
        failWrites_ = true;
        board_.AppendToFile("ACTIVITY.LOG", LogOf({
                                                "11:00 BOB [2] - CITY at 9600 12-31-91",
                                                "      UPLOADED B.ZIP",
                                                "11:20 Signed off. Logged: 20 with 1 call",
                                            }));
        return true;
      case 2:
        EXPECT_EQ(said_, (std::vector<std::string>{"bbsreport: Disk full (close REPORT.CSV)"}));
        EXPECT_EQ(Report(), annOnly);
        failWrites_ = false;
        // CAL's call is open where the complete lines end: 10 minutes, as at the end of a log.
        // The line being written waits for its line end.
        board_.AppendToFile("ACTIVITY.LOG", LogOf({"------",
                                                   "12:00 CAL [3] - VILLE at 1200 "
                                                   "12-31-91"}) +
                                                "12:05 Signed off. Logg");
        return true;
      default:
        EXPECT_EQ(Report(), withCal);
        EXPECT_EQ(said_.size(), 1u);
        return false;
    }
  });
}

// Without --to the range ends yesterday: the follower wakes just after midnight, and the report
// then ends with the day that just ended, as a single run on the new day would.
TEST_F(FollowReportTest, RangeWithoutItsDaysMovesOnAtMidnight) {
  ReportOptions options;
  options.form = ReportForm::Csv;
  options.outputFile = "REPORT.CSV";
  board_.AddFile("ACTIVITY.LOG", LogOf({
                                     "10:00 ANN [1] - TOWN at 2400 12-31-91",
                                     "10:30 Signed off. Logged: 30 with 1 call",
                                     "------",
                                     "10:00 BOB [2] - CITY at 9600 01-01-92",
                                     "10:45 Signed off. Logged: 45 with 1 call",
                                     "------",
                                 }));
  clock_.SetTimeOfDay(23 * 3600 + 59 * 60);
  Follow(options, [&](int wait) {
    if (wait == 1) {
      // The 30 days before 1992-01-01: from 1991-12-02 to 1991-12-31, ANN's day last.
      const std::string report = Report();
      EXPECT_TRUE(report.starts_with(kCsvHeader + "1991-12-02,0,")) << report;
      EXPECT_TRUE(report.ends_with("\n1991-12-31,1,0,30,2.1,0,0,0,0\n")) << report;
      EXPECT_GE(timeouts_[0], std::chrono::seconds(60));
      EXPECT_LE(timeouts_[0], std::chrono::seconds(61));
      clock_.SetToday({1992, 1, 2});
      clock_.SetTimeOfDay(0.5);
      return true;
    }
    const std::string report = Report();
    EXPECT_TRUE(report.starts_with(kCsvHeader + "1991-12-03,0,")) << report;
    EXPECT_TRUE(
        report.ends_with("\n1991-12-31,1,0,30,2.1,0,0,0,0\n"
                         "1992-01-01,1,0,45,3.1,0,0,0,0\n"))
        << report;
    return false;
  });
}

}  // namespace
}  // namespace vesperton
