/*
 * Tests the bbsview program by running it as a child process. Each test writes or names a file in
 * a scratch folder, and RunViewer finds the binary through ProgramFolder, forks and execs it with
 * stdout and stderr on pipes, then gathers both outputs and the exit code. One test checks that a
 * bulletin with @…@ tokens and CRLF lines comes out as newline-ended text. The other checks that a
 * missing file and a directory each give exit code 1, no stdout and one stderr line.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/scratch_directory.h"

namespace {

// The folder of the built programs: VESPERTON_BIN as ctest sets it, else this test's own.
std::string ProgramFolder() {
  if (const char* bin = std::getenv("VESPERTON_BIN")) return bin;
  char path[4096];
  // readlink does not add a terminator, so one byte is kept spare and the string is built from the
  // returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string self(path, static_cast<size_t>(length));
  return self.substr(0, self.rfind('/'));
}

std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  // End of input (0) and an error (-1) both end the loop.
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<size_t>(got));
  return bytes;
}

struct ViewerRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs bbsview on file with stdin from /dev/null and stdout, stderr into pipes.
ViewerRun RunViewer(const std::string& file) {
  const std::string program = ProgramFolder() + "/bbsview";
  int out[2];
  int err[2];
  // If a pipe cannot be made, the default run is returned with exitCode -1.
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execl(program.c_str(), "bbsview", file.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails, so the test sees exit code 127.
    _exit(127);
  }
  // The parent's write ends must be closed, or the reads below would never see end of input.
  close(out[1]);
  close(err[1]);
  ViewerRun run;
  run.out = ReadToEnd(out[0]);  // the outputs are small: no pipe fills while the other waits
  run.err = ReadToEnd(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal leaves exitCode at -1.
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
  // This relies on scratch_ being declared first, so it is built before its path is read here.
  const std::string folder_ = scratch_.path().string();
};

TEST_F(BbsviewTest, PipedOutputIsPlainTextWithoutPauses) {
  WriteBulletin(
      "@0D@\xC9\xCD\xCD\xBB\r\n"
      "@0D@\xBA@0E@Hi@0D@\xBA\r\n"
      "@0D@\xC8\xCD\xCD\xBC\r\n"
      "@0E@\r\n"
      "@PAUSE@\r\n");
  const ViewerRun run = RunViewer(folder_ + "/BULL5.BBS");
  EXPECT_EQ(run.exitCode, 0);
  // The last two input lines hold only tokens and come out as empty lines.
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
    const ViewerRun run = RunViewer(c.file);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "bbsview: " + c.file + ": " + c.message + "\n");
  }
}

}  // namespace
