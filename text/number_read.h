#ifndef VESPERTON_TEXT_NUMBER_READ_H_
#define VESPERTON_TEXT_NUMBER_READ_H_

#include <cstdint>
#include <string_view>

namespace vesperton {

// The number at the start of text, read the forgiving way the log's figures need: blanks, tabs,
// LF and CR count for nothing anywhere ("9 60" is 960). Accepts an optional sign, then decimal
// digits with an optional point and an exponent ("E" or "D", either case); or, at the very start
// and without a sign, "&H" hex digits or "&O" / "&" octal digits. Reading stops at the first
// character that cannot go on with the number; what came before is the value, 0 when nothing did
// ("12 min" -> 12, "abc" -> 0). Huge exponents give infinity or 0. Linear in the length of text,
// for any bytes.
double ReadNumber(std::string_view text);

// The nearest whole number, halves going to the even one (2.5 -> 2, 3.5 -> 4). Values beyond
// the int64 range give its nearest end; NaN gives 0.
int64_t RoundHalfEven(double value);

// A whole number read from text as ReadNumber and RoundHalfEven do, kept within the 32-bit range
// (a value beyond it gives its nearest end), so that sums of many such numbers cannot overflow.
int32_t ReadWholeNumber32(std::string_view text);

}  // namespace vesperton

#endif  // VESPERTON_TEXT_NUMBER_READ_H_
