/*
 * Tests BulletinWriter on an in-memory file system, with FaultyFileSystem wrapping it to fail
 * chosen operations. The tests check exact bytes, byte order across buffer flushes, and that the
 * old bulletin stays until Commit. They also check the stop message and place for each failure,
 * and that only the bulletin is left in the board directory afterwards.
 */
#include "bulletin/bulletin_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stop_error.h"
#include "testing/faulty_file_system.h"
#include "testing/memory_file_system.h"

namespace vesperton {
namespace {

using namespace std::string_literals;

class BulletinWriterTest : public testing::Test {
 protected:
  // The board directory exists before each test, so opens reach the bulletin itself.
  BulletinWriterTest() { files_.AddDirectory("board"); }

  void WriteFile(const std::string& path, const std::string& bytes) { files_.AddFile(path, bytes); }
  std::string ReadFile(const std::string& path) const {
    // A missing file reads as "(none)", so a failed comparison still shows a value.
    return files_.FileBytes(path).value_or("(none)");
  }
  // The names in the board's directory, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const std::string& path : files_.Paths()) {
      if (path.starts_with(dir_)) names.push_back(path.substr(dir_.size()));
    }
    return names;
  }

  // Fails every operation of one kind with error.
  static FaultyFileSystem::Hook Failing(FileOperation failing, std::errc error) {
    // The hook ignores its int argument and fails every operation of the given kind.
    return [failing, error](int, FileOperation operation) {
      return operation == failing ? std::make_error_code(error) : std::error_code();
    };
  }

  MemoryFileSystem files_;
  const std::string dir_ = "board/";
  const std::string path_ = dir_ + "BULL5.BBS";
};

TEST_F(BulletinWriterTest, BulletinHoldsExactlyTheBytesWritten) {
  {
    BulletinWriter writer(files_, path_, "BULL5.BBS");
    // Bytes above 0x7F and board codes are written unchanged, with no translation.
    writer.Write("@0D@\xc9\xcd");
    writer.Write("\xbb");
    writer.EndLine();
    writer.WriteLine("Who called");
    // The s suffix keeps the NUL inside the string. The 0x1A bytes must come through as written,
    // with none added at the end.
    writer.Write("\x1a\x1a\0"s);
    writer.Commit();
  }
  EXPECT_EQ(ReadFile(path_), "@0D@\xc9\xcd\xbb\r\nWho called\r\n\x1a\x1a\0"s);
  // Only the bulletin remains, which shows the temporary file was renamed into place.
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

TEST_F(BulletinWriterTest, PiecesLargerThanTheBufferKeepTheirOrder) {
  // Trace: "1" is buffered. bigA overflows the buffer, so "1" is flushed and bigA goes direct. "2"
  // is buffered. bigB, at exactly 65536 bytes, flushes "2" and also goes direct. "3\r\n" is
  // flushed by Commit.
  const std::string bigA(100'000, 'a');
  const std::string bigB(65'536, 'b');
  BulletinWriter writer(files_, path_, "BULL5.BBS");
  writer.Write("1");
  writer.Write(bigA);
  writer.Write("2");
  writer.Write(bigB);
  writer.WriteLine("3");
  writer.Commit();
  EXPECT_EQ(ReadFile(path_), "1" + bigA + "2" + bigB + "3\r\n");
}

TEST_F(BulletinWriterTest, LongerOldBulletinIsFullyReplaced) {
  // The old bulletin is longer than the new one, so any leftover tail would show in the
  // comparison.
  WriteFile(path_, std::string(5000, 'x'));
  BulletinWriter writer(files_, path_, "BULL5.BBS");
  writer.WriteLine("short");
  writer.Commit();
  EXPECT_EQ(ReadFile(path_), "short\r\n");
}

TEST_F(BulletinWriterTest, BulletinUntouchedUntilCommit) {
  WriteFile(path_, "old");
  BulletinWriter writer(files_, path_, "BULL5.BBS");
  // 200000 bytes have already reached the temporary file, yet the bulletin still reads "old".
  writer.Write(std::string(200'000, 'n'));
  EXPECT_EQ(ReadFile(path_), "old");
  const std::vector<std::string> names = Entries();
  ASSERT_EQ(names.size(), 2u);
  // The temporary file is named after the bulletin with a leading dot and sits beside it.
  EXPECT_EQ(names[0].substr(0, 11), ".BULL5.BBS.");
  EXPECT_EQ(names[0].size(), 17u);
  EXPECT_EQ(names[1], "BULL5.BBS");
}

TEST_F(BulletinWriterTest, DestroyedWithoutCommitLeavesTheOldBulletin) {
  WriteFile(path_, "old");
  {
    BulletinWriter writer(files_, path_, "BULL5.BBS");
    // Destroying the writer without Commit abandons it, removing 100000 bytes already written to
    // the temporary file.
    writer.WriteLine(std::string(100'000, 'n'));
  }
  EXPECT_EQ(ReadFile(path_), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

struct OpenFailureCase {
  std::string name;  // relative to the test directory
  const char* message;
};

TEST_F(BulletinWriterTest, UnusableNamesStopAtOpen) {
  // These entries supply a directory in the bulletin's place and a plain file used as a parent
  // directory.
  files_.AddDirectory(dir_ + "folder");
  WriteFile(dir_ + "plain", "");
  const std::vector<OpenFailureCase> cases = {
      {"folder", "Path/File access error"},     {"missing/BULL5.BBS", "Path not found"},
      {"plain/BULL5.BBS", "Path not found"},    {"BULL5.BBS\0"s, "Bad file name"},
      {std::string(300, 'B'), "Bad file name"},
  };
  for (const OpenFailureCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    try {
      BulletinWriter writer(files_, dir_ + c.name, "BULL5.BBS");
      ADD_FAILURE() << "no stop";
    } catch (const StopError& stop) {
      EXPECT_EQ(stop.message(), c.message);
      EXPECT_EQ(stop.place(), "open BULL5.BBS");
    }
  }
  // None of the failed opens leaves a temporary file behind.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(BulletinWriterTest, WriteFailureStopsAndKeepsTheOldBulletin) {
  struct Case {
    std::errc error;
    const char* message;
  };
  for (const Case& c : {Case{std::errc::no_space_on_device, "Disk full"},
                        Case{std::errc::io_error, "Device I/O error"}}) {
    SCOPED_TRACE(c.message);
    WriteFile(path_, "old");
    // Only Write fails. The 70000-byte piece overflows the buffer, so the failure comes from Write
    // itself and not from Commit.
    FaultyFileSystem faulty(files_, Failing(FileOperation::Write, c.error));
    {
      BulletinWriter writer(faulty, path_, "BULL5.BBS");
      try {
        writer.Write(std::string(70'000, 'n'));
        ADD_FAILURE() << "no stop";
      } catch (const StopError& stop) {
        EXPECT_EQ(stop.message(), c.message);
        EXPECT_EQ(stop.place(), "write BULL5.BBS");
      }
      // The failure has abandoned the writer, so Commit now stops as well.
      EXPECT_THROW(writer.Commit(), StopError);
    }
    EXPECT_EQ(ReadFile(path_), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
  }
}

// Each step of the commit failing in turn: up to the rename the old bulletin stays, after it
// the new one is in place; the stop names the close either way.
TEST_F(BulletinWriterTest, FailureWhileCommittingStopsAtClose) {
  struct Case {
    FileOperation failing;
    std::errc error;
    const char* message;
    const char* bulletin;
  };
  const Case cases[] = {
      {FileOperation::Write, std::errc::no_space_on_device, "Disk full", "old"},
      {FileOperation::Sync, std::errc::io_error, "Device I/O error", "old"},
      {FileOperation::Commit, std::errc::io_error, "Device I/O error", "old"},
      {FileOperation::CloseReplacement, std::errc::io_error, "Device I/O error", "new\r\n"},
      {FileOperation::SyncDirectory, std::errc::no_space_on_device, "Disk full", "new\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.failing));
    WriteFile(path_, "old");
    FaultyFileSystem faulty(files_, Failing(c.failing, c.error));
    {
      BulletinWriter writer(faulty, path_, "BULL5.BBS");
      writer.WriteLine("new");
      try {
        writer.Commit();
        ADD_FAILURE() << "no stop";
      } catch (const StopError& stop) {
        EXPECT_EQ(stop.message(), c.message);
        EXPECT_EQ(stop.place(), "close BULL5.BBS");
      }
    }
    EXPECT_EQ(ReadFile(path_), c.bulletin);
    EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
  }
}

// A temporary file that could not be removed is a leftover: the next writer of that bulletin
// removes it.
TEST_F(BulletinWriterTest, TemporaryFileThatCouldNotBeRemovedGoesWithTheNextWriter) {
  WriteFile(path_, "old");
  {
    // Writing and removing the temporary file both fail, so Abandon leaves the temporary file
    // behind.
    FaultyFileSystem faulty(files_, [](int, FileOperation operation) {
      const bool fails =
          operation == FileOperation::Write || operation == FileOperation::RemoveTemporary;
      return fails ? std::make_error_code(std::errc::io_error) : std::error_code();
    });
    BulletinWriter writer(faulty, path_, "BULL5.BBS");
    EXPECT_THROW(writer.Write(std::string(70'000, 'n')), StopError);
  }
  const std::vector<std::string> left = Entries();
  ASSERT_EQ(left.size(), 2u) << "the temporary file stayed";
  // A writer on the fault-free file system removes the leftover in its constructor, then makes its
  // own temporary file.
  BulletinWriter writer(files_, path_, "BULL5.BBS");
  const std::vector<std::string> now = Entries();
  ASSERT_EQ(now.size(), 2u);
  // The entry counts match, but the name differs, so the leftover was removed and not reused.
  EXPECT_NE(now[0], left[0]) << "the leftover went, the new temporary file came";
  writer.WriteLine("new");
  writer.Commit();
  EXPECT_EQ(ReadFile(path_), "new\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

}  // namespace
}  // namespace vesperton
