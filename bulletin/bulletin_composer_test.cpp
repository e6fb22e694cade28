/*
 * Writes a real bulletin into a scratch directory once for each row order. It then checks that the
 * heading comes first, then the two rows in the order the layout calls for, then the summary with
 * the given totals, with the pause line last.
 */
#include "bulletin/bulletin_composer.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin/heading.h"
#include "testing/file_bytes.h"
#include "testing/local_file_system.h"
#include "testing/scratch_directory.h"

namespace vesperton {
namespace {

CallRecord EndedCall(std::string logonTime, std::string name) {
  CallRecord call;
  call.logonTime = std::move(logonTime);
  call.callerName = std::move(name);
  call.callerCity = "TOWN";
  call.connectSpeed = "2400";
  call.ending = CallEnding::LoggedOff;
  call.logoffTime = "12:00";
  return call;
}

// The bulletin a composer writes for two calls that end in the order LATE (logon 11:00), EARLY
// (logon 09:00).
std::string Composed(RowOrder order) {
  ScratchDirectory directory("composer-");
  const std::string path = (directory.path() / "BULL5.BBS").string();
  // The credit line is 77 characters, as the layout requires.
  static const std::string kCredit(77, 'c');
  const BulletinLayout layout{.title = "WHO CALLED VESPERTON?",
                              .rowOrder = order,
                              .rowStyle = RowStyle(),
                              .summary = SummaryKind::Utilization,
                              .creditLine = kCredit};
  {
    // The writer and composer end with this scope, after Commit has put the bulletin in place,
    // before the file is read.
    BulletinWriter writer(LocalFileSystem(), path, "BULL5.BBS");
    BulletinComposer composer(layout, writer);
    // AddCall returns the row texts, and the screen echo holds the caller's name.
    EXPECT_NE(composer.AddCall(EndedCall("11:00", "LATE")).rowScreenText.find("LATE"),
              std::string::npos);
    composer.AddCall(EndedCall("09:00", "EARLY"));
    // SortKeptRows is called for both orders; it does nothing for CallEnd, so one sequence of
    // calls serves both cases.
    composer.SortKeptRows();
    // These totals must appear as "2 Calls ... 5 minutes used" in the summary searched for below.
    composer.Finish(DayTotals{.calls = 2, .minutesUsed = 5}, 1440);
    writer.Commit();
  }
  return ReadFileBytes(path);
}

TEST(BulletinComposerTest, RowsInTheLayoutsOrderBetweenHeadingAndSummary) {
  const struct {
    RowOrder order;
    const char* first;
    const char* second;
  } cases[] = {
      {RowOrder::CallEnd, "LATE", "EARLY"},
      {RowOrder::LogonTime, "EARLY", "LATE"},
  };
  // CallEnd keeps the order the calls ended (LATE, EARLY). LogonTime puts EARLY (09:00) before
  // LATE (11:00).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const std::string bulletin = Composed(c.order);
    const std::string heading = BulletinHeading("WHO CALLED VESPERTON?");
    ASSERT_TRUE(bulletin.starts_with(heading));
    const std::size_t first = bulletin.find(c.first);
    const std::size_t second = bulletin.find(c.second);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    // Both rows must come after the heading's bytes.
    EXPECT_LT(heading.size(), first);
    EXPECT_LT(first, second);
    // The summary comes after the last row, with the totals given to Finish.
    const std::size_t summary = bulletin.find("  2 Calls,  0 local log-ins,    5 minutes used");
    ASSERT_NE(summary, std::string::npos) << bulletin;
    EXPECT_LT(second, summary);
    // On failure, only the last 20 bytes are shown, which is where the pause line should be.
    EXPECT_TRUE(bulletin.ends_with("@PAUSE@\r\n")) << bulletin.substr(bulletin.size() - 20);
  }
}

}  // namespace
}  // namespace vesperton
