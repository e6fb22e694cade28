#ifndef VESPERTON_BULLETIN_ROW_SORTER_H_
#define VESPERTON_BULLETIN_ROW_SORTER_H_

#include <string>
#include <vector>

namespace vesperton {

// A finished row kept for the sorted report, with the logon time it sorts on.
struct StoredRow {
  std::string logonTime;
  std::string rowText;
};

// Ascending logon time, bytes compared as unsigned values; rows with the same logon time keep
// the order in which their calls ended. O(n log n), so a day of any size sorts at once.
void SortRows(std::vector<StoredRow>* rows);

}  // namespace vesperton

#endif  // VESPERTON_BULLETIN_ROW_SORTER_H_
