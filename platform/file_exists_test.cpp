/*
 * Tests FileExists against a scratch tree holding a file, a dot file and a directory named like a
 * file, by absolute path and by names relative to the current directory. The cases check that
 * letter case is ignored in every component, that "?" and "*" are not wildcards, and that a
 * directory counts as an entry.
 */
#include "platform/file_exists.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;

// A scratch tree:
//   ACTIVITY.LOG   BBS/Bull5.bbs   BBS/.hidden   LOGS/activity.log/ (a directory)
class FileExistsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The directories come first, including LOGS/activity.log, so that the files can be written
    // into them.
    for (const char* directory : {"BBS", "LOGS", "LOGS/activity.log"}) {
      fs::create_directory(root_ + "/" + directory);
    }
    for (const char* file : {"ACTIVITY.LOG", "BBS/Bull5.bbs", "BBS/.hidden"}) {
      std::ofstream(root_ + "/" + file) << "x";
    }
  }
  void TearDown() override { fs::current_path(savedDirectory_); }

  const ScratchDirectory scratch_{"file_exists_"};
  const std::string root_ = scratch_.path().string();
  const fs::path savedDirectory_ = fs::current_path();
};

TEST_F(FileExistsTest, NamesUnderRootIgnoringLetterCase) {
  struct Case {
    const char* name;
    bool exists;
  };
  // A name under a missing directory or under a file is false, since no entry can answer below
  // either.
  const Case cases[] = {
      {"ACTIVITY.LOG", true},
      {"activity.log", true},
      {"ACTIVITY.LO", false},
      {"ACTIVITY.LOG?", false},
      {"bbs/BULL5.BBS", true},
      {"bbs/.HIDDEN", true},
      {"bbs/.hidden", true},     // a dot file
      {"BBS/BULL?.BBS", false},  // no patterns: only names
      {"*.LOG", false},
      {"logs/ACTIVITY.LOG", true},  // a directory counts
      {"MISSING/ACTIVITY.LOG", false},
      {"ACTIVITY.LOG/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(root_ + "/" + c.name), c.exists);
  }
}

TEST_F(FileExistsTest, NameWithoutDirectoryIsLookedUpInCurrentDirectory) {
  fs::current_path(root_);
  EXPECT_TRUE(FileExists("Activity.Log"));
  EXPECT_TRUE(FileExists("bbs"));
  // BULL5.bbs lives only in BBS, so the bare name looked up in the current directory is not found.
  EXPECT_FALSE(FileExists("BULL5.BBS"));
  EXPECT_TRUE(FileExists("Bbs/bull5.bbs"));
}

TEST_F(FileExistsTest, EmptyNameIsNeverFound) {
  fs::current_path(root_);
  // An empty name gives false at once, without any lookup.
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace vesperton
