#ifndef VESPERTON_BULLETIN_HEADING_H_
#define VESPERTON_BULLETIN_HEADING_H_

#include <string>
#include <string_view>

namespace vesperton {

// The seven heading lines of every bulletin, CR LF included: the top of the frame, the title,
// the "(d/c)" legend and the column heads. REQUIRES: title is 21 characters.
std::string BulletinHeading(std::string_view title);

}  // namespace vesperton

#endif  // VESPERTON_BULLETIN_HEADING_H_
