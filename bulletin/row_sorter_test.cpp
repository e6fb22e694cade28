/*
 * Tests SortRows on fixed cases and against a plain adjacent-exchange sort on random days,
 * comparing the row texts in their sorted order.
 */
#include "bulletin/row_sorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace vesperton {
namespace {

std::vector<std::string> Texts(const std::vector<StoredRow>& rows) {
  std::vector<std::string> texts;
  for (const StoredRow& row : rows) texts.push_back(row.rowText);
  return texts;
}

// The order the board's sysops know: repeated passes of adjacent exchanges until a pass makes
// none. Slow, and obviously right.
void ExchangeSort(std::vector<StoredRow>* rows) {
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < rows->size(); ++i) {
      // Only a strictly smaller later time is exchanged, so equal times never cross and this
      // reference sort is stable too.
      if ((*rows)[i + 1].logonTime < (*rows)[i].logonTime) {
        std::swap((*rows)[i], (*rows)[i + 1]);
        exchanged = true;
      }
    }
  }
}

TEST(RowSorter, AscendingLogonTimeAndTiesKeepTheirOrder) {
  std::vector<StoredRow> rows = {
      {"10:02", "a"}, {"09:58", "b"}, {"10:02", "c"}, {"", "d"}, {"23:59", "e"}, {"00:00", "f"},
  };
  SortRows(&rows);
  // The empty time sorts first, being a prefix of every other; "a" stays before "c" because both
  // logged on at 10:02.
  EXPECT_EQ(Texts(rows), (std::vector<std::string>{"d", "f", "b", "a", "c", "e"}));
}

TEST(RowSorter, BytesCompareAsUnsignedValues) {
  std::vector<StoredRow> rows = {{"\xB0"
                                  "0:00",
                                  "high"},
                                 {"Z0:00", "Z"},
                                 {"a0:00", "a"}};
  SortRows(&rows);
  // As unsigned, 0xB0 is 176, above 'Z' (90) and 'a' (97); compared as signed char it would be
  // negative and come first.
  EXPECT_EQ(Texts(rows), (std::vector<std::string>{"Z", "a", "high"}));
}

TEST(RowSorter, AgreesWithTheExchangeSortOnRandomDays) {
  std::mt19937 random(7);
  for (int day = 0; day < 50; ++day) {
    std::vector<StoredRow> rows;
    int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      // Only nine times, from 10:00 to 12:02, can occur, so days of up to 59 rows have many ties
      // that test stability.
      std::string time = std::to_string(10 + random() % 3) + ":0" + std::to_string(random() % 3);
      rows.push_back({time, std::to_string(i)});
    }
    std::vector<StoredRow> expected = rows;
    ExchangeSort(&expected);
    SortRows(&rows);
    EXPECT_EQ(Texts(rows), Texts(expected));
  }
}

}  // namespace
}  // namespace vesperton
