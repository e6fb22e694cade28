#ifndef VESPERTON_LOG_LINE_READER_H_
#define VESPERTON_LOG_LINE_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "log/line_end_index.h"

namespace vesperton {

// Reads the activity log line by line, the way the host wrote it: CR ends a line (a LF right
// after it belongs to the line end), a LF on its own stays in the line, NUL bytes vanish and
// 0x1A ends the file. Lines have no length limit.
class LineReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

  // Opens `path` in files for reading; shownName names the file in stop places
  // ("open ACTIVITY.LOG"). Stops with the message of the error, "Path/File access error" when
  // path is a directory. A file is read only as far as it reached at open time, since the host
  // may still be appending; a pipe is read to its end.
  static LineReader Open(FileSystem& files, const std::string& path, const std::string& shownName);

  // Reads file. blockSize (> 0, below 4 GiB) is how much one Read asks for.
  LineReader(std::unique_ptr<InputFile> file, std::string shownName,
             std::size_t blockSize = kDefaultBlockSize);
  LineReader(LineReader&& other) noexcept;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();  // closes the file, ignoring errors

  // True when no byte is left or the next byte is 0x1A. Consumes nothing.
  bool AtEnd() {
    // Asked before every line: inline while the block holds the next byte.
    if (!hitEndMark_ && pos_ < end_ && block_[pos_] != '\x1a') return false;
    return AtEndOfBlock();
  }

  // REQUIRES: !AtEnd(). The next line, without its line end. It stays valid until the next
  // ReadLine or until the reader moves (AtEnd leaves it alone): most lines are not copied at
  // all.
  std::string_view ReadLine();
  // The same into *line. Reuses the capacity of *line, so lines no longer than any seen before
  // cost no allocation.
  void ReadLine(std::string* line);

  // Closes the file; errors stop with place "close <shown>". Idempotent.
  void Close();

 private:
  // AtEnd when the next byte is not at hand or is 0x1A.
  bool AtEndOfBlock();
  // Makes at least one unread byte available unless the input is exhausted; false when it is.
  bool EnsureByte();
  // For a log without a fixed size: returns once a read will not block; stops on a stop signal.
  void WaitUntilReadable() const;
  // Index of the next CR, LF, NUL or 0x1A at or after pos_, or end_.
  std::size_t NextSpecial();
  // A line that needs its bytes gathered (it crosses a refill, or holds a NUL or a kept LF),
  // into spill_.
  void GatherLine();
  // After the CR at pos_ - 1: swallows a LF that physically follows it.
  void ConsumeLineEndAfterCr();
  // The blocks and their indexes, at the first read.
  void AllocateBlocks();
  // Lets the file read the next blocks, and index them, in the background.
  void AnnounceReadsAhead();
  // The block the next read goes to, after block_ in turn.
  std::size_t NextBlockNumber() const;
  // How much a read not announced asks for.
  std::size_t NextReadSize() const;

  std::unique_ptr<InputFile> file_;  // null once closed
  std::string shownName_;
  std::size_t blockSize_;
  // The blocks, allocated at the first read: the one pos_ and end_ count in, the one the last
  // line handed out may still lie in (it stays whole until the next ReadLine), and those the
  // file reads ahead into meanwhile: two, so that a moment's delay of the reading thread does
  // not hold up the lines. Each has an index of its line control bytes.
  static constexpr std::size_t kReadsAhead = 2;
  static constexpr std::size_t kBlockCount = 2 + kReadsAhead;
  // Positions one index holds at a time: a default block's of lines 32 bytes long on average.
  static constexpr std::size_t kIndexCapacity = std::size_t{64} << 10;
  std::unique_ptr<char[]> buffer_;
  // A move of the reader leaves the blocks and indexes where they are: a read ahead may be
  // filling one.
  std::vector<LineEndIndex> indexes_;
  std::size_t announced_ = 0;  // reads announced and not yet collected, into the next blocks
  std::array<std::size_t, kBlockCount> announcedSizes_{};  // what each block's read asks for
  std::size_t blockNumber_ = 0;
  char* block_ = nullptr;  // the block pos_ and end_ count in
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t nextSpecial_ = 0;  // where the current block's index is at
  std::string spill_;            // the last line, when it was gathered
  // Bytes still to be read from a file of a fixed size; -1 when the input is read to its end.
  std::int64_t remaining_;
  // Bytes of such a file no read has asked for yet, announced or made; -1 as remaining_.
  std::int64_t unannounced_;
  bool exhausted_ = false;
  bool hitEndMark_ = false;
};

}  // namespace vesperton

#endif  // VESPERTON_LOG_LINE_READER_H_
