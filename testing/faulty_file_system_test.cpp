#include "testing/faulty_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/memory_file_system.h"

namespace vesperton {
namespace {

class FaultyFileSystemTest : public testing::Test {
 protected:
  std::size_t EntryCount() const { return real_.Paths().size(); }

  MemoryFileSystem real_;
  const std::string target_ = "BULL5.BBS";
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
  const std::vector<FileOperation> kinds = {FileOperation::CreateTemporary,
                                            FileOperation::Write,
                                            FileOperation::Sync,
                                            FileOperation::Commit,
                                            FileOperation::CloseReplacement,
                                            FileOperation::SyncDirectory};
  for (int failing = 1; failing <= 6; ++failing) {
    SCOPED_TRACE(failing);
    real_.AddFile(target_, "old");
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
    EXPECT_EQ(real_.FileBytes(target_), committed ? "new" : "old");
    EXPECT_EQ(EntryCount(), 1u);
  }
}

// A failed read never reaches the real file: the next Read gets the bytes the failed one would
// have got.
TEST_F(FaultyFileSystemTest, FailedReadReadsNothing) {
  real_.AddFile("ACTIVITY.LOG", "aaaabbbbcccc");
  // Operation 1 opens the log; the reads are 2, 3, 4 and 5.
  FaultyFileSystem faulty(real_, FaultyFileSystem::FailAt(3, std::errc::io_error));
  std::error_code error;
  std::unique_ptr<InputFile> file = faulty.OpenInput("ACTIVITY.LOG", &error);
  ASSERT_FALSE(error);
  std::vector<std::string> reads;
  char block[4];
  for (int read = 0; read < 4; ++read) {
    const std::size_t count = file->Read(block, sizeof block, &error);
    reads.push_back(error ? "failed" : std::string(block, count));
  }
  EXPECT_EQ(reads, (std::vector<std::string>{"aaaa", "failed", "bbbb", "cccc"}));
  EXPECT_EQ(file->Read(block, sizeof block, &error), 0u);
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
  EXPECT_EQ(faulty.operations(), (std::vector<FileOperation>{
                                     FileOperation::CreateTemporary, FileOperation::RemoveTemporary,
                                     FileOperation::ListLeftovers, FileOperation::RemoveLeftover}));
}

}  // namespace
}  // namespace vesperton
