#ifndef VESPERTON_PROGRAMS_PROGRAM_MAIN_H_
#define VESPERTON_PROGRAMS_PROGRAM_MAIN_H_

#include "programs/variant.h"

namespace vesperton {

// The entry point of each program: the real clock, terminal or transcript, and speaker around
// one run of the main flow. A stop prints "<message> in module <NAME> at address <place>" on
// standard error once the terminal is back, and exits 1; a stop signal exits 128 + its number.
int ProgramMain(const Variant& variant, int argc, char** argv);

}  // namespace vesperton

#endif  // VESPERTON_PROGRAMS_PROGRAM_MAIN_H_
