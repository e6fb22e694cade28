#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>
#include <utility>

#include "base/stop_request.h"
#include "platform/stop_signal.h"

namespace vesperton {
namespace {

extern "C" void RecordStopSignal(int signalNumber) { RequestStop(signalNumber); }

}  // namespace

void InstallStopSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RecordStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleep or a read returns early so the request is seen
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction inherited {};
    sigaction(signalNumber, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN) sigaction(signalNumber, &action, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

void EndBySignal(int signalNumber) {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(signalNumber, &defaultAction, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
  // Only a signal whose default is to go on gets here; none of the stop signals is one.
  _exit(128 + signalNumber);
}

namespace {

class SignalFreeThreads : public ThreadStarter {
 public:
  std::thread StartThread(std::function<void()> body) override {
    // A new thread starts with the signal mask of the one that starts it.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
  }
};

}  // namespace

ThreadStarter& ThreadsWithoutStopSignals() {
  static SignalFreeThreads threads;
  return threads;
}

}  // namespace vesperton
