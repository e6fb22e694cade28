#ifndef VESPERTON_TESTING_BUILT_PROGRAMS_H_
#define VESPERTON_TESTING_BUILT_PROGRAMS_H_

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/clock.h"
#include "programs/variant.h"

namespace vesperton {

// One of the three programs as built into the bin folder.
struct BuiltProgram {
  const char* binary;      // its file name there
  const Variant* variant;  // its rules; variant->moduleName names it in stop messages
  CalendarDate today;      // the system date that makes 12-31-91 its report day
};
extern const BuiltProgram kVsprtnsm;
extern const BuiltProgram kVesprton;
extern const BuiltProgram kSuncours;
extern const std::vector<BuiltProgram> kBuiltPrograms;  // the three, in that order

// The FAKETIME setting for noon on `today`, the clock running speedUp times fast so that the
// pauses pass quickly: "@1992-01-01 12:00:00 x50".
std::string FakeNoon(CalendarDate today, int speedUp = 50);

// A bulletin from an earlier run, which a failed or stopped run must leave as it is.
extern const std::string kOldBulletin;
// A log with one remote and one local call on 12-31-91.
extern const std::vector<std::string> kDayLog;

// libfaketime keeps a shared-memory clock per process, named by its pid, and removes it when the
// process exits; a process killed or ended by a signal leaves it behind, and a later faketime
// command that gets the same pid then fails to start. Removes what the process pid left.
void RemoveFakeTimeLeftovers(pid_t pid);

// Tests that run the built programs under libfaketime. Skipped where that cannot work: outside
// ctest (no VESPERTON_BIN) or without faketime.
class BuiltProgramTest : public testing::Test {
 protected:
  void SetUp() override;
  // The words that start a program with the system date `today` at noon, the clock 50 times
  // fast: "env LD_PRELOAD=<libfaketime> FAKETIME=...". The library is preloaded directly, not
  // through the faketime command, whose semaphores a killed run can leave behind.
  std::vector<std::string> FakeTime(CalendarDate today) const;

  // Starts program in board with the argument "bull5" as a batch job would: no terminal (input,
  // output and errors go nowhere), the stop signals at their default action, the clock at noon
  // of program.today running speedUp times fast. Returns its pid; the caller waits for it.
  pid_t StartInBoard(const BuiltProgram& program, const std::filesystem::path& board,
                     int speedUp = 50) const;

  std::string bin_;      // the bin folder
  std::string preload_;  // the LD_PRELOAD value the faketime command sets
};

}  // namespace vesperton

#endif  // VESPERTON_TESTING_BUILT_PROGRAMS_H_
