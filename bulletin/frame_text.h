#ifndef VESPERTON_BULLETIN_FRAME_TEXT_H_
#define VESPERTON_BULLETIN_FRAME_TEXT_H_

#include <string>
#include <string_view>

namespace vesperton {

// Host colour codes: four bytes each, no display column.
inline constexpr std::string_view kFrameColour = "@0D@";
inline constexpr std::string_view kWhite = "@0F@";
inline constexpr std::string_view kRed = "@0C@";
inline constexpr std::string_view kGreen = "@0A@";
inline constexpr std::string_view kCyan = "@0B@";
inline constexpr std::string_view kYellow = "@0E@";
inline constexpr std::string_view kPauseCode = "@PAUSE@";

// Code page 437 frame characters.
inline constexpr char kTopLeft = '\xC9';
inline constexpr char kDoubleRule = '\xCD';
inline constexpr char kTopRight = '\xBB';
inline constexpr char kSide = '\xBA';
inline constexpr char kRuleLeft = '\xC7';
inline constexpr char kSingleRule = '\xC4';
inline constexpr char kRuleRight = '\xB6';
inline constexpr char kBottomLeft = '\xC8';
inline constexpr char kBottomRight = '\xBC';

inline constexpr int kInnerWidth = 77;  // display columns between the two sides
inline constexpr std::string_view kLineEnd = "\r\n";

// Appends the dividing rule "@0D@", left joint, 77 single lines, right joint, and CR LF.
void AppendDividingRule(std::string* out);
// Appends "@0D@" and the right side: the end of every framed text line, before its CR LF.
void AppendRightSide(std::string* out);
// Appends a line of 28 blanks, a 21-character text and 28 blanks in `colour`, framed, with CR LF.
void AppendCentredLine(std::string* out, std::string_view colour, std::string_view text);

}  // namespace vesperton

#endif  // VESPERTON_BULLETIN_FRAME_TEXT_H_
