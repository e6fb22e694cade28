#include "history/growing_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "samples/sample_log.h"
#include "testing/history_text.h"
#include "testing/memory_file_system.h"

namespace vesperton {
namespace {

constexpr CalendarDate kFrom{1991, 12, 28};
constexpr CalendarDate kTo{1992, 1, 2};

// The log's bytes up to and including its last line end: its last CR, and the LF right after it.
std::string UpToLastLineEnd(const std::string& bytes) {
  const std::size_t cr = bytes.rfind('\r');
  if (cr == std::string::npos) return "";
  return bytes.substr(0, cr + (cr + 1 < bytes.size() && bytes[cr + 1] == '\n' ? 2 : 1));
}

std::string SampleLog(std::uint32_t seed) {
  SampleLogOptions options;
  options.dates = DatesEndingOn({1992, 1, 1}, 4);
  options.callsPerDay = 6;
  options.nodeCount = 2;
  options.seed = seed;
  return MakeSampleLog(options);
}

class GrowingHistoryTest : public testing::Test {
 protected:
  // Looks again, and expects the history of a single read of the log's complete lines.
  GrowingLog::Look LookAndCompare(const std::string& log) {
    const GrowingLog::Look look = growing_.LookAgain();
    files_.AddFile("copy.log", UpToLastLineEnd(log));
    const CallHistory single = ReadCallHistory(files_, "copy.log", "ACTIVITY.LOG", kFrom, kTo);
    EXPECT_EQ(HistoryText(growing_.Current()), HistoryText(single))
        << "after " << log.size() << " bytes: ..."
        << log.substr(log.size() - std::min<std::size_t>(log.size(), 60));
    return look;
  }

  // Appends the rest of `log` from `at` in pieces of random length, looking after each.
  void AppendInPieces(const std::string& log, std::size_t at) {
    std::uniform_int_distribution<std::size_t> pieceLength(1, 150);
    while (at < log.size()) {
      const std::size_t length = std::min(pieceLength(random_), log.size() - at);
      files_.AppendToFile("ACTIVITY.LOG", log.substr(at, length));
      at += length;
      EXPECT_NE(LookAndCompare(log.substr(0, at)), GrowingLog::Look::Missing);
      if (HasFailure()) return;
    }
  }

  std::mt19937 random_{20261213};
  MemoryFileSystem files_;
  GrowingHistory growing_{files_, "ACTIVITY.LOG", "ACTIVITY.LOG", kFrom, kTo};
};

// The log grows by pieces cut anywhere, then another file takes its name, it is cut short,
// removed and written anew: after each look the history is that of the complete lines.
TEST_F(GrowingHistoryTest, EachLookGivesTheHistoryOfTheCompleteLinesSoFar) {
  EXPECT_EQ(growing_.LookAgain(), GrowingLog::Look::Missing);
  const std::string first = SampleLog(3);
  files_.AddFile("ACTIVITY.LOG", "");
  AppendInPieces(first, 0);
  ASSERT_FALSE(HasFailure());

  const std::string second = SampleLog(4);
  const std::size_t part = second.size() / 3;
  files_.AddFile("ACTIVITY.LOG", second.substr(0, part));  // another file: a copy renamed over
  EXPECT_EQ(LookAndCompare(second.substr(0, part)), GrowingLog::Look::StartedAgain);
  AppendInPieces(second, part);
  ASSERT_FALSE(HasFailure());

  const std::size_t cut = second.size() / 2 + 7;  // inside a line, well before the end
  files_.CutFile("ACTIVITY.LOG", cut);
  EXPECT_EQ(LookAndCompare(second.substr(0, cut)), GrowingLog::Look::StartedAgain);

  files_.RemoveFile("ACTIVITY.LOG");
  EXPECT_EQ(growing_.LookAgain(), GrowingLog::Look::Missing);
  const std::string third = SampleLog(5);
  files_.AddFile("ACTIVITY.LOG", "");
  AppendInPieces(third, 0);
  EXPECT_NE(growing_.Current().callsByEnding[0], 0) << "the log ended no call";
}

}  // namespace
}  // namespace vesperton
