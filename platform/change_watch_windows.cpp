#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/change_watch.h"
#include "platform/stop_signal_windows.h"

namespace vesperton {
namespace {

using std::chrono::milliseconds;

// NTFS may tell of the growing size of a file that its writer holds open only late, and the
// directory's notification comes as late: no wait lasts longer than this, notified or not.
constexpr milliseconds kLongestWait(1000);

constexpr DWORD kChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// What can be told of the file without reading it. The directory's notification does not say
// which of its files changed: one that leaves the file as it was concerned another (the
// bulletin this very program writes beside the log, its temporary files).
struct FileState {
  bool exists = false;
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  DWORD sizeHigh = 0;
  DWORD sizeLow = 0;
  DWORD writtenHigh = 0;
  DWORD writtenLow = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path) {
  FileState state;
  // Attributes only, shared every way: no writer, renamer or deleter is held up by it, and the
  // size comes from the open file, as its writer has it, not from its directory entry.
  const HANDLE handle = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return state;
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(handle, &information)) {
    state = FileState{true,
                      information.dwVolumeSerialNumber,
                      information.nFileIndexHigh,
                      information.nFileIndexLow,
                      information.nFileSizeHigh,
                      information.nFileSizeLow,
                      information.ftLastWriteTime.dwHighDateTime,
                      information.ftLastWriteTime.dwLowDateTime};
  }
  CloseHandle(handle);
  return state;
}

class DirectoryChangeWatch : public ChangeWatch {
 public:
  DirectoryChangeWatch(const std::string& path, bool useNotification)
      : path_(path), useNotification_(useNotification), seen_(StateOf(path)) {
    const std::size_t separator = path.find_last_of("/\\:");
    directory_ = path.substr(0, separator == std::string::npos ? 0 : separator + 1) + ".";
    Notify();
  }
  ~DirectoryChangeWatch() override {
    if (change_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change_);
  }
  DirectoryChangeWatch(const DirectoryChangeWatch&) = delete;
  DirectoryChangeWatch& operator=(const DirectoryChangeWatch&) = delete;

  void Wait(milliseconds timeout) override {
    // A directory that could not be watched (not there yet) is tried again.
    if (change_ == INVALID_HANDLE_VALUE) Notify();
    const auto deadline =
        std::chrono::steady_clock::now() + std::clamp(timeout, milliseconds(0), kLongestWait);
    while (true) {
      const auto left =
          std::max(std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now()),
                   milliseconds(0));
      const DWORD wait = static_cast<DWORD>(left.count());
      if (change_ == INVALID_HANDLE_VALUE) {
        WaitForSingleObject(StopEvent(), wait);
        break;
      }
      const HANDLE events[] = {StopEvent(), change_};
      const DWORD woken = WaitForMultipleObjects(2, events, FALSE, wait);
      if (woken == WAIT_FAILED) {
        StopNotifying();  // the slow poll takes over rather than ending every wait at once
        continue;
      }
      if (woken != WAIT_OBJECT_0 + 1) break;  // a stop, or the time is up
      // Armed again before the file is looked at, so that a change in between is not lost.
      if (!FindNextChangeNotification(change_)) {
        StopNotifying();
        break;
      }
      if (StateOf(path_) != seen_) break;
    }
    seen_ = StateOf(path_);
  }

 private:
  void Notify() {
    if (!useNotification_) return;
    change_ = FindFirstChangeNotificationA(directory_.c_str(), FALSE, kChanges);
  }

  void StopNotifying() {
    FindCloseChangeNotification(change_);
    change_ = INVALID_HANDLE_VALUE;
  }

  std::string path_;
  std::string directory_;  // ends in "." ("logs\\.", "C:."), so that it is never empty
  bool useNotification_;
  HANDLE change_ = INVALID_HANDLE_VALUE;
  // The file as the last wait left it, which is no older than what its caller looked at next.
  FileState seen_;
};

}  // namespace

std::unique_ptr<ChangeWatch> NewChangeWatch(const std::string& path) {
  return std::make_unique<DirectoryChangeWatch>(path, true);
}

std::unique_ptr<ChangeWatch> TEST_NewChangeWatch(const std::string& path, bool useNotification) {
  return std::make_unique<DirectoryChangeWatch>(path, useNotification);
}

}  // namespace vesperton
