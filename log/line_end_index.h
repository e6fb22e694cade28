#ifndef VESPERTON_LOG_LINE_END_INDEX_H_
#define VESPERTON_LOG_LINE_END_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vesperton {

// Whether a byte of the log is a line control byte, one that ends a line or is dropped from it:
// CR, LF, NUL and the 0x1A end mark. Nearly every line of a log holds only its CR LF of these.
inline bool IsLineControlByte(char byte) {
  return byte == '\r' || byte == '\n' || byte == '\0' || byte == '\x1a';
}

// The positions of the line control bytes in a stretch of a block, found ahead of the lines, so
// that the reader takes each line end from a list instead of searching for it: a search stops at
// a point no processor can foresee, a list does not. Building it is plain work on bytes and may
// run on another thread than the reading of lines, as long as the two never share an index at
// the same time.
class LineEndIndex {
 public:
  // capacity: how many positions one Build may keep; at least kMinimumCapacity.
  explicit LineEndIndex(std::size_t capacity);

  static constexpr std::size_t kMinimumCapacity = 128;

  // Forgets every position: nothing of a block is indexed.
  void Clear();
  // Indexes block[from, end), replacing the positions held, from `from` on as far as the
  // capacity allows (always some bytes, when from < end). REQUIRES: end - from fits 32 bits.
  void Build(const char* block, std::size_t from, std::size_t end);

  // Where the stretch indexed last ends (0 after Clear).
  std::size_t indexedTo() const { return indexedTo_; }
  // The positions found in it, in increasing order.
  std::size_t size() const { return size_; }
  std::size_t operator[](std::size_t i) const { return positions_[i]; }

 private:
  // A block of 64 bytes may add up to 64 positions.
  static constexpr std::size_t kChunk = 64;

  std::size_t capacity_;
  std::unique_ptr<std::uint32_t[]> positions_;  // capacity_ + kChunk, for the writes ahead
  std::size_t size_ = 0;
  std::size_t indexedTo_ = 0;
};

}  // namespace vesperton

#endif  // VESPERTON_LOG_LINE_END_INDEX_H_
