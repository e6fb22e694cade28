/*
 * Checks that ScratchDirectory makes distinct, empty directories under a given base, removes a
 * tree made read-only, and stops when the base is missing.
 */
#include "testing/scratch_directory.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "base/stop_error.h"
#include "gtest/gtest.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;

TEST(ScratchDirectoryTest, NewEmptyDirectoriesUnderTheBase) {
  const ScratchDirectory base("scratch_base_");
  const ScratchDirectory first("unit_", base.path());
  const ScratchDirectory second("unit_", base.path());
  EXPECT_NE(first.path(), second.path());
  for (const fs::path& path : {first.path(), second.path()}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(path.parent_path(), base.path());
    EXPECT_TRUE(path.filename().string().starts_with("unit_"));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::is_empty(path));
  }
}

TEST(ScratchDirectoryTest, GoesWithAReadOnlyTreeInside) {
  // The optional lets the test end the directory's life with reset() and then check that the path
  // is gone.
  std::optional<ScratchDirectory> scratch(std::in_place, "scratch_");
  const fs::path path = scratch->path();
  fs::create_directories(path / "BBS" / "OLD");
  std::ofstream(path / "BBS" / "OLD" / "BULL5.BBS") << "x";
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec;
  // Both levels lose their write right, so removal succeeds only if the destructor gives the
  // rights back down the tree.
  fs::permissions(path / "BBS" / "OLD", readOnly);
  fs::permissions(path / "BBS", readOnly);
  scratch.reset();
  EXPECT_FALSE(fs::exists(path));
}

TEST(ScratchDirectoryTest, MissingBaseStops) {
  const ScratchDirectory scratch("scratch_");
  // "NOPE" does not exist, so creation fails with an error rather than a taken name, and the
  // constructor stops at once.
  EXPECT_THROW(ScratchDirectory("unit_", scratch.path() / "NOPE"), StopError);
}

}  // namespace
}  // namespace vesperton
