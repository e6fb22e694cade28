// The built programs and the viewer on a pseudo-terminal of a chosen size: what stays on the
// normal screen after a run, the transcript on a terminal too small for the status screen, and
// the pager for a bulletin taller than the window (none in a pipe).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/built_programs.h"
#include "testing/run_fixture.h"

namespace vesperton {
namespace {

// A guard against a hang, far beyond what any run here needs.
constexpr auto kPatience = std::chrono::seconds(60);

constexpr std::string_view kEnterStatusScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveStatusScreen = "\x1b[?1049l";

struct TerminalRun {
  std::string ending;  // "exit N", "signal N", or "hung"
  std::string screen;  // every byte the terminal received
};

// Runs `command` through the shell in `directory` on a new pseudo-terminal of columns x rows,
// TERM=xterm, and reads what it shows until it ends. Its keyboard sends nothing.
TerminalRun RunOnTerminal(const std::string& command, const std::filesystem::path& directory,
                          int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) return {"forkpty failed", ""};
  if (pid == 0) {
    ::close_range(3, ~0U, 0);
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("NO_COLOR");
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    // The program will have this process's id: nothing a killed one left may stop its clock.
    RemoveFakeTimeLeftovers(::getpid());
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  TerminalRun run;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    pollfd ready{terminal, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      run.ending = "hung";
      break;
    }
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO: every process on the terminal has closed it
    run.screen.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (run.ending.empty()) {
    run.ending = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                   : "signal " + std::to_string(WTERMSIG(status));
  }
  return run;
}

class OnTerminal : public BuiltProgramTest {
 protected:
  // The program with the clock at noon of program.today, running fast.
  std::string ProgramCommand(const BuiltProgram& program, const std::string& arguments) const {
    return "env 'LD_PRELOAD=" + preload_ + "' 'FAKETIME=" + FakeNoon(program.today) + "' '" + bin_ +
           "/" + program.binary + "' " + arguments;
  }

  BoardDirectory board_;
};

// The status screen goes away with its alternate screen; one line stays on the normal one.
TEST_F(OnTerminal, OneLineStaysAfterTheStatusScreen) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));  // 1 remote call, 32 + 28 minutes
  struct Case {
    const BuiltProgram& program;
    std::string arguments;
    std::string after;  // what follows the status screen, as the terminal gets it
  } cases[] = {
      {kVsprtnsm, "bull5", "BULL5.BBS written: 1 call, 60 minutes used\r\n"},
      {kSuncours, "--quiet daily", "DAILY.BBS written: 1 call, 60 minutes used\r\n"},
      {kVesprton, "'nope\\bull5'",
       "Path not found in module VESPRTON at address open NOPE\\BULL5.BBS\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.binary);
    // Input from /dev/null: a stop message then waits for no key, and says so.
    const TerminalRun run = RunOnTerminal(ProgramCommand(c.program, c.arguments + " < /dev/null"),
                                          board_.path(), 80, 25);
    EXPECT_EQ(run.ending, c.after.starts_with("Path") ? "exit 1" : "exit 0");
    const std::size_t left = run.screen.rfind(kLeaveStatusScreen);
    ASSERT_NE(left, std::string::npos) << "the status screen was shown";
    EXPECT_EQ(run.screen.substr(left + kLeaveStatusScreen.size()), c.after);
  }
}

TEST_F(OnTerminal, SmallTerminalGetsTheTranscriptWithANote) {
  board_.WriteFile("ACTIVITY.LOG", LogOf(kDayLog));
  const struct {
    int columns;
    int rows;
  } sizes[] = {{79, 25}, {80, 24}, {60, 20}};
  for (const auto& size : sizes) {
    const std::string shown = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    SCOPED_TRACE(shown);
    const TerminalRun run = RunOnTerminal(ProgramCommand(kVsprtnsm, "bull5 < /dev/null"),
                                          board_.path(), size.columns, size.rows);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_TRUE(run.screen.starts_with("The terminal is " + shown +
                                       ", smaller than the 80x25 status screen: a plain "
                                       "transcript follows.\r\n"))
        << run.screen.substr(0, 200);
    EXPECT_EQ(run.screen.find(kEnterStatusScreen), std::string::npos);
    EXPECT_NE(run.screen.find("Parsing LOG for 12-31-91\r\n"), std::string::npos);
    EXPECT_NE(run.screen.find("Minutes Used: 60\r\n"), std::string::npos);
    EXPECT_EQ(run.screen.find("written:"), std::string::npos) << "the transcript says it all";
    EXPECT_TRUE(board_.Exists("BULL5.BBS"));
  }
}

// A bulletin of `lines` lines of one row each: "@0E@ROW 1", "@0E@ROW 2", ...
std::string TallBulletin(int lines) {
  std::string bulletin;
  for (int i = 1; i <= lines; ++i) bulletin += "@0E@ROW " + std::to_string(i) + "\r\n";
  return bulletin;
}

class Pager : public OnTerminal {
 protected:
  void SetUp() override {
    OnTerminal::SetUp();
    if (IsSkipped()) return;
    // The pager stands in for less: it keeps what it was given.
    board_.WriteFile("pager.sh", "#!/bin/sh\ncat > \"$(dirname \"$0\")/paged\"\n");
    std::filesystem::permissions(board_.path() / "pager.sh", std::filesystem::perms::owner_all);
  }
  std::string Viewer(const std::string& arguments) const {
    return "PAGER='" + (board_.path() / "pager.sh").string() + "' '" + bin_ + "/bbsview' " +
           arguments;
  }
};

TEST_F(Pager, TallerThanTheWindowGoesThroughThePager) {
  board_.WriteFile("BULL5.BBS", TallBulletin(30));
  const TerminalRun run = RunOnTerminal(Viewer("bull5.bbs"), board_.path(), 80, 25);
  EXPECT_EQ(run.ending, "exit 0");
  EXPECT_EQ(run.screen, "") << "the pager had the screen";
  // The rows in their colour (14 on 0: bright yellow, 90 + 3, on black), the colour reset at
  // the end.
  const std::string paged = board_.ReadFile("paged");
  EXPECT_TRUE(paged.starts_with("\x1b[0;93;40mROW 1\n")) << paged.substr(0, 80);
  EXPECT_NE(paged.find("ROW 30\n"), std::string::npos);
  EXPECT_TRUE(paged.ends_with("\x1b[0m")) << paged.substr(paged.size() - 20);
}

TEST_F(Pager, NoPagerForABulletinThatFitsOrOutputThatIsNoTerminal) {
  const struct {
    const char* what;
    int lines;
    std::string redirect;
  } cases[] = {
      {"fits the window", 24, ""},
      {"a pipe", 30, " | cat"},
      {"a file", 30, " > out.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    board_.WriteFile("BULL5.BBS", TallBulletin(c.lines));
    const TerminalRun run = RunOnTerminal(Viewer("bull5" + c.redirect), board_.path(), 80, 25);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_FALSE(board_.Exists("paged"));
    const std::string shown = c.redirect == " > out.txt" ? board_.ReadFile("out.txt") : run.screen;
    EXPECT_NE(shown.find("ROW " + std::to_string(c.lines)), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace vesperton
