#ifndef VESPERTON_BULLETIN_BULLETIN_COMPOSER_H_
#define VESPERTON_BULLETIN_BULLETIN_COMPOSER_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_writer.h"
#include "bulletin/row_sorter.h"
#include "bulletin/row_text.h"
#include "bulletin/summary.h"
#include "scan/call_record.h"

namespace vesperton {

enum class RowOrder {
  CallEnd,    // each row written the moment its call ends
  LogonTime,  // rows kept, then written sorted by logon time after the last call
};

// What a program decides of its bulletin.
struct BulletinLayout {
  std::string_view title;  // 21 characters, centred in the heading
  RowOrder rowOrder = RowOrder::CallEnd;
  RowStyle rowStyle;
  // Also decides whether the scan counts "New user added" lines: only this summary shows them.
  SummaryKind summary = SummaryKind::Utilization;
  std::string_view creditLine;  // the credit line: 77 columns exactly
};

// The one author of a bulletin, from its first byte to its last: the heading, the row of each
// remote call in the layout's order, the summary. Nothing else writes to the bulletin.
class BulletinComposer {
 public:
  // Writes the heading. layout and writer must outlive the composer.
  BulletinComposer(const BulletinLayout& layout, BulletinWriter& writer);
  BulletinComposer(const BulletinComposer&) = delete;
  BulletinComposer& operator=(const BulletinComposer&) = delete;

  // The row of an ended remote call, written now or kept for sorting by the row order. Returns
  // its texts (the screen echo among them), valid until the next call.
  // REQUIRES: the call is remote; Finish has not been called.
  const RowTexts& AddCall(const CallRecord& call);

  // Puts the kept rows in logon-time order; the rows are written by Finish. Only the
  // LogonTime order keeps rows; for the other this does nothing.
  void SortKeptRows();

  // Writes the kept rows and the summary of totals: the bulletin is then complete, for the
  // writer to commit. REQUIRES: called once.
  void Finish(const DayTotals& totals, std::int32_t minutesAvailable);

  // The summary's input as Finish writes it, for the screen's own lines of the same figures.
  SummaryInput SummaryOf(const DayTotals& totals, std::int32_t minutesAvailable) const;

 private:
  const BulletinLayout& layout_;
  BulletinWriter& writer_;
  RowTexts row_;
  std::vector<StoredRow> keptRows_;
};

}  // namespace vesperton

#endif  // VESPERTON_BULLETIN_BULLETIN_COMPOSER_H_
