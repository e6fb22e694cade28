#ifndef VESPERTON_TEXT_NUMBER_TEXT_H_
#define VESPERTON_TEXT_NUMBER_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace vesperton {

// Numbers as the bulletin and the status screen print them.
//
// A single-precision value is first reduced to 7 significant decimal digits: its exact binary
// value is rounded half up at the 8th significant digit. Every later rounding works on those
// digits, half up on the magnitude (2.25 -> 2.3, -2.25 -> -2.3).

// Just the digits and a leading "-" when negative: "5", "-5", "0".
std::string Trimmed(int64_t value);

// A count and its noun in English: "1 call", "14 calls", "0 calls".
std::string Counted(int64_t count, std::string_view one, std::string_view many);

// value in a field described by format: "#" characters with at most one "." ("###", "###.#").
// The field is as wide as the format; the digits after "." give the decimals shown. The number
// is right-aligned with blanks in front, a "-" just before its first digit, and a "0" before the
// point for a magnitude below 1 when there is room. A number that does not fit comes back as
// "%" and the whole number when it is at most 4 positions too wide ("###": 1000 -> "%1000"),
// otherwise as "%" and 7 significant digits in exponent form, shaped like C's "%.6E" with the
// mantissa's trailing zeros (and then a bare point) dropped: 12345678901 -> "%1.234568E+10",
// 10000000000 -> "%1E+10".
// Stops with "Illegal function call" for any other format, and for a float that is not finite.
std::string FormatField(int64_t value, std::string_view format);
std::string FormatField(float value, std::string_view format);

// value to 7 significant digits in plain decimal notation (never an exponent), with no "0"
// before the point, no trailing zeros and no point for a whole number: ".25", "-.5", "50",
// "12.5", "10000000000", "0". Stops with "Illegal function call" when value is not finite.
std::string FractionText(float value);

}  // namespace vesperton

#endif  // VESPERTON_TEXT_NUMBER_TEXT_H_
