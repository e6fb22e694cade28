#include "bulletin/row_sorter.h"

#include <algorithm>

namespace vesperton {

void SortRows(std::vector<StoredRow>* rows) {
  // std::string compares its bytes as unsigned char, which is the order the keys need.
  std::stable_sort(rows->begin(), rows->end(), [](const StoredRow& a, const StoredRow& b) {
    return a.logonTime < b.logonTime;
  });
}

}  // namespace vesperton
