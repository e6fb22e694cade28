#include "log/growing_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/stop_error.h"
#include "testing/log_lines.h"
#include "testing/memory_file_system.h"

namespace vesperton {
namespace {

using namespace std::string_literals;

const std::string kLog = "board/ACTIVITY.LOG";

// What a single reading of bytes gives.
std::vector<std::string> LinesOf(const std::string& bytes) {
  MemoryFileSystem files;
  files.AddFile("log", bytes);
  LineReader reader = OpenLogWithBlockSize(files, "log", 7);
  return ReadAllLines(&reader);
}

// Whether bytes end at a line end, found the slow way: one more byte then starts a line of its
// own. An end-of-file byte ends the reading but not a line, so it counts as any other byte here.
bool EndsAtLineEnd(std::string bytes) {
  std::replace(bytes.begin(), bytes.end(), '\x1a', 'm');
  const std::vector<std::string> lines = LinesOf(bytes);
  std::vector<std::string> withOneMore = LinesOf(bytes + "Z");
  return !withOneMore.empty() && withOneMore.back() == "Z" &&
         std::equal(lines.begin(), lines.end(), withOneMore.begin(), withOneMore.end() - 1);
}

// The lines a single reading gives of bytes up to and including their last line end.
std::vector<std::string> CompleteLinesOf(const std::string& bytes) {
  std::size_t size = bytes.size();
  while (size > 0 && !EndsAtLineEnd(bytes.substr(0, size))) --size;
  return LinesOf(bytes.substr(0, size));
}

// The lines handed out so far, dropped when the log starts again.
class Follower {
 public:
  explicit Follower(MemoryFileSystem& files) : log_(files, kLog, "ACTIVITY.LOG") {}

  GrowingLog::Look Look() {
    const GrowingLog::Look look = log_.LookAgain();
    if (look == GrowingLog::Look::StartedAgain || look == GrowingLog::Look::Missing) {
      lines.clear();
    }
    log_.TakeNewLines([this](LineReader& reader) {
      for (std::string& line : ReadAllLines(&reader)) lines.push_back(std::move(line));
    });
    return look;
  }

  GrowingLog& log() { return log_; }
  std::vector<std::string> lines;

 private:
  GrowingLog log_;
};

// Logs of a few kinds of bytes, line ends and their look-alikes among them, appended in pieces
// of any length: after each look the lines taken are those of a single reading up to the last
// line end, however the pieces cut the lines and their ends.
TEST(GrowingLog, LinesSoFarAreThoseOfASingleReadingUpToTheLastLineEnd) {
  const std::vector<std::string> pieces = {"a", "bc", "\r", "\n", "\r\n", "\0"s, "\x1a", "\n\r"};
  std::mt19937 random(4711);
  for (int round = 0; round < 300; ++round) {
    MemoryFileSystem files;
    files.AddFile(kLog, "");
    Follower follower(files);
    std::string bytes;
    for (int step = 0; step < 12; ++step) {
      std::string appended;
      for (std::size_t count = random() % 4; count > 0; --count) {
        appended += pieces[random() % pieces.size()];
      }
      bytes += appended;
      files.AppendToFile(kLog, appended);
      follower.Look();
      ASSERT_EQ(follower.lines, CompleteLinesOf(bytes)) << testing::PrintToString(bytes);
    }
  }
}

TEST(GrowingLog, SaysWhatEachLookFound) {
  MemoryFileSystem files;
  Follower follower(files);
  EXPECT_EQ(follower.Look(), GrowingLog::Look::Missing);
  files.AddFile(kLog, "one\r\ntw");
  EXPECT_EQ(follower.Look(), GrowingLog::Look::StartedAgain);
  EXPECT_EQ(follower.lines, (std::vector<std::string>{"one"}));
  EXPECT_EQ(follower.Look(), GrowingLog::Look::Unchanged);
  files.AppendToFile(kLog, "o");
  EXPECT_EQ(follower.Look(), GrowingLog::Look::Unchanged);
  files.AppendToFile(kLog, "\r\n");
  EXPECT_EQ(follower.Look(), GrowingLog::Look::Appended);
  EXPECT_EQ(follower.lines, (std::vector<std::string>{"one", "two"}));
}

// Each way the file at the log's name stops being the one read so far: the lines start again
// from the first of the file there now.
TEST(GrowingLog, StartsAgainWhenTheLogIsNoLongerTheFileItWas) {
  struct Case {
    const char* what;
    void (*change)(MemoryFileSystem& files);
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"replaced by a longer copy",
       [](MemoryFileSystem& files) { files.AddFile(kLog, "first\r\nsecond\r\nthird\r\n"); },
       {"first", "second", "third"}},
      {"cut short", [](MemoryFileSystem& files) { files.CutFile(kLog, 3); }, {}},
      {"cut and written anew beyond its old size",
       [](MemoryFileSystem& files) {
         files.CutFile(kLog, 0);
         files.AppendToFile(kLog, "new one\r\nnew two\r\nnew three\r\n");
       },
       {"new one", "new two", "new three"}},
      {"written anew in place, as long as before",
       [](MemoryFileSystem& files) {
         files.CutFile(kLog, 0);
         files.AppendToFile(kLog, "FIRST\r\nSECOND\r\n");
       },
       {"FIRST", "SECOND"}},
      {"removed and made again",
       [](MemoryFileSystem& files) {
         files.RemoveFile(kLog);
         files.AddFile(kLog, "again\r\n");
       },
       {"again"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.AddFile(kLog, "first\r\nsecond\r\n");
    Follower follower(files);
    follower.Look();
    c.change(files);
    EXPECT_EQ(follower.Look(), GrowingLog::Look::StartedAgain);
    EXPECT_EQ(follower.lines, c.lines);
  }
}

TEST(GrowingLog, ALogMadeAgainUnderAnotherLetterCaseIsFound) {
  MemoryFileSystem files;
  files.AddFile(kLog, "one\r\n");
  Follower follower(files);
  follower.Look();
  files.RemoveFile(kLog);
  EXPECT_EQ(follower.Look(), GrowingLog::Look::Missing);
  files.AddFile("board/activity.log", "two\r\n");
  EXPECT_EQ(follower.Look(), GrowingLog::Look::StartedAgain);
  EXPECT_EQ(follower.lines, (std::vector<std::string>{"two"}));
  EXPECT_EQ(follower.log().path(), "board/activity.log");
}

TEST(GrowingLog, AnEndOfFileByteEndsTheLinesUntilItIsGone) {
  MemoryFileSystem files;
  files.AddFile(kLog, "one\r\ntwo\x1agarbage\r\n");
  Follower follower(files);
  follower.Look();
  EXPECT_EQ(follower.lines, (std::vector<std::string>{"one", "two"}));
  // The mark at offset 8; "garbage\r\n" and then "more\r\n" after it.
  files.AppendToFile(kLog, "more\r\n");
  EXPECT_EQ(follower.Look(), GrowingLog::Look::Unchanged);
  EXPECT_EQ(follower.log().EndMarkWarning(),
            "warning: ACTIVITY.LOG ends at an end-of-file byte at offset 8; the 15 bytes after it "
            "were not read");
  // A host that writes over the mark has made another log of it.
  files.CutFile(kLog, 8);
  files.AppendToFile(kLog, "Xgarbage\r\nmore\r\n");
  EXPECT_EQ(follower.Look(), GrowingLog::Look::StartedAgain);
  EXPECT_EQ(follower.lines, (std::vector<std::string>{"one", "twoXgarbage", "more"}));
  EXPECT_EQ(follower.log().EndMarkWarning(), std::nullopt);
}

TEST(GrowingLog, OnlyAFileCanBeFollowed) {
  MemoryFileSystem files;
  files.AddDirectory(kLog);
  files.AddPipe("board/PIPE.LOG", "a\r\n");
  for (const std::string& path : {kLog, "board/PIPE.LOG"s}) {
    GrowingLog log(files, path, "ACTIVITY.LOG");
    try {
      log.LookAgain();
      ADD_FAILURE() << path << " was followed";
    } catch (const StopError& stop) {
      EXPECT_EQ(stop.message(), "Path/File access error");
      EXPECT_EQ(stop.place(), "open ACTIVITY.LOG");
    }
  }
}

}  // namespace
}  // namespace vesperton
