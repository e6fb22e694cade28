#include <linux/magic.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "base/stop_request.h"
#include "platform/change_watch.h"
#include "text/text_ops.h"

namespace vesperton {
namespace {

using std::chrono::milliseconds;

// What the file's directory tells of the file by name, and what the file itself tells of its
// contents; the file is watched too so that a log reached through a symbolic link (whose writes
// the link's directory never hears of) is followed.
constexpr std::uint32_t kDirectoryEvents = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                           IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_ONLYDIR;
constexpr std::uint32_t kFileEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// File systems whose files other machines change without this one's notification hearing of it
// (FUSE is there for sshfs and its kind).
constexpr unsigned long kNetworkFileSystems[] = {
    NFS_SUPER_MAGIC,  SMB_SUPER_MAGIC,  CIFS_SUPER_MAGIC, SMB2_SUPER_MAGIC,
    FUSE_SUPER_MAGIC, V9FS_MAGIC,       CEPH_SUPER_MAGIC, AFS_SUPER_MAGIC,
    AFS_FS_MAGIC,     CODA_SUPER_MAGIC, NCP_SUPER_MAGIC};

bool OnNetworkFileSystem(const std::string& directory) {
  struct statfs status {};
  if (::statfs(directory.c_str(), &status) != 0) return false;
  return std::ranges::find(kNetworkFileSystems, static_cast<unsigned long>(status.f_type)) !=
         std::end(kNetworkFileSystems);
}

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signalNumber);
  return signals;
}

class InotifyChangeWatch : public ChangeWatch {
 public:
  InotifyChangeWatch(const std::string& path, bool useNotification) : path_(path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    directory_ = path.substr(0, nameStart) + ".";  // ".", "/.", "logs/."
    name_ = path.substr(nameStart);
    UpperCaseAscii(&name_);
    if (useNotification && !OnNetworkFileSystem(directory_)) {
      notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (notify_ >= 0) {
      WatchDirectory();
      WatchFile();
    }
  }
  ~InotifyChangeWatch() override {
    if (notify_ >= 0) ::close(notify_);
  }
  InotifyChangeWatch(const InotifyChangeWatch&) = delete;
  InotifyChangeWatch& operator=(const InotifyChangeWatch&) = delete;

  void Wait(milliseconds timeout) override {
    // A directory that was removed, or never watched, is looked for again: until it is back the
    // wait is the slow poll's.
    if (notify_ >= 0 && directoryWatch_ < 0) {
      WatchDirectory();
      WatchFile();
    }
    const bool notified = directoryWatch_ >= 0;
    const auto deadline = std::chrono::steady_clock::now() + std::max(timeout, milliseconds(0));
    while (true) {
      auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
          deadline - std::chrono::steady_clock::now());
      left = std::max(left, std::chrono::nanoseconds(0));
      if (!notified) left = std::min<std::chrono::nanoseconds>(left, std::chrono::seconds(1));
      const int ready = PollUnlessStopped(notified, left);
      if (ready <= 0 || !notified) return;  // a stop, another signal, or the time is up
      const bool relevant = DrainEvents();
      WatchFile();
      if (relevant) return;
    }
  }

 private:
  void WatchDirectory() {
    directoryWatch_ = ::inotify_add_watch(notify_, directory_.c_str(), kDirectoryEvents);
  }

  // The file's current inode in place of the one watched before: the name may lead to another
  // file now. No file, no watch.
  void WatchFile() {
    const int watch = ::inotify_add_watch(notify_, path_.c_str(), kFileEvents);
    if (fileWatch_ >= 0 && fileWatch_ != watch) ::inotify_rm_watch(notify_, fileWatch_);
    fileWatch_ = watch;
  }

  // Waits at most `left` for the notification to be readable (for `left` alone when !notified).
  // The stop signals stay blocked from the look at the stop request until the wait has begun,
  // so that one coming in between still ends the wait. 0 when a stop was pending already.
  int PollUnlessStopped(bool notified, std::chrono::nanoseconds left) {
    const sigset_t stopSignals = StopSignals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    int ready = 0;
    if (PendingStopSignal() == 0) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
      const timespec wait{static_cast<time_t>(seconds.count()),
                          static_cast<long>((left - seconds).count())};
      pollfd readable{notify_, POLLIN, 0};
      ready = ::ppoll(&readable, notified ? 1 : 0, &wait, &previous);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ready;
  }

  // Reads every event waiting; whether any of them may concern the file.
  bool DrainEvents() {
    bool relevant = false;
    alignas(inotify_event) char buffer[4096];
    while (true) {
      const ssize_t count = ::read(notify_, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return relevant;
      for (ssize_t at = 0; at < count;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + sizeof event;
        at += static_cast<ssize_t>(sizeof event + event.len);
        relevant |= Concerns(event, event.len > 0 ? std::string(name) : std::string());
      }
    }
  }

  bool Concerns(const inotify_event& event, std::string name) {
    if (event.mask & IN_Q_OVERFLOW) return true;  // events were lost: any may have been the file's
    if (event.wd == directoryWatch_) {
      if (event.mask & IN_IGNORED) {  // the directory itself is gone
        directoryWatch_ = -1;
        return true;
      }
      UpperCaseAscii(&name);
      return name == name_;
    }
    if (event.wd == fileWatch_) {
      if (event.mask & IN_IGNORED) fileWatch_ = -1;
      return true;
    }
    return false;  // the end of a watch given up
  }

  std::string path_;
  std::string directory_;
  std::string name_;  // upper case
  int notify_ = -1;
  int directoryWatch_ = -1;
  int fileWatch_ = -1;
};

}  // namespace

std::unique_ptr<ChangeWatch> NewChangeWatch(const std::string& path) {
  return std::make_unique<InotifyChangeWatch>(path, true);
}

std::unique_ptr<ChangeWatch> TEST_NewChangeWatch(const std::string& path, bool useNotification) {
  return std::make_unique<InotifyChangeWatch>(path, useNotification);
}

}  // namespace vesperton
