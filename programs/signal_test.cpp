// Stop signals. A run stopped part way keeps the old bulletin exactly, leaves no temporary file,
// gives the terminal back as it found it, and ends by the signal itself, as the shell that
// started it must see.
//
// The built programs read their log from a FIFO here: the test feeds the first call, waits until
// the program has echoed its row and blocks for more, and only then sends the signal. The stop
// so always lands in the middle of the scan, however fast or slow the machine is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/stop_request.h"
#include "programs/variant.h"
#include "testing/built_programs.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;

// How long a test waits for the program before giving up on it: a guard against hanging, far
// beyond what any step needs.
constexpr auto kPatience = std::chrono::seconds(60);

const std::string kLeaveSequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// The first call and the separator after it: with it the row of JOHN SMITH is complete.
const std::vector<std::string> kFirstCall = {
    "------------------------------",
    "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91",
    "      message left to ALL",
    "14:37 Signed off. Logged: 32 with 1 call",
    "------------------------------",
};
const std::vector<std::string> kSecondCall = {
    "22:01 MARY JONES [3] - SALEM, OR at 9600 baud 12-31-91",
    "22:10 Signed off. Logged: 9 with 1 call",
    "------------------------------",
};

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    ASSERT_GT(written, 0);
    done += static_cast<std::size_t>(written);
  }
}

// How a process ended, from its wait status: "exit <status>" or "signal <number>".
std::string Ending(int waitStatus) {
  if (WIFEXITED(waitStatus)) return "exit " + std::to_string(WEXITSTATUS(waitStatus));
  if (WIFSIGNALED(waitStatus)) return "signal " + std::to_string(WTERMSIG(waitStatus));
  return "status " + std::to_string(waitStatus);
}

std::string KilledBy(int signalNumber) { return "signal " + std::to_string(signalNumber); }

std::vector<std::string> TemporaryFiles(const fs::path& board) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(board)) {
    if (entry.path().filename().string().starts_with(".BULL5.BBS.")) {
      names.push_back(entry.path().filename().string());
    }
  }
  return names;
}

// A started program: its pid and the descriptor its output comes from (a pipe or a terminal).
// Killed and reaped if a test gives up on it.
class ProgramProcess {
 public:
  ProgramProcess(pid_t pid, int output) : pid_(pid), output_(output) {}
  ~ProgramProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      RemoveFakeTimeLeftovers(pid_);
    }
    if (output_ >= 0) ::close(output_);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Keys typed on the terminal (a terminal's descriptor is both ways).
  // Types keys once the program reads its terminal key by key: typed earlier, the terminal
  // would still echo them as line input.
  void Type(const std::string& keys) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    termios mode{};
    while (::tcgetattr(output_, &mode) == 0 && (mode.c_lflag & ICANON) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    WriteAll(output_, keys);
  }

  // Bytes that arrive on the program's terminal as if typed, at once (Ctrl-S, say).
  void Send(const std::string& bytes) { WriteAll(output_, bytes); }
  // The terminal goes away (a closed window, a dropped connection), or the pipe's reader.
  void HangUp() {
    ::close(output_);
    output_ = -1;
  }
  // Waits until the program has ended, without reaping it; false after `limit` (0: only looks).
  bool EndsWithin(std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      siginfo_t info{};
      if (::waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
        return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Reads output into *out until done() holds; false when the output ended or patience ran out.
  bool ReadUntil(std::string* out, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (output_ < 0) return done();
      pollfd ready{output_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      char block[4096];
      // A terminal whose other side has closed reports EIO where a pipe reports its end.
      const ssize_t count = ::read(output_, block, sizeof block);
      if (count <= 0) return done();
      out->append(block, static_cast<std::size_t>(count));
    }
    return true;
  }

  // Reads the rest of the output and returns how the program ended: "exit <status>" or
  // "signal <number>".
  std::string Finish(std::string* out) {
    ReadUntil(out, [] { return false; });
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return "not waited for";
    RemoveFakeTimeLeftovers(pid_);
    pid_ = -1;
    return Ending(status);
  }

 private:
  pid_t pid_;
  int output_;
};

// Makes the log a FIFO and opens it here for reading and writing: the program's open then does
// not wait for a writer, and the program sees the end of the log when this end is closed.
int MakeFifoLog(const BoardDirectory& board) {
  const fs::path log = board.path() / "ACTIVITY.LOG";
  if (::mkfifo(log.c_str(), 0644) != 0) return -1;
  return ::open(log.c_str(), O_RDWR);
}

// A run under way: an old bulletin in the board, the log a FIFO fed with the first call, and
// the program past that call's row, about to read the next line.
struct RunMidScan {
  int log = -1;  // the FIFO's writing end, still open
  std::unique_ptr<ProgramProcess> process;
  std::string out;
};

class StopSignals : public BuiltProgramTest {
 protected:
  // In the child: the board directory, the fake date, no blocked signal, the stop signals at
  // their default action (whatever the test runner has) but for ignoredSignal_, then the
  // program.
  [[noreturn]] void Exec(const BuiltProgram& program, const fs::path& board,
                         const std::string& argument) const {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
      ::signal(signalNumber, signalNumber == ignoredSignal_ ? SIG_IGN : SIG_DFL);
    }
    if (::chdir(board.c_str()) != 0) ::_exit(126);
    PreloadFakeTime(program.today);
    const std::string path = bin_ + "/" + program.binary;
    ::execl(path.c_str(), program.binary, argument.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }

  // Output to a pipe: the program writes its plain transcript.
  std::unique_ptr<ProgramProcess> StartWithPipe(const BuiltProgram& program,
                                                const fs::path& board) {
    int out[2];
    if (::pipe(out) != 0) return nullptr;
    const pid_t pid = ::fork();
    if (pid < 0) return nullptr;
    if (pid == 0) {
      const int nullFd = ::open("/dev/null", O_RDONLY);
      ::dup2(nullFd, 0);
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close_range(3, ~0U, 0);
      Exec(program, board, "bull5");
    }
    ::close(out[1]);
    return std::make_unique<ProgramProcess>(pid, out[0]);
  }

  // Input and output on an 80x25 pseudo-terminal: the program draws its status screen.
  std::unique_ptr<ProgramProcess> StartInTerminal(const BuiltProgram& program,
                                                  const fs::path& board,
                                                  const std::string& argument) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0) return nullptr;
    if (pid == 0) {
      ::close_range(3, ~0U, 0);
      ::setenv("TERM", "xterm", 1);
      ::unsetenv("NO_COLOR");
      Exec(program, board, argument);
    }
    return std::make_unique<ProgramProcess>(pid, terminal);
  }

  // Starts the program on a FIFO log and feeds it the first call; false when the program did not
  // get past that call's row.
  bool StartMidScan(const BuiltProgram& program, const BoardDirectory& board, RunMidScan* run) {
    board.WriteFile("BULL5.BBS", kOldBulletin);
    run->log = MakeFifoLog(board);
    if (run->log < 0) return false;
    run->process = StartWithPipe(program, board.path());
    if (run->process == nullptr) return false;
    WriteAll(run->log, LogOf(kFirstCall));
    return run->process->ReadUntil(
        &run->out, [&] { return run->out.find("JOHN SMITH") != std::string::npos; });
  }

  // The same with the program on a terminal: once its temporary file is there, the screen is up
  // and the scan under way.
  bool StartInTerminalMidScan(const BuiltProgram& program, const BoardDirectory& board,
                              RunMidScan* run) {
    board.WriteFile("BULL5.BBS", kOldBulletin);
    run->log = MakeFifoLog(board);
    if (run->log < 0) return false;
    WriteAll(run->log, LogOf(kFirstCall));
    run->process = StartInTerminal(program, board.path(), "bull5");
    if (run->process == nullptr) return false;
    return run->process->ReadUntil(&run->out,
                                   [&] { return !TemporaryFiles(board.path()).empty(); });
  }

  // A signal the programs start with ignored, as under nohup or in a background job; 0 for none.
  int ignoredSignal_ = 0;
};

// The bulletin of the whole log the tests feed: both calls.
std::string CompleteBulletin(const BuiltProgram& program) {
  BoardDirectory board;
  board.WriteFile("ACTIVITY.LOG", LogOf(kFirstCall) + LogOf(kSecondCall));
  board.Run(*program.variant, "BULL5", program.today);
  return board.ReadFile("BULL5.BBS");
}

// Whether the process sits in a write system call, as the kernel reports it.
bool InWrite(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return (in >> number) && number == SYS_write;
}

TEST_F(StopSignals, EachStopSignalMidScanKeepsTheOldBulletin) {
  for (const BuiltProgram& program : kBuiltPrograms) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(program.binary) + " signal " + std::to_string(signalNumber));
      BoardDirectory board;
      RunMidScan run;
      ASSERT_TRUE(StartMidScan(program, board, &run)) << run.out;
      auto& [log, process, out] = run;
      EXPECT_EQ(TemporaryFiles(board.path()).size(), 1u) << "the new bulletin is being written";
      ::kill(process->pid(), signalNumber);
      // The rest of the log lets the program go on to the next line, where it sees the stop.
      WriteAll(log, LogOf(kSecondCall));
      ::close(log);

      EXPECT_EQ(process->Finish(&out), KilledBy(signalNumber)) << out;
      EXPECT_EQ(out.find("MARY JONES"), std::string::npos) << "stopped before the next call";
      EXPECT_EQ(board.ReadFile("BULL5.BBS"), kOldBulletin);
      EXPECT_TRUE(TemporaryFiles(board.path()).empty());
    }
  }
}

TEST_F(StopSignals, StopEndsAReadThatWaitsForAStalledWriter) {
  const BuiltProgram& program = kBuiltPrograms[0];
  BoardDirectory board;
  RunMidScan run;
  ASSERT_TRUE(StartMidScan(program, board, &run)) << run.out;
  auto& [log, process, out] = run;

  // The writer keeps the log open and writes nothing more: the program waits in its read.
  ::kill(process->pid(), SIGTERM);
  const bool exited = process->EndsWithin(std::chrono::seconds(10));
  EXPECT_TRUE(exited) << "still waiting for the log's writer";
  ::close(log);
  EXPECT_EQ(process->Finish(&out), KilledBy(SIGTERM));
  EXPECT_EQ(board.ReadFile("BULL5.BBS"), kOldBulletin);
  EXPECT_TRUE(TemporaryFiles(board.path()).empty());
}

// The peak resident set of a process, in KiB, as the kernel counts it (VmHWM); -1 when unknown.
long PeakResidentKib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// Writes what the FIFO takes of bytes now, without waiting: the number written.
std::size_t FeedWithoutWaiting(int fd, const std::string& bytes) {
  pollfd writable{fd, POLLOUT, 0};
  if (::poll(&writable, 1, 10) <= 0) return 0;
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}

// A log whose line never ends, fed without pause: the program holds no more of it than its
// blocks and the first 64 KiB of the line, and a stop signal ends it while the bytes keep
// coming (it is never left waiting for the writer, where it would look at its stop flag anyway).
// After the signal the line goes on in NULs, which take no room in a line: only the stop can end
// the run.
TEST_F(StopSignals, StopEndsALineThatNeverEndsAndMemoryStaysBounded) {
  constexpr std::size_t kFedBeforeStop = std::size_t{300} << 20;
  constexpr long kPeakLimitKib = 64 << 10;
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.binary);
    BoardDirectory board;
    RunMidScan run;
    ASSERT_TRUE(StartMidScan(program, board, &run)) << run.out;
    auto& [log, process, out] = run;
    ASSERT_EQ(::fcntl(log, F_SETFL, O_NONBLOCK), 0);
    const std::string chunk(1 << 20, 'x');
    const auto feedUntil = std::chrono::steady_clock::now() + kPatience;
    std::size_t fed = 0;
    while (fed < kFedBeforeStop && std::chrono::steady_clock::now() < feedUntil) {
      fed += FeedWithoutWaiting(log, chunk);
    }
    ASSERT_GE(fed, kFedBeforeStop) << "the program stopped reading";
    const long peak = PeakResidentKib(process->pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kPeakLimitKib) << "after " << (fed >> 20) << " MiB of one line";

    ::kill(process->pid(), SIGTERM);
    // A bound far beyond the 0.2 s a stop takes, against a hang: the run must end while fed.
    const std::string nuls(1 << 20, '\0');
    const auto stopBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < stopBy) {
      FeedWithoutWaiting(log, nuls);
      ended = process->EndsWithin(std::chrono::seconds(0));
    }
    EXPECT_TRUE(ended) << "deaf to SIGTERM while the line goes on";
    ::close(log);
    if (!ended) continue;  // the process goes with its ProgramProcess
    EXPECT_EQ(process->Finish(&out), KilledBy(SIGTERM));
    EXPECT_EQ(board.ReadFile("BULL5.BBS"), kOldBulletin);
    EXPECT_TRUE(TemporaryFiles(board.path()).empty());
  }
}

// A log of one line of NULs, 64 GiB long and sparse, so that it takes no disk: the stop is seen
// before the next block is read, not at the end of the line, which would take minutes.
TEST_F(StopSignals, StopEndsALongLineOfAFile) {
  const BuiltProgram& program = kBuiltPrograms[0];
  BoardDirectory board;
  board.WriteFile("BULL5.BBS", kOldBulletin);
  board.WriteFile("ACTIVITY.LOG", "");
  std::error_code error;
  fs::resize_file(board.path() / "ACTIVITY.LOG", std::uintmax_t{64} << 30, error);
  if (error) GTEST_SKIP() << "no sparse file of 64 GiB here: " << error.message();
  const std::unique_ptr<ProgramProcess> process = StartWithPipe(program, board.path());
  ASSERT_NE(process, nullptr);
  std::string out;
  // Once its temporary file is there the program is reading the log; a moment later it is deep
  // in the line.
  ASSERT_TRUE(process->ReadUntil(&out, [&] { return !TemporaryFiles(board.path()).empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(process->pid(), SIGTERM);
  // A bound far beyond the 0.2 s a stop takes, against a hang.
  const bool ended = process->EndsWithin(std::chrono::seconds(10));
  EXPECT_TRUE(ended) << "deaf to SIGTERM in a long line";
  if (!ended) return;
  EXPECT_EQ(process->Finish(&out), KilledBy(SIGTERM));
  EXPECT_EQ(board.ReadFile("BULL5.BBS"), kOldBulletin);
  EXPECT_TRUE(TemporaryFiles(board.path()).empty());
}

// A device for a log may never end (/dev/zero) or never begin (a terminal): refused at once,
// with a stop message, before any bulletin is begun.
TEST_F(StopSignals, DeviceAsTheLogIsRefused) {
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.binary);
    BoardDirectory board;
    board.WriteFile("BULL5.BBS", kOldBulletin);
    fs::create_symlink("/dev/zero", board.path() / "ACTIVITY.LOG");
    const std::unique_ptr<ProgramProcess> process = StartWithPipe(program, board.path());
    ASSERT_NE(process, nullptr);
    const bool ended = process->EndsWithin(std::chrono::seconds(30));
    EXPECT_TRUE(ended) << "reading the device";
    if (!ended) continue;
    std::string out;
    EXPECT_EQ(process->Finish(&out), "exit 1") << out;
    const std::string stop = "Path/File access error in module " +
                             std::string(program.variant->moduleName) +
                             " at address open ACTIVITY.LOG\n";
    EXPECT_TRUE(out.ends_with(stop)) << out;
    EXPECT_EQ(board.ReadFile("BULL5.BBS"), kOldBulletin);
    EXPECT_TRUE(TemporaryFiles(board.path()).empty());
  }
}

TEST_F(StopSignals, TerminalIsRestoredWhenStoppedMidRun) {
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.binary);
    BoardDirectory board;
    board.WriteFile("BULL5.BBS", kOldBulletin);
    const int log = MakeFifoLog(board);
    ASSERT_GE(log, 0);
    WriteAll(log, LogOf(kFirstCall));
    std::unique_ptr<ProgramProcess> process = StartInTerminal(program, board.path(), "bull5");
    ASSERT_NE(process, nullptr);

    // Once the temporary file is there, the screen is up and the scan under way.
    std::string out;
    ASSERT_TRUE(process->ReadUntil(&out, [&] { return !TemporaryFiles(board.path()).empty(); }));
    ::kill(process->pid(), SIGTERM);
    WriteAll(log, LogOf(kSecondCall));
    ::close(log);

    EXPECT_EQ(process->Finish(&out), KilledBy(SIGTERM));
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << "the screen was taken over";
    EXPECT_TRUE(out.ends_with(kLeaveSequence))
        << testing::PrintToString(out.substr(out.size() > 80 ? out.size() - 80 : 0));
    EXPECT_EQ(board.ReadFile("BULL5.BBS"), kOldBulletin);
    EXPECT_TRUE(TemporaryFiles(board.path()).empty());
  }
}

TEST_F(StopSignals, StopEndsAWriteToAStalledTerminal) {
  const BuiltProgram& program = kVsprtnsm;
  BoardDirectory board;
  RunMidScan run;
  ASSERT_TRUE(StartInTerminalMidScan(program, board, &run)) << testing::PrintToString(run.out);
  auto& [log, process, out] = run;

  // Ctrl-S: the terminal takes no more output, and the program's next write waits for it.
  process->Send("\x13");
  WriteAll(log, LogOf(kSecondCall));
  ::close(log);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!InWrite(process->pid()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(InWrite(process->pid())) << "the program never waited for the terminal";

  ::kill(process->pid(), SIGTERM);
  EXPECT_TRUE(process->EndsWithin(std::chrono::seconds(10))) << "still waiting for the terminal";
  process->Send("\x11");  // Ctrl-Q, for whatever is left to read
  EXPECT_EQ(process->Finish(&out), KilledBy(SIGTERM));
  // Where the write waited is a matter of timing: before the bulletin was put in place, or after.
  const std::string bulletin = board.ReadFile("BULL5.BBS");
  EXPECT_TRUE(bulletin == kOldBulletin || bulletin == CompleteBulletin(program));
  EXPECT_TRUE(TemporaryFiles(board.path()).empty());
}

TEST_F(StopSignals, VanishedTerminalStopsTheRunByHangup) {
  const BuiltProgram& program = kVesprton;
  BoardDirectory board;
  RunMidScan run;
  ASSERT_TRUE(StartInTerminalMidScan(program, board, &run)) << testing::PrintToString(run.out);
  auto& [log, process, out] = run;

  process->HangUp();  // the system sends SIGHUP to the program the terminal belonged to
  EXPECT_TRUE(process->EndsWithin(std::chrono::seconds(10)));
  ::close(log);
  EXPECT_EQ(process->Finish(&out), KilledBy(SIGHUP));
  EXPECT_EQ(board.ReadFile("BULL5.BBS"), kOldBulletin);
  EXPECT_TRUE(TemporaryFiles(board.path()).empty());
}

// Under nohup, or with its output piped to a reader that quits, the program outlives its output:
// the writes fail, the run goes on, and the bulletin is complete.
TEST_F(StopSignals, OutputThatVanishesLeavesTheBulletinWhole) {
  const BuiltProgram& program = kSuncours;
  ignoredSignal_ = SIGHUP;
  for (bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal, under nohup" : "pipe");
    BoardDirectory board;
    RunMidScan run;
    ASSERT_TRUE(terminal ? StartInTerminalMidScan(program, board, &run)
                         : StartMidScan(program, board, &run));
    auto& [log, process, out] = run;
    process->HangUp();
    WriteAll(log, LogOf(kSecondCall));
    ::close(log);
    EXPECT_EQ(process->Finish(&out), "exit 0");
    EXPECT_TRUE(board.ReadFile("BULL5.BBS") == CompleteBulletin(program));
    EXPECT_TRUE(TemporaryFiles(board.path()).empty());
  }
}

TEST_F(StopSignals, SignalStartedIgnoredStaysIgnored) {
  const BuiltProgram& program = kVsprtnsm;
  ignoredSignal_ = SIGHUP;
  BoardDirectory board;
  RunMidScan run;
  ASSERT_TRUE(StartMidScan(program, board, &run)) << run.out;
  auto& [log, process, out] = run;
  ::kill(process->pid(), SIGHUP);
  WriteAll(log, LogOf(kSecondCall));
  ::close(log);
  EXPECT_EQ(process->Finish(&out), "exit 0");
  EXPECT_NE(out.find("MARY JONES"), std::string::npos);
  EXPECT_TRUE(board.ReadFile("BULL5.BBS") == CompleteBulletin(program));
}

TEST_F(StopSignals, StopMessageComesAfterTheTerminalIsRestored) {
  const BuiltProgram& program = kBuiltPrograms[0];
  BoardDirectory board;
  board.WriteFile("ACTIVITY.LOG", LogOf(kFirstCall));
  std::unique_ptr<ProgramProcess> process = StartInTerminal(program, board.path(), "nope\\bull5");
  ASSERT_NE(process, nullptr);

  std::string out;
  const std::string prompt = "Hit any key to return to system";
  ASSERT_TRUE(process->ReadUntil(&out, [&] { return out.find(prompt) != std::string::npos; }))
      << testing::PrintToString(out);
  process->Type("x");
  EXPECT_EQ(process->Finish(&out), "exit 1");

  // The terminal turns each LF into CR LF.
  const std::size_t restored = out.rfind(kLeaveSequence);
  ASSERT_NE(restored, std::string::npos);
  EXPECT_EQ(
      out.substr(restored + kLeaveSequence.size()),
      "Path not found in module VSPRTNSM at address open NOPE\\BULL5.BBS\r\n" + prompt + "\r\n");
  EXPECT_EQ(board.Entries(), std::vector<std::string>{"ACTIVITY.LOG"});
}

// ---------------------------------------------------------------------------------------------
// In-process, with the stop raised at a chosen moment as a signal would raise it.

// A display that raises a stop at the first note of one kind whose text begins with a prefix,
// and counts the temporary files there are at that moment.
class StopAt : public Display {
 public:
  StopAt(NoteKind kind, std::string prefix, fs::path board)
      : kind_(kind), prefix_(std::move(prefix)), board_(std::move(board)) {}

  void Note(NoteKind kind, std::string_view text) override {
    if (raised_ || kind != kind_ || !text.starts_with(prefix_)) return;
    raised_ = true;
    temporaryFilesThen = TemporaryFiles(board_).size();
    RequestStop(SIGTERM);
  }

  std::size_t temporaryFilesThen = 0;

 private:
  NoteKind kind_;
  std::string prefix_;
  fs::path board_;
  bool raised_ = false;
};

// Clears the pending stop whatever way a test ends, so that no other test sees it.
struct PendingStopCleared {
  ~PendingStopCleared() { RequestStop(0); }
};

TEST(StopRequestedInProcess, StopBeforeTheCommitKeepsTheOldBulletin) {
  struct Case {
    const BuiltProgram& program;
    NoteKind kind;
    const char* prefix;
    std::size_t temporaryFiles;  // while the stop is raised
    bool replaced;               // the new bulletin was already in place
  };
  const Case cases[] = {
      {kBuiltPrograms[0], NoteKind::Status, "Checking for ACTIVITY.LOG", 0, false},
      {kBuiltPrograms[0], NoteKind::Row, "", 1, false},
      {kBuiltPrograms[1], NoteKind::Row, "", 1, false},
      {kBuiltPrograms[2], NoteKind::Row, "", 1, false},
      // After the last line is scanned, while the sorted rows or the summary are written.
      {kBuiltPrograms[0], NoteKind::Status, "Sorting the output", 1, false},
      {kBuiltPrograms[1], NoteKind::SummaryLine, "", 1, false},
      {kBuiltPrograms[2], NoteKind::SummaryLine, "", 1, false},
      // At the closing text the bulletin is complete and in place; the closing pause stops.
      {kBuiltPrograms[0], NoteKind::Closing, "", 0, true},
      {kBuiltPrograms[2], NoteKind::Closing, "", 0, true},
  };
  const std::string log = LogOf(kFirstCall) + LogOf(kSecondCall);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.binary) + " at " + std::to_string(static_cast<int>(c.kind)) +
                 " " + c.prefix);
    PendingStopCleared cleared;
    BoardDirectory finished;
    finished.WriteFile("ACTIVITY.LOG", log);
    finished.Run(*c.program.variant, "BULL5", c.program.today);

    BoardDirectory board;
    board.WriteFile("ACTIVITY.LOG", log);
    board.WriteFile("BULL5.BBS", kOldBulletin);
    StopAt display(c.kind, c.prefix, board.path());
    board.clock.SetToday(c.program.today);
    board.clock.SetTimeOfDay(12 * 3600.0);
    RunEnvironment environment{board.clock, board.speaker,         display,
                               board.files, board.path().string(), "BULL5"};
    int stoppedBy = 0;
    try {
      RunMainFlow(*c.program.variant, environment);
    } catch (const StopRequested& stop) {
      stoppedBy = stop.signalNumber;
    }
    EXPECT_EQ(stoppedBy, SIGTERM);
    EXPECT_EQ(display.temporaryFilesThen, c.temporaryFiles);
    EXPECT_EQ(board.ReadFile("BULL5.BBS"),
              c.replaced ? finished.ReadFile("BULL5.BBS") : kOldBulletin);
    EXPECT_EQ(board.Entries(), (std::vector<std::string>{"ACTIVITY.LOG", "BULL5.BBS"}));
  }
}

}  // namespace
}  // namespace vesperton
