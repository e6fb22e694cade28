#include "log/read_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "testing/faulty_file_system.h"
#include "testing/memory_file_system.h"
#include "testing/plain_thread_starter.h"

namespace vesperton {
namespace {

class ReadAheadTest : public testing::Test {
 protected:
  std::unique_ptr<InputFile> Open(FileSystem& files) {
    std::error_code error;
    std::unique_ptr<InputFile> file = files.OpenInput("ACTIVITY.LOG", &error);
    EXPECT_FALSE(error) << error.message();
    return file;
  }

  MemoryFileSystem files_;
  PlainThreadStarter threads_;
};

// Every other read started ahead: the reads give what plain reads would, in order, and
// afterRead sees the bytes already in place.
TEST_F(ReadAheadTest, ReadsAheadGiveWhatPlainReadsGive) {
  std::string bytes;
  for (int i = 0; bytes.size() < 10000; ++i) bytes += std::to_string(i) + "\r\n";
  files_.AddFile("ACTIVITY.LOG", bytes);
  std::unique_ptr<InputFile> file = Open(files_);
  ReadAhead reads(*file, threads_);
  constexpr std::size_t kBlock = 3000;
  std::vector<char> into(kBlock);
  std::string read;
  std::string seenAfterReads;
  for (int number = 0;; ++number) {
    if (number % 2 == 1) {
      reads.Start(into.data(), kBlock,
                  [&](std::size_t count) { seenAfterReads.append(into.data(), count); });
    }
    std::error_code error;
    const std::size_t count = reads.Read(into.data(), kBlock, &error);
    ASSERT_FALSE(error) << error.message();
    if (count == 0) break;
    read.append(into.data(), count);
  }
  EXPECT_EQ(read, bytes);
  // Reads 2 and 4 of 4 (3000, 3000, 3000, the rest) were started ahead.
  EXPECT_EQ(seenAfterReads, bytes.substr(3000, 3000) + bytes.substr(9000));
  EXPECT_EQ(threads_.started(), 1);
}

TEST_F(ReadAheadTest, FailedReadAheadFailsItsReadWithoutAfterRead) {
  files_.AddFile("ACTIVITY.LOG", "a log that cannot be read");
  // Operation 1 opens the log; the read is 2.
  FaultyFileSystem faulty(files_, FaultyFileSystem::FailAt(2, std::errc::io_error));
  std::unique_ptr<InputFile> file = Open(faulty);
  ReadAhead reads(*file, threads_);
  char into[16];
  bool afterRead = false;
  reads.Start(into, sizeof into, [&](std::size_t) { afterRead = true; });
  std::error_code error;
  EXPECT_EQ(reads.Read(into, sizeof into, &error), 0u);
  EXPECT_EQ(error, std::errc::io_error);
  EXPECT_FALSE(afterRead);
}

// Stopping (or dropping) the reads ahead ends the read under way before it returns and drops the
// reads not begun: nothing writes into a block, or calls back, once they are gone. The sanitizer
// builds see a late write into the freed block.
TEST_F(ReadAheadTest, StopEndsTheReadsAhead) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  files_.AddFile("ACTIVITY.LOG", std::string(3 * kBlock, 'x'));
  for (const bool stopFirst : {true, false}) {
    SCOPED_TRACE(stopFirst ? "stopped" : "dropped");
    std::unique_ptr<InputFile> file = Open(files_);
    auto reads = std::make_unique<ReadAhead>(*file, threads_);
    auto blocks = std::make_unique<char[]>(3 * kBlock);
    std::vector<std::size_t> seen;
    for (std::size_t block = 0; block < 3; ++block) {
      reads->Start(blocks.get() + block * kBlock, kBlock,
                   [&seen](std::size_t count) { seen.push_back(count); });
    }
    if (stopFirst) reads->Stop();
    reads.reset();
    blocks.reset();
    const std::vector<std::size_t> seenAtStop = seen;
    EXPECT_LE(seenAtStop.size(), 3u);
    for (const std::size_t count : seenAtStop) EXPECT_EQ(count, kBlock);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(seen, seenAtStop);
  }
}

}  // namespace
}  // namespace vesperton
