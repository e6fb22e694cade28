#ifndef VESPERTON_TESTING_FOLLOWING_PROCESS_H_
#define VESPERTON_TESTING_FOLLOWING_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vesperton {

// A built program started to follow a board's log, as a service starts it: in the board's
// directory, without a terminal, its standard output and errors in files of their own, the stop
// signals at their default actions. Killed, if still running, when the test is done with it.
class FollowingProcess {
 public:
  FollowingProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& board, const std::filesystem::path& outputs);
  FollowingProcess(const FollowingProcess&) = delete;
  FollowingProcess& operator=(const FollowingProcess&) = delete;
  ~FollowingProcess();

  // Sends signalNumber and waits for the end: the wait status.
  int Stop(int signalNumber);
  // Waits for the end: the wait status.
  int WaitForEnd();
  // Whether it is still running.
  bool Running();
  pid_t pid() const { return pid_; }

  std::string StandardOutput() const;
  std::string StandardError() const;

 private:
  pid_t pid_;
  std::filesystem::path outputs_;
};

// Appends bytes to the file in pieces cut anywhere (lines and line ends too), with pauses of up
// to maxPause between them, each piece one write of its own: a host writing its log.
void AppendInPieces(const std::filesystem::path& file, std::string_view bytes, std::mt19937& random,
                    std::chrono::milliseconds maxPause);

// Asks check until it holds or `patience` has passed; whether it held.
bool Eventually(const std::function<bool()>& check,
                std::chrono::milliseconds patience = std::chrono::seconds(20));

}  // namespace vesperton

#endif  // VESPERTON_TESTING_FOLLOWING_PROCESS_H_
