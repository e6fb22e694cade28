#ifndef VESPERTON_TESTING_CHANGE_WATCH_CHECKS_H_
#define VESPERTON_TESTING_CHANGE_WATCH_CHECKS_H_

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "base/file_system.h"
#include "platform/stop_signal.h"

namespace vesperton {

// Something done to a watched directory on a thread of its own while the test's thread waits;
// like the programs' own threads, it never takes a stop signal.
class Later {
 public:
  Later(std::chrono::milliseconds delay, std::function<void()> what)
      : thread_(ThreadsWithoutStopSignals().StartThread([delay, what = std::move(what)] {
          std::this_thread::sleep_for(delay);
          what();
        })) {}
  ~Later() { thread_.join(); }
  Later(const Later&) = delete;
  Later& operator=(const Later&) = delete;

 private:
  std::thread thread_;
};

// How long watch.Wait(timeout) took.
inline std::chrono::milliseconds TimeOfWait(ChangeWatch& watch, std::chrono::milliseconds timeout) {
  const auto start = std::chrono::steady_clock::now();
  watch.Wait(timeout);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

}  // namespace vesperton

#endif  // VESPERTON_TESTING_CHANGE_WATCH_CHECKS_H_
