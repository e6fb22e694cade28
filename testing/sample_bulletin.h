#ifndef VESPERTON_TESTING_SAMPLE_BULLETIN_H_
#define VESPERTON_TESTING_SAMPLE_BULLETIN_H_

#include <string>

namespace vesperton {

// The bulletin the sorted previous-day program writes for 12-31-91 from a sample log of a
// busy day (every kind of call end, a few local calls), made by a whole in-process run.
std::string SampleBulletin();

}  // namespace vesperton

#endif  // VESPERTON_TESTING_SAMPLE_BULLETIN_H_
