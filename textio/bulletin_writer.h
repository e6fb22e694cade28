#ifndef VESPERTON_TEXTIO_BULLETIN_WRITER_H_
#define VESPERTON_TEXTIO_BULLETIN_WRITER_H_

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vesperton {

// Writes a bulletin so that callers and the board never see half of it: the bytes go to a
// temporary file beside the bulletin, which replaces the bulletin in one rename on Commit().
// Until then, and whenever a step fails, the old bulletin stays exactly as it was.
class BulletinWriter {
 public:
  using WriteFunction = ssize_t (*)(int fd, const void* buffer, std::size_t count);

  // Prepares to replace path; shownName names it in stop places ("open BULL5.BBS"). When path
  // is a symbolic link to an existing file, that file is replaced and the link kept.
  // Stops with "Path/File access error" for a directory or a bulletin without its owner write
  // bit (the read-only attribute; it holds even for root), "Path not found" when the directory
  // is missing, "Bad file name" for a name holding a NUL byte, and the errno table otherwise.
  // The temporary file is ".<name>.XXXXXX" in the bulletin's directory (a very long name is cut
  // so the temporary name stays within the system's limit).
  BulletinWriter(const std::string& path, const std::string& shownName);
  BulletinWriter(const BulletinWriter&) = delete;
  BulletinWriter& operator=(const BulletinWriter&) = delete;
  // Abandon()s unless committed; never throws.
  ~BulletinWriter();

  // Appends bytes exactly as given. Write errors stop with place "write <shown>" after the
  // temporary file has been dropped. Stops with "Illegal function call" after Commit() or
  // Abandon() or an earlier stop.
  void Write(std::string_view piece);
  void EndLine();                         // CR LF
  void WriteLine(std::string_view line);  // line, then CR LF

  // Makes the bulletin hold exactly the bytes written (no 0x1A is added), durably on disk,
  // with the permission bits of the bulletin it replaces (0666 less the umask for a new one).
  // Errors stop with place "close <shown>" and leave the old bulletin as it was.
  void Commit();

  // Drops the temporary file now; the old bulletin stays. Never throws.
  void Abandon() noexcept;

  // For fault tests: fn replaces ::write (nullptr restores it).
  void SetWriteFunctionForTest(WriteFunction fn);

 private:
  // Returns the permission bits the new bulletin gets, after checking it may be replaced.
  mode_t ModeOfReplaced(const std::string& place) const;
  // Creates the temporary file for the bulletin called name in directory_.
  void CreateTemporary(const std::string& name, const std::string& place);
  void RequireOpen(const char* operation) const;
  void Flush(const char* operation);
  void WriteOut(std::string_view bytes, const char* operation);
  // Drops the temporary file, then stops with errorNumber's message at operation's place.
  [[noreturn]] void Fail(int errorNumber, const char* operation);
  void SyncDirectory() const noexcept;

  std::string shownName_;
  std::string target_;     // the file replaced: path with a symbolic link resolved
  std::string directory_;  // where target_ and the temporary file live, ending in "/"
  std::string temporary_;  // empty once committed or abandoned
  int fd_ = -1;
  mode_t mode_ = 0;
  std::string buffer_;
  WriteFunction write_;
};

}  // namespace vesperton

#endif  // VESPERTON_TEXTIO_BULLETIN_WRITER_H_
