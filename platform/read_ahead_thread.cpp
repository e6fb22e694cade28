/*
 * Runs the reads of one file in order on a worker thread that Start launches on first use: Start
 * queues a Request, Run reads it outside the lock and appends an Outcome, and Read collects the
 * Outcomes oldest first. requests_, outcomes_ and quit_ are shared under mutex_, and changed_
 * wakes both sides.
 */
#include "platform/read_ahead_thread.h"

#include <utility>

#include "platform/stop_signal.h"

namespace vesperton {

ReadAheadThread::ReadAheadThread(ReadFunction read) : read_(std::move(read)) {}

void ReadAheadThread::Stop() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
  // The thread is joined, so the queues are cleared without the lock; any Outcome not yet
  // collected is dropped, and a later Start begins afresh.
  requests_.clear();
  outcomes_.clear();
  pending_ = 0;
  quit_ = false;
}

void ReadAheadThread::Start(char* into, std::size_t size,
                            std::function<void(std::size_t)> afterRead) {
  if (!thread_.joinable()) thread_ = StartThreadWithoutStopSignals([this] { Run(); });
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back({into, size, std::move(afterRead)});
  }
  ++pending_;
  changed_.notify_all();
}

std::size_t ReadAheadThread::Read(char* into, std::size_t size, std::error_code* error) {
  // With no read outstanding, the read runs here on the caller's thread.
  if (pending_ == 0) return read_(into, size, error);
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
    std::error_code error;
    const std::size_t count = read_(request.into, request.size, &error);
    if (!error && count > 0 && request.afterRead && !behind) request.afterRead(count);
    lock.lock();
    outcomes_.push_back({count, error});
    changed_.notify_all();
  }
}

}  // namespace vesperton
