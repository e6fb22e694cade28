/*
 * Builds a bulletin through the writer in its order: the heading at construction, one row per
 * AddCall, then the kept rows and the summary in Finish. With the LogonTime order, rows wait in
 * keptRows_ until Finish; otherwise each row is written at once. SortKeptRows must run before
 * Finish for the kept rows to come out sorted.
 */
#include "bulletin/bulletin_composer.h"

#include "bulletin/heading.h"

namespace vesperton {

BulletinComposer::BulletinComposer(const BulletinLayout& layout, BulletinWriter& writer)
    : layout_(layout), writer_(writer) {
  writer_.Write(BulletinHeading(layout_.title));
}

const RowTexts& BulletinComposer::AddCall(const CallRecord& call) {
  // row_ is reused for every call, so the reference AddCall returns is overwritten by the next
  // AddCall.
  MakeRowTexts(call, layout_.rowStyle, &row_);
  if (layout_.rowOrder == RowOrder::LogonTime) {
    keptRows_.push_back({call.logonTime, row_.rowText});
  } else {
    writer_.WriteLine(row_.rowText);
  }
  return row_;
}

void BulletinComposer::SortKeptRows() { SortRows(&keptRows_); }

void BulletinComposer::Finish(const DayTotals& totals, std::int32_t minutesAvailable) {
  for (const StoredRow& row : keptRows_) writer_.WriteLine(row.rowText);
  // Clearing the kept rows keeps them from being written a second time.
  keptRows_.clear();
  // Finish and the screen take the summary from the same SummaryOf, so both show the same figures.
  writer_.Write(SummaryLines(SummaryOf(totals, minutesAvailable)));
}

SummaryInput BulletinComposer::SummaryOf(const DayTotals& totals,
                                         std::int32_t minutesAvailable) const {
  SummaryInput input;
  input.kind = layout_.summary;
  input.totals = totals;
  input.minutesAvailable = minutesAvailable;
  input.creditLine = layout_.creditLine;
  return input;
}

}  // namespace vesperton
