// The POSIX side of the bulletin's replacement: permission bits, the umask, symbolic links and
// the read-only bulletin as chmod makes it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/stop_error.h"
#include "bulletin/bulletin_writer.h"
#include "testing/file_bytes.h"
#include "testing/local_file_system.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

// Gives each test a fresh scratch directory under the test temp directory, on the real local file
// system.
class BulletinWriterPosixTest : public testing::Test {
 protected:
  static void WriteFile(const std::string& path, const std::string& bytes) {
    WriteFileBytes(path, bytes);
  }
  static std::string ReadFile(const std::string& path) { return ReadFileBytes(path); }
  std::vector<std::string> Entries() const { return SortedEntries(dir_); }
  static mode_t Mode(const std::string& path) {
    struct stat status;
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits, and drops the file-type
    // bits.
    return status.st_mode & 07777;
  }

  FileSystem& files_ = LocalFileSystem();
  const ScratchDirectory scratch_{"bulletin_writer_", testing::TempDir()};
  const std::string dir_ = scratch_.path().string() + "/";
  const std::string path_ = dir_ + "BULL5.BBS";
};

TEST_F(BulletinWriterPosixTest, KeepsPermissionBitsOfTheReplacedBulletin) {
  WriteFile(path_, "old");
  // 0640 is not what a new file would get by default, so a match shows the bits were copied from
  // the replaced bulletin.
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  BulletinWriter writer(files_, path_, "BULL5.BBS");
  writer.WriteLine("new");
  writer.Commit();
  EXPECT_EQ(Mode(path_), 0640u);
}

TEST_F(BulletinWriterPosixTest, NewBulletinGetsModeLessUmask) {
  // 0666 less the umask 027 gives 0640. The old umask is restored after the scope so later tests
  // are unaffected.
  const mode_t saved = ::umask(027);
  {
    BulletinWriter writer(files_, path_, "BULL5.BBS");
    // A Commit with nothing written still makes a bulletin, an empty one.
    writer.Commit();
  }
  ::umask(saved);
  EXPECT_EQ(Mode(path_), 0640u);
  EXPECT_EQ(ReadFile(path_), "");
}

TEST_F(BulletinWriterPosixTest, ReplacesTheFileBehindASymbolicLink) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_ + "real"));
  const std::string real = dir_ + "real/BULL5.BBS";
  WriteFile(real, "old");
  // path_ becomes a link to a bulletin in a subdirectory.
  std::filesystem::create_symlink(real, path_);
  BulletinWriter writer(files_, path_, "BULL5.BBS");
  writer.WriteLine("new");
  writer.Commit();
  // The link itself stays in place; only the file it points to gets the new bytes.
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
  EXPECT_EQ(ReadFile(real), "new\r\n");
}

TEST_F(BulletinWriterPosixTest, ReadOnlyBulletinStopsAndStaysAsItWas) {
  WriteFile(path_, "old");
  // A mode of 0444 makes the bulletin read-only, so the stop comes at open, before anything is
  // written.
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  try {
    BulletinWriter writer(files_, path_, "BULL5.BBS");
    ADD_FAILURE() << "no stop";
  } catch (const StopError& stop) {
    EXPECT_EQ(stop.message(), "Path/File access error");
    EXPECT_EQ(stop.place(), "open BULL5.BBS");
  }
  EXPECT_EQ(ReadFile(path_), "old");
  // No temporary file is left beside the bulletin after the stop.
  EXPECT_EQ(Entries(), std::vector<std::string>{"BULL5.BBS"});
}

}  // namespace
}  // namespace vesperton
