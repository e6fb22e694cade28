/*
 * Runs ProgramMain with the sorted previous-day record; its result is the exit status.
 */
#include "programs/program_main.h"
#include "programs/variant.h"

int main(int argc, char** argv) {
  return vesperton::ProgramMain(vesperton::kSortedPreviousDay, argc, argv);
}
