/*
 * Formats integers and single-precision floats by first turning them into a Decimal, which is a
 * digit string with a decimal exponent, then rounding those digits and laying them out.
 * FromInteger keeps every digit. FromFloat prints the float's exact value and cuts it to
 * kSingleDigits, so any later rounding is a second rounding on those seven digits. FormatDecimal
 * parses the "#"/"." format into a FieldShape, rounds to the shown decimals and right-aligns the
 * result, falling back to "%" forms when it is too wide.
 */
#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/stop_error.h"

namespace vesperton {
namespace {

constexpr int kSingleDigits = 7;
// How many positions too wide a number may be and still be printed in full after "%".
constexpr std::size_t kMostExtraPositions = 4;

// A decimal number: 0.digits * 10^point. digits has no leading or trailing zeros and is
// empty for zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  // For example, 12.5 is digits "125" with point 2, and 0.05 is "5" with point -1.
  int point = 0;
};

void DropTrailingZeros(Decimal* number) {
  while (!number->digits.empty() && number->digits.back() == '0') number->digits.pop_back();
  // Zero always gets point 0, so it has one representation.
  if (number->digits.empty()) number->point = 0;
}

// Keeps the first `count` digits, rounding half up on the magnitude; count may be 0 or less.
void RoundToDigits(Decimal* number, int count) {
  std::string& digits = number->digits;
  if (count >= static_cast<int>(digits.size())) return;
  // A negative count puts the first digit below half of the last kept place, so the value rounds
  // to zero. For example, 0.004 is "4" with point -2, and asking for one decimal gives count -1.
  if (count < 0) {
    digits.clear();
    number->point = 0;
    return;
  }
  const bool up = digits[count] >= '5';
  digits.resize(count);
  if (up) {
    int i = count - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      // Every kept digit was 9. For example, 9.96 ("996", point 1) kept to 2 digits becomes "00",
      // then "100" with point 2, which is 10.
      digits.insert(digits.begin(), '1');
      ++number->point;
    }
  }
  DropTrailingZeros(number);
}

Decimal FromInteger(int64_t value) {
  Decimal number;
  number.negative = value < 0;
  // Unsigned negation keeps the magnitude of the most negative value.
  const uint64_t magnitude =
      number.negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (magnitude == 0) return number;
  // The magnitude's digits, with point equal to their count, give the value exactly: 1200 is
  // "1200" with point 4, trimmed to "12".
  number.digits = std::to_string(magnitude);
  number.point = static_cast<int>(number.digits.size());
  DropTrailingZeros(&number);
  return number;
}

Decimal FromFloat(float value) {
  if (!std::isfinite(value)) throw StopError(kIllegalFunctionCall, "format number");
  Decimal number;
  // -0.0 is not below 0, so it gives an unsigned zero.
  number.negative = value < 0;
  if (value == 0) return number;
  // 150 places hold every digit of any float's exact value, so this prints it unrounded.
  char text[200];
  std::snprintf(text, sizeof text, "%.150e", std::fabs(static_cast<double>(value)));
  const char* exponent = std::strchr(text, 'e');
  number.digits.assign(1, text[0]);
  number.digits.append(text + 2, static_cast<std::size_t>(exponent - (text + 2)));
  // "%e" writes d.ddd...e+n, which is 0.dddd... × 10^(n+1). For example, 12.25 gives digits
  // "1225…" with point 2.
  number.point = std::atoi(exponent + 1) + 1;
  RoundToDigits(&number, kSingleDigits);
  DropTrailingZeros(&number);
  return number;
}

// Digits before the point; empty for a magnitude below 1.
std::string IntegerPart(const Decimal& number) {
  if (number.point <= 0) return "";
  const std::size_t whole = static_cast<std::size_t>(number.point);
  std::string text = number.digits.substr(0, whole);
  // Pads with zeros when the point lies past the last digit: "1" with point 3 gives "100".
  text.resize(whole, '0');
  return text;
}

// The first `count` digits after the point.
std::string FractionPart(const Decimal& number, int count) {
  std::string text;
  for (int i = number.point; i < number.point + count; ++i) {
    // Places before the first digit or past the last one are zeros. For example, .05 ("5", point
    // -1) with count 2 gives "05".
    const bool present = i >= 0 && i < static_cast<int>(number.digits.size());
    text.push_back(present ? number.digits[i] : '0');
  }
  return text;
}

// REQUIRES: number is not zero (a zero always fits its field but for a sign and a digit).
std::string ExponentForm(Decimal number) {
  RoundToDigits(&number, kSingleDigits);
  std::string text = number.negative ? "-" : "";
  text += number.digits[0];
  if (number.digits.size() > 1) text += "." + number.digits.substr(1);
  char exponent[16];
  // 0.d × 10^p is d. × 10^(p-1). "%+03d" gives a sign and at least two digits, as in "E+07".
  std::snprintf(exponent, sizeof exponent, "E%+03d", number.point - 1);
  return text + exponent;
}

struct FieldShape {
  std::size_t width = 0;
  int decimals = 0;
  bool hasPoint = false;
};

// Every character of format counts toward the width. Anything but "#" and a single "." is refused,
// and so is a format with no "#".
FieldShape ParseFormat(std::string_view format) {
  FieldShape shape;
  shape.width = format.size();
  int digitPlaces = 0;
  bool valid = true;
  for (const char c : format) {
    if (c == '#') {
      ++digitPlaces;
      if (shape.hasPoint) ++shape.decimals;
    } else if (c == '.' && !shape.hasPoint) {
      shape.hasPoint = true;
    } else {
      valid = false;
    }
  }
  if (!valid || digitPlaces == 0) {
    throw StopError(kIllegalFunctionCall, "format field " + std::string(format));
  }
  return shape;
}

std::string FormatDecimal(const Decimal& number, std::string_view format) {
  const FieldShape shape = ParseFormat(format);
  Decimal shown = number;
  // Keeps the digits up to the last shown decimal. For example, 12.25 ("1225", point 2) with one
  // decimal keeps 3 digits, "123", which reads as 12.3.
  RoundToDigits(&shown, shown.point + shape.decimals);
  std::string body = IntegerPart(shown);
  if (shape.hasPoint) body += "." + FractionPart(shown, shape.decimals);
  // A zero in a field without a point.
  if (body.empty()) body = "0";
  if (number.negative) body.insert(body.begin(), '-');
  if (body.size() > shape.width) {
    // The sign counts toward the excess: -100 in "###" is "-100", one position over, so it comes
    // back as "%-100".
    if (body.size() - shape.width <= kMostExtraPositions) return "%" + body;
    // Built from the unrounded number, which is rounded here to 7 significant digits.
    return "%" + ExponentForm(number);
  }
  const std::size_t pointAt = number.negative ? 1 : 0;
  // The "0" before the point goes in only when the field has room for it, so 0.5 in ".#" stays
  // ".5".
  if (body.size() < shape.width && body[pointAt] == '.') body.insert(pointAt, "0");
  return std::string(shape.width - body.size(), ' ') + body;
}

}  // namespace

std::string Trimmed(int64_t value) { return std::to_string(value); }

std::string Counted(int64_t count, std::string_view one, std::string_view many) {
  // Only a count of exactly 1 takes the singular; 0 and negative counts take the plural.
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string FormatField(int64_t value, std::string_view format) {
  return FormatDecimal(FromInteger(value), format);
}

std::string FormatField(float value, std::string_view format) {
  return FormatDecimal(FromFloat(value), format);
}

std::string FractionText(float value) {
  const Decimal number = FromFloat(value);
  if (number.digits.empty()) return "0";
  std::string text = number.negative ? "-" : "";
  text += IntegerPart(number);
  // The number of digits past the point. For example, 12.5 ("125", point 2) leaves 1. 1e10 ("1",
  // point 11) leaves none, and IntegerPart pads its zeros.
  const int afterPoint = static_cast<int>(number.digits.size()) - number.point;
  if (afterPoint > 0) text += "." + FractionPart(number, afterPoint);
  return text;
}

}  // namespace vesperton
