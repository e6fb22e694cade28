#ifndef VESPERTON_LOG_LINE_READER_H_
#define VESPERTON_LOG_LINE_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/thread_starter.h"
#include "log/line_end_index.h"
#include "log/read_ahead.h"

namespace vesperton {

// Reads the activity log line by line, the way the host wrote it: CR ends a line (a LF right
// after it belongs to the line end), a LF on its own stays in the line, NUL bytes vanish and
// 0x1A ends the file. A line keeps its first kMaxLineLength bytes and the rest of it is skipped,
// so that no input, however long its lines, makes the reader hold more than a few blocks. A stop
// signal is looked at before every block is read, whatever the blocks hold.
// The warning of an end-of-file byte at `offset` (from 0) with `after` bytes after it, or
// std::nullopt when none follow: "warning: <shown> ends at an end-of-file byte at offset N; the
// M bytes after it were not read".
std::optional<std::string> EndMarkWarningText(const std::string& shownName, std::uint64_t offset,
                                              std::uint64_t after);

class LineReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;
  static constexpr std::size_t kMaxLineLength = std::size_t{64} << 10;

  // Opens `path` in files for reading; shownName names the file in stop places
  // ("open ACTIVITY.LOG"). Stops with the message of the error, "Path/File access error" when
  // path is a directory or a device. A file is read only as far as it reached at open time,
  // since the host may still be appending; a pipe is read to its end. With readAheadThreads, a
  // file of a fixed size is read ahead on a thread started there.
  static LineReader Open(FileSystem& files, const std::string& path, const std::string& shownName,
                         ThreadStarter* readAheadThreads = nullptr);

  // Reads file. blockSize (> 0, below 4 GiB) is how much one Read asks for.
  LineReader(std::unique_ptr<InputFile> file, std::string shownName,
             std::size_t blockSize = kDefaultBlockSize, ThreadStarter* readAheadThreads = nullptr);
  LineReader(LineReader&& other) noexcept = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() = default;  // closes the file, ignoring errors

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

  // When a 0x1A ended the reading and bytes of the input follow it, the warning that says so:
  // "warning: ACTIVITY.LOG ends at an end-of-file byte at offset N; the M bytes after it were
  // not read", N counted from 0. M is what the file held after it when it was opened; for a
  // pipe, which may never end, what had arrived after it in the same read.
  std::optional<std::string> EndMarkWarning() const;
  // Where the 0x1A that ended the reading lies in the input, counted from 0; std::nullopt while
  // none did.
  std::optional<std::uint64_t> EndMarkOffset() const;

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
  // Starts the reads of the next blocks, and their indexing, in the background.
  void StartReadsAhead();
  // The block the next read goes to, after block_ in turn.
  std::size_t NextBlockNumber() const;
  // How much a read not started ahead asks for.
  std::size_t NextReadSize() const;

  std::unique_ptr<InputFile> file_;  // null once closed
  std::string shownName_;
  std::size_t blockSize_;
  // The blocks, allocated at the first read: the one pos_ and end_ count in, the one the last
  // line handed out may still lie in (it stays whole until the next ReadLine), and those read
  // ahead into meanwhile: two, so that a moment's delay of the reading thread does not hold up
  // the lines. Each has an index of its line control bytes. Blocks and indexes stay where they
  // are when the reader moves: a read ahead may be filling one.
  static constexpr std::size_t kReadsAhead = 2;
  static constexpr std::size_t kBlockCount = 2 + kReadsAhead;
  // Positions one index holds at a time: a default block's of lines 32 bytes long on average.
  static constexpr std::size_t kIndexCapacity = std::size_t{64} << 10;
  std::unique_ptr<char[]> buffer_;
  std::vector<LineEndIndex> indexes_;
  std::size_t started_ = 0;  // reads started ahead and not yet collected, into the next blocks
  std::array<std::size_t, kBlockCount> startedSizes_{};  // what each block's read asks for
  std::size_t blockNumber_ = 0;
  char* block_ = nullptr;          // the block pos_ and end_ count in
  std::uint64_t blockOffset_ = 0;  // where block_ begins in the input
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t nextSpecial_ = 0;  // where the current block's index is at
  std::string spill_;            // the last line, when it was gathered
  std::optional<std::uint64_t> sizeAtOpen_;
  // Bytes still to be read from a file of a fixed size; -1 when the input is read to its end.
  std::int64_t remaining_;
  // Bytes of such a file no read has asked for yet, started ahead or made; -1 as remaining_.
  std::int64_t notAskedFor_;
  bool exhausted_ = false;
  bool hitEndMark_ = false;
  // Last, so that it goes first: its thread reads into the blocks, through the file.
  std::unique_ptr<ReadAhead> readAhead_;
};

}  // namespace vesperton

#endif  // VESPERTON_LOG_LINE_READER_H_
