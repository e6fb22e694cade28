#include "testing/faulty_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/local_file_system.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;

class FaultyFileSystemTest : public testing::Test {
 protected:
  std::string ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  FileSystem& real_ = LocalFileSystem();
  const ScratchDirectory scratch_{"faulty_file_system_", testing::TempDir()};
  const std::string dir_ = scratch_.path().string() + "/";
  const std::string target_ = dir_ + "BULL5.BBS";
};

// The operations of a replacement, each failed in turn: the failed one does nothing at all,
// and the ones before it did their work.
TEST_F(FaultyFileSystemTest, FailedOperationNeverReachesTheRealFile) {
  using Step = std::function<std::error_code(ReplacementFile&)>;
  // Operation 1 creates the temporary file; these are 2 to 6.
  const Step steps[] = {
      [](ReplacementFile& file) { return file.Write("new"); },
      [](ReplacementFile& file) { return file.Sync(); },
      [](ReplacementFile& file) { return file.Commit(); },
      [](ReplacementFile& file) { return file.Close(); },
      [](ReplacementFile& file) { return file.SyncDirectory(); },
  };
  const std::vector<FileOperation> kinds = {
      FileOperation::CreateTemporary,  FileOperation::Write,         FileOperation::Sync,
      FileOperation::Commit,           FileOperation::CloseReplacement,
      FileOperation::SyncDirectory};
  for (int failing = 1; failing <= 6; ++failing) {
    SCOPED_TRACE(failing);
    std::ofstream(target_, std::ios::binary) << "old";
    FaultyFileSystem faulty(real_, FaultyFileSystem::FailAt(failing, std::errc::io_error));
    std::error_code error;
    std::unique_ptr<ReplacementFile> file = faulty.BeginReplacement(target_, &error);
    int failed = error ? 1 : 0;
    for (int number = 2; failed == 0 && number <= 6; ++number) {
      if (steps[number - 2](*file)) failed = number;
    }
    EXPECT_EQ(failed, failing);
    EXPECT_EQ(faulty.operations(),
              std::vector<FileOperation>(kinds.begin(), kinds.begin() + failing));
    // Up to the commit the new file can still be dropped; from it on the target is new.
    const bool committed = failing > 4;
    if (!committed && file != nullptr) {
      EXPECT_EQ(file->Remove(), std::error_code());
    }
    file.reset();
    EXPECT_EQ(ReadFile(target_), committed ? "new" : "old");
    EXPECT_EQ(EntryCount(), 1u);
  }
}

// A failed read that was announced may have been made already: the next Read must still get the
// bytes after it, not the failed read's.
TEST_F(FaultyFileSystemTest, FailedAnnouncedReadIsThrownAway) {
  const std::string path = dir_ + "ACTIVITY.LOG";
  std::ofstream(path, std::ios::binary) << "aaaabbbbcccc";
  // Operation 1 opens the log; the reads are 2, 3 and 4.
  FaultyFileSystem faulty(real_, FaultyFileSystem::FailAt(3, std::errc::io_error));
  std::error_code error;
  std::unique_ptr<InputFile> file = faulty.OpenInput(path, &error);
  ASSERT_FALSE(error);
  char blocks[3][4];
  for (auto& block : blocks) file->ReadAhead(block, sizeof block, nullptr);
  std::vector<std::string> reads;
  for (auto& block : blocks) {
    const std::size_t count = file->Read(block, sizeof block, &error);
    reads.push_back(error ? "failed" : std::string(block, count));
  }
  EXPECT_EQ(reads, (std::vector<std::string>{"aaaa", "failed", "cccc"}));
  // And nothing is left over for the next Read but the end of the file.
  EXPECT_EQ(file->Read(blocks[0], sizeof blocks[0], &error), 0u);
  EXPECT_FALSE(error);
  EXPECT_EQ(file->Close(), std::error_code());
}

TEST_F(FaultyFileSystemTest, FailedRemovalLeavesTheTemporaryFile) {
  FaultyFileSystem faulty(real_, [](int, FileOperation operation) {
    return operation == FileOperation::RemoveTemporary ? std::make_error_code(std::errc::io_error)
                                                        : std::error_code();
  });
  std::error_code error;
  std::unique_ptr<ReplacementFile> file = faulty.BeginReplacement(target_, &error);
  ASSERT_FALSE(error);
  EXPECT_EQ(file->Remove(), std::errc::io_error);
  file.reset();
  EXPECT_EQ(EntryCount(), 1u);
  const std::vector<std::string> leftovers = faulty.LeftoverReplacements(target_, &error);
  ASSERT_EQ(leftovers.size(), 1u);
  EXPECT_EQ(faulty.RemoveLeftover(leftovers[0]), std::error_code());
  EXPECT_EQ(EntryCount(), 0u);
  EXPECT_EQ(faulty.operations(),
            (std::vector<FileOperation>{FileOperation::CreateTemporary,
                                        FileOperation::RemoveTemporary,
                                        FileOperation::ListLeftovers,
                                        FileOperation::RemoveLeftover}));
}

}  // namespace
}  // namespace vesperton
