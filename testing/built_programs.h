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

// libfaketime, preloaded, keeps a shared-memory clock per process, named by its pid, and removes
// it when the process exits; a process killed or ended by a signal leaves it behind. Removes
// what the process pid left.
void RemoveFakeTimeLeftovers(pid_t pid);

// Tests that run the built programs under libfaketime. Skipped where that cannot work: outside
// ctest (no VESPERTON_BIN) or when configure found no libfaketime.
class BuiltProgramTest : public testing::Test {
 protected:
  void SetUp() override;

  // In a child about to exec a program: the system date `today` at noon, the clock speedUp
  // times fast, by libfaketime preloaded directly (the faketime command fails when a killed run
  // left its semaphore under the command's process id). The library stops the program when a
  // clock named by its pid is left without its semaphore; the pid is this process's now, so
  // whatever left that clock has ended, and its leftovers go first.
  void PreloadFakeTime(CalendarDate today, int speedUp = 50) const;

  // Starts program in board with the argument "bull5" as a batch job would: no terminal (input,
  // output and errors go nowhere), the stop signals at their default action, the clock at noon
  // of program.today running speedUp times fast. Returns its pid; the caller waits for it.
  pid_t StartInBoard(const BuiltProgram& program, const std::filesystem::path& board,
                     int speedUp = 50) const;

  std::string bin_;      // the bin folder
  std::string preload_;  // the path of libfaketime, for LD_PRELOAD
};

}  // namespace vesperton

#endif  // VESPERTON_TESTING_BUILT_PROGRAMS_H_
