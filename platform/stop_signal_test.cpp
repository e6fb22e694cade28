#include "platform/stop_signal.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>
#include <thread>

namespace vesperton {
namespace {

// The threads of the programs never take a stop signal: it must reach the program's own thread,
// which looks at the stop request, and interrupt its waits there.
TEST(StopSignalTest, StartedThreadsBlockTheStopSignals) {
  sigset_t blocked;
  sigemptyset(&blocked);
  std::thread thread = ThreadsWithoutStopSignals().StartThread(
      [&blocked] { pthread_sigmask(SIG_BLOCK, nullptr, &blocked); });
  thread.join();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EQ(sigismember(&blocked, signal), 1) << "signal " << signal;
  }
  // The starting thread keeps its own mask.
  sigset_t own;
  pthread_sigmask(SIG_BLOCK, nullptr, &own);
  EXPECT_EQ(sigismember(&own, SIGTERM), 0);
}

}  // namespace
}  // namespace vesperton
