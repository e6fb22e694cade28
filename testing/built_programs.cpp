/*
 * Lets tests run the built programs as a batch job would, under a faked clock. SetUp finds the bin
 * folder and libfaketime or skips the test. StartInBoard forks and prepares the child, and
 * PreloadFakeTime sets the environment the library reads once the program is exec'd. The file also
 * holds shared test data.
 */
#include "testing/built_programs.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vesperton {

const BuiltProgram kVsprtnsm = {"vsprtnsm", &kSortedPreviousDay, {1992, 1, 1}};
const BuiltProgram kVesprton = {"vesprton", &kUnsortedPreviousDay, {1992, 1, 1}};
const BuiltProgram kSuncours = {"suncours", &kSameDay, {1991, 12, 31}};
const std::vector<BuiltProgram> kBuiltPrograms = {kVsprtnsm, kVesprton, kSuncours};

std::string FakeNoon(CalendarDate today, int speedUp) {
  // A four-digit year and any int speedUp fit in 48 bytes.
  char setting[48];
  std::snprintf(setting, sizeof setting, "@%04d-%02d-%02d 12:00:00 x%d", today.year, today.month,
                today.day, speedUp);
  return setting;
}

const std::string kOldBulletin = "@0D@\xBA old bulletin\r\n@PAUSE@\r\n";

const std::vector<std::string> kDayLog = {
    "------------------------------",
    "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91",
    "      message left to ALL",
    "14:37 Signed off. Logged: 32 with 1 call",
    "------------------------------",
    "09:12 SYSOP [1] - HOME on locally 12-31-91",
    "09:40 Signed off. Logged: 28 with 1 call",
};

void RemoveFakeTimeLeftovers(pid_t pid) {
  ::shm_unlink(("/faketime_shm_" + std::to_string(pid)).c_str());
  ::sem_unlink(("/faketime_sem_" + std::to_string(pid)).c_str());
}

void BuiltProgramTest::PreloadFakeTime(CalendarDate today, int speedUp) const {
  // Runs in the child after fork, so getpid is the child's pid, which exec keeps.
  RemoveFakeTimeLeftovers(::getpid());
  ::setenv("LD_PRELOAD", preload_.c_str(), 1);
  ::setenv("FAKETIME", FakeNoon(today, speedUp).c_str(), 1);
}

pid_t BuiltProgramTest::StartInBoard(const BuiltProgram& program,
                                     const std::filesystem::path& board, int speedUp) const {
  const std::string path = bin_ + "/" + program.binary;
  const pid_t pid = ::fork();
  // Both the parent and a failed fork (-1) return here; only the child goes on.
  if (pid != 0) return pid;
  // Exit codes 126 and 127 tell a failed chdir from a failed exec.
  if (::chdir(board.c_str()) != 0) ::_exit(126);
  const int nowhere = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) ::dup2(nowhere, fd);
  ::close_range(3, ~0U, 0);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::signal(signalNumber, SIG_DFL);
  PreloadFakeTime(program.today, speedUp);
  ::execl(path.c_str(), program.binary, "bull5", static_cast<char*>(nullptr));
  ::_exit(127);
}

void BuiltProgramTest::SetUp() {
  const char* bin = std::getenv("VESPERTON_BIN");
  // GTEST_SKIP returns from SetUp, so bin_ is set only when the variable exists.
  if (bin == nullptr) GTEST_SKIP() << "VESPERTON_BIN is not set (run through ctest)";
  bin_ = bin;
  preload_ = VESPERTON_FAKETIME;
  if (preload_.empty()) {
    GTEST_SKIP() << "configure found no libfaketime (Debian package faketime; configure again "
                    "once it is installed)";
  }
}

}  // namespace vesperton
