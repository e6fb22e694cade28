#ifndef VESPERTON_PLATFORM_READ_AHEAD_THREAD_H_
#define VESPERTON_PLATFORM_READ_AHEAD_THREAD_H_

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace vesperton {

// One read(2) at a time on a thread of its own, so that the kernel's copy of the next block runs
// on another core while the caller works through the last one. Signals are blocked on that
// thread: they reach the program's own thread, as before it existed.
class ReadAheadThread {
 public:
  ReadAheadThread();
  ~ReadAheadThread();  // waits for a read under way
  ReadAheadThread(const ReadAheadThread&) = delete;
  ReadAheadThread& operator=(const ReadAheadThread&) = delete;

  // Starts reading at most size bytes from fd into `into`; afterRead (when set) runs on this
  // thread once they are there, unless the read fails. REQUIRES: no read under way.
  void Start(int fd, char* into, std::size_t size, std::function<void(std::size_t)> afterRead);
  // Whether a read was started and not yet collected.
  bool Started() const { return started_; }
  // Waits for the read started last: what read(2) returned, with errno's value in *error when
  // it failed. Interrupted reads are carried on. REQUIRES: Started().
  ssize_t Collect(int* error);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  // The request, and its outcome once done_; guarded by mutex_.
  int fd_ = -1;
  char* into_ = nullptr;
  std::size_t size_ = 0;
  std::function<void(std::size_t)> afterRead_;
  bool requested_ = false;
  bool done_ = false;
  bool quit_ = false;
  ssize_t result_ = 0;
  int error_ = 0;
  bool started_ = false;  // only the caller's thread uses this
  std::thread thread_;
};

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_READ_AHEAD_THREAD_H_
