#include "platform/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>
#include <utility>

#include "platform/change_watch.h"
#include "platform/file_exists.h"
#include "platform/native_file_system.h"
#include "platform/windows_errors.h"

namespace vesperton {
namespace {

constexpr std::size_t kRandomPartLength = 6;
// Another run may take the name in between; bounded so that a broken directory cannot loop.
constexpr int kCreateAttempts = 100;

std::error_code ErrorOf(DWORD windowsError) {
  return {ErrnoForWindowsError(windowsError), std::generic_category()};
}

std::error_code LastError() { return ErrorOf(GetLastError()); }

// A NUL would cut the name short in the system's hands: the name is refused instead.
bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Where a target lives and what its temporary files are called.
struct TemporaryNames {
  explicit TemporaryNames(const std::string& target) : replaced(target) {
    const std::size_t slash = replaced.find_last_of("/\\:");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    directory = replaced.substr(0, nameStart);
    prefix.assign(1, '.').append(replaced, nameStart).push_back('.');
  }
  // Whether name is prefix followed by the random part; Windows ignores the case of names.
  bool Matches(const std::string& name) const {
    if (name.size() != prefix.size() + kRandomPartLength) return false;
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.data(),
                       static_cast<int>(prefix.size()), prefix.data(),
                       static_cast<int>(prefix.size())) != CSTR_EQUAL) {
      return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
      const char c = name[i];
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        return false;
      }
    }
    return true;
  }
  std::string replaced;   // the file replaced
  std::string directory;  // where it lives: "" or ending in a separator
  std::string prefix;     // of its temporary files' names
};

std::string RandomPart(std::mt19937_64& random) {
  static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
  std::string part(kRandomPartLength, ' ');
  for (char& c : part) c = kCharacters[pick(random)];
  return part;
}

// One ReadFile: the number of bytes read, 0 at the end of a file or of a pipe whose writer is
// done.
std::size_t ReadNow(HANDLE handle, char* into, std::size_t size, std::error_code* error) {
  error->clear();
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (ReadFile(handle, into, wanted, &got, nullptr)) return got;
  const DWORD failure = GetLastError();
  if (failure == ERROR_BROKEN_PIPE || failure == ERROR_HANDLE_EOF) return 0;
  *error = ErrorOf(failure);
  return 0;
}

class WindowsInputFile : public InputFile {
 public:
  explicit WindowsInputFile(HANDLE handle) : handle_(handle) {
    LARGE_INTEGER size{};
    if (GetFileType(handle_) == FILE_TYPE_DISK && GetFileSizeEx(handle_, &size)) {
      sizeAtOpen_ = static_cast<std::uint64_t>(size.QuadPart);
      BY_HANDLE_FILE_INFORMATION information{};
      if (GetFileInformationByHandle(handle_, &information)) {
        identity_ = FileIdentity{
            information.dwVolumeSerialNumber,
            (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
      }
    }
  }
  ~WindowsInputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  WindowsInputFile(const WindowsInputFile&) = delete;
  WindowsInputFile& operator=(const WindowsInputFile&) = delete;

  std::optional<std::uint64_t> SizeAtOpen() const override { return sizeAtOpen_; }
  std::optional<FileIdentity> Identity() const override { return identity_; }

  std::error_code Seek(std::uint64_t offset) override {
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN) ? std::error_code()
                                                                    : LastError();
  }

  std::size_t Read(char* into, std::size_t size, std::error_code* error) override {
    return ReadNow(handle_, into, size, error);
  }

  // A pipe says how much it holds; nothing wakes a wait on it, so it is looked at now and then.
  bool WaitUntilReadable(std::chrono::milliseconds timeout) override {
    if (GetFileType(handle_) != FILE_TYPE_PIPE) return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      DWORD available = 0;
      // A pipe whose writer has gone fails here; the next Read then sees its end.
      if (!PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
        return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::error_code Close() override {
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    return CloseHandle(handle) ? std::error_code() : LastError();
  }

 private:
  HANDLE handle_;
  std::optional<std::uint64_t> sizeAtOpen_;
  std::optional<FileIdentity> identity_;
};

class WindowsReplacementFile : public ReplacementFile {
 public:
  WindowsReplacementFile(HANDLE handle, std::string temporary, std::string replaced)
      : handle_(handle), temporary_(std::move(temporary)), replaced_(std::move(replaced)) {}
  ~WindowsReplacementFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  WindowsReplacementFile(const WindowsReplacementFile&) = delete;
  WindowsReplacementFile& operator=(const WindowsReplacementFile&) = delete;

  std::error_code Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD written = 0;
      const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      if (!WriteFile(handle_, bytes.data(), wanted, &written, nullptr)) return LastError();
      // A write that takes nothing would never finish; on a disk it means no room.
      if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
      bytes.remove_prefix(written);
    }
    return {};
  }

  std::error_code Sync() override {
    return FlushFileBuffers(handle_) ? std::error_code() : LastError();
  }

  // The file is moved while still open (it is shared for that), so that no other run can take
  // it for a leftover in between; a system that will not move it open gets it closed first.
  std::error_code Commit() override {
    constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExA(temporary_.c_str(), replaced_.c_str(), kFlags)) {
      const DWORD failure = GetLastError();
      if (failure != ERROR_SHARING_VIOLATION && failure != ERROR_ACCESS_DENIED) {
        return ErrorOf(failure);
      }
      if (std::error_code closed = Close()) return closed;
      if (!MoveFileExA(temporary_.c_str(), replaced_.c_str(), kFlags)) return LastError();
    }
    committed_ = true;
    return {};
  }

  std::error_code Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return {};
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    return CloseHandle(handle) ? std::error_code() : LastError();
  }

  // MOVEFILE_WRITE_THROUGH returns only once the move is on the disk: nothing is left to do.
  std::error_code SyncDirectory() override { return {}; }

  std::error_code Remove() override {
    Close();
    if (committed_ || removed_) return {};
    removed_ = true;
    return DeleteFileA(temporary_.c_str()) ? std::error_code() : LastError();
  }

 private:
  HANDLE handle_;
  std::string temporary_;
  std::string replaced_;
  bool committed_ = false;
  bool removed_ = false;
};

}  // namespace

std::unique_ptr<ChangeWatch> WindowsFileSystem::WatchForChanges(const std::string& path) {
  return NewChangeWatch(path);
}

std::unique_ptr<InputFile> WindowsFileSystem::OpenInput(const std::string& path,
                                                        std::error_code* error) {
  if (HoldsNul(path)) {
    *error = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  // The host may still be writing the log, and may rename or delete it meanwhile.
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    // A directory cannot be opened as a file at all; say what it is.
    if (failure == ERROR_ACCESS_DENIED && IsDirectory(path)) {
      *error = std::make_error_code(std::errc::is_a_directory);
    } else {
      *error = ErrorOf(failure);
    }
    return nullptr;
  }
  // A device (CON, NUL, a serial port) may never end: only a file or a pipe is read.
  if (GetFileType(handle) == FILE_TYPE_CHAR) {
    CloseHandle(handle);
    *error = std::make_error_code(std::errc::no_such_device);
    return nullptr;
  }
  error->clear();
  return std::make_unique<WindowsInputFile>(handle);
}

// Who made a reparse point (a symbolic link or a junction) is not worth asking the system here:
// a board's bulletin has no need of one, so none on the way is followed.
std::string WindowsFileSystem::FollowTrustedLinks(const std::string& path, std::string* refusedLink,
                                                  std::error_code* error) {
  refusedLink->clear();
  error->clear();
  for (std::size_t end = path.find_first_of("/\\");; end = path.find_first_of("/\\", end + 1)) {
    const std::string part = path.substr(0, end);
    const DWORD attributes =
        part.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(part.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      *refusedLink = part;
      return {};
    }
    if (end == std::string::npos) return path;
  }
}

bool WindowsFileSystem::SameFile(const std::string& path, const std::string& other) {
  BY_HANDLE_FILE_INFORMATION identity[2];
  const std::string* paths[2] = {&path, &other};
  for (int i = 0; i < 2; ++i) {
    const HANDLE handle =
        CreateFileA(paths[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(handle, &identity[i]) != 0;
    CloseHandle(handle);
    if (!known) return false;
  }
  return identity[0].dwVolumeSerialNumber == identity[1].dwVolumeSerialNumber &&
         identity[0].nFileIndexHigh == identity[1].nFileIndexHigh &&
         identity[0].nFileIndexLow == identity[1].nFileIndexLow;
}

std::unique_ptr<ReplacementFile> WindowsFileSystem::BeginReplacement(const std::string& target,
                                                                     std::error_code* error) {
  if (HoldsNul(target)) {
    *error = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  const TemporaryNames names(target);
  const DWORD attributes = GetFileAttributesA(names.replaced.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      *error = std::make_error_code(std::errc::is_a_directory);
      return nullptr;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      *error = std::make_error_code(std::errc::operation_not_permitted);
      return nullptr;
    }
  } else if (const DWORD failure = GetLastError();
             failure != ERROR_FILE_NOT_FOUND && failure != ERROR_PATH_NOT_FOUND) {
    *error = ErrorOf(failure);  // a missing directory shows when the file is created
    return nullptr;
  }
  std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string temporary = names.directory + names.prefix + RandomPart(random);
    const HANDLE handle =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD failure = GetLastError();
      if (failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS) continue;
      *error = ErrorOf(failure);
      return nullptr;
    }
    // The bulletin keeps the attributes of the one it replaces (hidden, system, archive).
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(temporary.c_str(), attributes);
    error->clear();
    return std::make_unique<WindowsReplacementFile>(handle, std::move(temporary), names.replaced);
  }
  *error = std::make_error_code(std::errc::device_or_resource_busy);
  return nullptr;
}

std::vector<std::string> WindowsFileSystem::LeftoverReplacements(const std::string& target,
                                                                 std::error_code* error) {
  const TemporaryNames names(target);
  std::vector<std::string> leftovers;
  const std::string pattern = names.directory + names.prefix + std::string(kRandomPartLength, '?');
  WIN32_FIND_DATAA entry{};
  const HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_NO_MORE_FILES) {
      error->clear();
    } else {
      *error = ErrorOf(failure);
    }
    return leftovers;
  }
  error->clear();
  do {
    const bool isDirectory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!isDirectory && names.Matches(entry.cFileName)) {
      leftovers.push_back(names.directory + entry.cFileName);
    }
  } while (FindNextFileA(search, &entry));
  if (GetLastError() != ERROR_NO_MORE_FILES) *error = LastError();
  FindClose(search);
  return leftovers;
}

std::error_code WindowsFileSystem::RemoveLeftover(const std::string& path) {
  // Opened alone, the file is no live run's: that run keeps it open. Deleted when closed.
  const HANDLE handle = CreateFileA(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    if (failure == ERROR_SHARING_VIOLATION) {
      return std::make_error_code(std::errc::device_or_resource_busy);
    }
    return ErrorOf(failure);
  }
  return CloseHandle(handle) ? std::error_code() : LastError();
}

std::unique_ptr<FileSystem> NewNativeFileSystem() { return std::make_unique<WindowsFileSystem>(); }

bool WindowsFileSystem::Exists(const std::string& name) { return FileExists(name); }

// Windows looks names up without regard to letter case itself.
std::string WindowsFileSystem::ResolveIgnoringCase(const std::string& path) { return path; }

}  // namespace vesperton
