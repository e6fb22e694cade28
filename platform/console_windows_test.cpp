// The console layer with its output and input redirected to files, as in a scheduled task.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gtest/gtest.h"
#include "platform/bell_speaker.h"
#include "platform/console_mode.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

// Each test gets its own scratch directory. Open adds _O_BINARY so the C runtime turns no "\n"
// into "\r\n", and Read returns the bytes unchanged.
class ConsoleWindowsTest : public testing::Test {
 protected:
  std::string Read(const std::string& name) {
    std::ifstream in(scratch_.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int Open(const std::string& name, int flags) {
    return _open((scratch_.path() / name).string().c_str(), flags | _O_BINARY, 0644);
  }

  const ScratchDirectory scratch_{"console_"};
};

TEST_F(ConsoleWindowsTest, BytesGoToAFileExactly) {
  const int fd = Open("out", _O_WRONLY | _O_CREAT | _O_TRUNC);
  ASSERT_GE(fd, 0);
  // A file is no console, so WriteFully goes through WriteFile and the UTF-8 box characters and
  // the escape sequence must arrive byte for byte.
  EXPECT_TRUE(WriteFully(fd, "╔═╗\n\x1b[0m"));
  BellSpeaker speaker(fd);
  speaker.StartTone(1000, 1.0);
  speaker.StartTone(600, 1.0);
  _close(fd);
  // Each tone started on the same descriptor is expected to add exactly one BEL byte after the
  // text.
  EXPECT_EQ(Read("out"), "╔═╗\n\x1b[0m\a\a");
}

TEST_F(ConsoleWindowsTest, KeysFromAFileComeOneByteAtATimeThenEnd) {
  std::ofstream(scratch_.path() / "keys", std::ios::binary) << "ab";
  const int fd = Open("keys", _O_RDONLY);
  ASSERT_GE(fd, 0);
  // A file handle is no console, so each call reads one byte; once "ab" is used up, ReadFile reads
  // nothing and the call gives -1.
  EXPECT_EQ(WaitForKey(fd), 'a');
  EXPECT_EQ(WaitForKey(fd), 'b');
  EXPECT_EQ(WaitForKey(fd), -1);
  _close(fd);
}

TEST_F(ConsoleWindowsTest, ClosedDescriptorIsAFailedWrite) {
  // -1 is no open descriptor: the write must report false and the wait must give -1 rather than
  // block.
  EXPECT_FALSE(WriteFully(-1, "x"));
  EXPECT_EQ(WaitForKey(-1), -1);
}

}  // namespace
}  // namespace vesperton
