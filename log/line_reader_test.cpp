#include "log/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/stop_error.h"
#include "testing/faulty_file_system.h"
#include "testing/local_file_system.h"
#include "testing/log_lines.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

using namespace std::string_literals;

const std::string kEndMark = "\x1a";

class LineReaderTest : public testing::Test {
 protected:
  std::string WriteFile(const std::string& bytes) {
    const std::string path = dir_ + "/ACTIVITY.LOG";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  LineReader OpenWithBlockSize(const std::string& path, std::size_t blockSize) {
    return OpenLogWithBlockSize(files_, path, blockSize);
  }
  static std::vector<std::string> ReadAll(LineReader* reader) { return ReadAllLines(reader); }

  FileSystem& files_ = LocalFileSystem();
  const ScratchDirectory scratch_{"line_reader_", testing::TempDir()};
  const std::string dir_ = scratch_.path().string();
};

struct LineCase {
  std::string bytes;
  std::vector<std::string> lines;
};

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
  for (const std::size_t blockSize :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, LineReader::kDefaultBlockSize}) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "block " << blockSize << " bytes " << testing::PrintToString(c.bytes));
      LineReader reader = OpenWithBlockSize(WriteFile(c.bytes), blockSize);
      EXPECT_EQ(ReadAll(&reader), c.lines);
    }
  }
}

TEST_F(LineReaderTest, LineLongerThanSeveralBlocksArrivesWhole) {
  std::string longLine(3 * LineReader::kDefaultBlockSize + 17, 'x');
  for (std::size_t i = 0; i < longLine.size(); i += 4099) longLine[i] = 'y';
  LineReader reader = LineReader::Open(files_, WriteFile(longLine + "\r\nend\r\n"), "ACTIVITY.LOG");
  EXPECT_EQ(ReadAll(&reader), (std::vector<std::string>{longLine, "end"}));
}

// Lines of one or two bytes hold more line ends than a block's index has room for at once: the
// rest of each block is indexed as the lines reach it, whether the file indexed the start of the
// block while reading it ahead or not.
TEST_F(LineReaderTest, BlocksOfVeryShortLinesAreReadWhole) {
  std::vector<std::string> lines;
  std::string bytes;
  while (bytes.size() < 3 * LineReader::kDefaultBlockSize) {
    lines.push_back(lines.size() % 5 == 0 ? "" : lines.size() % 2 == 0 ? "ab" : "c");
    bytes += lines.back() + "\r\n";
  }
  lines.push_back("\nlast");  // a LF on its own stays in the line
  bytes += lines.back();
  LineReader reader = LineReader::Open(files_, WriteFile(bytes), "ACTIVITY.LOG");
  EXPECT_EQ(ReadAll(&reader), lines);
}

TEST_F(LineReaderTest, ShorterLinesReuseTheStorageOfTheLongest) {
  LineReader reader = LineReader::Open(files_, WriteFile(std::string(5000, 'a') + "\r\nb\r\nc\r\n"),
                                       "ACTIVITY.LOG");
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
  for (const std::size_t blockSize : {std::size_t{1}, std::size_t{4}, std::size_t{6},
                                      std::size_t{7}, LineReader::kDefaultBlockSize}) {
    SCOPED_TRACE(testing::Message() << "block " << blockSize);
    LineReader reader = OpenWithBlockSize(WriteFile(bytes), blockSize);
    for (const std::string& expected : lines) {
      ASSERT_FALSE(reader.AtEnd());
      const std::string_view line = reader.ReadLine();
      reader.AtEnd();
      EXPECT_EQ(line, expected);
    }
    EXPECT_TRUE(reader.AtEnd());
  }
}

// The line rules read byte by byte, as plainly as they are stated: the judge of the reader's
// block-wise search on long runs of random bytes with the special ones thick among them.
std::vector<std::string> ReadByteByByte(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool afterKeptLineFeed = false;
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] != '\x1a') {
    const char byte = bytes[at++];
    if (byte == '\r' && !afterKeptLineFeed) {
      if (at < bytes.size() && bytes[at] == '\n') ++at;
      lines.push_back(line);
      line.clear();
      continue;
    }
    if (byte != '\0') line.push_back(byte);
    afterKeptLineFeed = byte == '\n';
    if (at == bytes.size() || bytes[at] == '\x1a') lines.push_back(line);
  }
  return lines;
}

TEST_F(LineReaderTest, AgreesWithAByteByByteReadingOnRandomBytes) {
  const char kBytes[] = {'\r', '\n', '\0', '\x1a', '\t', '\x19', ' ', 'a', '\xff'};
  std::mt19937 random(1991);
  for (int round = 0; round < 60; ++round) {
    // Mostly plain text; some rounds with the special bytes dense, so that several fall in one
    // stretch the reader looks at together.
    const int plainShare = round % 3 == 0 ? 2 : 40;
    std::string bytes;
    for (std::size_t length = random() % 3000; bytes.size() < length;) {
      const char byte = kBytes[random() % std::size(kBytes)];
      bytes += static_cast<int>(random() % 100) < plainShare ? 'x' : byte;
      if (random() % 60 == 0) bytes += "\r\n";
    }
    if (round % 7 != 0) std::replace(bytes.begin(), bytes.end(), '\x1a', 'y');
    const std::vector<std::string> expected = ReadByteByByte(bytes);
    for (const std::size_t blockSize : {std::size_t{5}, std::size_t{64}, std::size_t{4097}}) {
      SCOPED_TRACE(testing::Message()
                   << "block " << blockSize << ", bytes " << testing::PrintToString(bytes));
      LineReader reader = OpenWithBlockSize(WriteFile(bytes), blockSize);
      ASSERT_EQ(ReadAll(&reader), expected);
    }
  }
}

TEST_F(LineReaderTest, AtEndConsumesNothing) {
  LineReader reader = LineReader::Open(files_, WriteFile("a\r\nb\r\n"), "ACTIVITY.LOG");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(ReadAll(&reader), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(reader.AtEnd());
}

TEST_F(LineReaderTest, ReadsOnlyWhatTheFileHeldWhenOpened) {
  const std::string path = WriteFile("a\r\nb");
  LineReader reader = LineReader::Open(files_, path, "ACTIVITY.LOG");
  std::ofstream(path, std::ios::binary | std::ios::app) << "c\r\nd\r\n";
  EXPECT_EQ(ReadAll(&reader), (std::vector<std::string>{"a", "b"}));
}

TEST_F(LineReaderTest, MovedReaderGoesOnWhereTheOtherStopped) {
  LineReader first = LineReader::Open(files_, WriteFile("a\r\nb\r\nc\r\n"), "ACTIVITY.LOG");
  std::string line;
  first.ReadLine(&line);
  LineReader second(std::move(first));
  EXPECT_EQ(ReadAll(&second), (std::vector<std::string>{"b", "c"}));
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
      {"folder", "Path/File access error"},
      {"bad\0name"s, "Bad file name"},
  };
  for (const OpenFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LineReader::Open(files_, dir_ + "/" + c.name, "ACTIVITY.LOG");
      ADD_FAILURE() << "no stop";
    } catch (const StopError& stop) {
      EXPECT_EQ(stop.message(), c.message);
      EXPECT_EQ(stop.place(), "open ACTIVITY.LOG");
    }
  }
}

TEST_F(LineReaderTest, ReadFailureStopsWithReadPlace) {
  FaultyFileSystem faulty(files_, [](int, FileOperation operation) {
    return operation == FileOperation::Read ? std::make_error_code(std::errc::is_a_directory)
                                             : std::error_code();
  });
  LineReader reader = LineReader::Open(faulty, WriteFile("a\r\n"), "ACTIVITY.LOG");
  try {
    reader.AtEnd();
    ADD_FAILURE() << "no stop";
  } catch (const StopError& stop) {
    EXPECT_EQ(stop.message(), "Path/File access error");
    EXPECT_EQ(stop.place(), "read ACTIVITY.LOG");
  }
}

TEST_F(LineReaderTest, FileFailuresStopWithTheirOperationsPlace) {
  struct Case {
    FileOperation failing;
    std::errc error;
    const char* stop;
  };
  const Case cases[] = {
      {FileOperation::OpenInput, std::errc::permission_denied,
       "Permission denied at open ACTIVITY.LOG"},
      {FileOperation::Read, std::errc::io_error, "Device I/O error at read ACTIVITY.LOG"},
      {FileOperation::CloseInput, std::errc::io_error, "Device I/O error at close ACTIVITY.LOG"},
  };
  const std::string path = WriteFile("a\r\nb\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.failing));
    FaultyFileSystem faulty(files_, [&](int, FileOperation operation) {
      return operation == c.failing ? std::make_error_code(c.error) : std::error_code();
    });
    std::string stop = "no stop";
    try {
      LineReader reader = LineReader::Open(faulty, path, "ACTIVITY.LOG");
      ReadAll(&reader);
      reader.Close();
    } catch (const StopError& error) {
      stop = error.message() + " at " + error.place();
    }
    EXPECT_EQ(stop, c.stop);
  }
}

// One call of the file system per block, however short the lines: 2.5 blocks of lines of 3
// bytes are three reads.
TEST_F(LineReaderTest, ReadsTheFileBlockByBlock) {
  std::string bytes;
  while (bytes.size() < 2 * 4096 + 2048) bytes += "a\r\n";
  const std::string path = WriteFile(bytes);
  FaultyFileSystem counting(files_);
  std::error_code error;
  LineReader reader(counting.OpenInput(path, &error), "ACTIVITY.LOG", 4096);
  ASSERT_FALSE(error);
  EXPECT_EQ(ReadAll(&reader).size(), bytes.size() / 3);
  EXPECT_EQ(counting.operations(),
            (std::vector<FileOperation>{FileOperation::OpenInput, FileOperation::Read,
                                        FileOperation::Read, FileOperation::Read}));
}

}  // namespace
}  // namespace vesperton
