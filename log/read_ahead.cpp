/*
 * Start queues a read and starts the reading thread if none runs; Run takes requests in order,
 * reads with the mutex released, and queues each outcome, so Read returns outcomes in the order
 * reads were started. pending_ counts uncollected outcomes; at zero Read reads the file directly.
 * Stop ends the thread and clears both queues, so a later Start begins anew.
 */
#include "log/read_ahead.h"

#include <utility>

namespace vesperton {

ReadAhead::ReadAhead(InputFile& file, ThreadStarter& threads) : file_(file), threads_(threads) {}

void ReadAhead::Stop() {
  if (!thread_.joinable()) return;
  {
    MutexLock lock(&mutex_);
    quit_ = true;
  }
  changed_.SignalAll();
  thread_.join();
  // quit_ is reset so a thread started by a later Start does not end at once.
  MutexLock lock(&mutex_);
  requests_.clear();
  outcomes_.clear();
  quit_ = false;
  pending_ = 0;
}

void ReadAhead::Start(char* into, std::size_t size, AfterRead afterRead) {
  if (!thread_.joinable()) thread_ = threads_.StartThread([this] { Run(); });
  {
    MutexLock lock(&mutex_);
    requests_.push_back({into, size, std::move(afterRead)});
  }
  ++pending_;
  changed_.SignalAll();
}

std::size_t ReadAhead::Read(char* into, std::size_t size, std::error_code* error) {
  if (pending_ == 0) return file_.Read(into, size, error);
  MutexLock lock(&mutex_);
  while (outcomes_.empty()) changed_.Wait();
  const Outcome outcome = outcomes_.front();
  outcomes_.pop_front();
  --pending_;
  *error = outcome.error;
  return outcome.count;
}

void ReadAhead::Run() {
  mutex_.Lock();
  for (;;) {
    while (requests_.empty() && !quit_) changed_.Wait();
    if (quit_) break;
    const Request request = std::move(requests_.front());
    requests_.pop_front();
    // Behind the caller, this thread leaves the work after the read to it, which is waiting.
    const bool behind = !requests_.empty();
    mutex_.Unlock();
    std::error_code error;
    const std::size_t count = file_.Read(request.into, request.size, &error);
    // A read of zero bytes, at end of file, skips afterRead too.
    if (!error && count > 0 && request.afterRead && !behind) request.afterRead(count);
    mutex_.Lock();
    outcomes_.push_back({count, error});
    changed_.SignalAll();
  }
  mutex_.Unlock();
}

}  // namespace vesperton
