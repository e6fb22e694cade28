#ifndef VESPERTON_PLATFORM_READ_AHEAD_THREAD_H_
#define VESPERTON_PLATFORM_READ_AHEAD_THREAD_H_

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vesperton {

// read(2) calls of one descriptor, made in order on a thread of their own, so that the kernel's
// copy of the next blocks runs on another core while the caller works through the last one.
// Signals are blocked on that thread: they reach the program's own thread, as before it existed.
class ReadAheadThread {
 public:
  explicit ReadAheadThread(int fd);
  ~ReadAheadThread();  // waits for the read under way; the others are dropped
  ReadAheadThread(const ReadAheadThread&) = delete;
  ReadAheadThread& operator=(const ReadAheadThread&) = delete;

  // Queues a read of at most size bytes into `into`. afterRead (when set) runs on this thread
  // once they are there, unless the read fails or other reads are already waiting (the caller,
  // who is then waiting for this thread, does that work faster itself).
  void Start(char* into, std::size_t size, std::function<void(std::size_t)> afterRead);
  // Whether a read was queued and not yet collected.
  bool Pending() const { return pending_ > 0; }
  // Waits for the oldest read not yet collected: what read(2) returned, with errno's value in
  // *error when it failed. Interrupted reads are carried on. REQUIRES: Pending().
  ssize_t Collect(int* error);

 private:
  struct Request {
    char* into;
    std::size_t size;
    std::function<void(std::size_t)> afterRead;
  };
  struct Outcome {
    ssize_t count;
    int error;
  };

  void Run();

  const int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Request> requests_;  // guarded by mutex_, as are the two below
  std::deque<Outcome> outcomes_;
  bool quit_ = false;
  std::size_t pending_ = 0;  // only the caller's thread uses this
  std::thread thread_;
};

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_READ_AHEAD_THREAD_H_
