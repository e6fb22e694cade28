/*
 * Exercises the line reader on bytes written into a scratch directory. Each test writes a file (or
 * a pipe), reads it through `Open` or through a raw descriptor with a chosen block size, and
 * compares the lines, views, storage or stop messages that come back. Together the tests pin down
 * the host's line rules, blocks split at every point, what `AtEnd` may consume, the size limit
 * taken at open, moves, and the messages and places of failed opens and reads.
 */
#include "textio/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/stop_error.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

using namespace std::string_literals;

// A separate string, so that in a concatenation such as "\r" + kEndMark + "b" the following letter
// cannot be read as a further hex digit of the escape.
const std::string kEndMark = "\x1a";

class LineReaderTest : public testing::Test {
 protected:
  // Every call truncates the same file name, so each case replaces the last one. The stream is
  // destroyed on return, which flushes the bytes before the caller opens the path.
  std::string WriteFile(const std::string& bytes) {
    const std::string path = dir_ + "/ACTIVITY.LOG";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Tests `AtEnd` before each `ReadLine`, as `ReadLine` requires, and copies every line because
  // `line` is reused.
  static std::vector<std::string> ReadAll(LineReader* reader) {
    std::vector<std::string> lines;
    std::string line;
    while (!reader->AtEnd()) {
      reader->ReadLine(&line);
      lines.push_back(line);
    }
    return lines;
  }

  // Declared before `dir_`, so it is constructed first and its path is ready when `dir_` is
  // initialised.
  const ScratchDirectory scratch_{"line_reader_", testing::TempDir()};
  const std::string dir_ = scratch_.path().string();
};

struct LineCase {
  std::string bytes;
  std::vector<std::string> lines;
};

// In "a\r\r" the first CR ends "a" and the second ends an empty line. In "a\r\0\n" the NUL parts
// the LF from the CR, so the LF is not a line end and stays in a line of its own.
TEST_F(LineReaderTest, SplitsLinesByTheHostRulesAtAnyBlockSize) {
  const std::vector<LineCase> cases = {
      {"a\r\nb\rc", {"a", "b", "c"}},
      {"a\nb\r", {"a\nb"}},
      {"a\n\rb\r", {"a\n\rb"}},
      {"a\0b\r"s, {"ab"}},
      {"a\r" + kEndMark + "b\r", {"a"}},
      {"x\x1a", {"x"}},
      {"", {}},
      {"\x1a", {}},
      {"a\r", {"a"}},
      {"a\r\r", {"a", ""}},
      {"a\r\n\n", {"a", "\n"}},
      {"a\r\0\n"s, {"a", "\n"}},
      // A NUL between a kept LF and a CR lets the CR end the line.
      {"a\n\0\rb\r"s, {"a\n", "b"}},
      {"a\n\r\r", {"a\n\r"}},
      {"a\n\r\nb\r\n", {"a\n\r\nb"}},
      {"one\ntwo\nthree\n", {"one\ntwo\nthree\n"}},
      {"\n\r", {"\n\r"}},
      {"\r\n\r\n", {"", ""}},
      {"ab\0\0cd"s, {"abcd"}},
      {"\0"s, {""}},
      {"a\rb\x1a\r\nc\r\n", {"a", "b"}},
      {"a\r\n\x1a\r\nb\r\n", {"a"}},
      {"first\r\nsecond\r\n", {"first", "second"}},
  };
  // Blocks of one to three bytes split every CR LF pair and run across block edges. The default
  // size keeps whole lines within one block.
  for (const std::size_t blockSize :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, LineReader::kDefaultBlockSize}) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "block " << blockSize << " bytes " << testing::PrintToString(c.bytes));
      // No close follows, because the reader takes ownership of the descriptor.
      const int fd = ::open(WriteFile(c.bytes).c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      LineReader reader(fd, "ACTIVITY.LOG", blockSize);
      EXPECT_EQ(ReadAll(&reader), c.lines);
    }
  }
}

TEST_F(LineReaderTest, LineLongerThanSeveralBlocksArrivesWhole) {
  // The 17 extra bytes make the line span four default blocks. The 'y' every 4099 bytes makes a
  // dropped or repeated chunk change the content, not just the length.
  std::string longLine(3 * LineReader::kDefaultBlockSize + 17, 'x');
  for (std::size_t i = 0; i < longLine.size(); i += 4099) longLine[i] = 'y';
  LineReader reader = LineReader::Open(WriteFile(longLine + "\r\nend\r\n"), "ACTIVITY.LOG");
  EXPECT_EQ(ReadAll(&reader), (std::vector<std::string>{longLine, "end"}));
}

// The 5000-byte first line grows the string's capacity. "b" then fits, so its data pointer must
// not move.
TEST_F(LineReaderTest, ShorterLinesReuseTheStorageOfTheLongest) {
  LineReader reader =
      LineReader::Open(WriteFile(std::string(5000, 'a') + "\r\nb\r\nc\r\n"), "ACTIVITY.LOG");
  std::string line;
  reader.ReadLine(&line);
  const char* storage = line.data();
  reader.ReadLine(&line);
  EXPECT_EQ(line, "b");
  EXPECT_EQ(line.data(), storage);
}

// A line handed out as a view must survive the AtEnd that follows it, even when that AtEnd
// reads the next block: with blocks one line long, every AtEnd reads one.
TEST_F(LineReaderTest, LineStaysWholeUntilTheNextRead) {
  const std::vector<std::string> lines = {"abcd", "efgh", "ijkl", "mn", "opqrstuvwxyz", "", "z"};
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  // With "abcd\r\n" being six bytes, block 4 splits the first line, block 6 holds it exactly, and
  // block 7 overlaps into the next line.
  for (const std::size_t blockSize : {std::size_t{1}, std::size_t{4}, std::size_t{6},
                                      std::size_t{7}, LineReader::kDefaultBlockSize}) {
    SCOPED_TRACE(testing::Message() << "block " << blockSize);
    const int fd = ::open(WriteFile(bytes).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    LineReader reader(fd, "ACTIVITY.LOG", blockSize);
    for (const std::string& expected : lines) {
      ASSERT_FALSE(reader.AtEnd());
      const std::string_view line = reader.ReadLine();
      reader.AtEnd();
      EXPECT_EQ(line, expected);
    }
    EXPECT_TRUE(reader.AtEnd());
  }
}

TEST_F(LineReaderTest, AtEndConsumesNothing) {
  LineReader reader = LineReader::Open(WriteFile("a\r\nb\r\n"), "ACTIVITY.LOG");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(ReadAll(&reader), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(reader.AtEnd());
}

// The file holds four bytes at open. The appended "c\r\nd\r\n" lies beyond that size, so "b" ends
// at the limit and no later line appears.
TEST_F(LineReaderTest, ReadsOnlyWhatTheFileHeldWhenOpened) {
  const std::string path = WriteFile("a\r\nb");
  LineReader reader = LineReader::Open(path, "ACTIVITY.LOG");
  std::ofstream(path, std::ios::binary | std::ios::app) << "c\r\nd\r\n";
  EXPECT_EQ(ReadAll(&reader), (std::vector<std::string>{"a", "b"}));
}

TEST_F(LineReaderTest, ReadsAPipeToItsEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string bytes = "a\r\nb\r\n";
  // The write end is closed before reading, so the reader meets end of input instead of waiting
  // for more data.
  ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(ends[1]);
  LineReader reader(ends[0], "ACTIVITY.LOG", 2);
  EXPECT_EQ(ReadAll(&reader), (std::vector<std::string>{"a", "b"}));
}

TEST_F(LineReaderTest, MovedReaderGoesOnWhereTheOtherStopped) {
  LineReader first = LineReader::Open(WriteFile("a\r\nb\r\nc\r\n"), "ACTIVITY.LOG");
  std::string line;
  first.ReadLine(&line);
  LineReader second(std::move(first));
  EXPECT_EQ(ReadAll(&second), (std::vector<std::string>{"b", "c"}));
  // The second `Close` checks that closing is idempotent.
  second.Close();
  second.Close();
}

struct OpenFailureCase {
  std::string name;  // relative to the test directory
  const char* message;
};

TEST_F(LineReaderTest, OpenFailuresStopWithTheirMessage) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_ + "/folder"));
  const std::vector<OpenFailureCase> cases = {
      {"missing.log", "File not found"},
      {"nodir/ACTIVITY.LOG", "File not found"},
      {"folder", "Path/File access error"},
      {"bad\0name"s, "Bad file name"},
  };
  for (const OpenFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LineReader::Open(dir_ + "/" + c.name, "ACTIVITY.LOG");
      ADD_FAILURE() << "no stop";
    } catch (const StopError& stop) {
      EXPECT_EQ(stop.message(), c.message);
      EXPECT_EQ(stop.place(), "open ACTIVITY.LOG");
    }
  }
}

TEST_F(LineReaderTest, ReadFailureStopsWithReadPlace) {
  // Opening a directory with O_DIRECTORY succeeds, and the failure is left to the first read,
  // which `AtEnd` triggers.
  const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  LineReader reader(fd, "ACTIVITY.LOG");
  try {
    reader.AtEnd();
    ADD_FAILURE() << "no stop";
  } catch (const StopError& stop) {
    EXPECT_EQ(stop.message(), "Path/File access error");  // EISDIR
    EXPECT_EQ(stop.place(), "read ACTIVITY.LOG");
  }
}

}  // namespace
}  // namespace vesperton
