/*
 * Turns each scanned log line and each ended call into screen and bulletin output. A remote call
 * becomes a row that is written at once, or kept until SortAndWriteRows when the variant sorts,
 * and every row is echoed.
 */
#include "programs/scan_output.h"

namespace vesperton {

void ScanOutput::LineTakenUp(std::string_view line) { screen_.ShowLogLine(line); }

void ScanOutput::CallEnded(const CallRecord& call) {
  if (call.isLocal) return;
  MakeRowTexts(call, variant_.rowStyle, &row_);
  if (variant_.sortsRows) {
    rows_.push_back({call.logonTime, row_.rowText});
  } else {
    bulletin_.WriteLine(row_.rowText);
  }
  screen_.EchoRow(row_.rowScreenText);
}

void ScanOutput::SortAndWriteRows() {
  SortRows(&rows_);
  screen_.ShowStatus("Creating the bulletin.");
  for (const StoredRow& row : rows_) bulletin_.WriteLine(row.rowText);
}

}  // namespace vesperton
