/*
 * Tests the POSIX console layer. Decide's rules are checked against a table of terminal and
 * environment cases. WaitForKey is checked against a pseudo-terminal: a key arrives without Enter,
 * line mode and echo are put back afterwards, and a whole escape sequence counts as one key. It is
 * also checked against a pipe, which gives one byte per call and then -1. The pseudo-terminal
 * tests skip when none can be opened.
 */
#include "platform/console_mode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace vesperton {
namespace {

// Each row gives Decide's four inputs and the expected smartTerminal and colour; the two terminal
// flags must come back exactly as passed in.
TEST(ConsoleModeTest, DecidesFromTerminalsAndEnvironment) {
  struct Case {
    bool inputTty;
    bool outputTty;
    const char* term;
    const char* noColor;
    bool smart;
    bool colour;
  };
  // An empty or unset TERM gives the same answer as "dumb": no smart terminal and so no colour;
  // NO_COLOR "1" keeps the smart terminal but turns colour off.
  const Case cases[] = {
      {true, true, "xterm-256color", nullptr, true, true},
      {false, true, "xterm", nullptr, true, true},  // input piped in, screen still drawn
      {true, true, "xterm", "", true, true},        // an empty NO_COLOR does not count
      {true, true, "xterm", "1", true, false},
      {true, true, "dumb", nullptr, false, false},
      {true, true, "", nullptr, false, false},
      {true, true, nullptr, nullptr, false, false},
      {true, false, "xterm", nullptr, false, false},  // output to a file or pipe
  };
  for (const Case& c : cases) {
    // Null strings are shown as "(unset)", because streaming a null char pointer is undefined.
    SCOPED_TRACE(testing::Message() << "in tty " << c.inputTty << ", out tty " << c.outputTty
                                    << ", TERM " << (c.term ? c.term : "(unset)") << ", NO_COLOR "
                                    << (c.noColor ? c.noColor : "(unset)"));
    ConsoleMode mode = ConsoleMode::Decide(c.inputTty, c.outputTty, c.term, c.noColor);
    EXPECT_EQ(mode.smartTerminal, c.smart);
    EXPECT_EQ(mode.colour, c.colour);
    EXPECT_EQ(mode.inputIsTerminal, c.inputTty);
    EXPECT_EQ(mode.outputIsTerminal, c.outputTty);
  }
}

// A pseudo-terminal pair: the test types on the master side, WaitForKey reads the slave.
class PseudoTerminal {
 public:
  // The master is opened, granted and unlocked before the slave is opened by name. Any failure
  // leaves slave_ at -1, so ok() is false. O_NOCTTY keeps the pseudo-terminal from becoming the
  // test process's controlling terminal.
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* name = ptsname(master_);
    if (name != nullptr) slave_ = open(name, O_RDWR | O_NOCTTY);
  }
  // Only descriptors that were actually opened are closed.
  ~PseudoTerminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  // Not copyable, so two objects never close the same descriptors.
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return slave_ >= 0; }
  int slave() const { return slave_; }
  // ASSERT_EQ in a void helper ends only this helper on failure, not the calling test.
  void Type(std::string_view keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(ConsoleModeTest, KeyNeedsNoEnterAndTerminalModeIsRestored) {
  PseudoTerminal terminal;
  if (!terminal.ok()) GTEST_SKIP() << "no pseudo-terminals here";
  termios before{};
  ASSERT_EQ(tcgetattr(terminal.slave(), &before), 0);
  // A fresh pseudo-terminal starts in canonical mode with echo; asserting that first gives the
  // restore check below its meaning.
  ASSERT_NE(before.c_lflag & ICANON, 0u);
  ASSERT_NE(before.c_lflag & ECHO, 0u);

  terminal.Type("q");  // no newline: a line-mode read would wait for ever
  EXPECT_EQ(WaitForKey(terminal.slave()), 'q');

  termios after{};
  ASSERT_EQ(tcgetattr(terminal.slave(), &after), 0);
  // WaitForKey changes exactly these fields for the wait, so these are the ones that must match
  // the values from before.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}

TEST(ConsoleModeTest, RestOfAnEscapeSequenceIsNotTakenAsTheNextKey) {
  PseudoTerminal terminal;
  if (!terminal.ok()) GTEST_SKIP() << "no pseudo-terminals here";
  // The three bytes are written at once, so the raw read with its 16-byte buffer takes them all
  // and returns only ESC; the next wait then sees 'z', not '['.
  terminal.Type("\x1b[A");  // cursor up
  EXPECT_EQ(WaitForKey(terminal.slave()), 0x1B);
  terminal.Type("z");
  EXPECT_EQ(WaitForKey(terminal.slave()), 'z');
}

// A pipe is no terminal, so tcgetattr fails and each read takes one byte; with the write end
// closed, the read after "ab" returns 0, which WaitForKey gives as -1.
TEST(ConsoleModeTest, PipedInputGivesOneByteAtATimeThenEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  close(fds[1]);
  EXPECT_EQ(WaitForKey(fds[0]), 'a');
  EXPECT_EQ(WaitForKey(fds[0]), 'b');
  EXPECT_EQ(WaitForKey(fds[0]), -1);
  close(fds[0]);
}

}  // namespace
}  // namespace vesperton
