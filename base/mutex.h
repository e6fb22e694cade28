#ifndef VESPERTON_BASE_MUTEX_H_
#define VESPERTON_BASE_MUTEX_H_

#include <condition_variable>
#include <mutex>

#include "base/thread_annotations.h"

namespace vesperton {

// std::mutex as Clang's thread-safety analysis knows it: members declared GUARDED_BY one of
// these are checked to be touched only while it is held.
class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock() ACQUIRE() { mutex_.lock(); }
  void Unlock() RELEASE() { mutex_.unlock(); }

 private:
  friend class CondVar;
  std::mutex mutex_;
};

// Holds a Mutex for the scope it lives in.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex* mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_->Lock(); }
  ~MutexLock() RELEASE() { mutex_->Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex* const mutex_;
};

// A condition variable over one Mutex. Waits are written as loops over the condition
// (`while (!ready) changed.Wait();`), so that the analysis sees the guarded members read under
// the lock.
class CondVar {
 public:
  explicit CondVar(Mutex* mutex) : mutex_(mutex) {}
  CondVar(const CondVar&) = delete;
  CondVar& operator=(const CondVar&) = delete;

  // REQUIRES: the mutex is held. Lets go of it while waiting and holds it again on return.
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_->mutex_, std::adopt_lock);
    changed_.wait(lock);
    lock.release();
  }
  void SignalAll() { changed_.notify_all(); }

 private:
  Mutex* const mutex_;
  std::condition_variable changed_;
};

}  // namespace vesperton

#endif  // VESPERTON_BASE_MUTEX_H_
