#ifndef VESPERTON_BULLETIN_BULLETIN_WRITER_H_
#define VESPERTON_BULLETIN_BULLETIN_WRITER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "base/file_system.h"

namespace vesperton {

// Writes a bulletin so that callers and the board never see half of it: the bytes go to a
// temporary file beside the bulletin, which replaces the bulletin in one step on Commit().
// Until then, and whenever a step fails, the old bulletin stays exactly as it was.
class BulletinWriter {
 public:
  // Prepares to replace path in files (which must outlive the writer); shownName names it in
  // stop places ("open BULL5.BBS"). The symbolic links on the way are followed only as far as
  // FileSystem::FollowTrustedLinks allows: another's link stops the run with kUntrustedLink at
  // "follow <link>", and a path that leads to the file `log` (when given) with
  // kBulletinIsTheLog, both before any file is touched. Then removes the temporary files that
  // runs killed before they were done left for this bulletin in the directory that receives it
  // (not those of runs still going on).
  // Stops with "Path/File access error" for a directory or a read-only bulletin, "Path not found"
  // when the directory is missing, "Bad file name" for a name holding a NUL byte, and the
  // message of the error otherwise.
  BulletinWriter(FileSystem& files, const std::string& path, const std::string& shownName,
                 const std::string& log = "");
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
  // Errors stop with place "close <shown>"; up to the rename the old bulletin stays as it was,
  // after it (closing the file, syncing the directory) the new one is in place, complete.
  void Commit();

  // Drops the temporary file now; the old bulletin stays. Never throws.
  void Abandon() noexcept;

 private:
  // The file the bulletin is to be: path with its links followed, checked as above.
  std::string TrustedTarget(const std::string& path, const std::string& log,
                            const std::string& place);
  void RemoveLeftovers(const std::string& path);
  void RequireOpen(const char* operation) const;
  void Flush(const char* operation);
  void WriteOut(std::string_view bytes, const char* operation);
  // Drops the temporary file, then stops with error's message at operation's place.
  [[noreturn]] void Fail(std::error_code error, const char* operation);

  FileSystem& files_;
  std::string shownName_;
  std::unique_ptr<ReplacementFile> file_;  // null once committed or abandoned
  std::string buffer_;
};

// Replaces the file at path with exactly `contents` by a BulletinWriter: the file other
// programs make of a bulletin or a report (an --output file). Stops as the writer does, the
// place naming path as given; the old file then stays as it was.
void ReplaceWholeFile(FileSystem& files, const std::string& path, std::string_view contents,
                      const std::string& log = "");

}  // namespace vesperton

#endif  // VESPERTON_BULLETIN_BULLETIN_WRITER_H_
