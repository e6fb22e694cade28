#ifndef VESPERTON_TEXTIO_LINE_READER_H_
#define VESPERTON_TEXTIO_LINE_READER_H_

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vesperton {

// Reads the activity log line by line, the way the host wrote it: CR ends a line (a LF right
// after it belongs to the line end), a LF on its own stays in the line, NUL bytes vanish and
// 0x1A ends the file. Lines have no length limit.
class LineReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

  // Opens `path` for reading; shown_name names the file in stop places ("open ACTIVITY.LOG").
  // Stops with the errno table, or "Path/File access error" when path is a directory.
  // A regular file is read only as far as it reached at open time, since the host may still be
  // appending; pipes and other kinds are read to their end.
  static LineReader Open(const std::string& path, const std::string& shown_name);

  // Takes ownership of fd. block_size (> 0) is how much one read(2) asks for.
  explicit LineReader(int fd, std::string shown_name, std::size_t block_size = kDefaultBlockSize);
  LineReader(LineReader&& other) noexcept;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();  // closes the file, ignoring errors

  // True when no byte is left or the next byte is 0x1A. Consumes nothing.
  bool AtEnd();

  // REQUIRES: !AtEnd(). Replaces *line with the next line, without its line end. Reuses the
  // capacity of *line, so lines no longer than any seen before cost no allocation.
  void ReadLine(std::string* line);

  // Closes the file; errors stop with place "close <shown>". Idempotent.
  void Close();

 private:
  // CR, LF, NUL and 0x1A: the bytes that interrupt a run of ordinary bytes.
  static constexpr int kSpecialCount = 4;

  // Makes at least one unread byte available unless the input is exhausted; false when it is.
  bool EnsureByte();
  // Index of the next byte at or after pos_ that is one of the special bytes, or end_.
  std::size_t NextSpecial();
  // Index of the first special byte number k at or after pos_, or end_.
  std::size_t Locate(int k) const;
  // After the CR at pos_ - 1: swallows a LF that physically follows it.
  void ConsumeLineEndAfterCr();

  int fd_;
  std::string shown_name_;
  std::size_t block_size_;
  std::vector<char> buffer_;  // allocated at the first read
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Bytes still to be read from a regular file; -1 when the file is read to its end.
  off_t remaining_;
  bool exhausted_ = false;
  bool hit_end_mark_ = false;
  // Where each special byte next occurs in buffer_[pos_, end_), end_ when it does not.
  std::size_t next_special_[kSpecialCount] = {};
};

}  // namespace vesperton

#endif  // VESPERTON_TEXTIO_LINE_READER_H_
