#include "platform/read_ahead_thread.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vesperton {

ReadAheadThread::ReadAheadThread() {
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

void ReadAheadThread::Start(int fd, char* into, std::size_t size,
                            std::function<void(std::size_t)> afterRead) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    fd_ = fd;
    into_ = into;
    size_ = size;
    afterRead_ = std::move(afterRead);
    requested_ = true;
    done_ = false;
  }
  started_ = true;
  changed_.notify_all();
}

ssize_t ReadAheadThread::Collect(int* error) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return done_; });
  started_ = false;
  done_ = false;
  *error = error_;
  return result_;
}

void ReadAheadThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return requested_ || quit_; });
    if (requested_) {
      requested_ = false;
      const int fd = fd_;
      char* const into = into_;
      const std::size_t size = size_;
      const std::function<void(std::size_t)> afterRead = std::move(afterRead_);
      lock.unlock();
      ssize_t count;
      do {
        count = ::read(fd, into, size);
      } while (count < 0 && errno == EINTR);
      const int error = count < 0 ? errno : 0;
      if (count > 0 && afterRead) afterRead(static_cast<std::size_t>(count));
      lock.lock();
      result_ = count;
      error_ = error;
      done_ = true;
      changed_.notify_all();
    }
    if (quit_) return;
  }
}

}  // namespace vesperton
