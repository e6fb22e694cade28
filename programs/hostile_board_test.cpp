// The built programs as a hostile board or a hostile caller meets them: symbolic links planted by
// another user, an old bulletin with odd mode bits, standard descriptors closed by a scheduler,
// callers' bytes meant to drive a terminal, a history range past the calendar, memory running out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/built_programs.h"
#include "testing/readable_bytes.h"
#include "testing/run_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/text_checks.h"

namespace vesperton {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;  // the second user: nobody, group nogroup

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string ProgramFolder() {
  const char* bin = std::getenv("VESPERTON_BIN");
  return bin != nullptr ? bin : "bin";
}

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

std::string ProgramPath(const char* binary) { return Quoted(ProgramFolder() + "/" + binary); }

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::vector<std::string> EntriesOf(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "nobody" in front of a command, through setpriv (util-linux).
std::string AsNobody(const std::string& command) {
  return "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The report day of every run here: 12-31-91, named with --date on the real clock.
const std::string kReportDay = "--date=1991-12-31";

class HostileBoardTest : public testing::Test {
 protected:
  void SetUp() override {
    // nobody must reach the boards below.
    fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
  }

  // A new directory in the scratch area that anybody may write: a board shared with a door
  // program, or a directory of another user's files.
  fs::path SharedDirectory(const std::string& name) {
    const fs::path directory = scratch_.path() / name;
    fs::create_directories(directory);
    fs::permissions(directory, fs::perms::all);
    return directory;
  }

  // Runs the shell command line in directory, input from /dev/null, output and errors kept.
  Outcome Run(const fs::path& directory, const std::string& commandLine) {
    const std::string out = (io_.path() / "out").string();
    const std::string err = (io_.path() / "err").string();
    const std::string command = "cd " + Quoted(directory.string()) + " && " + commandLine + " > " +
                                Quoted(out) + " 2> " + Quoted(err) + " < /dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
  }

  // The status of the shell command line run in directory exactly as given.
  int RunBare(const fs::path& directory, const std::string& commandLine) {
    const std::string command = "cd " + Quoted(directory.string()) + " && " + commandLine;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  ScratchDirectory scratch_{"hostile-"};
  ScratchDirectory io_{"hostile-io-"};
};

// ---------------------------------------------------------------------------------------------
// Symbolic links on the way to the bulletin.

// A link that another user could plant in a shared board (a door program's user, say) would lead
// the sysop's nightly run over any file the sysop may replace; it is refused, and nothing is
// written or removed anywhere.
TEST_F(HostileBoardTest, LinkOfAnotherUserOnTheWayStopsTheRunBeforeAnythingIsTouched) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  struct Case {
    const BuiltProgram* program;
    std::string argument;  // the bulletin name, as the shell gets it
    std::string link;      // planted in the board
    std::string target;    // in the victim's directory; "" for the directory itself
  } cases[] = {
      {&kVsprtnsm, "bull5", "BULL5.BBS", "secret"},
      {&kVesprton, "BULL5", "bull5.bbs", "secret"},  // found through its lower-case name
      {&kSuncours, "'news\\bull5'", "NEWS", ""},     // a directory part
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string caseName = "case" + std::to_string(++number);
    const fs::path board = SharedDirectory(caseName + "/board");
    const fs::path victim = SharedDirectory(caseName + "/victim");
    WriteBytes(board / "ACTIVITY.LOG", LogOf(kDayLog));
    WriteBytes(victim / "secret", "precious\n");
    WriteBytes(victim / ".secret.Zx9Q2a", "someone's own file\n");
    WriteBytes(victim / ".BULL5.BBS.Zx9Q2a", "someone's own file\n");
    const fs::path link = board / c.link;
    fs::create_symlink(c.target.empty() ? victim : victim / c.target, link);
    ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);

    const Outcome run =
        Run(board, ProgramPath(c.program->binary) + " " + kReportDay + " " + c.argument);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Link of another user not followed in module " +
                           std::string(c.program->variant->moduleName) + " at address follow " +
                           c.link + "\n");
    EXPECT_EQ(EntriesOf(victim),
              (std::vector<std::string>{".BULL5.BBS.Zx9Q2a", ".secret.Zx9Q2a", "secret"}));
    EXPECT_EQ(ReadBytes(victim / "secret"), "precious\n");
    EXPECT_EQ(EntriesOf(board), (std::vector<std::string>{"ACTIVITY.LOG", c.link}));
  }
}

// The links a sysop makes on purpose, or that the board directory's owner made, are followed:
// the file they lead to is replaced and the link stays. Leftovers are looked for only in the
// directory that receives the bulletin, and only under the name of the file replaced there.
TEST_F(HostileBoardTest, LinkOfTheRunningUserOrOfTheDirectorysOwnerIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  struct Case {
    bool runAsNobody;
    uid_t linkOwner;
  } cases[] = {
      {false, 0},       // the sysop's own link
      {true, 0},        // the board's owner made it; a door program's user runs
      {true, kNobody},  // the running user's own link in another's board
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "as nobody " << c.runAsNobody << ", link of " << c.linkOwner);
    const std::string caseName = "case" + std::to_string(++number);
    const fs::path board = SharedDirectory(caseName + "/board");
    const fs::path elsewhere = SharedDirectory(caseName + "/elsewhere");
    WriteBytes(board / "ACTIVITY.LOG", LogOf(kDayLog));
    WriteBytes(board / ".BULL5.BBS.Ab3dE6", "not in the receiving directory\n");
    WriteBytes(elsewhere / "target", "old bulletin\n");
    WriteBytes(elsewhere / ".target.Ab3dE6", "a killed run's leftover\n");
    WriteBytes(elsewhere / ".other.Ab3dE6", "another file's\n");
    fs::permissions(elsewhere / "target", fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::group_write |
                                              fs::perms::others_read | fs::perms::others_write);
    const fs::path link = board / "BULL5.BBS";
    fs::create_symlink("../elsewhere/target", link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

    const std::string command = ProgramPath("vsprtnsm") + " " + kReportDay + " bull5";
    const Outcome run = Run(board, c.runAsNobody ? AsNobody(command) : command);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(ReadBytes(elsewhere / "target").starts_with("@0D@\xC9")) << "the new bulletin";
    EXPECT_EQ(EntriesOf(elsewhere), (std::vector<std::string>{".other.Ab3dE6", "target"}));
    EXPECT_EQ(EntriesOf(board),
              (std::vector<std::string>{".BULL5.BBS.Ab3dE6", "ACTIVITY.LOG", "BULL5.BBS"}));
  }
}

// Whatever leads there, the bulletin never replaces the log it is made from.
TEST_F(HostileBoardTest, BulletinThatIsTheActivityLogStopsTheRun) {
  const std::string log = LogOf(kDayLog);
  struct Case {
    std::string name;
    bool symbolic;
  } cases[] = {{"BULL5.BBS", true}, {"bull5.bbs", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path board = SharedDirectory(c.name);
    WriteBytes(board / "ACTIVITY.LOG", log);
    if (c.symbolic) {
      fs::create_symlink("ACTIVITY.LOG", board / c.name);
    } else {
      fs::create_hard_link(board / "ACTIVITY.LOG", board / c.name);
    }
    const Outcome run = Run(board, ProgramPath("vesprton") + " " + kReportDay + " bull5");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "Bulletin would replace ACTIVITY.LOG in module VESPRTON at address open BULL5.BBS\n");
    EXPECT_EQ(ReadBytes(board / "ACTIVITY.LOG"), log);
    EXPECT_EQ(EntriesOf(board), (std::vector<std::string>{"ACTIVITY.LOG", c.name}));
  }
}

// ---------------------------------------------------------------------------------------------
// The mode of the old bulletin.

TEST_F(HostileBoardTest, OnlyThePermissionBitsOfTheOldBulletinCarryOver) {
  struct Case {
    mode_t old;
    mode_t expected;
  } cases[] = {{06777, 0777}, {01755, 0755}, {04640, 0640}, {0604, 0604}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.old);
    const fs::path board = SharedDirectory("mode" + std::to_string(c.old));
    WriteBytes(board / "ACTIVITY.LOG", LogOf(kDayLog));
    WriteBytes(board / "BULL5.BBS", kOldBulletin);
    ASSERT_EQ(::chmod((board / "BULL5.BBS").c_str(), c.old), 0);
    const Outcome run = Run(board, ProgramPath("suncours") + " " + kReportDay + " bull5");
    EXPECT_EQ(run.status, 0) << run.err;
    struct stat status;
    ASSERT_EQ(::lstat((board / "BULL5.BBS").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.expected) << std::oct << (status.st_mode & 07777);
    EXPECT_NE(ReadBytes(board / "BULL5.BBS"), kOldBulletin);
  }
}

// ---------------------------------------------------------------------------------------------
// Started with standard input, output and error closed.

// The first file a program opens would otherwise take descriptor 0, 1 or 2, and what the
// program prints would go into it: the bulletin, or the log.
TEST_F(HostileBoardTest, ClosedStandardDescriptorsAreTheNullDevice) {
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.binary);
    const fs::path usual = SharedDirectory(std::string(program.binary) + "-usual");
    const fs::path closed = SharedDirectory(std::string(program.binary) + "-closed");
    WriteBytes(usual / "ACTIVITY.LOG", LogOf(kDayLog));
    WriteBytes(closed / "ACTIVITY.LOG", LogOf(kDayLog));
    const std::string command = ProgramPath(program.binary) + " " + kReportDay + " bull5";
    ASSERT_EQ(Run(usual, command).status, 0);
    EXPECT_EQ(RunBare(closed, command + " <&- >&- 2>&-"), 0);
    EXPECT_EQ(ReadBytes(closed / "BULL5.BBS"), ReadBytes(usual / "BULL5.BBS"));
    EXPECT_EQ(ReadBytes(closed / "ACTIVITY.LOG"), LogOf(kDayLog));
    EXPECT_EQ(EntriesOf(closed), (std::vector<std::string>{"ACTIVITY.LOG", "BULL5.BBS"}));
  }

  // Their output has nowhere to go, and that is what the caller asked for: done, status 0.
  const fs::path board = SharedDirectory("viewer-and-report");
  WriteBytes(board / "ACTIVITY.LOG", LogOf(kDayLog));
  ASSERT_EQ(Run(board, ProgramPath("vsprtnsm") + " " + kReportDay + " bull5").status, 0);
  const std::string bulletin = ReadBytes(board / "BULL5.BBS");
  for (const std::string& closing : std::vector<std::string>{" >&-", " <&- >&- 2>&-"}) {
    for (const std::string& command : std::vector<std::string>{
             ProgramPath("bbsview") + " --text BULL5.BBS",
             ProgramPath("bbsview") + " --ansi BULL5.BBS", ProgramPath("bbsview") + " BULL5.BBS",
             ProgramPath("bbsreport") + " --from 1991-12-30 --to 1991-12-31",
             ProgramPath("bbsreport") + " --from 1991-12-30 --to 1991-12-31 --csv"}) {
      SCOPED_TRACE(command + closing);
      EXPECT_EQ(RunBare(board, command + closing), 0);
      EXPECT_EQ(ReadBytes(board / "BULL5.BBS"), bulletin);
      EXPECT_EQ(ReadBytes(board / "ACTIVITY.LOG"), LogOf(kDayLog));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Callers' bytes meant for a terminal or for the host.

// A caller registered a city holding the host's pause code, a screen clear, DEL, a control code
// and a line feed (which stays in a log line), and connects "at" a screen clear.
const std::vector<std::string> kHostileLog = {
    "------------------------------",
    "10:00 EVE [1] - @PAUSE@\x1b[2J\x7F\x01\nZ at \x1b[2J 12-31-91",
    "10:30 Signed off. Logged: 30 with 1 call",
    "------------------------------",
};

// The same row in each program's bulletin: city and speed with every such byte a blank.
TEST_F(HostileBoardTest, HostileCityAndSpeedReachTheBulletinAsBlanks) {
  const std::string blanks19(19, ' ');
  const std::string row = "@0D@\xBA @0A@EVE" + blanks19 + "@0B@ PAUSE  [2J   Z" +
                          std::string(7, ' ') + "@0F@ [2J @0B@  0@0A@  0@0E@  0@0F@ 10:00 10:30" +
                          "@0D@      \xBA\r\n";
  ASSERT_EQ(row.size(), 117u);
  for (const BuiltProgram& program : kBuiltPrograms) {
    SCOPED_TRACE(program.binary);
    const fs::path board = SharedDirectory(std::string(program.binary));
    WriteBytes(board / "ACTIVITY.LOG", LogOf(kHostileLog));
    const Outcome run = Run(board, ProgramPath(program.binary) + " " + kReportDay + " bull5");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bulletin = ReadBytes(board / "BULL5.BBS");
    EXPECT_NE(bulletin.find(row), std::string::npos) << ReadableBytes(bulletin);
    EXPECT_EQ(FirstControlByte(bulletin, "\r\n"), std::string::npos) << ReadableBytes(bulletin);
    EXPECT_EQ(bulletin.find("@PAUSE@"), bulletin.size() - 9) << "only the bulletin's own";
  }
}

// bbsreport and bbsview let no control byte through in any form: the history shows a log's bytes
// as their code page 437 glyphs, as does the viewer a bulletin's; the ANSI file, itself code
// page 437, carries "?" for them, in its SAUCE record too.
TEST_F(HostileBoardTest, NoControlByteOfTheLogOrOfABulletinReachesTheViewerOrTheReport) {
  const fs::path board = SharedDirectory("board");
  WriteBytes(board / "ACTIVITY.LOG", LogOf(kHostileLog));
  const std::string leftArrow = "\xE2\x86\x90";  // the glyph of ESC
  const std::string range = " --from 1991-12-30 --to 1991-12-31";
  const struct {
    std::string options;
    std::string shows;  // what the speed looks like there
  } reports[] = {{"", leftArrow + "[2J"}, {" --html", leftArrow + "[2J"}, {" --csv", ""}};
  for (const auto& report : reports) {
    SCOPED_TRACE("bbsreport" + report.options);
    const Outcome run = Run(board, ProgramPath("bbsreport") + range + report.options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FirstControlByte(run.out, "\n"), std::string::npos) << ReadableBytes(run.out);
    EXPECT_TRUE(IsValidUtf8(run.out));
    EXPECT_NE(run.out.find(report.shows), std::string::npos) << ReadableBytes(run.out);
  }

  // A bulletin from another board, with such bytes in its title line and its body.
  WriteBytes(board / "OTHER.BBS",
             "@0E@\xBA \x1b[2J\x07TITLE\x7F \xBA\r\nline\rwith a lone CR \x1b]0;pwned\x07\r\n"
             "\x01\x1A\x7F\r\n@PAUSE@\r\n");
  for (const std::string& options : std::vector<std::string>{"", " --text", " --html", " --ansi"}) {
    SCOPED_TRACE("bbsview" + options);
    const Outcome run = Run(board, ProgramPath("bbsview") + options + " OTHER.BBS");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string out = run.out;
    if (options == " --ansi") {
      // The SAUCE record and the end-of-file byte before it; then the export's own colours.
      ASSERT_GT(out.size(), 129u);
      const std::string sauce = out.substr(out.size() - 128);
      EXPECT_EQ(ReadableBytes(sauce.substr(7, 35)),
                ReadableBytes("?[2J?TITLE?" + std::string(24, ' ')));
      out.resize(out.size() - 129);
      for (const std::string& own : std::vector<std::string>{"\x1b[0;1;33;40m", "\x1b[0m"}) {
        for (std::size_t at; (at = out.find(own)) != std::string::npos;) out.erase(at, own.size());
      }
      EXPECT_EQ(FirstControlByte(out, "\r\n"), std::string::npos) << ReadableBytes(out);
    } else {
      EXPECT_EQ(FirstControlByte(out, "\n"), std::string::npos) << ReadableBytes(out);
      EXPECT_TRUE(IsValidUtf8(out));
      EXPECT_NE(out.find(leftArrow + "[2J"), std::string::npos) << ReadableBytes(out);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Memory running out.

// bbsview holds the whole file; a gigabyte of it (sparse) does not fit under the limit. The
// report of a century of days does not fit in 12 MB either.
TEST_F(HostileBoardTest, OutOfMemoryStopsTheViewerAndTheReportWithStatusOne) {
  if (kSanitized) GTEST_SKIP() << "AddressSanitizer needs more address space than any limit here";
  const fs::path board = SharedDirectory("board");
  WriteBytes(board / "ACTIVITY.LOG", LogOf(kDayLog));
  { std::ofstream create(board / "HUGE.BBS"); }
  fs::resize_file(board / "HUGE.BBS", std::uintmax_t{1} << 30);
  const struct {
    std::string command;
    std::string err;
  } cases[] = {
      {"ulimit -v 200000; " + ProgramPath("bbsview") + " --text HUGE.BBS",
       "bbsview: Out of memory\n"},
      {"ulimit -v 12000; " + ProgramPath("bbsreport") + " --from 1900-01-01 --to 1999-12-01 --html",
       "bbsreport: Out of memory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome run = Run(board, "(" + c.command + ")");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace vesperton
