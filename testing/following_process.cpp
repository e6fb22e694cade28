/*
 * Starts a built program as a child process for the tests, then waits for it, signals it and reads
 * its output. The constructor forks; the child enters the board directory, reads from /dev/null,
 * writes its output and errors to files under outputs, and execs with a clean signal state. Once
 * the child has ended and been reaped, pid_ is -1, which Running and the destructor take to mean
 * it is done.
 */
#include "testing/following_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace vesperton {
namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace

FollowingProcess::FollowingProcess(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::filesystem::path& board,
                                   const std::filesystem::path& outputs)
    : outputs_(outputs) {
  const std::string output = (outputs / "stdout").string();
  const std::string errors = (outputs / "stderr").string();
  // Found before the child changes its directory.
  const std::string path = std::filesystem::absolute(program).string();
  // The argument vector is built before the fork, so the child only makes system calls up to
  // execv.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  // The parent returns here, and so does a failed fork, whose pid_ of -1 Running reads as not
  // running.
  if (pid_ != 0) return;
  if (::chdir(board.c_str()) != 0) ::_exit(126);
  const int nowhere = ::open("/dev/null", O_RDONLY);
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Exit status 126 marks a directory or output file that could not be opened; 127 below marks a
  // failed execv.
  if (nowhere < 0 || out < 0 || err < 0) ::_exit(126);
  ::dup2(nowhere, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ::close_range(3, ~0U, 0);
  // A blocked signal mask and ignored signals carry across execv, so both are reset before the
  // program starts.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::signal(signalNumber, SIG_DFL);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

FollowingProcess::~FollowingProcess() {
  if (Running()) Stop(SIGKILL);
}

int FollowingProcess::Stop(int signalNumber) {
  ::kill(pid_, signalNumber);
  return WaitForEnd();
}

int FollowingProcess::WaitForEnd() {
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return status;
}

bool FollowingProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // WNOHANG gives 0 while the child runs; any other result clears pid_, and a reaped status is
  // dropped.
  if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
  pid_ = -1;
  return false;
}

std::string FollowingProcess::StandardOutput() const { return Contents(outputs_ / "stdout"); }
std::string FollowingProcess::StandardError() const { return Contents(outputs_ / "stderr"); }

void AppendInPieces(const std::filesystem::path& file, std::string_view bytes, std::mt19937& random,
                    std::chrono::milliseconds maxPause) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0) return;
  while (!bytes.empty()) {
    // Pieces are 1 to 200 bytes, cut short by what is left: 450 bytes might go as 200, 200 and 50.
    const std::size_t piece = std::min<std::size_t>(1 + random() % 200, bytes.size());
    if (::write(fd, bytes.data(), piece) != static_cast<ssize_t>(piece)) break;
    bytes.remove_prefix(piece);
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % (maxPause.count() + 1)));
  }
  ::close(fd);
}

bool Eventually(const std::function<bool()>& check, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // The check comes before the deadline test, so it runs at least once, even with zero patience,
  // then every 20 ms.
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace vesperton
