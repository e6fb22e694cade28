#ifndef VESPERTON_BASE_FILE_SYSTEM_H_
#define VESPERTON_BASE_FILE_SYSTEM_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vesperton {

// All the file work of a run goes through these interfaces, so that the core never calls the
// operating system itself: POSIX and Windows each implement them in platform/, the program's
// entry point picks one and hands it down, and tests wrap it in a decorator that fails any call
// they choose.
//
// Errors come back as std::error_code values that compare equal to the std::errc they mean
// (errno numbers of the generic category): each implementation translates its own codes, so that
// one table (StopMessageFor) turns every error into its stop message. An empty code is success.
// Paths separate directories with '/'.

// Which file a name led to, told apart from any other on the same system: another file given
// the name later (the log rotated, replaced by a copy) has another identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A file open for reading: the activity log. A plain file: whatever is clever about reading it
// (reads ahead, indexes) lives above, over any implementation.
class InputFile {
 public:
  virtual ~InputFile() = default;

  // How many bytes the file held when it was opened; std::nullopt for input that has no fixed
  // size (a pipe), which is read until it ends.
  virtual std::optional<std::uint64_t> SizeAtOpen() const = 0;
  // The file's identity; std::nullopt for input that has none (a pipe).
  virtual std::optional<FileIdentity> Identity() const = 0;
  // Makes the next Read start at `offset` from the file's first byte. REQUIRES: a fixed size.
  virtual std::error_code Seek(std::uint64_t offset) = 0;
  // Reads at most `size` bytes into `into`: the number read, 0 at the end of the input.
  // Reads a signal interrupts are carried on. Any thread may call it, one call at a time.
  virtual std::size_t Read(char* into, std::size_t size, std::error_code* error) = 0;
  // For input without a fixed size: true as soon as a Read will not block; false when `timeout`
  // passed first or a signal came, so that the caller can look at its stop flag.
  virtual bool WaitUntilReadable(std::chrono::milliseconds timeout) = 0;
  // Releases the file. Called at most once; the destructor releases a file not closed, silently.
  virtual std::error_code Close() = 0;
};

// The new contents of a file (the target), written to a temporary file beside it that takes
// the target's place in one step: whoever reads the target sees all of the old bytes or all of
// the new, never a mix, whenever the run fails or is killed. While the run holds its temporary
// file, no other run's RemoveLeftover takes it away.
//
// The calls come in this order: Write any number of times, Sync, Commit, Close, SyncDirectory.
// Remove may come at any time before Commit, instead of the rest.
class ReplacementFile {
 public:
  // Releases the file if it is still open, and no more: only Remove deletes it.
  virtual ~ReplacementFile() = default;

  // Appends all of bytes; short and interrupted writes are carried on.
  virtual std::error_code Write(std::string_view bytes) = 0;
  // Puts the bytes written on the disk.
  virtual std::error_code Sync() = 0;
  // Puts the temporary file in the target's place, in one step: on success the target holds the
  // new bytes, whatever fails after. On a system that cannot move an open file, this closes it
  // first (Close then has nothing left to do).
  virtual std::error_code Commit() = 0;
  // Releases the file.
  virtual std::error_code Close() = 0;
  // Makes the commit itself survive a power cut, where the system keeps directories apart from
  // the files in them; success where there is nothing to do or it cannot be done.
  virtual std::error_code SyncDirectory() = 0;
  // Closes and deletes the temporary file; the target stays as it was. REQUIRES: not committed.
  virtual std::error_code Remove() = 0;
};

// Tells a run that follows a file when to look at it again, so that it waits without looking
// again and again.
class ChangeWatch {
 public:
  virtual ~ChangeWatch() = default;
  // Returns when the watched file may have changed (written to, created, replaced, renamed or
  // removed), when `timeout` has passed, or when a stop signal came, whichever is first. May
  // return early for none of these: the caller looks at the file and finds nothing new. Where
  // the system cannot tell of changes (a network file system), returns after at most a second.
  virtual void Wait(std::chrono::milliseconds timeout) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Starts watching the file at path (which need not exist yet) and its directory for changes.
  // Never fails: where nothing can be watched, the watch waits a second at a time.
  virtual std::unique_ptr<ChangeWatch> WatchForChanges(const std::string& path) = 0;

  // Opens path for reading from its first byte. A directory is std::errc::is_a_directory; a
  // character or block device (input that may never end, such as /dev/zero or CON) is
  // std::errc::no_such_device: only files and pipes are read.
  // When a signal interrupts the open (a FIFO waiting for its writer) the result is
  // std::errc::interrupted, and the caller may look at its stop flag and try again.
  virtual std::unique_ptr<InputFile> OpenInput(const std::string& path, std::error_code* error) = 0;

  // path with each symbolic link on its way replaced by where it leads, as far as its parts
  // exist ("news/BULL5.BBS" with news a link to /srv/news: "/srv/news/BULL5.BBS"), so that a
  // replacement knows the one directory and file it touches. A link is followed only when the
  // user running the program or the owner of the directory holding it owns it (the rule of
  // Linux's protected_symlinks, in every directory): a link anybody else could plant there is
  // refused, the result is empty and *refusedLink is the path up to and including that link.
  // Where links cannot be told apart from their owners, links are refused outright. Errors
  // (empty result, empty *refusedLink): too many links, std::errc::too_many_symbolic_link_levels.
  virtual std::string FollowTrustedLinks(const std::string& path, std::string* refusedLink,
                                         std::error_code* error) = 0;
  // Whether both paths exist and name the same file (after their links), by its identity on the
  // disk, not by its name.
  virtual bool SameFile(const std::string& path, const std::string& other) = 0;

  // Creates the temporary file that is to replace target, empty, beside it and with its
  // permission bits (0777; a new file's, when there is none). Symbolic links are not followed
  // here: resolve them first with FollowTrustedLinks; a link at target itself would be replaced
  // by the new file. Errors: a directory is std::errc::is_a_directory, a read-only target
  // std::errc::operation_not_permitted, a missing directory
  // std::errc::no_such_file_or_directory or std::errc::not_a_directory.
  virtual std::unique_ptr<ReplacementFile> BeginReplacement(const std::string& target,
                                                            std::error_code* error) = 0;

  // The temporary files of target's replacements that are still there: those of runs killed
  // before they could remove them, and those of runs going on now. Only names of this
  // implementation's temporary-name pattern for target count, in target's own directory (links
  // are not followed here either). Empty when the directory cannot
  // be read (*error says why).
  virtual std::vector<std::string> LeftoverReplacements(const std::string& target,
                                                        std::error_code* error) = 0;
  // Deletes one of them, unless a run still holds it: std::errc::device_or_resource_busy.
  virtual std::error_code RemoveLeftover(const std::string& path) = 0;

  // Names as DOS sees them, without regard to letter case. Neither fails: where a directory
  // cannot be listed, only the name as given (letter case included) is looked up.
  // Whether an entry of any kind (file, directory, hidden file) answers to name.
  virtual bool Exists(const std::string& name) = 0;
  // path with each part that exists spelt as on the disk.
  virtual std::string ResolveIgnoringCase(const std::string& path) = 0;
};

}  // namespace vesperton

#endif  // VESPERTON_BASE_FILE_SYSTEM_H_
