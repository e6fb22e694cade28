#ifndef VESPERTON_PLATFORM_READ_AHEAD_THREAD_H_
#define VESPERTON_PLATFORM_READ_AHEAD_THREAD_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace vesperton {

// The reads of one file: made at once, or ahead, in order, on a thread of their own, so that the
// system's copy of the next blocks runs on another core while the caller works through the last
// one. The thread starts with the first read ahead. The stop signals never reach it: they go to
// the program's own thread, as before it existed.
class ReadAheadThread {
 public:
  // One blocking read of the file, interrupted reads carried on: the number of bytes read, 0 at
  // the end of the file.
  using ReadFunction =
      std::function<std::size_t(char* into, std::size_t size, std::error_code* error)>;

  explicit ReadAheadThread(ReadFunction read);
  ~ReadAheadThread() { Stop(); }
  ReadAheadThread(const ReadAheadThread&) = delete;
  ReadAheadThread& operator=(const ReadAheadThread&) = delete;

  // Queues a read of at most size bytes into `into`. afterRead (when set) runs on the thread
  // once they are there, unless the read fails or other reads are already waiting (the caller,
  // who is then waiting for the thread, does that work faster itself).
  void Start(char* into, std::size_t size, std::function<void(std::size_t)> afterRead);
  // The outcome of the oldest read queued and not yet collected, waited for; without one, a read
  // of into and size made now.
  std::size_t Read(char* into, std::size_t size, std::error_code* error);
  // Waits for the read under way and drops the others; the thread ends. For before the file
  // closes.
  void Stop();

 private:
  struct Request {
    char* into;
    std::size_t size;
    std::function<void(std::size_t)> afterRead;
  };
  struct Outcome {
    std::size_t count;
    std::error_code error;
  };

  void Run();

  const ReadFunction read_;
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
