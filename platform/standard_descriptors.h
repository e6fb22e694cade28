#ifndef VESPERTON_PLATFORM_STANDARD_DESCRIPTORS_H_
#define VESPERTON_PLATFORM_STANDARD_DESCRIPTORS_H_

namespace vesperton {

// Opens the null device (/dev/null, NUL) on each of standard input, output and error that the
// program was started with closed (`<&- >&-`, as some schedulers do). Without it the first file
// the program opens would take that descriptor, and what it prints would land in the file: the
// bulletin, say. Called first thing in main, before anything opens a file.
void OpenNullOnClosedStandardDescriptors();

}  // namespace vesperton

#endif  // VESPERTON_PLATFORM_STANDARD_DESCRIPTORS_H_
