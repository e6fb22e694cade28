/*
 * Runs PosixFileSystem against real files in a scratch directory: following links, comparing
 * files, finding and removing leftover temporary files, the life of a replacement, which inputs
 * are refused, and seeking and reading. The fixture gives each test its directory as dir_, with a
 * trailing slash, and helpers to write a file, list its entries sorted and list the leftovers for
 * a target. A second descriptor holding an flock stands in for a live run. One test passes a write
 * function at construction to make writes short and interrupted.
 */
#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;

// Global because WriteFunction is a plain function pointer and cannot carry state; the test that
// uses it resets it to 0 first.
int dribbleCalls = 0;
// Takes at most 5 bytes a call and is interrupted every third call.
ssize_t DribblingWrite(int fd, const void* buffer, std::size_t count) {
  if (++dribbleCalls % 3 == 0) {
    errno = EINTR;
    return -1;
  }
  return ::write(fd, buffer, std::min<std::size_t>(count, 5));
}

class PosixFileSystemTest : public testing::Test {
 protected:
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The names LeftoverReplacements gives for target, without their directory.
  std::vector<std::string> Leftovers(const std::string& target) {
    std::error_code error;
    std::vector<std::string> names;
    // LeftoverReplacements returns each name joined to the target's directory, which here is dir_,
    // so stripping dir_ leaves the bare name.
    for (const std::string& path : files_.LeftoverReplacements(dir_ + target, &error)) {
      EXPECT_TRUE(path.starts_with(dir_)) << path;
      names.push_back(path.substr(dir_.size()));
    }
    EXPECT_FALSE(error) << error.message();
    std::sort(names.begin(), names.end());
    return names;
  }

  PosixFileSystem files_;
  const ScratchDirectory scratch_{"posix_file_system_", testing::TempDir()};
  // Must stay declared after scratch_, because members are initialized in declaration order.
  const std::string dir_ = scratch_.path().string() + "/";
};

// The running user's own links, chained, relative and absolute, lead to one path without links.
TEST_F(PosixFileSystemTest, OwnLinksAreFollowedToAPathWithoutLinks) {
  fs::create_directories(dir_ + "real/news");
  fs::create_symlink("real/news", dir_ + "news");     // relative, to a directory
  fs::create_symlink(dir_ + "news", dir_ + "again");  // absolute, to a link
  // ".." is applied to the walked path as text, which is right only because that path never holds
  // a link: from real/news/ it goes up to real/ and then back down into news.
  fs::create_symlink("../news/FINAL.BBS", dir_ + "real/news/BULL5.BBS");  // via ".."
  fs::create_symlink("loop", dir_ + "loop");
  // Case 4: "." is dropped, "real/.." cancels out, and news resolves to real/news. Because
  // "missing" does not exist, the rest of the path is appended as it stands. The self-link is
  // followed until the count passes 40, which gives an error and "".
  const struct {
    std::string path;
    std::string expected;  // "" for the loop
  } cases[] = {
      {dir_ + "news/BULL5.BBS", dir_ + "real/news/FINAL.BBS"},
      {dir_ + "again/BULL5.BBS", dir_ + "real/news/FINAL.BBS"},
      {dir_ + "again/NEW.BBS", dir_ + "real/news/NEW.BBS"},  // a file yet to be made
      {dir_ + "./real/../news/missing/X.BBS", dir_ + "real/news/missing/X.BBS"},
      {dir_ + "loop", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts non-empty to show that FollowTrustedLinks clears it even when no link is refused.
    std::string refused = "x";
    std::error_code error;
    EXPECT_EQ(files_.FollowTrustedLinks(c.path, &refused, &error), c.expected);
    EXPECT_EQ(refused, "");
    EXPECT_EQ(error == std::errc::too_many_symbolic_link_levels, c.expected.empty());
  }
}

TEST_F(PosixFileSystemTest, SameFileIsTheSameFileOnTheDiskWhateverItsName) {
  WriteFile("LOG", "log");
  WriteFile("OTHER", "log");
  fs::create_hard_link(dir_ + "LOG", dir_ + "HARD");
  fs::create_symlink("LOG", dir_ + "SOFT");
  EXPECT_TRUE(files_.SameFile(dir_ + "HARD", dir_ + "LOG"));
  EXPECT_TRUE(files_.SameFile(dir_ + "SOFT", dir_ + "LOG"));
  EXPECT_FALSE(files_.SameFile(dir_ + "OTHER", dir_ + "LOG"));
  // Both stat calls fail, so an identical name is still not the same file.
  EXPECT_FALSE(files_.SameFile(dir_ + "MISSING", dir_ + "MISSING"));
}

TEST_F(PosixFileSystemTest, LeftoversAreOnlyTheTemporaryNamesOfThatBulletin) {
  for (const char* name :
       {".BULL5.BBS.a1B2c3", ".BULL5.BBS.ZZZZZZ", ".BULL5.BBS.a1B2c", ".BULL5.BBS.a1B2c3d",
        ".BULL5.BBS.a1B2c!", ".BULL5.BBS.a1-2c3", ".BULL6.BBS.a1B2c3", "BULL5.BBS.a1B2c3",
        ".bull5.bbs.a1B2c3", ".BULL5.BBSXa1B2c3", "BULL5.BBS"}) {
    WriteFile(name, "x");
  }
  // Only the exact prefix ".BULL5.BBS." followed by six letters or digits matches. Names are
  // rejected for a random part of five or seven characters, for '!' or '-', for another bulletin,
  // a missing dot, different case, 'X' in place of the dot, and the target itself.
  EXPECT_EQ(Leftovers("BULL5.BBS"),
            (std::vector<std::string>{".BULL5.BBS.ZZZZZZ", ".BULL5.BBS.a1B2c3"}));
}

TEST_F(PosixFileSystemTest, LeftoverOfAVeryLongNameIsFound) {
  // The name in the temporary name is cut so that the whole stays within 255 bytes.
  const std::string name(250, 'B');
  std::error_code error;
  std::unique_ptr<ReplacementFile> file = files_.BeginReplacement(dir_ + name, &error);
  ASSERT_FALSE(error) << error.message();
  const std::vector<std::string> leftovers = Leftovers(name);
  ASSERT_EQ(leftovers.size(), 1u);
  // Assuming NAME_MAX of 255, the name is cut to 255 - 2 - 6 = 247 bytes. The dots bring the
  // prefix to 249, and six random characters make 255. Leftovers cuts the name the same way, so
  // the lookup finds the file.
  EXPECT_EQ(leftovers[0].size(), 255u);
  EXPECT_EQ(file->Remove(), std::error_code());
  EXPECT_TRUE(Entries().empty());
}

TEST_F(PosixFileSystemTest, LeftoverHeldByALiveRunStays) {
  std::error_code error;
  std::unique_ptr<ReplacementFile> live = files_.BeginReplacement(dir_ + "BULL5.BBS", &error);
  ASSERT_FALSE(error);
  ASSERT_EQ(live->Write("new"), std::error_code());
  const std::vector<std::string> leftovers = Leftovers("BULL5.BBS");
  ASSERT_EQ(leftovers.size(), 1u);

  // The replacement's own descriptor still holds the flock, so the file counts as a live run's.
  EXPECT_EQ(files_.RemoveLeftover(dir_ + leftovers[0]), std::errc::device_or_resource_busy);
  ASSERT_EQ(live->Sync(), std::error_code());
  // Commit comes before Close so that the lock is held until the file carries the target's name.
  ASSERT_EQ(live->Commit(), std::error_code());
  ASSERT_EQ(live->Close(), std::error_code());
  EXPECT_EQ(live->SyncDirectory(), std::error_code());
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

TEST_F(PosixFileSystemTest, LeftoverIsRemovedOnceNobodyHoldsIt) {
  WriteFile(".BULL5.BBS.k1ll3d", "half a bulletin");
  const std::string path = dir_ + ".BULL5.BBS.k1ll3d";
  // Another process's lock, as a run still writing it would hold.
  const int holder = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  // flock locks belong to open file descriptions, so RemoveLeftover's own open conflicts with this
  // one even within one process.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_EQ(files_.RemoveLeftover(path), std::errc::device_or_resource_busy);
  EXPECT_EQ(Entries(), std::vector<std::string>{".BULL5.BBS.k1ll3d"});

  ::close(holder);
  // Once the lock is released, the file still names the descriptor's file and is unlinked.
  EXPECT_EQ(files_.RemoveLeftover(path), std::error_code());
  EXPECT_TRUE(Entries().empty());
}

TEST_F(PosixFileSystemTest, LeftoverThatIsNoFileStays) {
  fs::create_directory(dir_ + ".BULL5.BBS.d1r3ct");
  fs::create_symlink(dir_ + "elsewhere", dir_ + ".BULL5.BBS.l1nk3d");
  WriteFile("elsewhere", "x");
  // The directory opens but is not a regular file, so the result is invalid_argument. O_NOFOLLOW
  // makes opening the link fail. Both return a nonzero error, and "elsewhere" is left untouched.
  EXPECT_TRUE(files_.RemoveLeftover(dir_ + ".BULL5.BBS.d1r3ct"));
  EXPECT_TRUE(files_.RemoveLeftover(dir_ + ".BULL5.BBS.l1nk3d"));
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{".BULL5.BBS.d1r3ct", ".BULL5.BBS.l1nk3d", "elsewhere"}));
}

TEST_F(PosixFileSystemTest, RemovedReplacementLeavesTheTargetAsItWas) {
  WriteFile("BULL5.BBS", "old");
  std::error_code error;
  std::unique_ptr<ReplacementFile> file = files_.BeginReplacement(dir_ + "BULL5.BBS", &error);
  ASSERT_FALSE(error);
  ASSERT_EQ(file->Write("new"), std::error_code());
  EXPECT_EQ(Entries().size(), 2u);
  // Removing before Commit unlinks the temporary file, so only the original name is left.
  EXPECT_EQ(file->Remove(), std::error_code());
  file.reset();
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

TEST_F(PosixFileSystemTest, ShortAndInterruptedWritesAreCarriedOn) {
  dribbleCalls = 0;
  PosixFileSystem dribbling(DribblingWrite);
  std::error_code error;
  std::unique_ptr<ReplacementFile> file = dribbling.BeginReplacement(dir_ + "BULL5.BBS", &error);
  ASSERT_FALSE(error);
  std::string expected;
  // Together the 20 lines make well over a hundred calls, so every write is split and many are
  // interrupted.
  for (int i = 0; i < 20; ++i) {
    const std::string line = "line " + std::to_string(i) + "\r\n";
    ASSERT_EQ(file->Write(line), std::error_code());
    expected += line;
  }
  ASSERT_EQ(file->Sync(), std::error_code());
  ASSERT_EQ(file->Commit(), std::error_code());
  ASSERT_EQ(file->Close(), std::error_code());
  std::ifstream in(dir_ + "BULL5.BBS", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
}

TEST_F(PosixFileSystemTest, DirectoryIsNoInput) {
  std::error_code error;
  // Opening a directory read-only succeeds, so only the fstat check refuses it.
  EXPECT_EQ(files_.OpenInput(scratch_.path().string(), &error), nullptr);
  EXPECT_EQ(error, std::errc::is_a_directory);
}

// A device may never end (/dev/zero) or never begin (a terminal): only files and pipes are read.
TEST_F(PosixFileSystemTest, DeviceIsNoInput) {
  // Both are character devices.
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    SCOPED_TRACE(device);
    std::error_code error;
    EXPECT_EQ(files_.OpenInput(device, &error), nullptr);
    EXPECT_EQ(error, std::errc::no_such_device);
  }
}

// A file is known by what it is, not by its name: the same file opened twice is one file, and
// another file renamed over the name is another, even while the first is still open.
TEST_F(PosixFileSystemTest, InputTellsWhichFileItIs) {
  WriteFile("ACTIVITY.LOG", "first log\r\n");
  WriteFile("NEW.LOG", "second log\r\n");
  std::error_code error;
  std::unique_ptr<InputFile> first = files_.OpenInput(dir_ + "ACTIVITY.LOG", &error);
  ASSERT_TRUE(first) << error.message();
  std::unique_ptr<InputFile> again = files_.OpenInput(dir_ + "ACTIVITY.LOG", &error);
  ASSERT_TRUE(again) << error.message();
  ASSERT_TRUE(first->Identity().has_value());
  EXPECT_EQ(again->Identity(), first->Identity());

  // The new file takes the name while first is still open; its identity comes from another device
  // and inode pair.
  fs::rename(dir_ + "NEW.LOG", dir_ + "ACTIVITY.LOG");
  std::unique_ptr<InputFile> replaced = files_.OpenInput(dir_ + "ACTIVITY.LOG", &error);
  ASSERT_TRUE(replaced) << error.message();
  ASSERT_TRUE(replaced->Identity().has_value());
  EXPECT_NE(replaced->Identity(), first->Identity());
}

TEST_F(PosixFileSystemTest, ReadAfterSeekStartsAtThatOffset) {
  WriteFile("ACTIVITY.LOG", "0123456789");
  std::error_code error;
  std::unique_ptr<InputFile> file = files_.OpenInput(dir_ + "ACTIVITY.LOG", &error);
  ASSERT_TRUE(file) << error.message();
  const struct {
    std::uint64_t offset;
    std::string expected;
  } cases[] = {{4, "456789"}, {0, "0123456789"}, {9, "9"}, {10, ""}, {25, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    ASSERT_EQ(file->Seek(c.offset), std::error_code());
    char buffer[32];
    const std::size_t count = file->Read(buffer, sizeof buffer, &error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(std::string(buffer, count), c.expected);
  }
}

TEST_F(PosixFileSystemTest, PipeHasNoIdentity) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::unique_ptr<InputFile> pipe = AdoptInputDescriptor(ends[0]);
  // fstat shows a pipe is not a regular file, so neither optional is set. The InputFile closes
  // ends[0] when it is destroyed.
  EXPECT_EQ(pipe->Identity(), std::nullopt);
  EXPECT_EQ(pipe->SizeAtOpen(), std::nullopt);
  ::close(ends[1]);
}

}  // namespace
}  // namespace vesperton
