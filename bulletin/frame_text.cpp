/*
 * Appends the shared pieces of framed bulletin text, each opening with the frame colour code, to a
 * caller's string.
 */
#include "bulletin/frame_text.h"

namespace vesperton {

void AppendDividingRule(std::string* out) {
  *out += kFrameColour;
  *out += kRuleLeft;
  out->append(kInnerWidth, kSingleRule);
  *out += kRuleRight;
  *out += kLineEnd;
}

void AppendRightSide(std::string* out) {
  *out += kFrameColour;
  *out += kSide;
}

void AppendCentredLine(std::string* out, std::string_view colour, std::string_view text) {
  *out += kFrameColour;
  *out += kSide;
  *out += colour;
  // 28 blanks, a 21-character text and 28 blanks together fill the 77 inner columns.
  out->append(28, ' ');
  *out += text;
  out->append(28, ' ');
  AppendRightSide(out);
  *out += kLineEnd;
}

}  // namespace vesperton
