#include "log/line_end_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vesperton {
namespace {

// The positions of the line control bytes of bytes[from, end), one byte at a time: the judge.
std::vector<std::size_t> PlainPositions(const std::string& bytes, std::size_t from) {
  std::vector<std::size_t> positions;
  for (std::size_t at = from; at < bytes.size(); ++at) {
    if (IsLineControlByte(bytes[at])) positions.push_back(at);
  }
  return positions;
}

// Every position from `from` on, however many builds the capacity takes.
std::vector<std::size_t> IndexedPositions(const std::string& bytes, std::size_t from,
                                          LineEndIndex* index) {
  std::vector<std::size_t> positions;
  index->Clear();
  while (from < bytes.size()) {
    index->Build(bytes.data(), from, bytes.size());
    EXPECT_GT(index->indexedTo(), from) << "no progress";
    for (std::size_t i = 0; i < index->size(); ++i) positions.push_back((*index)[i]);
    from = index->indexedTo();
  }
  return positions;
}

TEST(LineEndIndex, AgreesWithAPlainSearchOnRandomBytes) {
  // The line control bytes, bytes just around them (which a wrong comparison would take), plain
  // text.
  const char kBytes[] = {'\r',   '\n', '\0',   '\x1a', '\x19', '\x1b', '\x0c',
                         '\x0e', '\t', '\xff', '\x8d', '\x8a', 'a'};
  std::mt19937 random(12);
  for (int round = 0; round < 200; ++round) {
    // From sparse line ends to nothing but line control bytes, which overflows the smallest index.
    const int plainShare = round % 4 == 0 ? 0 : round % 4 == 1 ? 50 : 95;
    std::string bytes;
    for (std::size_t length = random() % 1200; bytes.size() < length;) {
      bytes += static_cast<int>(random() % 100) < plainShare ? 'x'
                                                             : kBytes[random() % std::size(kBytes)];
    }
    const std::size_t from = bytes.empty() ? 0 : random() % 70 % bytes.size();
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{200}, std::size_t{4096}}) {
      SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", from " << from << ", bytes "
                                      << testing::PrintToString(bytes));
      LineEndIndex index(capacity);
      EXPECT_EQ(IndexedPositions(bytes, from, &index), PlainPositions(bytes, from));
    }
  }
}

TEST(LineEndIndex, KeepsWithinItsCapacityAndResumesWhereItStopped) {
  const std::string bytes(1000, '\r');
  LineEndIndex index(LineEndIndex::kMinimumCapacity);
  index.Build(bytes.data(), 0, bytes.size());
  EXPECT_LE(index.size(), LineEndIndex::kMinimumCapacity);
  ASSERT_GT(index.size(), 0u);
  EXPECT_EQ(index.indexedTo(), index.size());  // every byte a CR: one position per byte
  EXPECT_EQ(index[index.size() - 1], index.size() - 1);
  index.Clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_EQ(index.indexedTo(), 0u);
}

}  // namespace
}  // namespace vesperton
