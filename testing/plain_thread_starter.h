#ifndef VESPERTON_TESTING_PLAIN_THREAD_STARTER_H_
#define VESPERTON_TESTING_PLAIN_THREAD_STARTER_H_

#include <functional>
#include <thread>
#include <utility>

#include "base/thread_starter.h"

namespace vesperton {

// Starts std::threads as they come, signals and all: for the tests of the core, whose threads
// need nothing of the OS layer.
class PlainThreadStarter : public ThreadStarter {
 public:
  std::thread StartThread(std::function<void()> body) override {
    ++started_;
    return std::thread(std::move(body));
  }

  // How many threads were started, for tests that want to know whether one was.
  int started() const { return started_; }

 private:
  int started_ = 0;
};

}  // namespace vesperton

#endif  // VESPERTON_TESTING_PLAIN_THREAD_STARTER_H_
