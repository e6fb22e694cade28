/*
 * Defines the three program records. VSPRTNSM's record is a constexpr in the anonymous namespace,
 * so that VESPRTON's can be derived from it by a constexpr function that copies it and changes a
 * few fields. Both exported constants are initialised from these two. SUNCOURS is spelled out in
 * full, since it differs in report day, command line, bulletin layout, signals and every pause.
 */
#include "programs/variant.h"

namespace vesperton {
namespace {

constexpr std::string_view kVespertonTitle = "Vesperton 4.0 - Wildcat! Log Scanner";
constexpr std::string_view kVespertonCopyright = "Copyright (C) 2026, The Vesperton Team";
constexpr std::string_view kVespertonClosing =
    "Thank you for using VESPERTON!  (C) 2026, The Vesperton Team";
// 47 columns of credit ("  VESPERTON v.4.0", a sentence, two blanks) and 30 of copyright.
constexpr std::string_view kVespertonCredit =
    "  VESPERTON v.4.0 - the board's daily callers  (C) 2026, The Vesperton Team  ";
// Editing the text to any other length fails the build here.
static_assert(kVespertonCredit.size() == 77);

constexpr std::string_view kSuncourseCopyright = "Copyright (C) 2026, The Suncourse Team";
constexpr std::string_view kSuncourseClosing =
    "Thank you for using SUNCOURSE!  (C) 2026, The Suncourse Team";
// 44 columns of credit ("     SUNCOURSE", a sentence, two blanks) and 33 of copyright.
constexpr std::string_view kSuncourseCredit =
    "     SUNCOURSE - who called today, so far.  (C) 2026, The Suncourse Team     ";
// 44 + 33 is also 77, so both credit lines have the same width.
static_assert(kSuncourseCredit.size() == 77);

// This program signals at start and at the end, and waits 2, 5, 1 and 8 seconds at its four stops.
constexpr Variant kSortedPreviousDayRecord = {
    .moduleName = "VSPRTNSM",
    .screenTitle = kVespertonTitle,
    .reportDay = ReportDay::Yesterday,
    .commandLine = CommandLineRule::NameAndMinutes,
    .bulletin =
        {
            .title = "WHO CALLED VESPERTON?",
            .rowOrder = RowOrder::LogonTime,
            .rowStyle = {.keepsLeadingBlanksOfName = false,
                         .echoPadsSpeed = true,
                         .echoClosesFrame = true},
            .summary = SummaryKind::Utilization,
            .creditLine = kVespertonCredit,
        },
    .signalAtStart = true,
    .pauseAfterStart = 2,
    .pauseAfterMissingLogNotice = 5,
    .pauseAfterOpening = 1,
    .signalWhenDone = true,
    .closingPause = 8,
    .startCopyright = kVespertonCopyright,
    .closingText = kVespertonClosing,
};

// VESPRTON is VSPRTNSM writing each row as its call ends, with a shorter echo of the row.
constexpr Variant UnsortedPreviousDayRecord() {
  // Every field is copied, including title, credit line and pauses; only the module name, row
  // order and two echo flags change, and keepsLeadingBlanksOfName stays false.
  Variant variant = kSortedPreviousDayRecord;
  variant.moduleName = "VESPRTON";
  variant.bulletin.rowOrder = RowOrder::CallEnd;
  variant.bulletin.rowStyle.echoPadsSpeed = false;
  variant.bulletin.rowStyle.echoClosesFrame = false;
  return variant;
}

}  // namespace

// A copy of the constexpr record, giving other files a plain const object to link against.
const Variant kSortedPreviousDay = kSortedPreviousDayRecord;

const Variant kUnsortedPreviousDay = UnsortedPreviousDayRecord();

// No signals and no pauses except the one-second closing pause.
const Variant kSameDay = {
    .moduleName = "SUNCOURS",
    .screenTitle = "Suncourse 4.0 - Wildcat! Log Scanner",
    .reportDay = ReportDay::Today,
    .commandLine = CommandLineRule::WholeName,
    .bulletin =
        {
            .title = "WHO HAS CALLED TODAY?",
            .rowOrder = RowOrder::CallEnd,
            .rowStyle = {.keepsLeadingBlanksOfName = true,
                         .echoPadsSpeed = true,
                         .echoClosesFrame = false},
            .summary = SummaryKind::NewUsers,
            .creditLine = kSuncourseCredit,
        },
    .signalAtStart = false,
    .pauseAfterStart = 0,
    .pauseAfterMissingLogNotice = 0,
    .pauseAfterOpening = 0,
    .signalWhenDone = false,
    .closingPause = 1,
    .startCopyright = kSuncourseCopyright,
    .closingText = kSuncourseClosing,
};

}  // namespace vesperton
