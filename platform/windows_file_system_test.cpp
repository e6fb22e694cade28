/*
 * Tests WindowsFileSystem in a fresh scratch directory: each test writes files with standard
 * streams, drives the file system under test, then reads the bytes and directory entries back to
 * check them. The replacement tests check that the target keeps its old bytes until Commit and
 * that no temporary file outlives Commit or Remove. The error tests pass Win32 failures through
 * StopMessageForErrno to the board's messages. The input tests cover letter case, sizes, block
 * reads, seeking and file identity, including a named pipe that has neither identity nor size.
 */
#include "platform/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "base/stop_error.h"
#include "gtest/gtest.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;

// Every test gets its own ScratchDirectory with the prefix "windows_files_"; the helpers take bare
// names inside it.
class WindowsFileSystemTest : public testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (scratch_.path() / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    // The ofstream is a temporary, so it is flushed and closed at the end of this statement and
    // the file is complete before the next call; binary mode keeps "\r\n" as two bytes.
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    // Reads the whole file in binary; a file that cannot be opened gives "".
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_.path())) {
      names.push_back(entry.path().filename().string());
    }
    // Sorted so that comparisons with expected vectors do not depend on the order the directory
    // lists its entries in.
    std::sort(names.begin(), names.end());
    return names;
  }

  const ScratchDirectory scratch_{"windows_files_"};
  WindowsFileSystem files_;
};

TEST_F(WindowsFileSystemTest, ReplacementShowsOnlyAtCommitAndLeavesNoTemporaryFile) {
  // The old text is longer than the new, so the check after Commit also shows that no tail of the
  // old bytes survives.
  Write("BULL5.BBS", "the old bulletin, longer than the new one");
  std::error_code error;
  auto file = files_.BeginReplacement(PathOf("BULL5.BBS"), &error);
  ASSERT_TRUE(file) << error.message();
  // Write, Sync, Commit, Close and SyncDirectory each return an error that is empty on success,
  // hence EXPECT_FALSE.
  EXPECT_FALSE(file->Write("new\r\n"));
  EXPECT_FALSE(file->Write("@PAUSE@\r\n"));
  EXPECT_FALSE(file->Sync());
  EXPECT_EQ(Read("BULL5.BBS"), "the old bulletin, longer than the new one");
  // Two entries: the target and the replacement's temporary file beside it.
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_FALSE(file->Commit());
  EXPECT_FALSE(file->Close());
  EXPECT_FALSE(file->SyncDirectory());
  EXPECT_EQ(Read("BULL5.BBS"), "new\r\n@PAUSE@\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

TEST_F(WindowsFileSystemTest, RemovedReplacementLeavesTheOldFile) {
  Write("BULL5.BBS", "old");
  std::error_code error;
  auto file = files_.BeginReplacement(PathOf("BULL5.BBS"), &error);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->Write("new"));
  // Remove drops the temporary file without touching the target.
  EXPECT_FALSE(file->Remove());
  EXPECT_EQ(Read("BULL5.BBS"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

TEST_F(WindowsFileSystemTest, TargetsThatCannotBeReplacedSayWhy) {
  fs::create_directory(PathOf("DIR.BBS"));
  Write("READONLY.BBS", "old");
  // The read-only attribute must make the replacement fail; it is cleared afterwards and the bytes
  // are checked, to show the failed attempt left the file as it was.
  SetFileAttributesA(PathOf("READONLY.BBS").c_str(), FILE_ATTRIBUTE_READONLY);
  struct Case {
    std::string target;
    const char* message;
  };
  const Case cases[] = {
      {PathOf("DIR.BBS"), "Path/File access error"},
      {PathOf("READONLY.BBS"), "Path/File access error"},
      {PathOf("MISSING/BULL5.BBS"), "Path not found"},
      {PathOf("BAD|NAME.BBS"), "Bad file name"},
      {PathOf(std::string("NUL\0.BBS", 8)), "Bad file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    std::error_code error;
    EXPECT_FALSE(files_.BeginReplacement(c.target, &error));
    ASSERT_TRUE(error);
    EXPECT_STREQ(StopMessageForErrno(error.value()), c.message);
  }
  SetFileAttributesA(PathOf("READONLY.BBS").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Read("READONLY.BBS"), "old");
}

TEST_F(WindowsFileSystemTest, LeftoverOfALiveRunStaysAndOneOfAKilledRunGoes) {
  std::error_code error;
  auto live = files_.BeginReplacement(PathOf("BULL5.BBS"), &error);
  ASSERT_TRUE(live);
  // This name matches the leftover pattern. The "toolong1" suffix has eight characters and
  // ".BULL6" belongs to another target, so exactly two leftovers are expected: this one and the
  // live run's own temporary file.
  Write(".BULL5.BBS.ab12cd", "left by a run that was killed");
  Write(".BULL5.BBS.toolong1", "not a temporary name");
  Write(".BULL6.BBS.ab12cd", "another bulletin's");
  const std::vector<std::string> leftovers =
      files_.LeftoverReplacements(PathOf("BULL5.BBS"), &error);
  EXPECT_FALSE(error);
  ASSERT_EQ(leftovers.size(), 2u);
  int removed = 0;
  for (const std::string& leftover : leftovers) {
    const std::error_code result = files_.RemoveLeftover(leftover);
    if (!result) {
      ++removed;
      EXPECT_EQ(fs::path(leftover).filename().string(), ".BULL5.BBS.ab12cd");
    } else {
      // The live run still holds its temporary file open, so RemoveLeftover must refuse it as busy
      // instead of deleting it.
      EXPECT_EQ(result, std::errc::device_or_resource_busy);
    }
  }
  EXPECT_EQ(removed, 1);
  // After the sweep, the live replacement must still write and commit normally.
  EXPECT_FALSE(live->Write("still mine"));
  EXPECT_FALSE(live->Commit());
  EXPECT_EQ(Read("BULL5.BBS"), "still mine");
}

TEST_F(WindowsFileSystemTest, InputIsReadToItsSizeAtOpen) {
  Write("ACTIVITY.LOG", "line one\r\nline two\r\n");
  std::error_code error;
  auto log = files_.OpenInput(PathOf("activity.log"), &error);  // letter case does not matter
  ASSERT_TRUE(log) << error.message();
  // 20 bytes: "line one\r\n" and "line two\r\n" are ten each.
  EXPECT_EQ(log->SizeAtOpen(), std::optional<std::uint64_t>(20));
  EXPECT_TRUE(log->WaitUntilReadable(std::chrono::milliseconds(0)));
  char buffer[64];
  EXPECT_EQ(log->Read(buffer, sizeof buffer, &error), 20u);
  EXPECT_EQ(std::string(buffer, 20), "line one\r\nline two\r\n");
  // At the end, Read returns 0 and sets no error.
  EXPECT_EQ(log->Read(buffer, sizeof buffer, &error), 0u);
  EXPECT_FALSE(error);
  EXPECT_FALSE(log->Close());
}

TEST_F(WindowsFileSystemTest, ReadsTheFileBlockByBlock) {
  std::string bytes;
  // Numbers, each ending in CR LF, until there are at least 10000 bytes. With 3000-byte blocks the
  // reads take several calls, and the last one is partial; the loop ends when Read returns 0.
  for (int i = 0; bytes.size() < 10000; ++i) bytes += std::to_string(i) + "\r\n";
  Write("ACTIVITY.LOG", bytes);
  std::error_code error;
  auto file = files_.OpenInput(PathOf("ACTIVITY.LOG"), &error);
  ASSERT_TRUE(file) << error.message();
  EXPECT_EQ(file->SizeAtOpen(), bytes.size());
  std::string read;
  char block[3000];
  while (const std::size_t count = file->Read(block, sizeof block, &error)) {
    read.append(block, count);
  }
  EXPECT_FALSE(error);
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(file->Close());
}

TEST_F(WindowsFileSystemTest, InputThatCannotBeOpenedSaysWhy) {
  fs::create_directory(PathOf("LOGS"));
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {PathOf("ACTIVITY.LOG"), "File not found"},
      {PathOf("NOWHERE/ACTIVITY.LOG"), "Path not found"},
      {PathOf("LOGS"), "Path/File access error"},
      // A device may never end.
      {"NUL", "Path/File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::error_code error;
    EXPECT_FALSE(files_.OpenInput(c.path, &error));
    ASSERT_TRUE(error);
    EXPECT_STREQ(StopMessageForErrno(error.value()), c.message);
  }
}

TEST_F(WindowsFileSystemTest, NamesAreFoundWithoutRegardToLetterCase) {
  Write("ACTIVITY.LOG", "x");
  fs::create_directory(PathOf("BBS"));
  EXPECT_TRUE(files_.Exists(PathOf("activity.log")));
  EXPECT_TRUE(files_.Exists(PathOf("bbs")));
  EXPECT_FALSE(files_.Exists(PathOf("activity.lo")));
  // Wildcards are not expanded: "*.LOG" names no file even though ACTIVITY.LOG matches it.
  EXPECT_FALSE(files_.Exists(PathOf("*.LOG")));
  EXPECT_FALSE(files_.Exists(""));
  // A relative name that matches nothing is expected back exactly as given.
  EXPECT_EQ(files_.ResolveIgnoringCase("bbs/bull5.bbs"), "bbs/bull5.bbs");
}

// A file is known by what it is, not by its name: the same file opened twice is one file, and
// another file moved over the name is another.
TEST_F(WindowsFileSystemTest, InputTellsWhichFileItIs) {
  Write("ACTIVITY.LOG", "first log\r\n");
  Write("NEW.LOG", "second log\r\n");
  std::error_code error;
  auto first = files_.OpenInput(PathOf("ACTIVITY.LOG"), &error);
  ASSERT_TRUE(first) << error.message();
  auto again = files_.OpenInput(PathOf("activity.log"), &error);
  ASSERT_TRUE(again) << error.message();
  const std::optional<FileIdentity> identity = first->Identity();
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(again->Identity(), identity);
  // Both handles are closed first, so nothing holds ACTIVITY.LOG open while NEW.LOG is moved over
  // it.
  first.reset();
  again.reset();

  ASSERT_TRUE(MoveFileExA(PathOf("NEW.LOG").c_str(), PathOf("ACTIVITY.LOG").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  auto replaced = files_.OpenInput(PathOf("ACTIVITY.LOG"), &error);
  ASSERT_TRUE(replaced) << error.message();
  ASSERT_TRUE(replaced->Identity().has_value());
  // Another file now under the same name must give a different identity.
  EXPECT_NE(replaced->Identity(), identity);
}

TEST_F(WindowsFileSystemTest, ReadAfterSeekStartsAtThatOffset) {
  Write("ACTIVITY.LOG", "0123456789");
  std::error_code error;
  auto file = files_.OpenInput(PathOf("ACTIVITY.LOG"), &error);
  ASSERT_TRUE(file) << error.message();
  const struct {
    std::uint64_t offset;
    std::string expected;
  } cases[] = {{4, "456789"}, {0, "0123456789"}, {9, "9"}, {10, ""}, {25, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    ASSERT_FALSE(file->Seek(c.offset));
    char buffer[32];
    const std::size_t count = file->Read(buffer, sizeof buffer, &error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(std::string(buffer, count), c.expected);
  }
}

TEST_F(WindowsFileSystemTest, PipeHasNoIdentity) {
  // The process id in the pipe name keeps test runs that happen at the same time from meeting on
  // one pipe. The server only writes, and OpenInput connects as the reading end.
  const std::string name = "\\\\.\\pipe\\vesperton_input_" + std::to_string(GetCurrentProcessId());
  const HANDLE server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  std::error_code error;
  auto pipe = files_.OpenInput(name, &error);
  ASSERT_TRUE(pipe) << error.message();
  EXPECT_EQ(pipe->Identity(), std::nullopt);
  EXPECT_EQ(pipe->SizeAtOpen(), std::nullopt);
  // The reading end is closed before the server handle.
  pipe.reset();
  CloseHandle(server);
}

}  // namespace
}  // namespace vesperton
