#include "log/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/stop_error.h"
#include "base/stop_request.h"
#include "testing/faulty_file_system.h"
#include "testing/log_lines.h"
#include "testing/memory_file_system.h"
#include "testing/plain_thread_starter.h"

namespace vesperton {
namespace {

using namespace std::string_literals;

const std::string kEndMark = "\x1a";

class LineReaderTest : public testing::Test {
 protected:
  std::string WriteFile(const std::string& bytes) {
    files_.AddFile("ACTIVITY.LOG", bytes);
    return "ACTIVITY.LOG";
  }

  LineReader OpenWithBlockSize(const std::string& path, std::size_t blockSize) {
    return OpenLogWithBlockSize(files_, path, blockSize);
  }
  static std::vector<std::string> ReadAll(LineReader* reader) { return ReadAllLines(reader); }

  MemoryFileSystem files_;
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

// A line keeps its first 64 KiB, whichever way the reader comes to it (within a block, over
// several, gathered around NULs or kept LFs), and the line after it is read as ever.
TEST_F(LineReaderTest, LineKeepsItsFirst64KiB) {
  constexpr std::size_t kMax = LineReader::kMaxLineLength;
  std::string pattern(3 * LineReader::kDefaultBlockSize + 17, 'x');
  for (std::size_t i = 0; i < pattern.size(); i += 4099) pattern[i] = 'y';
  const std::string kept = pattern.substr(0, kMax);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"exactly the bound", kept + "\r\nnext\r\n", {kept, "next"}},
      {"one byte over", pattern.substr(0, kMax + 1) + "\r\nnext\r\n", {kept, "next"}},
      {"several blocks", pattern + "\r\nnext\r\n", {kept, "next"}},
      {"NULs dropped before the bound",
       "\0\0"s + pattern.substr(0, kMax + 5) + "\r\nnext\r\n",
       {kept, "next"}},
      // In the part skipped, a LF still keeps the CR after it in the line.
      {"kept LF past the bound", kept + "\n\r\nstill\r\nnext\r\n", {kept, "next"}},
      {"the last line", pattern.substr(0, kMax + 9), {kept}},
  };
  for (const Case& c : cases) {
    for (const std::size_t blockSize : {std::size_t{4096}, LineReader::kDefaultBlockSize}) {
      SCOPED_TRACE(testing::Message() << c.what << ", block " << blockSize);
      LineReader reader = OpenWithBlockSize(WriteFile(c.bytes), blockSize);
      EXPECT_EQ(ReadAll(&reader), c.lines);
    }
  }
}

// A stop signal is seen before each block is read, not only between lines: the first line of
// this log is 4 MiB of NULs, none of which ends it.
TEST_F(LineReaderTest, StopSignalEndsALineThatNeverEnds) {
  LineReader reader = OpenWithBlockSize(WriteFile(std::string(4 << 20, '\0') + "\r\n"), 1 << 20);
  ASSERT_FALSE(reader.AtEnd());
  RequestStop(SIGTERM);
  std::optional<int> stoppedBy;
  try {
    reader.ReadLine();
  } catch (const StopRequested& request) {
    stoppedBy = request.signalNumber;
  }
  RequestStop(0);
  EXPECT_EQ(stoppedBy, SIGTERM);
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
  files_.AppendToFile(path, "c\r\nd\r\n");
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
  files_.AddDirectory("folder");
  files_.AddDevice("zero");
  files_.AddFile("file", "");
  const std::vector<OpenFailureCase> cases = {
      {"missing.log", "File not found"},
      {"folder", "Path/File access error"},
      // A device may never end; only a file or a pipe is a log.
      {"zero", "Path/File access error"},
      {"file/ACTIVITY.LOG", "Path not found"},
      {"bad\0name"s, "Bad file name"},
  };
  for (const OpenFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LineReader::Open(files_, c.name, "ACTIVITY.LOG");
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

// The end-of-file byte still ends the reading; the warning counts from 0 the offset of the first
// one and the bytes the file held after it.
TEST_F(LineReaderTest, EndMarkWithBytesAfterItIsWarnedOf) {
  struct Case {
    std::string bytes;
    std::optional<std::string> warning;
  };
  const auto warning = [](int offset, int after) {
    return "warning: ACTIVITY.LOG ends at an end-of-file byte at offset " + std::to_string(offset) +
           "; the " + std::to_string(after) + " bytes after it were not read";
  };
  const Case cases[] = {
      {"a\r\nb\r\n", std::nullopt},
      {"a\r\n\x1a", std::nullopt},  // nothing after it: the host's own end
      {"a\r\n\x1a"
       "b\r\n",
       warning(3, 3)},
      {"\x1a\x1a", warning(0, 1)},
      {"ab\x1a"
       "cd\r\n\x1a",
       warning(2, 5)},
      {std::string(5000, 'x') + "\r\n\x1a" + std::string(7000, 'y'), warning(5002, 7000)},
  };
  for (const Case& c : cases) {
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(testing::Message() << "block " << blockSize << " bytes "
                                      << testing::PrintToString(c.bytes.substr(0, 12)));
      LineReader reader = OpenWithBlockSize(WriteFile(c.bytes), blockSize);
      ReadAll(&reader);
      EXPECT_EQ(reader.EndMarkWarning(), c.warning);
    }
  }
}

// A pipe may never end: the bytes after the mark are those that came with it, in the same read.
TEST_F(LineReaderTest, EndMarkInAPipeCountsTheBytesReadWithIt) {
  files_.AddPipe("ACTIVITY.LOG",
                 "a\r\n\x1a"
                 "bc" +
                     std::string(10000, 'd'));
  std::error_code error;
  LineReader reader(files_.OpenInput("ACTIVITY.LOG", &error), "ACTIVITY.LOG", 4096);
  ASSERT_FALSE(error);
  EXPECT_EQ(ReadAll(&reader), std::vector<std::string>{"a"});
  EXPECT_EQ(reader.EndMarkWarning(),
            "warning: ACTIVITY.LOG ends at an end-of-file byte at offset 3; the 4092 bytes "
            "after it were not read");
}

// Read ahead on a thread of its own, the lines are those of the reads made when needed: on
// random bytes, at block sizes that put the line ends anywhere, the file closed half way through
// included (the reads under way end with it).
TEST_F(LineReaderTest, ReadingAheadGivesTheSameLines) {
  std::mt19937 random(2026);
  std::string bytes;
  while (bytes.size() < 300000) {
    bytes += std::string(random() % 90, static_cast<char>('a' + random() % 26));
    bytes += random() % 50 == 0 ? "\n" : random() % 70 == 0 ? std::string(1, '\0') : "\r\n";
  }
  const std::vector<std::string> expected = ReadByteByByte(bytes);
  for (const std::size_t blockSize : {std::size_t{7}, std::size_t{4096}, std::size_t{65536}}) {
    SCOPED_TRACE(testing::Message() << "block " << blockSize);
    PlainThreadStarter threads;
    std::error_code error;
    LineReader reader(files_.OpenInput(WriteFile(bytes), &error), "ACTIVITY.LOG", blockSize,
                      &threads);
    EXPECT_EQ(ReadAll(&reader), expected);
    EXPECT_EQ(threads.started(), 1);
    LineReader halfRead(files_.OpenInput("ACTIVITY.LOG", &error), "ACTIVITY.LOG", blockSize,
                        &threads);
    for (std::size_t line = 0; line < expected.size() / 2; ++line) halfRead.ReadLine();
    halfRead.Close();
  }
}

// A pipe has no size to read ahead of: it is read as its bytes come.
TEST_F(LineReaderTest, PipeIsNotReadAhead) {
  files_.AddPipe("ACTIVITY.LOG", "a\r\nb\r\n");
  PlainThreadStarter threads;
  LineReader reader = LineReader::Open(files_, "ACTIVITY.LOG", "ACTIVITY.LOG", &threads);
  EXPECT_EQ(ReadAll(&reader), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(threads.started(), 0);
}

}  // namespace
}  // namespace vesperton
