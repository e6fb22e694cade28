/*
 * Tests case-insensitive lookup and path resolution against a scratch tree that holds both README
 * and readme, so the choice between names differing only in case is visible. Tests that change the
 * current directory get it back in TearDown.
 */
#include "platform/dos_names.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "gtest/gtest.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;

// A scratch tree:  ACTIVITY.LOG  README  readme  BBS/BULL5.bbs
class DosNamesTest : public testing::Test {
 protected:
  void SetUp() override {
    // BBS is made before the files, since writing BBS/BULL5.bbs cannot create its directory.
    fs::create_directory(root_ + "/BBS");
    for (const char* file : {"ACTIVITY.LOG", "README", "readme", "BBS/BULL5.bbs"}) {
      std::ofstream(root_ + "/" + file) << "x";
    }
  }
  void TearDown() override { fs::current_path(savedDirectory_); }

  const ScratchDirectory scratch_{"dos_names_"};
  const std::string root_ = scratch_.path().string();
  // Members initialise in declaration order, so root_ reads scratch_ only once it exists, and the
  // starting directory is recorded before any test moves.
  const fs::path savedDirectory_ = fs::current_path();
};

TEST_F(DosNamesTest, FindEntryIgnoringCase) {
  struct Case {
    const char* name;
    std::optional<std::string> found;
  };
  // A shorter name and a trailing space both find nothing, so there is no prefix or trimmed match;
  // an empty name finds nothing either.
  const Case cases[] = {
      {"activity.log", "ACTIVITY.LOG"},
      {"ACTIVITY.LOG", "ACTIVITY.LOG"},
      {"Activity.Log", "ACTIVITY.LOG"},
      {"readme", "readme"},  // the exact match wins over README
      {"README", "README"},
      {"ReadMe", "README"},  // no exact match: the least of the two
      {"bbs", "BBS"},
      {"activity.lo", std::nullopt},
      {"activity.log ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindEntryIgnoringCase(root_, c.name), c.found);
  }
}

TEST_F(DosNamesTest, FindEntryFoldsAsciiLettersOnly) {
  std::ofstream(root_ + "/\xC9T\xC9") << "x";  // code page 437 bytes, not letters to fold
  // The T folds, but the bytes above 127 must match exactly, so changing them gives no match.
  EXPECT_EQ(FindEntryIgnoringCase(root_, "\xC9t\xC9"), "\xC9T\xC9");
  EXPECT_EQ(FindEntryIgnoringCase(root_, "\xE9t\xE9"), std::nullopt);
}

// An empty directory means the current one; a missing directory and a file used as a directory
// both make the listing fail, giving nullopt.
TEST_F(DosNamesTest, FindEntryInCurrentOrMissingDirectory) {
  fs::current_path(root_);
  EXPECT_EQ(FindEntryIgnoringCase("", "activity.log"), "ACTIVITY.LOG");
  EXPECT_EQ(FindEntryIgnoringCase("nowhere", "activity.log"), std::nullopt);
  EXPECT_EQ(FindEntryIgnoringCase("ACTIVITY.LOG", "x"), std::nullopt);
}

TEST_F(DosNamesTest, ResolvePathRelative) {
  fs::current_path(root_);
  struct Case {
    const char* path;
    const char* resolved;
  };
  // ".", ".." and the empty component between two slashes are copied as written. "new" is missing,
  // so "x.txt" below it keeps its case, and a file used as a directory stops the lookups under it.
  const Case cases[] = {
      {"bbs/bull5.BBS", "BBS/BULL5.bbs"},
      {"./bbs//bull5.bbs", "./BBS//BULL5.bbs"},
      {"bbs/../activity.log", "BBS/../ACTIVITY.LOG"},
      {"bbs/", "BBS/"},
      {"bbs/new/x.txt", "BBS/new/x.txt"},
      {"missing/bull5.bbs", "missing/bull5.bbs"},  // nothing below a missing directory is looked up
      {"activity.log/bbs", "ACTIVITY.LOG/bbs"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ResolvePathIgnoringCase(c.path), c.resolved);
  }
}

TEST_F(DosNamesTest, ResolvePathAbsolute) {
  // A missing last component keeps its case, while the directory above it is still corrected.
  EXPECT_EQ(ResolvePathIgnoringCase(root_ + "/bbs/Bull5.Bbs"), root_ + "/BBS/BULL5.bbs");
  EXPECT_EQ(ResolvePathIgnoringCase(root_ + "/bbs/bull6.bbs"), root_ + "/BBS/bull6.bbs");
}

}  // namespace
}  // namespace vesperton
