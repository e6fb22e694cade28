#include "log/line_end_index.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>

namespace vesperton {
namespace {

#ifdef __SSE2__
// Bit i set when byte i of the sixteen at `from` is a line control byte.
unsigned ControlBits16(const char* from) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')),
                                       _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')));
  const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\0')),
                                     _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\x1a')));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(lineEnd, other)));
}

// Bit i set when byte i of the 64 at `from` is a line control byte.
std::uint64_t ControlBits(const char* from) {
  return std::uint64_t{ControlBits16(from)} | std::uint64_t{ControlBits16(from + 16)} << 16 |
         std::uint64_t{ControlBits16(from + 32)} << 32 |
         std::uint64_t{ControlBits16(from + 48)} << 48;
}
#endif

}  // namespace

LineEndIndex::LineEndIndex(std::size_t capacity)
    : capacity_(std::max(capacity, kMinimumCapacity)),
      positions_(std::make_unique_for_overwrite<std::uint32_t[]>(capacity_ + kChunk)) {}

void LineEndIndex::Clear() {
  size_ = 0;
  indexedTo_ = 0;
}

void LineEndIndex::Build(const char* block, std::size_t from, std::size_t end) {
  std::uint32_t* const first = positions_.get();
  std::uint32_t* next = first;
  std::uint32_t* const full = first + capacity_;
#ifdef __SSE2__
  // A chunk's first four positions are written whether or not it has that many, each one
  // counted only when it is there (the array has room for that): most chunks hold one or two
  // line ends, and so most take no branch that depends on the log's bytes.
  for (; end - from >= kChunk && full - next >= static_cast<std::ptrdiff_t>(kChunk);
       from += kChunk) {
    std::uint64_t bits = ControlBits(block + from);
    for (int i = 0; i < 4; ++i) {
      *next = static_cast<std::uint32_t>(from + std::countr_zero(bits | std::uint64_t{1} << 63));
      next += bits != 0;
      bits &= bits - 1;
    }
    for (; bits != 0; bits &= bits - 1) {
      *next++ = static_cast<std::uint32_t>(from + std::countr_zero(bits));
    }
  }
  // The last bytes of the stretch, fewer than a chunk, one by one; none when the room ran out.
  const std::size_t byteByByteTo = end - from < kChunk ? end : from;
#else
  const std::size_t byteByByteTo = end;
#endif
  for (; from < byteByByteTo && next < full; ++from) {
    if (IsLineControlByte(block[from])) *next++ = static_cast<std::uint32_t>(from);
  }
  size_ = static_cast<std::size_t>(next - first);
  indexedTo_ = from;
}

}  // namespace vesperton
