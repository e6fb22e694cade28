/*
 * Implements the in-memory file system as a sorted map from path strings to entries, each with a
 * kind, flags, an identity number and its bytes behind a shared pointer. Open input files share an
 * entry's bytes, so later appends show through. Replacing an entry gives it a fresh string and
 * number, leaving open readers with the old one. A replacement writes into a held temporary entry
 * and moves it over the target on Commit; dropped uncommitted, it stays as an unheld leftover for
 * LeftoverReplacements and RemoveLeftover.
 */
#include "testing/memory_file_system.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vesperton {
namespace {

constexpr std::size_t kRandomPartLength = 6;

// The directory part of path; a path with no slash lies in the current directory "".
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string EntryName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InDirectory(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

// Unequal lengths compare unequal; letters are compared after toupper, so "News" matches "NEWS".
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

// ".<name>." for target's temporary files.
std::string TemporaryPrefix(const std::string& target) { return "." + EntryName(target) + "."; }

// For the prefix ".BULL5.BBS." (11 bytes) a match has exactly 17 bytes, the last six letters or
// digits, so ".BULL5.BBS.toolong" fails on length.
bool IsTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kRandomPartLength || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The six letters and digits of the n-th temporary file.
std::string RandomPart(int n) {
  static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string part(kRandomPartLength, 'a');
  // Writes n in base 36 from the right over a field of 'a', the zero digit: 0 gives "aaaaaa" and
  // 37 gives "aaaabb"; digits beyond six are dropped.
  for (std::size_t i = kRandomPartLength; i-- > 0 && n > 0; n /= 36) part[i] = kCharacters[n % 36];
  return part;
}

// Reads through a shared pointer to the entry's bytes, so appends to or cuts of that same string
// show on the next Read.
class MemoryInputFile : public InputFile {
 public:
  MemoryInputFile(std::shared_ptr<std::string> bytes, bool fixedSize, std::uint64_t number)
      : bytes_(std::move(bytes)) {
    // Only regular files get a size at open and an identity; a pipe has neither, so Seek on it
    // fails.
    if (fixedSize) {
      sizeAtOpen_ = bytes_->size();
      identity_ = FileIdentity{1, number};
    }
  }

  std::optional<std::uint64_t> SizeAtOpen() const override { return sizeAtOpen_; }
  std::optional<FileIdentity> Identity() const override { return identity_; }
  std::error_code Seek(std::uint64_t offset) override {
    if (closed_ || !sizeAtOpen_) return std::make_error_code(std::errc::bad_file_descriptor);
    at_ = static_cast<std::size_t>(offset);
    return {};
  }
  std::size_t Read(char* into, std::size_t size, std::error_code* error) override {
    if (closed_) {
      *error = std::make_error_code(std::errc::bad_file_descriptor);
      return 0;
    }
    error->clear();
    // A position past the end, after a cut or a far Seek, yields zero bytes and does not read
    // beyond the string.
    const std::size_t count = std::min(size, bytes_->size() - std::min(at_, bytes_->size()));
    std::copy_n(bytes_->data() + at_, count, into);
    at_ += count;
    return count;
  }
  bool WaitUntilReadable(std::chrono::milliseconds) override { return true; }
  std::error_code Close() override {
    if (closed_) return std::make_error_code(std::errc::bad_file_descriptor);
    closed_ = true;
    return {};
  }

 private:
  std::shared_ptr<std::string> bytes_;
  std::optional<std::uint64_t> sizeAtOpen_;
  std::optional<FileIdentity> identity_;
  std::size_t at_ = 0;
  bool closed_ = false;
};

// Waits by handing the wait to the test's hook.
class MemoryChangeWatch : public ChangeWatch {
 public:
  // Keeps a reference to the file system's waitHook field, so the hook in place at Wait time is
  // the one called; the file system must outlive the watch.
  explicit MemoryChangeWatch(const MemoryFileSystem::WaitHook& hook) : hook_(hook) {}
  void Wait(std::chrono::milliseconds timeout) override {
    if (hook_) hook_(timeout);
  }

 private:
  const MemoryFileSystem::WaitHook& hook_;
};

}  // namespace

class MemoryReplacementFile : public ReplacementFile {
 public:
  MemoryReplacementFile(MemoryFileSystem& files, std::string temporary, std::string target)
      : files_(files), temporary_(std::move(temporary)), target_(std::move(target)) {}
  // Dropping it uncommitted only unholds the temporary entry, which then counts as a killed run's
  // leftover.
  ~MemoryReplacementFile() override { Close(); }
  MemoryReplacementFile(const MemoryReplacementFile&) = delete;
  MemoryReplacementFile& operator=(const MemoryReplacementFile&) = delete;

  std::error_code Write(std::string_view bytes) override {
    if (!open_ || committed_) return std::make_error_code(std::errc::bad_file_descriptor);
    files_.entries_.at(temporary_).bytes->append(bytes);
    return {};
  }
  std::error_code Sync() override {
    return open_ ? std::error_code() : std::make_error_code(std::errc::bad_file_descriptor);
  }
  std::error_code Commit() override {
    if (!open_ || committed_) return std::make_error_code(std::errc::bad_file_descriptor);
    // The entry's bytes pointer moves along with it, so the target's old string lives on only in
    // readers that still hold it; the new number gives the target a new identity.
    MemoryFileSystem::Entry entry = std::move(files_.entries_.at(temporary_));
    files_.entries_.erase(temporary_);
    entry.held = false;
    entry.number = files_.filesMade_++;
    files_.entries_[target_] = std::move(entry);
    committed_ = true;
    return {};
  }
  std::error_code Close() override {
    if (!open_) return {};
    open_ = false;
    // After a commit the temporary entry no longer exists, so only an uncommitted one is unheld.
    if (!committed_) files_.entries_.at(temporary_).held = false;
    return {};
  }
  std::error_code SyncDirectory() override { return {}; }
  // Closes first, then erases the temporary entry once; after a commit there is nothing left to
  // erase.
  std::error_code Remove() override {
    Close();
    if (committed_ || removed_) return {};
    removed_ = true;
    files_.entries_.erase(temporary_);
    return {};
  }

 private:
  MemoryFileSystem& files_;
  std::string temporary_;
  std::string target_;
  bool open_ = true;
  bool committed_ = false;
  bool removed_ = false;
};

// Missing parents are made through AddDirectory, which calls back here, so adding "a/b/c" makes
// "a", then "a/b", then "a/b/c".
void MemoryFileSystem::AddEntry(const std::string& path, Entry entry) {
  const std::string parent = ParentOf(path);
  if (!parent.empty() && Find(parent) == nullptr) AddDirectory(parent);
  // Every add takes a fresh number, so AddFile over an existing path yields a new file identity
  // and a new bytes string.
  entry.number = filesMade_++;
  entries_[path] = std::move(entry);
}

void MemoryFileSystem::RemoveFile(const std::string& path) { entries_.erase(path); }

void MemoryFileSystem::CutFile(const std::string& path, std::size_t size) {
  entries_.at(path).bytes->resize(size);
}

void MemoryFileSystem::AddFile(const std::string& path, const std::string& bytes, bool readOnly) {
  Entry entry;
  *entry.bytes = bytes;
  entry.readOnly = readOnly;
  AddEntry(path, std::move(entry));
}

void MemoryFileSystem::AppendToFile(const std::string& path, const std::string& bytes) {
  entries_.at(path).bytes->append(bytes);
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  Entry entry;
  entry.kind = Kind::Directory;
  AddEntry(path, std::move(entry));
}

void MemoryFileSystem::AddDevice(const std::string& path) {
  Entry entry;
  entry.kind = Kind::Device;
  AddEntry(path, std::move(entry));
}

void MemoryFileSystem::AddPipe(const std::string& path, const std::string& bytes) {
  Entry entry;
  entry.kind = Kind::Pipe;
  *entry.bytes = bytes;
  AddEntry(path, std::move(entry));
}

std::optional<std::string> MemoryFileSystem::FileBytes(const std::string& path) const {
  const Entry* entry = Find(path);
  if (entry == nullptr || entry->kind != Kind::File) return std::nullopt;
  return *entry->bytes;
}

std::vector<std::string> MemoryFileSystem::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [path, entry] : entries_) paths.push_back(path);
  return paths;
}

// Every part between slashes is checked, the last one too because start may equal the size; a
// 256-byte part gives filename_too_long, while an empty path passes.
std::error_code MemoryFileSystem::NameError(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash - start > kLongestName) return std::make_error_code(std::errc::filename_too_long);
    start = slash + 1;
  }
  return {};
}

const MemoryFileSystem::Entry* MemoryFileSystem::Find(const std::string& path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : &found->second;
}

std::error_code MemoryFileSystem::DirectoryError(const std::string& path) const {
  const std::string parent = ParentOf(path);
  if (parent.empty()) return {};
  const Entry* directory = Find(parent);
  if (directory == nullptr) return std::make_error_code(std::errc::no_such_file_or_directory);
  if (directory->kind != Kind::Directory) return std::make_error_code(std::errc::not_a_directory);
  return {};
}

std::unique_ptr<InputFile> MemoryFileSystem::OpenInput(const std::string& path,
                                                       std::error_code* error) {
  if ((*error = NameError(path))) return nullptr;
  const Entry* entry = Find(path);
  // A missing entry is told apart by its directory: "board/FILE/X" under a file gives
  // not_a_directory, and any other missing entry gives no_such_file_or_directory.
  if (entry == nullptr) {
    *error = DirectoryError(path);
    if (!*error) *error = std::make_error_code(std::errc::no_such_file_or_directory);
  } else if (entry->kind == Kind::Directory) {
    *error = std::make_error_code(std::errc::is_a_directory);
  } else if (entry->kind == Kind::Device) {
    *error = std::make_error_code(std::errc::no_such_device);
  } else {
    error->clear();
    // Both files and pipes open, but only a file gets the fixed size and the identity taken at
    // this moment.
    return std::make_unique<MemoryInputFile>(entry->bytes, entry->kind == Kind::File,
                                             entry->number);
  }
  return nullptr;
}

// The path is not used; every watch waits through the same hook.
std::unique_ptr<ChangeWatch> MemoryFileSystem::WatchForChanges(const std::string&) {
  return std::make_unique<MemoryChangeWatch>(waitHook);
}

std::unique_ptr<ReplacementFile> MemoryFileSystem::BeginReplacement(const std::string& target,
                                                                    std::error_code* error) {
  if ((*error = NameError(target))) return nullptr;
  // An existing target must not be a directory or read-only; a missing target needs an existing
  // directory to hold it.
  if (const Entry* entry = Find(target)) {
    if (entry->kind == Kind::Directory) {
      *error = std::make_error_code(std::errc::is_a_directory);
      return nullptr;
    }
    if (entry->readOnly) {
      *error = std::make_error_code(std::errc::operation_not_permitted);
      return nullptr;
    }
  } else if ((*error = DirectoryError(target))) {
    return nullptr;
  }
  std::string temporary;
  // Draws counter values until the name is free; the counter is shared by all targets, so the
  // first temporary file made for "board/BULL5.BBS" is "board/.BULL5.BBS.aaaaaa".
  do {
    temporary =
        InDirectory(ParentOf(target), TemporaryPrefix(target) + RandomPart(temporariesMade_++));
  } while (Find(temporary) != nullptr);
  Entry entry;
  // Held marks a replacement in progress, and RemoveLeftover refuses the entry until Close or the
  // destructor clears the flag.
  entry.held = true;
  entries_[temporary] = std::move(entry);
  error->clear();
  return std::make_unique<MemoryReplacementFile>(*this, std::move(temporary), target);
}

std::vector<std::string> MemoryFileSystem::LeftoverReplacements(const std::string& target,
                                                                std::error_code* error) {
  std::vector<std::string> leftovers;
  if ((*error = DirectoryError(target))) return leftovers;
  const std::string directory = ParentOf(target);
  const std::string prefix = TemporaryPrefix(target);
  // Live, held temporary entries are listed too, in sorted path order; RemoveLeftover tells them
  // apart.
  for (const auto& [path, entry] : entries_) {
    if (ParentOf(path) == directory && IsTemporaryName(EntryName(path), prefix)) {
      leftovers.push_back(path);
    }
  }
  return leftovers;
}

std::error_code MemoryFileSystem::RemoveLeftover(const std::string& path) {
  const Entry* entry = Find(path);
  if (entry == nullptr) return std::make_error_code(std::errc::no_such_file_or_directory);
  // Any unheld file may be removed here, whatever its name; directories, devices and pipes give
  // invalid_argument.
  if (entry->kind != Kind::File) return std::make_error_code(std::errc::invalid_argument);
  if (entry->held) return std::make_error_code(std::errc::device_or_resource_busy);
  entries_.erase(path);
  return {};
}

std::string MemoryFileSystem::FollowTrustedLinks(const std::string& path, std::string* refusedLink,
                                                 std::error_code* error) {
  refusedLink->clear();
  *error = std::error_code();
  return path;
}

bool MemoryFileSystem::SameFile(const std::string& path, const std::string& other) {
  return path == other && Find(path) != nullptr;
}

bool MemoryFileSystem::Exists(const std::string& name) {
  return Find(ResolveIgnoringCase(name)) != nullptr;
}

// Each part that exists spelt as its entry is: the one of the same spelling first, else the
// first that differs only in letter case.
std::string MemoryFileSystem::ResolveIgnoringCase(const std::string& path) {
  std::string resolved;
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
    const std::string exact = first ? part : resolved + "/" + part;
    // An exact entry wins; otherwise the first entry in sorted order under the resolved parent
    // that differs only in case is taken, and if there is none the part is kept as written.
    if (Find(exact) == nullptr) {
      for (const auto& [entryPath, entry] : entries_) {
        if (ParentOf(entryPath) == resolved && SameIgnoringCase(EntryName(entryPath), part)) {
          part = EntryName(entryPath);
          break;
        }
      }
    }
    // Later parts are looked up under the corrected spelling, so "board/NEWS/BULL5.BBS" becomes
    // "board/News/BULL5.BBS" though no BULL5.BBS exists.
    resolved = first ? part : resolved + "/" + part;
    first = false;
    if (slash == std::string::npos) return resolved;
    start = slash + 1;
  }
}

}  // namespace vesperton
