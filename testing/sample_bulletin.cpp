/*
 * Writes a three-day sample log of 24 calls a day, runs the sorted previous-day variant on
 * 1992-01-01, and returns its BULL5.BBS.
 */
#include "testing/sample_bulletin.h"

#include "programs/variant.h"
#include "samples/sample_log.h"
#include "testing/run_fixture.h"

namespace vesperton {

std::string SampleBulletin() {
  SampleLogOptions options;
  options.dates = {"12-30-91", "12-31-91", "01-01-92"};
  options.callsPerDay = 24;
  BoardDirectory board;
  board.WriteFile("ACTIVITY.LOG", MakeSampleLog(options));
  board.Run(kSortedPreviousDay, "bull5", CalendarDate{1992, 1, 1});
  return board.ReadFile("BULL5.BBS");
}

}  // namespace vesperton
