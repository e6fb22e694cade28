#ifndef VESPERTON_LOG_READ_AHEAD_H_
#define VESPERTON_LOG_READ_AHEAD_H_

#include <cstddef>
#include <deque>
#include <functional>
#include <system_error>
#include <thread>

#include "base/file_system.h"
#include "base/mutex.h"
#include "base/thread_annotations.h"
#include "base/thread_starter.h"

namespace vesperton {

// The reads of one file, made at once or ahead, in order, on a thread of their own, so that the
// system's copy of the next blocks runs on another core while the caller works through the last
// one. The thread starts with the first read ahead.
class ReadAhead {
 public:
  // The caller's own work on the bytes of a read, which the reading thread takes on when it has
  // time: called with the number of bytes read, once they are in place.
  using AfterRead = std::function<void(std::size_t count)>;

  // file and threads must outlive this.
  ReadAhead(InputFile& file, ThreadStarter& threads);
  ~ReadAhead() { Stop(); }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Queues a read of at most size bytes into `into`, which nothing else touches until the Read
  // that collects it returns. afterRead (when set) runs on the thread once the bytes are there,
  // unless the read fails or other reads are already waiting (the caller, who is then waiting
  // for the thread, does that work faster itself).
  void Start(char* into, std::size_t size, AfterRead afterRead);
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
    AfterRead afterRead;
  };
  struct Outcome {
    std::size_t count;
    std::error_code error;
  };

  void Run();

  InputFile& file_;
  ThreadStarter& threads_;
  Mutex mutex_;
  CondVar changed_{&mutex_};
  std::deque<Request> requests_ GUARDED_BY(mutex_);
  std::deque<Outcome> outcomes_ GUARDED_BY(mutex_);
  bool quit_ GUARDED_BY(mutex_) = false;
  std::size_t pending_ = 0;  // only the caller's thread uses this
  std::thread thread_;
};

}  // namespace vesperton

#endif  // VESPERTON_LOG_READ_AHEAD_H_
