#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/scratch_directory.h"

namespace {

// The folder of the built programs: VESPERTON_BIN as ctest sets it, else this test's own.
std::string ProgramFolder() {
  if (const char* bin = std::getenv("VESPERTON_BIN")) return bin;
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string self(path, static_cast<size_t>(length));
  return self.substr(0, self.rfind('/'));
}

std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<size_t>(got));
  return bytes;
}

struct ViewerRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs bbsview with these arguments, stdin from /dev/null and stdout, stderr into pipes.
ViewerRun RunViewer(const std::vector<std::string>& arguments) {
  const std::string program = ProgramFolder() + "/bbsview";
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    std::vector<char*> argv = {const_cast<char*>("bbsview")};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  ViewerRun run;
  run.out = ReadToEnd(out[0]);  // the outputs are small: no pipe fills while the other waits
  run.err = ReadToEnd(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

class BbsviewTest : public testing::Test {
 protected:
  void WriteBulletin(std::string_view bytes) {
    std::FILE* file = std::fopen((folder_ + "/BULL5.BBS").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  const vesperton::ScratchDirectory scratch_{"bbsview_test."};
  const std::string folder_ = scratch_.path().string();
};

TEST_F(BbsviewTest, PipedOutputIsPlainTextWithoutPauses) {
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
  const std::string record = run.out.substr(run.out.size() - 128);
  EXPECT_EQ(run.out[run.out.size() - 129], '\x1A');
  EXPECT_EQ(record.substr(0, 82), "SAUCE00Hi" + std::string(33, ' ') + "Sysop Sam" +
                                      std::string(11, ' ') + "Vesperton BBS" + std::string(7, ' '));
  EXPECT_EQ(record.substr(96, 4), std::string("\x50\x00\x04\x00", 4));  // 80 x 4 lines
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
