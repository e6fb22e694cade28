// The POSIX side of reading the log: a named pipe, and a missing directory, which POSIX cannot
// tell from a missing file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/stop_error.h"
#include "log/line_reader.h"
#include "testing/local_file_system.h"
#include "testing/log_lines.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

class LineReaderPosixTest : public testing::Test {
 protected:
  LineReader OpenWithBlockSize(const std::string& path, std::size_t blockSize) {
    return OpenLogWithBlockSize(files_, path, blockSize);
  }
  static std::vector<std::string> ReadAll(LineReader* reader) { return ReadAllLines(reader); }

  FileSystem& files_ = LocalFileSystem();
  const ScratchDirectory scratch_{"line_reader_", testing::TempDir()};
  const std::string dir_ = scratch_.path().string();
};

TEST_F(LineReaderPosixTest, MissingDirectoryOfTheLogStopsAsAMissingFile) {
  try {
    LineReader::Open(files_, dir_ + "/nodir/ACTIVITY.LOG", "ACTIVITY.LOG");
    ADD_FAILURE() << "no stop";
  } catch (const StopError& stop) {
    EXPECT_EQ(stop.message(), "File not found");
    EXPECT_EQ(stop.place(), "open ACTIVITY.LOG");
  }
}

TEST_F(LineReaderPosixTest, ReadsAPipeToItsEnd) {
  const std::string path = dir_ + "/ACTIVITY.LOG";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Opened for reading and writing, the pipe has a writer when the reader opens it.
  const int writer = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const std::string bytes = "a\r\nb\r\n";
  ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  LineReader reader = OpenWithBlockSize(path, 2);
  ::close(writer);
  EXPECT_EQ(ReadAll(&reader), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace vesperton
