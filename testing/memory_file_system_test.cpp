/*
 * Checks the in-memory file system against the contract the real ones keep: the errors of failed
 * opens and replacements, the one-step swap of a commit, which temporary files count as leftovers
 * and which may be removed, and lookups without regard to letter case.
 */
#include "testing/memory_file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace vesperton {
namespace {

// The failures the real file systems give, where the core's tests meet them.
TEST(MemoryFileSystemTest, OpenFailsAsTheRealOnesDo) {
  MemoryFileSystem files;
  // The directory "board" comes from AddDirectory making the parent of LOGS.
  files.AddDirectory("board/LOGS");
  files.AddDevice("board/ZERO");
  files.AddFile("board/FILE", "x");
  struct Case {
    const char* path;
    std::errc error;
  };
  // "nowhere" is no directory, so it fails as a missing file; "board/FILE" is a file, so a path
  // below it fails as not_a_directory.
  const Case cases[] = {
      {"board/ACTIVITY.LOG", std::errc::no_such_file_or_directory},
      {"nowhere/ACTIVITY.LOG", std::errc::no_such_file_or_directory},
      {"board/FILE/ACTIVITY.LOG", std::errc::not_a_directory},
      {"board/LOGS", std::errc::is_a_directory},
      {"board/ZERO", std::errc::no_such_device},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::error_code error;
    EXPECT_EQ(files.OpenInput(c.path, &error), nullptr);
    EXPECT_EQ(error, c.error);
  }
}

TEST(MemoryFileSystemTest, ReplacementFailsAsTheRealOnesDo) {
  MemoryFileSystem files;
  files.AddDirectory("board/BULL5.BBS");
  files.AddFile("board/BULL6.BBS", "old", /*readOnly=*/true);
  struct Case {
    const char* target;
    std::errc error;
  };
  const Case cases[] = {
      {"board/BULL5.BBS", std::errc::is_a_directory},
      {"board/BULL6.BBS", std::errc::operation_not_permitted},
      {"nowhere/BULL5.BBS", std::errc::no_such_file_or_directory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    std::error_code error;
    EXPECT_EQ(files.BeginReplacement(c.target, &error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  // No failed attempt leaves a temporary entry behind.
  EXPECT_EQ(files.Paths(),
            (std::vector<std::string>{"board", "board/BULL5.BBS", "board/BULL6.BBS"}));
}

// The commit replaces the target in one step; a reader that had the old file open keeps it.
TEST(MemoryFileSystemTest, CommitReplacesTheTarget) {
  MemoryFileSystem files;
  files.AddFile("BULL5.BBS", "old");
  std::error_code error;
  std::unique_ptr<InputFile> oldOne = files.OpenInput("BULL5.BBS", &error);
  std::unique_ptr<ReplacementFile> file = files.BeginReplacement("BULL5.BBS", &error);
  ASSERT_FALSE(error);
  EXPECT_EQ(file->Write("ne"), std::error_code());
  EXPECT_EQ(file->Write("w"), std::error_code());
  // Writes go to the temporary file; the target keeps its bytes until the commit.
  EXPECT_EQ(files.FileBytes("BULL5.BBS"), "old");
  EXPECT_EQ(file->Sync(), std::error_code());
  EXPECT_EQ(file->Commit(), std::error_code());
  EXPECT_EQ(file->Close(), std::error_code());
  EXPECT_EQ(file->SyncDirectory(), std::error_code());
  EXPECT_EQ(files.FileBytes("BULL5.BBS"), "new");
  // After the commit only the target is left; the temporary entry was moved onto it.
  EXPECT_EQ(files.Paths(), std::vector<std::string>{"BULL5.BBS"});
  char bytes[8];
  // oldOne was opened before the commit and still reads the old three bytes.
  EXPECT_EQ(oldOne->Read(bytes, sizeof bytes, &error), 3u);
  EXPECT_EQ(std::string(bytes, 3), "old");
}

// A temporary file dropped without Remove is a killed run's leftover; one still open is a live
// run's, which stays. Only the pattern of that target's temporary files counts.
TEST(MemoryFileSystemTest, LeftoversAreListedAndOnlyDeadOnesRemoved) {
  MemoryFileSystem files;
  // k1ll3d fits the pattern of six letters or digits; toolong has seven, and the third belongs to
  // another target.
  files.AddFile("board/.BULL5.BBS.k1ll3d", "half");
  files.AddFile("board/.BULL5.BBS.toolong", "not ours");
  files.AddFile("board/.BULL6.BBS.abcdef", "another bulletin's");
  std::error_code error;
  std::unique_ptr<ReplacementFile> live = files.BeginReplacement("board/BULL5.BBS", &error);
  ASSERT_FALSE(error);
  const std::vector<std::string> leftovers = files.LeftoverReplacements("board/BULL5.BBS", &error);
  ASSERT_FALSE(error);
  // The two are the killed run's file and the live replacement's own held temporary file, which
  // refuses with device_or_resource_busy.
  ASSERT_EQ(leftovers.size(), 2u);
  for (const std::string& leftover : leftovers) {
    SCOPED_TRACE(leftover);
    EXPECT_EQ(files.RemoveLeftover(leftover),
              leftover == "board/.BULL5.BBS.k1ll3d"
                  ? std::error_code()
                  : std::make_error_code(std::errc::device_or_resource_busy));
  }
  live.reset();  // killed: the file stays, no longer held
  const std::vector<std::string> left = files.LeftoverReplacements("board/BULL5.BBS", &error);
  // Only the live run's file is left, now unheld and removable.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(files.RemoveLeftover(left[0]), std::error_code());
  // Entries that do not fit the pattern for BULL5.BBS are left alone.
  EXPECT_EQ(files.Paths(), (std::vector<std::string>{"board", "board/.BULL5.BBS.toolong",
                                                     "board/.BULL6.BBS.abcdef"}));
}

TEST(MemoryFileSystemTest, NamesAreFoundWithoutRegardToLetterCase) {
  MemoryFileSystem files;
  files.AddFile("board/News/activity.log", "");
  EXPECT_EQ(files.ResolveIgnoringCase("board/NEWS/ACTIVITY.LOG"), "board/News/activity.log");
  // A part with no entry keeps its spelling, while the parts above it are still corrected.
  EXPECT_EQ(files.ResolveIgnoringCase("board/NEWS/BULL5.BBS"), "board/News/BULL5.BBS");
  EXPECT_TRUE(files.Exists("BOARD/news/Activity.Log"));
  // A name one letter short matches nothing, whatever its case.
  EXPECT_FALSE(files.Exists("board/news/activity.lo"));
}

}  // namespace
}  // namespace vesperton
