/*
 * Builds the bulletin's closing lines: an optional no-calls line, two figure lines between
 * dividing rules, the credit line, the bottom edge and a pause code. Each figure line opens with
 * the side, a blank and yellow, and ends through EndFramedLine, so its text must fill the other 76
 * columns.
 */
#include "bulletin/summary.h"

#include "bulletin/frame_text.h"
#include "text/number_text.h"

namespace vesperton {

float Utilization(std::int64_t minutesUsed, std::int32_t minutesAvailable) {
  // A zero divisor returns 0 rather than dividing.
  if (minutesAvailable == 0) return 0.0f;
  // 720 of 1440 minutes gives 0.5 and then 50.0; the quotient is worked in long double before the
  // single rounding to float.
  long double share = static_cast<long double>(minutesUsed) / minutesAvailable;
  return static_cast<float>(share * 100.0L);
}

namespace {

void BeginFiguresLine(std::string* out) {
  *out += kFrameColour;
  *out += kSide;
  *out += ' ';
  *out += kYellow;
}

void EndFramedLine(std::string* out) {
  AppendRightSide(out);
  *out += kLineEnd;
}

void AppendDayFigures(std::string* out, const SummaryInput& input) {
  const DayTotals& totals = input.totals;
  BeginFiguresLine(out);
  *out += FormatField(totals.calls, "###");
  *out += " Calls, ";
  *out += FormatField(totals.localLogins, "##");
  *out += " local log-ins, ";
  *out += FormatField(totals.minutesUsed, "####");
  if (input.kind == SummaryKind::Utilization) {
    *out += " minutes used, ";
    *out += FormatField(Utilization(totals.minutesUsed, input.minutesAvailable), "###.#");
    *out += "% utilization          ";
  } else {
    *out += " minutes used.  ";
    *out += FormatField(totals.newUsers, "##");
    *out += " new users.";
    // The new-users wording ends at column 63, so 14 blanks bring it to 77.
    out->append(14, ' ');
  }
  EndFramedLine(out);
}

void AppendActivityFigures(std::string* out, const DayTotals& totals) {
  BeginFiguresLine(out);
  *out += FormatField(totals.messagesPosted, "###");
  *out += " messages posted, ";
  *out += FormatField(totals.bulletinsRead, "###");
  *out += " bulletins read, ";
  *out += FormatField(totals.filesUploaded, "###");
  *out += " uploads, ";
  *out += FormatField(totals.filesDownloaded, "###");
  *out += " downloads         ";
  EndFramedLine(out);
}

}  // namespace

std::string SummaryLines(const SummaryInput& input) {
  std::string out;
  // Only the same-day kind with zero calls gets the red no-calls line, placed ahead of the first
  // rule.
  if (input.kind == SummaryKind::NewUsers && input.totals.calls == 0) {
    AppendCentredLine(&out, kRed, "No Calls So Far Today");
  }
  AppendDividingRule(&out);
  AppendDayFigures(&out, input);
  AppendDividingRule(&out);
  AppendActivityFigures(&out, input.totals);
  AppendDividingRule(&out);

  out += kFrameColour;
  out += kSide;
  out += kWhite;
  // The credit line is copied as given, so the right side lines up only when it is 77 columns.
  out += input.creditLine;
  EndFramedLine(&out);

  out += kFrameColour;
  out += kBottomLeft;
  out.append(kInnerWidth, kDoubleRule);
  out += kBottomRight;
  out += kLineEnd;
  out += kYellow;
  out += kLineEnd;
  out += kPauseCode;
  out += kLineEnd;
  return out;
}

}  // namespace vesperton
