#ifndef VESPERTON_PROGRAMS_SCAN_OUTPUT_H_
#define VESPERTON_PROGRAMS_SCAN_OUTPUT_H_

#include <string_view>
#include <vector>

#include "bulletin/row_sorter.h"
#include "bulletin/row_text.h"
#include "programs/status_screen.h"
#include "programs/variant.h"
#include "scan/call_scanner.h"
#include "bulletin/bulletin_writer.h"

namespace vesperton {

// What a program shows and writes while it scans the log: each line taken up scrolls through
// the log window; each remote call, when it ends, becomes a row, written to the bulletin at
// once or kept for the sorted report, and echoed on the bottom line. Local calls make no row.
class ScanOutput final : public ScanSink {
 public:
  // The variant, the screen and the bulletin must outlive the output.
  ScanOutput(const Variant& variant, StatusScreen& screen, BulletinWriter& bulletin)
      : variant_(variant), screen_(screen), bulletin_(bulletin) {}
  ScanOutput(const ScanOutput&) = delete;
  ScanOutput& operator=(const ScanOutput&) = delete;

  void LineTakenUp(std::string_view line) override;
  void CallEnded(const CallRecord& call) override;

  // The sorted report: every kept row in logon-time order to the bulletin.
  void SortAndWriteRows();

 private:
  const Variant& variant_;
  StatusScreen& screen_;
  BulletinWriter& bulletin_;
  RowTexts row_;
  std::vector<StoredRow> rows_;
};

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_SCAN_OUTPUT_H_
