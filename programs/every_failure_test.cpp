// Every file operation of a whole run failing in turn, and a kill before each. Each program runs
// once to count its operations (opening, reading and closing the log; listing and removing a
// killed run's leftover; creating, writing, syncing, renaming and closing the new bulletin;
// syncing the directory), then once more for each operation and error with that one operation
// failing. Every run must end with the stop of that operation and the old bulletin as it was, or
// (where the failure comes too late to matter) with the complete new bulletin; never with a torn
// bulletin or a temporary file of its own left behind. Then a forked copy of the test runs each
// program and is killed just before each operation: the bulletin is old or new, and the next run
// removes what the kill left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "base/stop_error.h"
#include "samples/sample_log.h"
#include "testing/built_programs.h"
#include "testing/faulty_file_system.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

// The temporary file of a run that was killed, as it would have named it.
const std::string kLeftover = ".BULL5.BBS.k1ll3d";

struct ErrorCase {
  std::errc error;
  const char* message;
};
const ErrorCase kDeviceError = {std::errc::io_error, "Device I/O error"};
const ErrorCase kDiskFull = {std::errc::no_space_on_device, "Disk full"};
const ErrorCase kPermissionDenied = {std::errc::permission_denied, "Permission denied"};

bool IsOpen(FileOperation operation) {
  return operation == FileOperation::OpenInput || operation == FileOperation::CreateTemporary;
}

// How a run ends when one operation fails.
struct Ending {
  std::string stop;  // "<message> at <place>", empty for a normal end
  bool newBulletin;  // the complete new bulletin in place, not the old one
};

// logClosed: the operation came after the log was closed, when the bulletin is being committed.
Ending ExpectedEnding(FileOperation operation, bool logClosed, const std::string& message) {
  switch (operation) {
    case FileOperation::OpenInput:
      return {message + " at open ACTIVITY.LOG", false};
    case FileOperation::Read:
      return {message + " at read ACTIVITY.LOG", false};
    case FileOperation::CloseInput:
      return {message + " at close ACTIVITY.LOG", false};
    // Housekeeping: what a run cannot remove, the next one does.
    case FileOperation::ListLeftovers:
    case FileOperation::RemoveLeftover:
      return {"", true};
    case FileOperation::CreateTemporary:
      return {message + " at open BULL5.BBS", false};
    // A full buffer goes out while the log is read; the rest goes with the commit.
    case FileOperation::Write:
      return {message + (logClosed ? " at close BULL5.BBS" : " at write BULL5.BBS"), false};
    case FileOperation::Sync:
    case FileOperation::Commit:
      return {message + " at close BULL5.BBS", false};
    // By then the new bulletin is in place, complete.
    case FileOperation::CloseReplacement:
    case FileOperation::SyncDirectory:
      return {message + " at close BULL5.BBS", true};
    case FileOperation::RemoveTemporary:
      break;
  }
  ADD_FAILURE() << "a run removes its own temporary file only after a failure";
  return {};
}

// A log of eight days whose last, the report day, has so many calls that the rows outgrow the
// bulletin writer's buffer while the log is read; more than one read block long.
std::string LongLog() {
  SampleLogOptions options;
  options.dates = DatesEndingOn({1991, 12, 31}, 8);
  options.callsPerDay = 800;
  return MakeSampleLog(options);
}

// The board as each run finds it: the log, an old bulletin and a killed run's leftover.
void SetUpBoard(const BoardDirectory& board) {
  board.WriteFile("BULL5.BBS", kOldBulletin);
  board.WriteFile(kLeftover, "@0D@\xBA half a bulle");
}

struct RunResult {
  bool endedNormally = false;
  std::string stop;  // "<message> at <place>" of a stop
  std::vector<FileOperation> operations;
};

RunResult RunWith(BoardDirectory& board, const BuiltProgram& program, FaultyFileSystem::Hook hook) {
  FaultyFileSystem files(board.files, std::move(hook));
  RunResult result;
  try {
    board.Run(*program.variant, "BULL5", program.today, files);
    result.endedNormally = true;
  } catch (const StopError& stop) {
    result.stop = stop.message() + " at " + stop.place();
  }
  result.operations = files.operations();
  return result;
}

// The run nothing disturbs, on a board with the log, the old bulletin and a leftover: what each
// failure or kill is measured against.
RunResult CleanRun(BoardDirectory& board, const std::string& log, const BuiltProgram& program) {
  board.WriteFile("ACTIVITY.LOG", log);
  SetUpBoard(board);
  return RunWith(board, program, nullptr);
}

std::size_t Count(const std::vector<FileOperation>& operations, FileOperation kind) {
  return static_cast<std::size_t>(std::count(operations.begin(), operations.end(), kind));
}

// The number, counted from 1, of the first operation of that kind.
std::size_t NumberOf(const std::vector<FileOperation>& operations, FileOperation kind) {
  return std::find(operations.begin(), operations.end(), kind) - operations.begin() + 1;
}

TEST(EveryFailure, EachFileOperationOfARunFailingInTurn) {
  const std::string log = LongLog();
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.variant->moduleName);
    BoardDirectory board;
    const RunResult clean = CleanRun(board, log, program);
    ASSERT_TRUE(clean.endedNormally) << clean.stop;
    const std::string newBulletin = board.ReadFile("BULL5.BBS");
    ASSERT_NE(newBulletin, kOldBulletin);
    ASSERT_EQ(board.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "BULL5.BBS"}));

    // The loop is only as good as the run: it must reach every kind of operation, and write
    // both while the log is read and at the commit.
    const std::vector<FileOperation>& operations = clean.operations;
    const auto logClosedAt =
        std::find(operations.begin(), operations.end(), FileOperation::CloseInput);
    ASSERT_NE(logClosedAt, operations.end());
    EXPECT_GE(Count(operations, FileOperation::Read), 2u);
    EXPECT_GE(std::count(operations.begin(), logClosedAt, FileOperation::Write), 1);
    EXPECT_GE(std::count(logClosedAt, operations.end(), FileOperation::Write), 1);
    for (FileOperation kind :
         {FileOperation::OpenInput, FileOperation::ListLeftovers, FileOperation::RemoveLeftover,
          FileOperation::CreateTemporary, FileOperation::Sync, FileOperation::Commit,
          FileOperation::CloseReplacement, FileOperation::SyncDirectory}) {
      EXPECT_EQ(Count(operations, kind), 1u) << NameOf(kind);
    }
    const std::size_t leftoverRemovedBy = NumberOf(operations, FileOperation::RemoveLeftover);

    int runs = 0;
    for (std::size_t number = 1; number <= operations.size(); ++number) {
      const FileOperation operation = operations[number - 1];
      std::vector<ErrorCase> errors = {kDeviceError, kDiskFull};
      if (IsOpen(operation)) errors.push_back(kPermissionDenied);
      for (const ErrorCase& error : errors) {
        SCOPED_TRACE(testing::Message() << "operation " << number << " (" << NameOf(operation)
                                        << ") fails: " << error.message);
        SetUpBoard(board);
        const RunResult run = RunWith(
            board, program, FaultyFileSystem::FailAt(static_cast<int>(number), error.error));
        ++runs;
        ASSERT_GE(run.operations.size(), number);
        EXPECT_TRUE(
            std::equal(run.operations.begin(), run.operations.begin() + number, operations.begin()))
            << "the run takes the same road up to the failure";

        const bool logClosed =
            number > static_cast<std::size_t>(logClosedAt - operations.begin()) + 1;
        const Ending expected = ExpectedEnding(operation, logClosed, error.message);
        EXPECT_EQ(run.stop, expected.stop);
        if (expected.stop.empty()) {
          EXPECT_TRUE(run.endedNormally);
        }
        EXPECT_TRUE(board.ReadFile("BULL5.BBS") ==
                    (expected.newBulletin ? newBulletin : kOldBulletin))
            << "the bulletin is " << (expected.newBulletin ? "not the new one" : "not the old one");
        // The leftover stays only when the run did not get as far as removing it.
        std::vector<std::string> entries = {"ACTIVITY.LOG", "BULL5.BBS"};
        if (number <= leftoverRemovedBy) entries.insert(entries.begin(), kLeftover);
        EXPECT_EQ(board.Entries(), entries);
      }
    }
    std::printf("%.*s: %zu file operations, each failed in turn: %d runs\n",
                static_cast<int>(program.variant->moduleName.size()),
                program.variant->moduleName.data(), operations.size(), runs);
  }
}

std::size_t TemporaryFileCount(const BoardDirectory& board) {
  std::size_t count = 0;
  for (const std::string& name : board.Entries()) count += name.starts_with(".BULL5.BBS.") ? 1 : 0;
  return count;
}

TEST(EveryFailure, KillBeforeEachFileOperationLeavesOldOrNewAndTheNextRunTidiesUp) {
  const std::string log = LongLog();
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.variant->moduleName);
    BoardDirectory board;
    const RunResult clean = CleanRun(board, log, program);
    ASSERT_TRUE(clean.endedNormally) << clean.stop;
    const std::string newBulletin = board.ReadFile("BULL5.BBS");
    const std::vector<FileOperation>& operations = clean.operations;
    const std::size_t leftoverRemovedBy = NumberOf(operations, FileOperation::RemoveLeftover);
    const std::size_t createdBy = NumberOf(operations, FileOperation::CreateTemporary);
    const std::size_t committedBy = NumberOf(operations, FileOperation::Commit);

    for (std::size_t number = 1; number <= operations.size(); ++number) {
      SCOPED_TRACE(testing::Message() << "killed before operation " << number << " ("
                                      << NameOf(operations[number - 1]) << ")");
      SetUpBoard(board);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        RunWith(board, program, [number](int at, FileOperation) {
          if (at == static_cast<int>(number)) ::kill(::getpid(), SIGKILL);
          return std::error_code();
        });
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

      EXPECT_TRUE(board.ReadFile("BULL5.BBS") ==
                  (number > committedBy ? newBulletin : kOldBulletin));
      const std::size_t temporaryFiles =
          (number <= leftoverRemovedBy ? 1 : 0) + (number > createdBy && number <= committedBy);
      EXPECT_EQ(TemporaryFileCount(board), temporaryFiles);

      const RunResult next = RunWith(board, program, nullptr);
      EXPECT_TRUE(next.endedNormally) << next.stop;
      EXPECT_TRUE(board.ReadFile("BULL5.BBS") == newBulletin);
      EXPECT_EQ(board.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "BULL5.BBS"}));
    }
  }
}

}  // namespace
}  // namespace vesperton
