// The built same-day program following a log that another process writes, as a board's host
// does: in pieces cut anywhere, with pauses, then replaced, cut short, removed and written anew.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "samples/sample_log.h"
#include "testing/following_process.h"
#include "testing/run_fixture.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  // The file is truncated, so WriteWhole(log(), "") leaves an empty log for the follower to find
  // when it starts.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The dates are written month-day-two-digit-year, as the log's lines carry them.
std::string SampleLog(std::vector<std::string> dates, std::uint32_t seed) {
  SampleLogOptions options;
  options.dates = std::move(dates);
  options.callsPerDay = 10;
  options.seed = seed;
  return MakeSampleLog(options);
}

class FollowEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("VESPERTON_BIN");
    // GTEST_SKIP() in SetUp skips the test body.
    if (bin == nullptr) GTEST_SKIP() << "VESPERTON_BIN is not set (run through ctest)";
    program_ = std::string(bin) + "/suncours";
  }

  // The bulletin a single run of the program writes for these log bytes.
  std::string SingleRunBulletin(const std::string& logBytes) {
    // The old bulletin is removed first, so a run that writes nothing reads back as an empty
    // string rather than the previous run's bulletin.
    fs::remove(reference_.path() / "TODAY.BBS");
    WriteWhole(reference_.path() / "ACTIVITY.LOG", logBytes);
    // The single run gets its own directories and the follower's date, so it never touches the
    // followed board or its outputs.
    FollowingProcess run(program_, {"--date=2026-12-13", "TODAY"}, reference_.path(),
                         referenceOutputs_.path());
    const int status = run.WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return ReadWhole(reference_.path() / "TODAY.BBS");
  }

  // Waits until the following run's bulletin is the single run's of the log's complete lines.
  void ExpectTheBulletinOfTheCompleteLines(const std::string& when) {
    // The follower's log may end partway through a line between pieces, so the expectation uses
    // only the bytes up to the last line end.
    const std::string expected = SingleRunBulletin(UpToTheLastLineEnd(ReadWhole(log())));
    EXPECT_TRUE(Eventually([&] { return ReadWhole(bulletin()) == expected; }))
        << when << ": the bulletin is not the single run's";
  }

  fs::path log() const { return board_.path() / "ACTIVITY.LOG"; }
  fs::path bulletin() const { return board_.path() / "TODAY.BBS"; }

  std::string program_;
  ScratchDirectory board_{"follow-board-"};
  ScratchDirectory outputs_{"follow-outputs-"};
  ScratchDirectory reference_{"follow-reference-"};
  ScratchDirectory referenceOutputs_{"follow-reference-outputs-"};
};

TEST_F(FollowEndToEndTest, TheBulletinKeepsUpWithEveryChangeOfTheLog) {
  // A fresh seed each time varies where the pieces are cut; the trace prints it so a failing run
  // can be repeated.
  const std::uint32_t seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const std::string grown = SampleLog({"12-12-26", "12-13-26"}, seed);
  WriteWhole(log(), "");
  FollowingProcess follower(program_, {"--date=2026-12-13", "--follow", "TODAY"}, board_.path(),
                            outputs_.path());

  // For example, 1003 bytes give a quarter of 250: appends start at 0, 250, 500, 750 and 1000, and
  // the last substr clamps to the 3 remaining bytes.
  const std::size_t quarter = grown.size() / 4;
  for (std::size_t at = 0; at < grown.size(); at += quarter) {
    AppendInPieces(log(), std::string_view(grown).substr(at, quarter), random,
                   std::chrono::milliseconds(20));
    ExpectTheBulletinOfTheCompleteLines("grown to " + std::to_string(fs::file_size(log())));
  }

  // The new log is written under another name and renamed over the old one, so the follower meets
  // the whole replacement at once.
  WriteWhole(board_.path() / "ROTATED.TMP", SampleLog({"12-13-26"}, seed + 1));
  fs::rename(board_.path() / "ROTATED.TMP", log());
  ExpectTheBulletinOfTheCompleteLines("replaced");

  // A third of the size usually falls partway through a line.
  fs::resize_file(log(), fs::file_size(log()) / 3);
  ExpectTheBulletinOfTheCompleteLines("cut short");

  const std::string beforeRemoval = ReadWhole(bulletin());
  fs::remove(log());
  // The pause gives the follower time to see the removal; it must keep running and leave the
  // bulletin as it was.
  usleep(300'000);
  EXPECT_TRUE(follower.Running());
  EXPECT_EQ(ReadWhole(bulletin()), beforeRemoval) << "the bulletin changed without a log";

  AppendInPieces(log(), grown.substr(0, grown.size() / 2), random, std::chrono::milliseconds(5));
  ExpectTheBulletinOfTheCompleteLines("written anew");

  // One transcript line for each time the bulletin was written, the last one among them (it
  // follows the bulletin's commit).
  const std::regex lastLineWritten(
      "\nTODAY\\.BBS written: [0-9]+ calls?, [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\n$");
  // The last transcript line comes after the bulletin is committed, so this wait also waits for
  // the final write.
  EXPECT_TRUE(Eventually([&] {
    return std::regex_search(follower.StandardOutput(), lastLineWritten);
  })) << follower.StandardOutput();
  // A SIGTERM stop must end the process by that signal rather than by a normal exit.
  const int status = follower.Stop(SIGTERM);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  std::vector<std::string> entries;
  // Only the log and the bulletin may remain, so the renamed ROTATED.TMP and any file the follower
  // wrote along the way must be gone.
  for (const fs::directory_entry& entry : fs::directory_iterator(board_.path())) {
    entries.push_back(entry.path().filename().string());
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"ACTIVITY.LOG", "TODAY.BBS"}));
  EXPECT_EQ(follower.StandardError(), "");
}

}  // namespace
}  // namespace vesperton
