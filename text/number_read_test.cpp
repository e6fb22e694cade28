/*
 * Checks ReadNumber, RoundHalfEven and ReadWholeNumber32 against tables of inputs and exact
 * expected results. Each case runs under SCOPED_TRACE, so a failure names its input. Results are
 * compared with EXPECT_EQ, so a decimal input such as "1e-2" must come out as the nearest double,
 * not merely one close to it.
 */
#include "text/number_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vesperton {
namespace {

using namespace std::string_literals;

// text is a std::string so that cases such as "\0009"s keep their embedded NUL byte.
struct ReadCase {
  std::string text;
  double expected;
};

TEST(NumberReadTest, ReadsTheLeadingNumber) {
  const double infinity = std::numeric_limits<double>::infinity();
  const std::vector<ReadCase> cases = {
      {" 1 2", 12},
      {"- 5", -5},
      {"12 min", 12},
      {"10/20", 10},
      {"1E", 1},
      {"1E+", 1},
      {".5", 0.5},
      {"abc", 0},
      {"", 0},
      {"&H10", 16},
      {"&o17", 15},
      {"&17", 15},
      {"&H", 0},
      {"1E2", 100},
      {"1D2", 100},
      {"2.5", 2.5},
      {"+7", 7},
      {"9 60", 960},
      {"1e-2", 0.01},
      {"1d+2", 100},
      {"\t3\r\n", 3},
      {"1 E 2", 100},
      {"&hFf", 255},
      {"&18", 1},
      {"&O8", 0},
      {"&", 0},
      {"- &H10", 0},  // "&" starts a hex or octal number only at the start of the text
      {"+&O17", 0},
      {" &H 1 0", 16},
      {"1.2.3", 1.2},
      {"--5", 0},
      {"5-3", 5},
      {"1,5", 1},
      {"E5", 0},
      {".", 0},
      {"-", 0},
      {"007", 7},
      {"0.000125", 0.000125},
      {"1e400", infinity},
      {"-1e400", -infinity},
      {"1e-400", 0},
      {"\0009"s, 0},
      {"\xff", 0},
      {"4\xff", 4},
  };
  for (const ReadCase& c : cases) {
    // PrintToString escapes bytes such as NUL and 0xff, so the trace stays readable.
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(ReadNumber(c.text), c.expected);
  }
}

TEST(NumberReadTest, MegabytesOfDigits) {
  const std::string zeros(2'000'000, '0');
  // A 1 followed by two million zeros is 10^2000000, far past the double range, so it reads as
  // infinity.
  EXPECT_EQ(ReadNumber("1" + zeros), std::numeric_limits<double>::infinity());
  // This is 10^-2000001, far below the smallest double, so it reads as 0.
  EXPECT_EQ(ReadNumber("0." + zeros + "1"), 0);
  // 10^-(2000001) * 10^2000005 = 10^4.
  EXPECT_EQ(ReadNumber("0." + zeros + "1E2000005"), 10000);
  // Leading zeros add nothing: two million of them before a 7 still read as 7.
  EXPECT_EQ(ReadNumber(zeros + "7"), 7);
  // The exponent's two million leading zeros leave it at 2, so this is 3E2, which is 300.
  EXPECT_EQ(ReadNumber("3E" + zeros + "2"), 300);
}

TEST(NumberReadTest, DigitFarBeyondTheFirstHundredsStillDecidesRounding) {
  // 2^53 + 1 lies halfway between the doubles 2^53 and 2^53 + 2 and goes to the even one;
  // any non-zero digit after it, however far, puts it above halfway.
  const std::string halfway = "9007199254740993";
  EXPECT_EQ(ReadNumber(halfway), 9007199254740992.0);
  // The deciding digit sits 5000 places past the point, far beyond the digits a double holds, so
  // every digit has to be looked at to break the tie.
  EXPECT_EQ(ReadNumber(halfway + "." + std::string(5000, '0') + "1"), 9007199254740994.0);
  // With only zeros after the point, the text still equals 2^53 + 1 exactly and stays on the even
  // double.
  EXPECT_EQ(ReadNumber(halfway + "." + std::string(5000, '0')), 9007199254740992.0);
}

TEST(NumberReadTest, RoundHalfEven) {
  const double infinity = std::numeric_limits<double>::infinity();
  const int64_t most = std::numeric_limits<int64_t>::max();
  const int64_t least = std::numeric_limits<int64_t>::min();
  // 9223372036854775808.0 is 2^63, the first double past the int64 maximum, and must clamp. 2^52 +
  // 1 is already whole, yet adding 0.5 to it in double arithmetic would land on 2^52 + 2.
  const std::vector<std::pair<double, int64_t>> cases = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {960.5, 960},
      {961.5, 962},
      {-0.5, 0},
      {-1.5, -2},
      {2.4999, 2},
      {2.5000001, 3},
      {-2.6, -3},
      {0, 0},
      {7, 7},
      {1e300, most},
      {-1e300, least},
      {infinity, most},
      {-infinity, least},
      {std::nan(""), 0},
      {9223372036854775808.0, most},
      {-9223372036854775808.0, least},
      {4503599627370497.0, 4503599627370497},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(testing::Message() << value);
    EXPECT_EQ(RoundHalfEven(value), expected);
  }
}

TEST(NumberReadTest, WholeNumbersStayWithin32Bits) {
  // Rounding is half-even here too, so -7.5 gives -8. "&H7FFFFFFFF" is a hex value past 2^31 and
  // clamps to the top of the 32-bit range.
  const std::vector<std::pair<std::string_view, int32_t>> cases = {
      {"32", 32},
      {"2.5", 2},
      {"-7.5", -8},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483649", -2147483647 - 1},
      {"1E30", 2147483647},
      {"-1D30", -2147483647 - 1},
      {"&H7FFFFFFFF", 2147483647},
      {"none", 0},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadWholeNumber32(text), expected);
  }
}

}  // namespace
}  // namespace vesperton
