/*
 * Exercises BulletinWriter in a fresh scratch directory per test. It covers the exact bytes of a
 * committed bulletin, pieces around the buffer size, the old bulletin staying until Commit,
 * permission bits, symbolic links, open failures and write faults. Faults come from write
 * functions swapped in with SetWriteFunctionForTest, steered by the globals failingErrno and
 * dribbleCalls, which each test sets before use. Entries() lists the directory, so a leftover
 * temporary file shows up in the comparisons.
 */
#include "textio/bulletin_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/stop_error.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

using namespace std::string_literals;

// Write hooks: each fault test sets what the next writes do.
int failingErrno = 0;
// Writes nothing and reports failingErrno, so every write attempt fails.
ssize_t FailingWrite(int, const void*, std::size_t) {
  errno = failingErrno;
  return -1;
}

int dribbleCalls = 0;
// Takes at most 5 bytes a call and is interrupted every third call.
ssize_t DribblingWrite(int fd, const void* buffer, std::size_t count) {
  // Every third call reports EINTR without writing; the other calls pass at most 5 bytes to the
  // real write.
  if (++dribbleCalls % 3 == 0) {
    errno = EINTR;
    return -1;
  }
  return ::write(fd, buffer, std::min<std::size_t>(count, 5));
}

class BulletinWriterTest : public testing::Test {
 protected:
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Sorted so that comparisons do not depend on directory order; names starting with "." come
  // before "B".
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t Mode(const std::string& path) {
    struct stat status;
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
  }

  // A new directory under gtest's TempDir for each test object.
  const ScratchDirectory scratch_{"bulletin_writer_", testing::TempDir()};
  const std::string dir_ = scratch_.path().string() + "/";
  const std::string path_ = dir_ + "BULL5.BBS";
};

TEST_F(BulletinWriterTest, BulletinHoldsExactlyTheBytesWritten) {
  {
    BulletinWriter writer(path_, "BULL5.BBS");
    writer.Write("@0D@\xc9\xcd");
    writer.Write("\xbb");
    writer.EndLine();
    writer.WriteLine("Who called");
    // 0x1A and NUL are written like any other byte; the "s" literal keeps the NUL in the string.
    writer.Write("\x1a\x1a\0"s);
    writer.Commit();
  }
  EXPECT_EQ(ReadFile(path_), "@0D@\xc9\xcd\xbb\r\nWho called\r\n\x1a\x1a\0"s);
  // The bulletin is the only entry left, so the temporary file became it by rename.
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

TEST_F(BulletinWriterTest, PiecesLargerThanTheBufferKeepTheirOrder) {
  const std::string bigA(100'000, 'a');
  const std::string bigB(65'536, 'b');
  BulletinWriter writer(path_, "BULL5.BBS");
  writer.Write("1");
  // 100,000 bytes exceed the 64 KiB buffer, so "1" is flushed first and then the piece goes
  // straight to the file.
  writer.Write(bigA);
  writer.Write("2");
  // Exactly 65,536 bytes: with "2" already buffered the total overflows, so "2" is flushed, and
  // the piece, being as large as the buffer, is written directly.
  writer.Write(bigB);
  writer.WriteLine("3");
  writer.Commit();
  EXPECT_EQ(ReadFile(path_), "1" + bigA + "2" + bigB + "3\r\n");
}

TEST_F(BulletinWriterTest, LongerOldBulletinIsFullyReplaced) {
  WriteFile(path_, std::string(5000, 'x'));
  BulletinWriter writer(path_, "BULL5.BBS");
  writer.WriteLine("short");
  writer.Commit();
  // The rename replaces the file whole, so no tail of the 5000 old bytes remains.
  EXPECT_EQ(ReadFile(path_), "short\r\n");
}

TEST_F(BulletinWriterTest, BulletinUntouchedUntilCommit) {
  WriteFile(path_, "old");
  BulletinWriter writer(path_, "BULL5.BBS");
  writer.Write(std::string(200'000, 'n'));
  // 200,000 bytes have already gone to the temporary file, yet the bulletin still reads "old".
  EXPECT_EQ(ReadFile(path_), "old");
  const std::vector<std::string> names = Entries();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].substr(0, 11), ".BULL5.BBS.");
  // "." + "BULL5.BBS" + "." + six characters from mkstemp is 17 bytes.
  EXPECT_EQ(names[0].size(), 17u);
  EXPECT_EQ(names[1], "BULL5.BBS");
}

TEST_F(BulletinWriterTest, KeepsPermissionBitsOfTheReplacedBulletin) {
  WriteFile(path_, "old");
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  BulletinWriter writer(path_, "BULL5.BBS");
  writer.WriteLine("new");
  writer.Commit();
  // The mode comes from the replaced bulletin, not from the umask.
  EXPECT_EQ(Mode(path_), 0640u);
}

TEST_F(BulletinWriterTest, NewBulletinGetsModeLessUmask) {
  // 0666 less 027 is 0640; the umask is restored before the mode is checked.
  const mode_t saved = ::umask(027);
  {
    BulletinWriter writer(path_, "BULL5.BBS");
    writer.Commit();
  }
  ::umask(saved);
  EXPECT_EQ(Mode(path_), 0640u);
  // A Commit with no writes leaves an empty bulletin.
  EXPECT_EQ(ReadFile(path_), "");
}

TEST_F(BulletinWriterTest, ReplacesTheFileBehindASymbolicLink) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_ + "real"));
  const std::string real = dir_ + "real/BULL5.BBS";
  WriteFile(real, "old");
  std::filesystem::create_symlink(real, path_);
  BulletinWriter writer(path_, "BULL5.BBS");
  writer.WriteLine("new");
  writer.Commit();
  // The link stays a link, and the file it points to gets the new bytes.
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
  EXPECT_EQ(ReadFile(real), "new\r\n");
}

TEST_F(BulletinWriterTest, DestroyedWithoutCommitLeavesTheOldBulletin) {
  WriteFile(path_, "old");
  {
    BulletinWriter writer(path_, "BULL5.BBS");
    writer.WriteLine(std::string(100'000, 'n'));
  }
  EXPECT_EQ(ReadFile(path_), "old");
  // The destructor's Abandon removed the temporary file.
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

TEST_F(BulletinWriterTest, ReadOnlyBulletinStopsAndStaysAsItWas) {
  WriteFile(path_, "old");
  // 0444 lacks the owner write bit, so the constructor stops before creating a temporary file.
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  try {
    BulletinWriter writer(path_, "BULL5.BBS");
    ADD_FAILURE() << "no stop";
  } catch (const StopError& stop) {
    EXPECT_EQ(stop.message(), "Path/File access error");
    EXPECT_EQ(stop.place(), "open BULL5.BBS");
  }
  EXPECT_EQ(ReadFile(path_), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

struct OpenFailureCase {
  std::string name;  // relative to the test directory
  const char* message;
};

TEST_F(BulletinWriterTest, UnusableNamesStopAtOpen) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_ + "folder"));
  WriteFile(dir_ + "plain", "");
  // "missing" fails when the temporary file is created, and "plain" is a regular file used as a
  // directory. The NUL is caught before any system call, and the 300-byte name fails at stat,
  // whose errno the table reports as "Bad file name".
  const std::vector<OpenFailureCase> cases = {
      {"folder", "Path/File access error"},     {"missing/BULL5.BBS", "Path not found"},
      {"plain/BULL5.BBS", "Path not found"},    {"BULL5.BBS\0"s, "Bad file name"},
      {std::string(300, 'B'), "Bad file name"},
  };
  for (const OpenFailureCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    try {
      BulletinWriter writer(dir_ + c.name, "BULL5.BBS");
      ADD_FAILURE() << "no stop";
    } catch (const StopError& stop) {
      EXPECT_EQ(stop.message(), c.message);
      EXPECT_EQ(stop.place(), "open BULL5.BBS");
    }
  }
  // No case left a temporary file behind.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(BulletinWriterTest, WriteFailureStopsAndKeepsTheOldBulletin) {
  struct Case {
    int errorNumber;
    const char* message;
  };
  for (const Case& c : {Case{ENOSPC, "Disk full"}, Case{EIO, "Device I/O error"}}) {
    SCOPED_TRACE(c.message);
    WriteFile(path_, "old");
    // Set before the writer exists, since FailingWrite reads it on each call.
    failingErrno = c.errorNumber;
    {
      BulletinWriter writer(path_, "BULL5.BBS");
      writer.SetWriteFunctionForTest(FailingWrite);
      try {
        // 70,000 bytes exceed the buffer, so the piece goes to the write function at once.
        writer.Write(std::string(70'000, 'n'));
        ADD_FAILURE() << "no stop";
      } catch (const StopError& stop) {
        EXPECT_EQ(stop.message(), c.message);
        EXPECT_EQ(stop.place(), "write BULL5.BBS");
      }
      // The failed write left the writer closed, so Commit stops as well.
      EXPECT_THROW(writer.Commit(), StopError);
    }
    EXPECT_EQ(ReadFile(path_), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
  }
}

TEST_F(BulletinWriterTest, FailureWhileCommittingStopsAtClose) {
  WriteFile(path_, "old");
  failingErrno = ENOSPC;
  {
    BulletinWriter writer(path_, "BULL5.BBS");
    writer.SetWriteFunctionForTest(FailingWrite);
    // "new\r\n" fits in the buffer, so the first real write happens in Commit's flush, and the
    // stop's place is "close".
    writer.WriteLine("new");
    try {
      writer.Commit();
      ADD_FAILURE() << "no stop";
    } catch (const StopError& stop) {
      EXPECT_EQ(stop.message(), "Disk full");
      EXPECT_EQ(stop.place(), "close BULL5.BBS");
    }
  }
  EXPECT_EQ(ReadFile(path_), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

TEST_F(BulletinWriterTest, ShortAndInterruptedWritesAreCarriedOn) {
  // Reset so that the EINTR pattern starts the same way on each run.
  dribbleCalls = 0;
  std::string expected;
  BulletinWriter writer(path_, "BULL5.BBS");
  writer.SetWriteFunctionForTest(DribblingWrite);
  for (int i = 0; i < 20; ++i) {
    const std::string line = "line " + std::to_string(i);
    // The 170 bytes of lines stay buffered until Commit, which then writes them 5 bytes at a time
    // through the interruptions.
    writer.WriteLine(line);
    expected += line + "\r\n";
  }
  writer.Commit();
  EXPECT_EQ(ReadFile(path_), expected);
}

}  // namespace
}  // namespace vesperton
