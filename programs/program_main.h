#ifndef VESPERTON_PROGRAMS_PROGRAM_MAIN_H_
#define VESPERTON_PROGRAMS_PROGRAM_MAIN_H_

#include "programs/variant.h"

namespace vesperton {

// The entry point of each program: its options first (--help and --version print and exit 0, a
// usage error exits 2, all three touch no file), then the real clock, terminal or transcript,
// speaker and file system around one run of the main flow. A stop prints "<message> in module
// <NAME> at address <place>" on standard error once the terminal is back, and exits 1. After a
// stop signal the temporary file is gone and the terminal back, and the program ends by that
// signal.
int ProgramMain(const Variant& variant, int argc, char** argv);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_PROGRAM_MAIN_H_
