#include "programs/bulletin_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vesperton {
namespace {

// Pipes for keyboard and screen: a key waiting in a pipe plays the keyboard, and the console
// mode given to ShowBulletin says what the two pretend to be.
class PipeConsole {
 public:
  PipeConsole() {
    if (pipe(keys_) != 0 || pipe(screen_) != 0) ADD_FAILURE() << "no pipes";
  }
  ~PipeConsole() {
    for (int fd : {keys_[0], keys_[1], screen_[0], screen_[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  PipeConsole(const PipeConsole&) = delete;
  PipeConsole& operator=(const PipeConsole&) = delete;

  void PressKey() { ASSERT_EQ(write(keys_[1], "k", 1), 1); }
  void CloseKeyboard() { CloseEnd(&keys_[1]); }
  bool Show(std::string_view bulletin, const ConsoleMode& mode) {
    return ShowBulletin(bulletin, mode, keys_[0], screen_[1]);
  }
  std::string Shown() {
    CloseEnd(&screen_[1]);
    return ReadToEnd(screen_[0]);
  }
  std::string KeysLeft() {
    CloseKeyboard();
    return ReadToEnd(keys_[0]);
  }

 private:
  static void CloseEnd(int* fd) {
    close(*fd);
    *fd = -1;
  }
  static std::string ReadToEnd(int fd) {
    std::string bytes;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, static_cast<size_t>(got));
    return bytes;
  }

  int keys_[2] = {-1, -1};
  int screen_[2] = {-1, -1};
};

// Each page as a terminal gets it; between pages the prompt, shown and wiped after a key.
TEST(ShowBulletinTest, RendersCodesLinesAndGlyphs) {
  struct Case {
    std::string_view bulletin;
    bool colour;
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      {"@0D@\xC9\xCD\xBB\r\n", true, {"\x1b[0;95;40m╔═╗\n\x1b[0m"}},
      {"@0D@\xC9\xCD\xBB\r\n", false, {"╔═╗\n"}},
      {"@0A@Hi@0f@!", true, {"\x1b[0;92;40mHi\x1b[0;97;40m!\x1b[0m"}},
      {"@0E@a@0C@b@0B@c", true, {"\x1b[0;93;40ma\x1b[0;91;40mb\x1b[0;96;40mc\x1b[0m"}},
      {"@1E@x@47@y", true, {"\x1b[0;93;44mx\x1b[0;37;41my\x1b[0m"}},
      {"@8C@!", true, {"\x1b[0;5;91;40m!\x1b[0m"}},  // background from 8 up blinks
      // The bulletins repeat a line's colour at its start and may end a line with a code: each
      // code is its sequence where it stands, though it colours no cell.
      {"@0D@a@0D@\r\n@0D@b", true, {"\x1b[0;95;40ma\x1b[0;95;40m\n\x1b[0;95;40mb\x1b[0m"}},
      {"@0A@Hi@0F@!", false, {"Hi!"}},
      // Not colour codes: shown as they are.
      {"sysop@host @0G@ @0D", true, {"sysop@host @0G@ @0D\x1b[0m"}},
      {"@@0D@x", true, {"@\x1b[0;95;40mx\x1b[0m"}},
      {"a@PAUSE@\r\nb", false, {"a", "\nb"}},
      {"a@PAUSE@\r\nb", true, {"a", "\nb\x1b[0m"}},
      {"@0E@\r\n@PAUSE@\r\n", false, {"\n", "\n"}},
      {"@pause@", false, {"@pause@"}},
      {"\x1b[2J\a", false, {"←[2J•"}},  // never a raw escape
      {"a\rb\nc\r\n", false, {"a♪b\nc\n"}},
      {"\xB3 3\xF8 \x1A", false, {"│ 3° →"}},
      {"", false, {""}},
      {"", true, {"\x1b[0m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.bulletin))
                                    << (c.colour ? " in colour" : " without colour"));
    PipeConsole console;
    std::string shown = c.pages.front();
    for (size_t page = 1; page < c.pages.size(); ++page) {
      console.PressKey();
      shown += "-- more --\r          \r" + c.pages[page];
    }
    const ConsoleMode mode = ConsoleMode::Decide(true, true, "xterm", c.colour ? nullptr : "1");
    EXPECT_TRUE(console.Show(c.bulletin, mode));
    EXPECT_EQ(console.Shown(), shown);
  }
}

constexpr std::string_view kTwoPages = "@0E@End\r\n@PAUSE@\r\n";

TEST(ShowBulletinTest, PausesForAKeyOnATerminal) {
  PipeConsole console;
  console.PressKey();
  EXPECT_TRUE(console.Show(kTwoPages, ConsoleMode::Decide(true, true, "xterm", nullptr)));
  EXPECT_EQ(console.Shown(), "\x1b[0;93;40mEnd\n-- more --\r          \r\n\x1b[0m");
  EXPECT_EQ(console.KeysLeft(), "");
}

TEST(ShowBulletinTest, DoesNotPauseWhenInputOrOutputIsNoTerminal) {
  struct Case {
    bool inputTty;
    bool outputTty;
    std::string_view shown;
  };
  const Case cases[] = {
      {false, true, "\x1b[0;93;40mEnd\n\n\x1b[0m"},
      {true, false, "End\n\n"},  // piped out: no escape codes either
      {false, false, "End\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "input tty " << c.inputTty << ", output tty " << c.outputTty);
    PipeConsole console;
    console.PressKey();
    EXPECT_TRUE(
        console.Show(kTwoPages, ConsoleMode::Decide(c.inputTty, c.outputTty, "xterm", nullptr)));
    EXPECT_EQ(console.Shown(), c.shown);
    EXPECT_EQ(console.KeysLeft(), "k");
  }
}

TEST(ShowBulletinTest, EndOfInputAtThePromptStopsWithColoursReset) {
  PipeConsole console;
  console.CloseKeyboard();
  EXPECT_FALSE(
      console.Show("@0E@One\r\n@PAUSE@\r\nTwo", ConsoleMode::Decide(true, true, "xterm", nullptr)));
  EXPECT_EQ(console.Shown(), "\x1b[0;93;40mOne\n-- more --\r          \r\x1b[0m");
}

}  // namespace
}  // namespace vesperton
