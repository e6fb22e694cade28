/*
 * Drives TerminalDisplay against a memory file, pipes and a pseudo-terminal, and checks the bytes
 * it writes. Decode replays the output the way a terminal would: it tracks the cursor from each H
 * sequence and the colours from each m sequence, so tests can compare cells by place, glyph and
 * SGR parameters. The fixture gives the display callbacks that read size_ and now_, so a test can
 * change the terminal size or advance time between calls. Each test follows the display's order of
 * use: construction writes kEnter, Present or Changed sends frames, and Restore or the destructor
 * writes kLeave.
 */
#include "platform/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vesperton {
namespace {

using std::chrono::milliseconds;

// What the display writes when it takes the terminal; its closing 2J is the only clear that the
// control-byte test allows.
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// What the display writes when it gives the terminal back: the same bytes as
// kTerminalLeaveSequence.
constexpr std::string_view kLeave = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// What a terminal makes of the output: for every cell written, its glyph and the SGR
// parameters in force; every control sequence in order; control bytes outside sequences.
struct ShownCell {
  std::string glyph;
  std::string sgr;
};
struct Decoded {
  // Keyed by (row, column). A later glyph at the same place replaces the earlier one, so size()
  // counts distinct places drawn.
  std::map<std::pair<int, int>, ShownCell> cells;
  std::vector<std::string> sequences;  // parameters and final byte: "5;10H", "0;37;40m"
  // Counts bytes below 0x20, or equal to 0x7F, that stand outside a sequence, including an ESC not
  // followed by '['.
  int rawControls = 0;
};

// Example: ESC[5;10H ESC[0;93;41m X gives the sequences "5;10H" and "0;93;41m" and one cell at
// (5,10) with glyph X and sgr "0;93;41".
Decoded Decode(std::string_view out) {
  Decoded decoded;
  // Cursor and colour start at the top left with no SGR in force, as after kEnter.
  int row = 1;
  int column = 1;
  std::string sgr;
  size_t at = 0;
  while (at < out.size()) {
    const auto byte = static_cast<unsigned char>(out[at]);
    if (byte == 0x1B && at + 1 < out.size() && out[at + 1] == '[') {
      // A sequence ends at the first byte in 0x40..0x7E; everything before it is kept as its
      // parameters.
      size_t end = at + 2;
      while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E)) ++end;
      // An unterminated sequence at the end stops decoding, so nothing after it is counted.
      if (end == out.size()) break;
      const std::string parameters(out.substr(at + 2, end - at - 2));
      decoded.sequences.push_back(parameters + out[end]);
      // Only the row;column form is read; an H without both numbers leaves the missing coordinates
      // as they were.
      if (out[end] == 'H') std::sscanf(parameters.c_str(), "%d;%d", &row, &column);
      // Each m replaces the whole SGR in force, so a cell records only the last m before it.
      if (out[end] == 'm') sgr = parameters;
      at = end + 1;
    } else if (byte < 0x20 || byte == 0x7F) {
      ++decoded.rawControls;
      ++at;
    } else {
      // The UTF-8 lead byte gives the length: ╔ starts with 0xE2 and takes three bytes. Each glyph
      // counts as one column.
      const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      decoded.cells[{row, column}] = {std::string(out.substr(at, length)), sgr};
      ++column;
      at += length;
    }
  }
  return decoded;
}

// A memory file standing in for the terminal; the test reads back what was written.
class CapturedOutput {
 public:
  // A memfd behaves as a plain file: writes never block and stay readable until it is closed.
  CapturedOutput() : fd_(memfd_create("terminal", 0)) {}
  ~CapturedOutput() { close(fd_); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  int fd() const { return fd_; }
  // Everything written since the last call.
  std::string TakeNew() {
    std::string taken;
    char buffer[4096];
    ssize_t got;
    // pread reads at offset_ without moving the descriptor's own offset, so the display's later
    // writes still land at the end.
    while ((got = pread(fd_, buffer, sizeof buffer, offset_)) > 0) {
      taken.append(buffer, static_cast<size_t>(got));
      offset_ += got;
    }
    return taken;
  }

 private:
  int fd_;
  off_t offset_ = 0;
};

class TerminalDisplayTest : public testing::Test {
 protected:
  TerminalDisplay::Options Options(bool colour = true) {
    // The fields follow TerminalDisplay::Options: fd, colour, a size source and a clock. Both
    // lambdas read the fixture at each call, so later changes to size_ and now_ reach the display.
    return {output_.fd(), colour, [this] { return size_; }, [this] { return now_; }};
  }
  void Put(int row, int column, int character, int attribute) {
    screen_.At(row, column) =
        Cell{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(attribute)};
  }

  CapturedOutput output_;
  TerminalSize size_;
  // The fake clock starts one hour after the steady_clock epoch and moves only when a test adds to
  // it.
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
  Screen screen_;
};

// The low nibble picks the foreground, bits 4 to 6 the background, and bit 7 adds blink (5).
// Bright foregrounds 8 to 15 become 90 to 97. Example: 0x4E has background 4, PC red, ANSI 1,
// giving 41, and foreground 0xE, bright brown, ANSI 3 plus 90, giving 93.
TEST(SgrForAttributeTest, PcColoursBecomeAnsiColours) {
  struct Case {
    int attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x00, "\x1b[0;30;40m"},    // black on black
      {0x01, "\x1b[0;34;40m"},    // PC blue is ANSI 4
      {0x04, "\x1b[0;31;40m"},    // PC red is ANSI 1
      {0x06, "\x1b[0;33;40m"},    // brown
      {0x03, "\x1b[0;36;40m"},    // cyan is ANSI 6
      {0x1F, "\x1b[0;97;44m"},    // bright white on blue
      {0x4E, "\x1b[0;93;41m"},    // yellow on red
      {0x0D, "\x1b[0;95;40m"},    // bright magenta
      {0x09, "\x1b[0;94;40m"},    // bright blue
      {0x0C, "\x1b[0;91;40m"},    // bright red
      {0x08, "\x1b[0;90;40m"},    // dark grey
      {0x30, "\x1b[0;30;46m"},    // black on cyan
      {0x61, "\x1b[0;34;43m"},    // blue on brown
      {0x70, "\x1b[0;30;47m"},    // black on light grey
      {0x8C, "\x1b[0;5;91;40m"},  // blinking bright red
      {0xF9, "\x1b[0;5;94;47m"},  // blinking bright blue on light grey
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << c.attribute);
    EXPECT_EQ(SgrForAttribute(static_cast<std::uint8_t>(c.attribute)), c.sgr);
  }
}

// A pseudo-terminal master reports the size set on it with TIOCSWINSZ. A pipe has no window size,
// so 25 rows of 80 columns come back instead.
TEST(MeasureTerminalTest, AsksTheTerminalAndFallsBackToTheScreenSize) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminals here";
  winsize wanted{};
  wanted.ws_row = 24;
  wanted.ws_col = 132;
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &wanted), 0);
  const TerminalSize measured = MeasureTerminal(master);
  EXPECT_EQ(measured.rows, 24);
  EXPECT_EQ(measured.columns, 132);
  close(master);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const TerminalSize fallback = MeasureTerminal(fds[1]);
  EXPECT_EQ(fallback.rows, 25);
  EXPECT_EQ(fallback.columns, 80);
  close(fds[0]);
  close(fds[1]);
}

// A second Restore writes nothing. Once the terminal is given back, even a changed screen sends no
// frame.
TEST_F(TerminalDisplayTest, TakesTheTerminalAndGivesItBackOnce) {
  TerminalDisplay display(Options());
  EXPECT_EQ(output_.TakeNew(), kEnter);
  display.Restore();
  EXPECT_EQ(output_.TakeNew(), kLeave);
  display.Restore();
  screen_.MarkChanged();
  display.Present(screen_);
  EXPECT_EQ(output_.TakeNew(), "");
}

// The output also begins with kEnter, so only its end is compared.
TEST_F(TerminalDisplayTest, DestructorGivesTheTerminalBack) {
  { TerminalDisplay display(Options()); }
  const std::string out = output_.TakeNew();
  ASSERT_GE(out.size(), kLeave.size());
  EXPECT_EQ(out.substr(out.size() - kLeave.size()), kLeave);
}

// Cells come out as CP437 glyphs in UTF-8 with the SGR of their attribute. Untouched cells such as
// (5,5) and (25,79) still appear as blanks in 0;37;40, so the first frame draws every cell. No CR
// or LF is sent, because each row is reached by a positioning sequence.
TEST_F(TerminalDisplayTest, FirstFrameShowsCellsAsGlyphsInTheirColours) {
  TerminalDisplay display(Options());
  output_.TakeNew();
  Put(1, 1, 0xC9, 0x1F);
  Put(1, 2, 0xCD, 0x1F);
  Put(12, 40, 'A', 0x8C);
  Put(25, 1, 0x03, 0x4E);
  screen_.MarkChanged();
  display.Present(screen_);
  const Decoded shown = Decode(output_.TakeNew());

  struct Case {
    int row;
    int column;
    const char* glyph;
    const char* sgr;
  };
  const Case cases[] = {
      {1, 1, "╔", "0;97;44"},  {1, 2, "═", "0;97;44"}, {12, 40, "A", "0;5;91;40"},
      {25, 1, "♥", "0;93;41"}, {5, 5, " ", "0;37;40"}, {25, 79, " ", "0;37;40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.row << "," << c.column);
    auto cell = shown.cells.find({c.row, c.column});
    ASSERT_NE(cell, shown.cells.end());
    EXPECT_EQ(cell->second.glyph, c.glyph);
    EXPECT_EQ(cell->second.sgr, c.sgr);
  }
  EXPECT_EQ(shown.rawControls, 0);
}

// A smaller terminal clips the frame to its own rows and columns; a larger one still gets only the
// screen's 25 by 80.
TEST_F(TerminalDisplayTest, ShowsWhatFits) {
  struct Case {
    TerminalSize size;
    int cells;  // written in the first frame
  };
  const Case cases[] = {
      {{25, 80}, 25 * 80},  // the corner too: autowrap is off, so it cannot scroll
      {{24, 80}, 24 * 80},  // a common terminal: the frame's rows 2 to 23 are whole
      {{20, 40}, 20 * 40},
      {{30, 100}, 25 * 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.rows << "x" << c.size.columns);
    size_ = c.size;
    TerminalDisplay display(Options());
    output_.TakeNew();
    // There is no MarkChanged here: the first Present after taking the terminal draws every cell
    // anyway.
    display.Present(screen_);
    const Decoded shown = Decode(output_.TakeNew());
    EXPECT_EQ(static_cast<int>(shown.cells.size()), c.cells);
    for (const auto& [place, cell] : shown.cells) {
      EXPECT_LE(place.first, std::min(c.size.rows, Screen::kRows));
      EXPECT_LE(place.second, std::min(c.size.columns, Screen::kColumns));
    }
  }
}

// Present compares against what it sent last, so a second frame of the same screen writes no byte.
TEST_F(TerminalDisplayTest, UnchangedScreenSendsNothing) {
  TerminalDisplay display(Options());
  display.Present(screen_);
  output_.TakeNew();
  display.Present(screen_);
  EXPECT_EQ(output_.TakeNew(), "");
}

// Changed cells that run along one row share one positioning sequence. An SGR is sent only when
// the colour differs from the one in force. Any jump, even from column 80 to the next row, gets a
// new position.
TEST_F(TerminalDisplayTest, SendsOnlyChangedCells) {
  struct Change {
    int row;
    int column;
    int character;
    int attribute;
  };
  struct Case {
    std::vector<Change> changes;
    std::string_view sent;
  };
  // The first frame of blank 0x07 cells leaves light grey on black in force.
  const Case cases[] = {
      {{{5, 10, 'X', 0x4E}}, "\x1b[5;10H\x1b[0;93;41mX"},
      {{{5, 10, 'X', 0x4E}, {5, 11, 'Y', 0x4E}}, "\x1b[5;10H\x1b[0;93;41mXY"},
      {{{5, 10, 'X', 0x4E}, {5, 11, 'Y', 0x07}}, "\x1b[5;10H\x1b[0;93;41mX\x1b[0;37;40mY"},
      {{{5, 10, 'X', 0x07}, {7, 1, 'Z', 0x07}}, "\x1b[5;10HX\x1b[7;1HZ"},
      {{{1, 1, ' ', 0x70}}, "\x1b[1;1H\x1b[0;30;47m "},  // only the colour changed
      {{{3, 80, 0xBA, 0x07}, {4, 1, 0xBA, 0x07}}, "\x1b[3;80H║\x1b[4;1H║"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expecting " << testing::PrintToString(std::string(c.sent)));
    screen_ = Screen();
    TerminalDisplay display(Options());
    display.Present(screen_);
    // This also drops the previous case's kLeave, plus this display's kEnter and first frame.
    output_.TakeNew();
    for (const Change& change : c.changes) {
      Put(change.row, change.column, change.character, change.attribute);
    }
    screen_.MarkChanged();
    display.Present(screen_);
    EXPECT_EQ(output_.TakeNew(), c.sent);
  }
}

// With colour off, attributes are ignored: the only SGR written is the 0m reset inside kEnter and
// kLeave.
TEST_F(TerminalDisplayTest, WithoutColourSendsCharactersOnly) {
  TerminalDisplay display(Options(/*colour=*/false));
  Put(2, 2, 0xC9, 0x1D);
  Put(2, 3, 0xCD, 0x8E);
  screen_.MarkChanged();
  display.Present(screen_);
  display.Restore();
  const Decoded shown = Decode(output_.TakeNew());
  EXPECT_EQ(shown.cells.at({2, 2}).glyph, "╔");
  EXPECT_EQ(shown.cells.at({2, 3}).glyph, "═");
  for (const std::string& sequence : shown.sequences) {
    if (sequence.back() == 'm') {
      EXPECT_EQ(sequence, "0m");
    }
  }
}

// ESC, BEL, CR and LF held in cells come out as their CP437 glyphs, so a cell can never move the
// cursor or clear the screen.
TEST_F(TerminalDisplayTest, ControlBytesInCellsNeverReachTheTerminalRaw) {
  TerminalDisplay display(Options());
  const std::string_view hostile = "\x1b[2J\a\r\n";
  for (size_t i = 0; i < hostile.size(); ++i) {
    Put(3, 5 + static_cast<int>(i), static_cast<unsigned char>(hostile[i]), 0x07);
  }
  screen_.MarkChanged();
  display.Present(screen_);
  const std::string out = output_.TakeNew();
  const Decoded shown = Decode(out);

  const char* expected[] = {"←", "[", "2", "J", "•", "♪", "◙"};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(testing::Message() << "column " << 5 + i);
    EXPECT_EQ(shown.cells.at({3, 5 + static_cast<int>(i)}).glyph, expected[i]);
  }
  EXPECT_EQ(shown.rawControls, 0);
  // Every ESC sent starts one of the display's own sequences; only the start clears.
  EXPECT_EQ(static_cast<size_t>(std::count(out.begin(), out.end(), '\x1b')),
            shown.sequences.size());
  EXPECT_EQ(std::count(shown.sequences.begin(), shown.sequences.end(), "2J"), 1);
}

// Nothing is drawn after 0 or 20 ms and the frame comes after 40 ms, so the interval is above 20
// ms and at most 40 ms. The 200 calls show that calling often draws no sooner.
TEST_F(TerminalDisplayTest, ChangedWaitsForTheFrameInterval) {
  TerminalDisplay display(Options());
  display.Present(screen_);
  output_.TakeNew();
  Put(5, 10, 'X', 0x4E);
  screen_.MarkChanged();

  for (int call = 0; call < 200; ++call) display.Changed(screen_);
  EXPECT_EQ(output_.TakeNew(), "") << "drawn with no time passed";
  now_ += milliseconds(20);
  for (int call = 0; call < 200; ++call) display.Changed(screen_);
  EXPECT_EQ(output_.TakeNew(), "") << "drawn 20 ms after the last frame";
  now_ += milliseconds(20);
  for (int call = 0; call < 200; ++call) display.Changed(screen_);
  EXPECT_EQ(output_.TakeNew(), "\x1b[5;10H\x1b[0;93;41mX");
}

// Changed ignores cells changed without MarkChanged, even a second later, while Present compares
// the cells themselves.
TEST_F(TerminalDisplayTest, ChangedLooksOnlyAtANewScreenVersion) {
  TerminalDisplay display(Options());
  display.Present(screen_);
  output_.TakeNew();
  Put(5, 10, 'X', 0x4E);  // without MarkChanged
  now_ += std::chrono::seconds(1);
  for (int call = 0; call < 200; ++call) display.Changed(screen_);
  EXPECT_EQ(output_.TakeNew(), "");
  display.Present(screen_);
  EXPECT_EQ(output_.TakeNew(), "\x1b[5;10H\x1b[0;93;41mX");
}

// raise delivers SIGWINCH before it returns, so the next Changed sees the resize at once. It
// clears, then redraws every cell within the new 24 rows.
TEST_F(TerminalDisplayTest, ResizeRedrawsEverythingAtTheNewSize) {
  TerminalDisplay display(Options());
  display.Present(screen_);
  output_.TakeNew();
  size_ = {24, 80};
  std::raise(SIGWINCH);
  display.Changed(screen_);  // the very next call, frame interval or not
  const std::string out = output_.TakeNew();
  EXPECT_TRUE(out.starts_with("\x1b[0m\x1b[2J")) << out.substr(0, 20);
  const Decoded shown = Decode(out);
  EXPECT_EQ(static_cast<int>(shown.cells.size()), 24 * 80);
  EXPECT_EQ(shown.cells.count({25, 1}), 0u);
}

// What the pipe holds now; fd must be non-blocking.
std::string ReadAvailable(int fd) {
  // Reads until read returns 0 at the end, or -1 once the non-blocking pipe is empty.
  std::string taken;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    taken.append(buffer, static_cast<size_t>(got));
  return taken;
}

// The child draws into a pipe, stops itself with SIGTSTP, and draws again once the parent
// continues it. Before stopping, the display hands the terminal back with kLeave. After SIGCONT it
// takes the terminal again with kEnter and redraws all 25 by 80 cells.
TEST(TerminalDisplayStopTest, StopGivesTheTerminalBackAndContinueRedrawsAll) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    // A process group of its own, whose parent shares the session: SIGTSTP really stops it.
    setpgid(0, 0);
    {
      TerminalDisplay display({fds[1], true, [] { return TerminalSize{}; }, nullptr});
      Screen screen;
      screen.At(1, 1) = Cell{0xC9, 0x1F};
      screen.MarkChanged();
      display.Present(screen);
      std::raise(SIGTSTP);
      display.Present(screen);
    }
    // _exit keeps the forked child from running the test framework's exit handlers and flushing
    // its buffers.
    _exit(0);
  }
  close(fds[1]);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  // WUNTRACED makes waitpid report a stop as well as an exit.
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  const bool stopped = WIFSTOPPED(status);
  if (!stopped) kill(child, SIGKILL);
  ASSERT_TRUE(stopped) << "child did not stop, status " << status;
  // Read while the child is stopped, so it holds just what was written before the stop.
  const std::string beforeStop = ReadAvailable(fds[0]);
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const std::string afterStop = ReadAvailable(fds[0]);
  close(fds[0]);

  ASSERT_TRUE(beforeStop.starts_with(kEnter));
  EXPECT_TRUE(beforeStop.ends_with(kLeave));
  EXPECT_EQ(Decode(beforeStop).cells.at({1, 1}).glyph, "╔");
  ASSERT_TRUE(afterStop.starts_with(kEnter)) << testing::PrintToString(afterStop.substr(0, 40));
  EXPECT_TRUE(afterStop.ends_with(kLeave));
  const Decoded redrawn = Decode(afterStop);
  EXPECT_EQ(static_cast<int>(redrawn.cells.size()), 25 * 80);
  EXPECT_EQ(redrawn.cells.at({1, 1}).glyph, "╔");
}

// With SIGPIPE ignored, a write to a pipe whose reader is closed fails with EPIPE instead of
// ending the process. Drawing must then end without throwing, and the old action is restored
// afterwards.
TEST(TerminalDisplayBrokenTest, ClosedTerminalEndsDrawingQuietly) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction oldPipe {};
  sigaction(SIGPIPE, &ignore, &oldPipe);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  Screen screen;
  {
    TerminalDisplay display({fds[1], true, [] { return TerminalSize{}; }, nullptr});
    screen.MarkChanged();
    EXPECT_NO_THROW(display.Present(screen));
    EXPECT_NO_THROW(display.Restore());
  }
  close(fds[1]);
  sigaction(SIGPIPE, &oldPipe, nullptr);
}

}  // namespace
}  // namespace vesperton
