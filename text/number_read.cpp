#include "text/number_read.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace vesperton {
namespace {

// Beyond 800 significant digits only whether any further digit is non-zero can change the
// nearest double (exact halfway cases have at most 767 digits), so the rest is kept as one.
constexpr std::size_t kMostDigits = 800;
// Decimal exponents beyond this give infinity or zero whatever the digits are.
constexpr int64_t kExponentLimit = 100000;

// Walks the text, passing over the characters that count for nothing.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) { SkipIgnored(); }

  // The current character, or -1 at the end.
  int Peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
  void Advance() {
    ++pos_;
    SkipIgnored();
  }
  // Consumes an optional "+" or "-"; true for "-".
  bool ReadSign() {
    const int c = Peek();
    if (c == '+' || c == '-') Advance();
    return c == '-';
  }

 private:
  void SkipIgnored() {
    while (pos_ < text_.size() && IsIgnored(text_[pos_])) ++pos_;
  }
  static bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsDecimalDigit(int c) { return c >= '0' && c <= '9'; }

// The value of c as a digit in base (8 or 16), or -1.
int DigitValue(int c, int base) {
  if (c >= '0' && c <= '7') return c - '0';
  if (base == 8) return -1;
  if (c == '8' || c == '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// After "&": "H" and hex digits, "O" and octal digits, or octal digits directly.
double ReadBasedDigits(Cursor* cursor) {
  int base = 8;
  const int marker = cursor->Peek();
  if (marker == 'H' || marker == 'h') base = 16;
  if (base == 16 || marker == 'O' || marker == 'o') cursor->Advance();
  double value = 0;
  for (int digit; (digit = DigitValue(cursor->Peek(), base)) >= 0; cursor->Advance()) {
    value = value * base + digit;
  }
  return value;
}

// Significant digits of a decimal number, as many as matter, and the power of ten that
// scales them.
class DecimalDigits {
 public:
  void AddWholeDigit(char digit) {
    if (digits_.empty() && digit == '0') return;
    if (digits_.size() < kMostDigits) {
      digits_ += digit;
    } else {
      ++exponent_;
      droppedNonZero_ |= digit != '0';
    }
  }
  void AddFractionDigit(char digit) {
    if (digits_.empty() && digit == '0') {
      --exponent_;
    } else if (digits_.size() < kMostDigits) {
      digits_ += digit;
      --exponent_;
    } else {
      droppedNonZero_ |= digit != '0';
    }
  }
  void Scale(int64_t powerOfTen) { exponent_ += powerOfTen; }

  double Value(bool negative) {
    if (digits_.empty()) return 0;
    if (droppedNonZero_) {
      digits_ += '1';
      --exponent_;
    }
    const int64_t exponent = std::clamp(exponent_, -kExponentLimit, kExponentLimit);
    const std::string text = (negative ? "-" : "") + digits_ + "e" + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
  }

 private:
  std::string digits_;
  int64_t exponent_ = 0;
  bool droppedNonZero_ = false;
};

// An exponent's sign and digits after its letter; 0 when no digit follows.
int64_t ReadExponent(Cursor* cursor) {
  const bool negative = cursor->ReadSign();
  int64_t value = 0;
  for (int c; IsDecimalDigit(c = cursor->Peek()); cursor->Advance()) {
    // Held far beyond the limit, so that digits of the number can still bring it back.
    value = std::min(value * 10 + (c - '0'), kExponentLimit * 1000);
  }
  return negative ? -value : value;
}

double ReadDecimal(Cursor* cursor, bool negative) {
  DecimalDigits number;
  int c;
  for (; IsDecimalDigit(c = cursor->Peek()); cursor->Advance()) {
    number.AddWholeDigit(static_cast<char>(c));
  }
  if (c == '.') {
    cursor->Advance();
    for (; IsDecimalDigit(c = cursor->Peek()); cursor->Advance()) {
      number.AddFractionDigit(static_cast<char>(c));
    }
  }
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    cursor->Advance();
    number.Scale(ReadExponent(cursor));
  }
  return number.Value(negative);
}

}  // namespace

double ReadNumber(std::string_view text) {
  Cursor cursor(text);
  // Only a text that starts with "&" is a hex or octal number: after a sign, "&" cannot go on
  // with the number, so "-&H10" reads as 0.
  if (cursor.Peek() == '&') {
    cursor.Advance();
    return ReadBasedDigits(&cursor);
  }
  const bool negative = cursor.ReadSign();
  return ReadDecimal(&cursor, negative);
}

int64_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double; every double below it converts without overflow.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (value >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (value < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  const double floor = std::floor(value);
  const double rest = value - floor;  // exact for doubles
  double nearest = floor;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0)) nearest = floor + 1;
  return static_cast<int64_t>(nearest);
}

int32_t ReadWholeNumber32(std::string_view text) {
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(ReadNumber(text)),
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace vesperton
