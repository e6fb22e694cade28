/*
 * Builds the seven heading lines in one string, top edge first, with a dividing rule after the
 * title, after the "(d/c)" legend and after the column heads.
 */
#include "bulletin/heading.h"

#include "bulletin/frame_text.h"

namespace vesperton {

std::string BulletinHeading(std::string_view title) {
  std::string out;
  out += kFrameColour;
  out += kTopLeft;
  out.append(kInnerWidth, kDoubleRule);
  out += kTopRight;
  out += kLineEnd;

  AppendCentredLine(&out, kWhite, title);
  AppendDividingRule(&out);

  out += kFrameColour;
  out += kSide;
  out += kRed;
  out += "          (d/c)";
  out += kGreen;
  out += " = dropped carrier without logging off properly";
  // The legend shows 15 + 47 columns, so 15 blanks bring it to 77.
  out.append(15, ' ');
  AppendRightSide(&out);
  out += kLineEnd;
  AppendDividingRule(&out);

  out += kFrameColour;
  out += kSide;
  out += kGreen;
  out += " Name";
  // 5 + 18 + 4 + 18 + 32 visible columns fill the 77.
  out.append(18, ' ');
  out += "From";
  out.append(18, ' ');
  out += "Baud Msg UL DL    On   Off      ";
  AppendRightSide(&out);
  out += kLineEnd;
  AppendDividingRule(&out);
  return out;
}

}  // namespace vesperton
