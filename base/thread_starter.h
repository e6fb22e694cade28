#ifndef VESPERTON_BASE_THREAD_STARTER_H_
#define VESPERTON_BASE_THREAD_STARTER_H_

#include <functional>
#include <thread>

namespace vesperton {

// Threads of the programs start here, so that the OS layer decides what reaches them: there,
// the stop signals are kept off every thread but the program's own, which is the one that looks
// at the stop request.
class ThreadStarter {
 public:
  virtual ~ThreadStarter() = default;

  // Runs body on a new thread; the caller joins it.
  virtual std::thread StartThread(std::function<void()> body) = 0;
};

}  // namespace vesperton

#endif  // VESPERTON_BASE_THREAD_STARTER_H_
