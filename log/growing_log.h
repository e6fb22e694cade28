#ifndef VESPERTON_LOG_GROWING_LOG_H_
#define VESPERTON_LOG_GROWING_LOG_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/thread_starter.h"
#include "log/line_reader.h"

namespace vesperton {

// The activity log of a board that is still writing it, read a look at a time: each look takes
// up only the bytes appended since the last, and only as far as the last line end among them,
// so that the lines handed out so far are always those a LineReader gives for the log's bytes up
// to and including its last line end. A last line without its line end (the host is writing it)
// waits for the look that finds its end.
//
// The lines come from one file. When the name leads to another file (the log was rotated or
// replaced), the file is shorter than what was taken up, or the bytes before that point are no
// longer what they were, the look says so and the lines start again from the new file's first.
//
// A look costs what was appended, not what the log holds: it opens the file, compares a few
// bytes before the point it had reached, and reads from there.
class GrowingLog {
 public:
  enum class Look {
    Missing,       // no file at the path; the next file found there is read from its first byte
    Unchanged,     // no new complete line
    Appended,      // new lines follow the ones handed out before
    StartedAgain,  // the lines start again from the first: drop what was built from the others
  };

  // The log at path in files (which must outlive this); shownName names it in stop places
  // ("read ACTIVITY.LOG"). With readAheadThreads, long stretches are read ahead on a thread.
  GrowingLog(FileSystem& files, std::string path, std::string shownName,
             ThreadStarter* readAheadThreads = nullptr);
  GrowingLog(const GrowingLog&) = delete;
  GrowingLog& operator=(const GrowingLog&) = delete;
  ~GrowingLog();

  // Looks at the log now; a missing log is looked up again without regard to letter case.
  // Stops with the message of an error other than a missing file, at
  // "open <shown>" or "read <shown>" ("Path/File access error" for a directory, a device or a
  // pipe: only a file can be followed). A stop signal is looked at while reading.
  Look LookAgain();
  // Hands readAll a reader of the new complete lines, which it reads to their end: after
  // Appended those that follow the lines before, after StartedAgain all of them. Nothing after
  // Missing or Unchanged. The runs read their lines in one loop whichever way the log comes.
  // Lines left unread are read again from the first line at the next look.
  // REQUIRES: called after each LookAgain, before the next.
  void TakeNewLines(const std::function<void(LineReader& lines)>& readAll);

  // The log's path as last looked up: a log made again under another letter case has its new
  // spelling here.
  const std::string& path() const { return path_; }

  // When an end-of-file byte among the lines ended them and bytes follow it, the warning that
  // says so, as LineReader words it.
  std::optional<std::string> EndMarkWarning() const;

 private:
  struct Pending;

  // Whether the file open now continues the one the lines so far came from.
  bool ContinuesTheLinesTaken(InputFile& file, std::uint64_t size);
  // Just past the last line end (its CR, or the LF right after it) among the bytes not searched
  // yet, below size; std::nullopt when there is none.
  std::optional<std::uint64_t> LastLineEnd(InputFile& file, std::uint64_t size);
  // Back to knowing no file: the next look starts again.
  void Forget();

  FileSystem& files_;
  std::string path_;
  std::string shownName_;
  ThreadStarter* readAheadThreads_;

  // The file the lines come from and how far they reached: the byte after the last line end
  // taken, or the end-of-file byte that ended the lines.
  std::optional<FileIdentity> identity_;
  std::uint64_t taken_ = 0;
  // The bytes just before taken_, to see that the file was not rewritten in place.
  std::string bytesBeforeTaken_;
  // Bytes from taken_ to here hold no line end: a long line being written is searched once.
  std::uint64_t searchedTo_ = 0;
  // An end-of-file byte at taken_ ended the lines: nothing after it is read while it stays.
  bool endedByMark_ = false;
  std::uint64_t bytesAfterMark_ = 0;
  // What the last look found to take: the open file and the stretch of it.
  std::unique_ptr<Pending> pending_;
};

}  // namespace vesperton

#endif  // VESPERTON_LOG_GROWING_LOG_H_
