#include "platform/read_ahead_thread.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vesperton {

ReadAheadThread::ReadAheadThread(int fd) : fd_(fd) {
  // The thread takes the signal mask of the one that starts it.
  sigset_t all;
  sigset_t before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  thread_ = std::thread([this] { Run(); });
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ReadAheadThread::~ReadAheadThread() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ReadAheadThread::Start(char* into, std::size_t size,
                            std::function<void(std::size_t)> afterRead) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back({into, size, std::move(afterRead)});
  }
  ++pending_;
  changed_.notify_all();
}

ssize_t ReadAheadThread::Collect(int* error) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !outcomes_.empty(); });
  const Outcome outcome = outcomes_.front();
  outcomes_.pop_front();
  --pending_;
  *error = outcome.error;
  return outcome.count;
}

void ReadAheadThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !requests_.empty() || quit_; });
    if (quit_) return;
    const Request request = std::move(requests_.front());
    requests_.pop_front();
    // Behind the caller, this thread leaves the work after the read to it, which is waiting.
    const bool behind = !requests_.empty();
    lock.unlock();
    ssize_t count;
    do {
      count = ::read(fd_, request.into, request.size);
    } while (count < 0 && errno == EINTR);
    const int error = count < 0 ? errno : 0;
    if (count > 0 && request.afterRead && !behind) {
      request.afterRead(static_cast<std::size_t>(count));
    }
    lock.lock();
    outcomes_.push_back({count, error});
    changed_.notify_all();
  }
}

}  // namespace vesperton
