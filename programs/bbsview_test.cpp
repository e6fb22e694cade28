/*
 * Runs the built bbsview as a child process and checks its exit code and the exact bytes it writes
 * to standard output and standard error. RunViewer starts it with standard input from /dev/null
 * and both outputs in pipes, so the viewer never sees a terminal. Each BbsviewTest gets a scratch
 * folder of its own, and WriteBulletin puts BULL5.BBS in it before a run. The cases cover plain
 * text when piped, each export form, the SAUCE record, finding the bulletin by name, replacing an
 * output file in one step, and usage errors.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/scratch_directory.h"

namespace {

// The folder of the built programs: VESPERTON_BIN as ctest sets it, else this test's own.
std::string ProgramFolder() {
  if (const char* bin = std::getenv("VESPERTON_BIN")) return bin;
  char path[4096];
  // readlink does not end the path with a NUL, so one byte is kept spare and the returned length
  // builds the string; a failed read falls back to the working folder.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  // The link holds an absolute path, so the cut is at its last slash: /build/tests/bbsview_test
  // gives /build/tests.
  const std::string self(path, static_cast<size_t>(length));
  return self.substr(0, self.rfind('/'));
}

std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  // Stops at end of file, once every write end is closed, or at the first read error, keeping what
  // came before it.
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<size_t>(got));
  return bytes;
}

struct ViewerRun {
  // Stays -1 when the pipes could not be made or the child did not exit normally, for example when
  // a signal killed it.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs bbsview with these arguments, stdin from /dev/null and stdout, stderr into pipes.
ViewerRun RunViewer(const std::vector<std::string>& arguments) {
  const std::string program = ProgramFolder() + "/bbsview";
  int out[2];
  int err[2];
  // With no pipes nothing is started, and the run keeps its defaults.
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    // /dev/null on standard input means the viewer can never wait there for a key.
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // execv takes char* pointers but does not write through them, so the const_casts are only for
    // the call's type.
    std::vector<char*> argv = {const_cast<char*>("bbsview")};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit leaves out the exit handlers this forked copy of the
    // test would otherwise run.
    _exit(127);
  }
  // Without closing the parent's write ends, ReadToEnd would never see end of file and would block
  // after the child exits.
  close(out[1]);
  close(err[1]);
  ViewerRun run;
  run.out = ReadToEnd(out[0]);  // the outputs are small: no pipe fills while the other waits
  run.err = ReadToEnd(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  // Reaps the child, so its exit status is known only after both outputs have been read.
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

class BbsviewTest : public testing::Test {
 protected:
  void WriteBulletin(std::string_view bytes) {
    // Always writes the upper-case name, so the lookups in the name test must find it whatever
    // case they ask for.
    std::FILE* file = std::fopen((folder_ + "/BULL5.BBS").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  // scratch_ comes before folder_, and members are built in that order, so its path exists when
  // folder_ copies it.
  const vesperton::ScratchDirectory scratch_{"bbsview_test."};
  const std::string folder_ = scratch_.path().string();
};

TEST_F(BbsviewTest, PipedOutputIsPlainTextWithoutPauses) {
  // The colour codes vanish and the box bytes come out as UTF-8 box characters. CR LF turns into
  // LF, and the lines holding only @0E@ and @PAUSE@ become empty lines, with no wait.
  WriteBulletin(
      "@0D@\xC9\xCD\xCD\xBB\r\n"
      "@0D@\xBA@0E@Hi@0D@\xBA\r\n"
      "@0D@\xC8\xCD\xCD\xBC\r\n"
      "@0E@\r\n"
      "@PAUSE@\r\n");
  const ViewerRun run = RunViewer({folder_ + "/BULL5.BBS"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "╔══╗\n║Hi║\n╚══╝\n\n\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(BbsviewTest, UnreadableFileIsReportedWithExitCodeOne) {
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {folder_ + "/NOPE.BBS", "File not found"},
      {folder_, "Path/File access error"},  // a directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ViewerRun run = RunViewer({c.file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "bbsview: " + c.file + ": " + c.message + "\n");
  }
}

constexpr std::string_view kSmallBulletin =
    "@0D@\xC9\xCD\xCD\xBB\r\n"
    "@0D@\xBA@0E@Hi@0D@\xBA\r\n"
    "@0D@\xC8\xCD\xCD\xBC\r\n"
    "@PAUSE@\r\n";

TEST_F(BbsviewTest, EachExportGoesToStandardOutput) {
  WriteBulletin(kSmallBulletin);
  const std::string file = folder_ + "/BULL5.BBS";
  struct Case {
    std::vector<std::string> arguments;
    std::string starts;
  };
  const Case cases[] = {
      {{"--text", file}, "╔══╗\n║Hi║\n╚══╝\n\n"},
      {{file, "--text"}, "╔══╗\n║Hi║\n╚══╝\n\n"},
      {{"--html", file}, "<!DOCTYPE html>\n"},
      {{"--ansi", file}, "\x1b[0;1;35;40m\xC9\xCD\xCD\xBB\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const ViewerRun run = RunViewer(c.arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with(c.starts)) << run.out;
  }
}

TEST_F(BbsviewTest, AnsiExportCarriesTitleAuthorAndGroupInItsSauce) {
  WriteBulletin(kSmallBulletin);
  const ViewerRun run = RunViewer(
      {"--ansi", "--author", "Sysop Sam", "--group", "Vesperton BBS", folder_ + "/BULL5.BBS"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_GT(run.out.size(), 129u);
  // The SAUCE record is the last 128 bytes, and the byte just before it is 0x1A.
  const std::string record = run.out.substr(run.out.size() - 128);
  EXPECT_EQ(run.out[run.out.size() - 129], '\x1A');
  // The 82 bytes are "SAUCE00" (7), the title padded to 35, the author to 20 and the group to 20;
  // "Hi" is the title taken from the bulletin's cells.
  EXPECT_EQ(record.substr(0, 82), "SAUCE00Hi" + std::string(33, ' ') + "Sysop Sam" +
                                      std::string(11, ' ') + "Vesperton BBS" + std::string(7, ' '));
  // Two little-endian 16-bit words starting at offset 96 of the record.
  EXPECT_EQ(record.substr(96, 4), std::string("\x50\x00\x04\x00", 4));  // 80 x 4 lines
}

// As the programs name bulletins: "bull5" is BULL5.BBS, whatever the letter case on disk.
TEST_F(BbsviewTest, FindsTheBulletinByItsNameAsTheProgramsGiveIt) {
  WriteBulletin(kSmallBulletin);
  // Case and extension vary: bare names get .BBS added and are then matched whatever their case.
  for (const std::string name : {"bull5", "BULL5", "Bull5.bbs", "bull5.BBS"}) {
    SCOPED_TRACE(name);
    const ViewerRun run = RunViewer({"--text", folder_ + "/" + name});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "╔══╗\n║Hi║\n╚══╝\n\n");
  }
  // A name with an extension of its own gets none added.
  const ViewerRun other = RunViewer({"--text", folder_ + "/bull5.txt"});
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_EQ(other.err, "bbsview: " + folder_ + "/bull5.txt: File not found\n");
  const ViewerRun missing = RunViewer({"--text", folder_ + "/bull6"});
  // The message names the file after .BBS was added, showing that the name is completed before the
  // lookup.
  EXPECT_EQ(missing.err, "bbsview: " + folder_ + "/bull6.BBS: File not found\n");
}

std::string ReadFileBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // The marker makes a missing file show up plainly in a failed comparison instead of looking like
  // an empty one.
  if (file == nullptr) return "<missing>";
  std::string bytes;
  for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(file);
  return bytes;
}

TEST_F(BbsviewTest, OutputFileIsReplacedInOneStep) {
  WriteBulletin(kSmallBulletin);
  const std::string page = folder_ + "/bull5.html";
  struct Case {
    std::vector<std::string> arguments;
    std::string starts;
  } cases[] = {
      {{"--html", "--output", page, "bull5"}, "<!DOCTYPE html>\n"},
      {{"--text", "--output=" + page, "bull5"}, "╔══╗\n║Hi║\n╚══╝\n\n"},
      {{"bull5", "--ansi", "--output", page}, "\x1b[0;1;35;40m\xC9\xCD\xCD\xBB\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
      // Only the marker operand becomes a full path. Case order also tests an operand before the
      // options and the --output=FILE form.
      if (argument == "bull5") argument = folder_ + "/bull5";
    }
    const ViewerRun run = RunViewer(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(ReadFileBytes(page).starts_with(c.starts)) << ReadFileBytes(page);
  }
  // A page that cannot be replaced (read-only, for root too) stays whole, with nothing beside it.
  ASSERT_EQ(chmod(page.c_str(), 0444), 0);
  const std::string before = ReadFileBytes(page);
  const ViewerRun refused = RunViewer({"--html", "--output", page, folder_ + "/bull5"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "bbsview: Path/File access error (open " + page + ")\n");
  EXPECT_EQ(ReadFileBytes(page), before);
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    entries.push_back(entry.path().filename().string());
  }
  std::sort(entries.begin(), entries.end());
  // No temporary file is left beside the page after the refused replacement.
  EXPECT_EQ(entries, (std::vector<std::string>{"BULL5.BBS", "bull5.html"}));
  const ViewerRun missingFolder =
      RunViewer({"--html", "--output", folder_ + "/nope/bull5.html", folder_ + "/bull5"});
  EXPECT_EQ(missingFolder.exitCode, 1);
  // A missing folder gives a different message from a read-only file.
  EXPECT_EQ(missingFolder.err, "bbsview: Path not found (open " + folder_ + "/nope/bull5.html)\n");
}

TEST_F(BbsviewTest, WrongOptionsAreAUsageErrorNamingTheOption) {
  WriteBulletin(kSmallBulletin);
  const std::string file = folder_ + "/BULL5.BBS";
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--ansi", "--html", file}, "options '--ansi' and '--html' exclude each other"},
      {{"--author", "X", file}, "option '--author' goes only with '--ansi'"},
      {{"--pdf", file}, "unknown option '--pdf'"},
      {{file, "-x"}, "unknown option '-x'"},
      {{"--ansi", "--group"}, "option '--group' needs a value: --group=NAME"},
      {{"--text=yes", file}, "option '--text' takes no value"},
      {{"--ansi"}, "no bulletin file named"},
      {{file, file}, "one bulletin file at a time, not '" + file + "' too"},
      {{"--output", "x.txt", file}, "option '--output' goes with '--ansi', '--html' or '--text'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const ViewerRun run = RunViewer(c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "bbsview: " + c.error + "\nTry 'bbsview --help' for more information.\n");
  }
}

}  // namespace
