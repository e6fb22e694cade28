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
static_assert(kVespertonCredit.size() == 77);

constexpr std::string_view kSuncourseCopyright = "Copyright (C) 2026, The Suncourse Team";
constexpr std::string_view kSuncourseClosing =
    "Thank you for using SUNCOURSE!  (C) 2026, The Suncourse Team";
// 44 columns of credit ("     SUNCOURSE", a sentence, two blanks) and 33 of copyright.
constexpr std::string_view kSuncourseCredit =
    "     SUNCOURSE - who called today, so far.  (C) 2026, The Suncourse Team     ";
static_assert(kSuncourseCredit.size() == 77);

constexpr RowStyle kFramedEcho = {false, true, true};

}  // namespace

const Variant kSortedPreviousDay = {
    "VSPRTNSM", kVespertonTitle, "WHO CALLED VESPERTON?", ReportDay::Yesterday,
    CommandLineRule::NameAndMinutes,
    /*sortsRows=*/true, kFramedEcho,
    /*countsNewUsers=*/false, SummaryKind::Utilization,
    /*signalAtStart=*/true, /*pauseAfterStart=*/2, /*pauseAfterMissingLogNotice=*/5,
    /*pauseAfterOpening=*/1, /*signalWhenDone=*/true, /*closingPause=*/8,
    kVespertonCopyright, kVespertonClosing, kVespertonCredit,
};

const Variant kUnsortedPreviousDay = {
    "VESPRTON", kVespertonTitle, "WHO CALLED VESPERTON?", ReportDay::Yesterday,
    CommandLineRule::NameAndMinutes,
    /*sortsRows=*/false, RowStyle{false, false, false},
    /*countsNewUsers=*/false, SummaryKind::Utilization,
    /*signalAtStart=*/true, /*pauseAfterStart=*/2, /*pauseAfterMissingLogNotice=*/5,
    /*pauseAfterOpening=*/1, /*signalWhenDone=*/true, /*closingPause=*/8,
    kVespertonCopyright, kVespertonClosing, kVespertonCredit,
};

const Variant kSameDay = {
    "SUNCOURS", "Suncourse 4.0 - Wildcat! Log Scanner", "WHO HAS CALLED TODAY?", ReportDay::Today,
    CommandLineRule::WholeName,
    /*sortsRows=*/false, RowStyle{true, true, false},
    /*countsNewUsers=*/true, SummaryKind::NewUsers,
    /*signalAtStart=*/false, /*pauseAfterStart=*/0, /*pauseAfterMissingLogNotice=*/0,
    /*pauseAfterOpening=*/0, /*signalWhenDone=*/false, /*closingPause=*/1,
    kSuncourseCopyright, kSuncourseClosing, kSuncourseCredit,
};

}  // namespace vesperton
