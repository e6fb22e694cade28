/*
 * Table tests for Trimmed, for FormatField on int64 and float values, and for FractionText, plus
 * the stops on malformed formats and non-finite floats. The expected strings show the exact field
 * width, including leading blanks and the "%" overflow mark.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/stop_error.h"

namespace vesperton {
namespace {

struct IntegerFieldCase {
  int64_t value;
  const char* format;
  const char* expected;
};

TEST(NumberTextTest, FormatsWholeNumbersInFields) {
  // With "###", 1234567 is four positions over and printed whole, while 12345678 is five over and
  // switches to exponent form. The int64 minimum checks that its magnitude survives negation.
  const std::vector<IntegerFieldCase> cases = {
      {7, "###", "  7"},
      {999, "###", "999"},
      {1000, "###", "%1000"},
      {-5, "###", " -5"},
      {0, "###", "  0"},
      {-99, "###", "-99"},
      {-100, "###", "%-100"},
      {-1000, "###", "%-1000"},
      {3, "##", " 3"},
      {100, "##", "%100"},
      {18, "####", "  18"},
      {1234567, "###", "%1234567"},  // 4 positions too wide: still in full
      // 5 positions too wide: exponent form, 7 digits rounded half up at the 8th.
      {12345678, "###", "%1.234568E+07"},
      {12345678901, "###", "%1.234568E+10"},
      {10000000, "#", "%1E+07"},
      {99999999, "#", "%1E+08"},
      {-12345000, "##", "%-1.2345E+07"},
      {std::numeric_limits<int64_t>::min(), "###", "%-9.223372E+18"},
      {5, "##.##", " 5.00"},
      {-3, "###.#", " -3.0"},
      {5, "###.", "  5."},
      {0, "#.#", "0.0"},
  };
  for (const IntegerFieldCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.format);
    EXPECT_EQ(FormatField(c.value, c.format), c.expected);
  }
}

struct FloatFieldCase {
  float value;
  const char* format;
  const char* expected;
};

TEST(NumberTextTest, FormatsSinglePrecisionValuesInFields) {
  // Float cases show two roundings: first to 7 significant digits, then to the field's decimals,
  // half up on the magnitude. So 1.25f gives 1.3 and -2.25f gives -2.3, and 9.96f in "#.#" rounds
  // to 10.0, which overflows by one position.
  const std::vector<FloatFieldCase> cases = {
      {12.25f, "###.#", " 12.3"},
      {0.5f, "###.#", "  0.5"},
      {100.0f, "###.#", "100.0"},
      {1.25f, "###.#", "  1.3"},
      {17.01389f, "###.#", " 17.0"},
      {0.0694444f, "###.#", "  0.1"},
      {0.0f, "###.#", "  0.0"},
      {-0.0f, "###.#", "  0.0"},
      {1234.56f, "###.#", "%1234.6"},
      {-2.25f, "###.#", " -2.3"},
      {-0.5f, "###.#", " -0.5"},
      {0.5f, ".#", ".5"},     // no room for the 0
      {-0.5f, ".#", "%-.5"},  // the sign alone overflows
      {0.96f, "#.#", "1.0"},
      {9.96f, "#.#", "%10.0"},
      {7.0f, "###", "  7"},
      {2.5f, "##", " 3"},
      // 99.95f is exactly 99.9499969482421875; its 8th digit (6) lifts the 7 digits to
      // 99.95000, which then rounds to 100.0. The exact value alone would give 99.9.
      {99.95f, "###.#", "100.0"},
      // 12345665 is exact in single precision; half up at the 8th digit gives 12345670.
      {12345665.0f, "########", "12345670"},
      // 123456789 is stored as 123456792 and shown with 7 digits.
      {123456789.0f, "###", "%1.234568E+08"},
      {1e10f, "###", "%1E+10"},
  };
  for (const FloatFieldCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.format);
    EXPECT_EQ(FormatField(c.value, c.format), c.expected);
  }
}

TEST(NumberTextTest, FractionTextIsSevenDigitsPlainNotation) {
  // FractionText keeps the 7 significant digits, never uses an exponent and drops the leading 0.
  // For example, 123456789.0f shows as 123456800, and 1e-10f spells out all nine zeros after the
  // point.
  const std::vector<std::pair<float, const char*>> cases = {
      {17.01389f, "17.01389"},
      {1.25f, "1.25"},
      {0.0694444f, ".0694444"},
      {100.0f, "100"},
      {0.25f, ".25"},
      {-0.5f, "-.5"},
      {50.0f, "50"},
      {12.5f, "12.5"},
      {-3.1f, "-3.1"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {0.1f, ".1"},
      {99.95f, "99.95"},
      {1e10f, "10000000000"},
      {1e-10f, ".0000000001"},
      {123456789.0f, "123456800"},
      {12345665.0f, "12345670"},
      {1234.5625f, "1234.563"},  // exact, 8 digits ending in 5: rounds up
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(testing::Message() << value);
    EXPECT_EQ(FractionText(value), expected);
  }
}

TEST(NumberTextTest, Trimmed) {
  const std::vector<std::pair<int64_t, const char*>> trimmed = {
      {5, "5"},
      {-5, "-5"},
      {0, "0"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"}};
  for (const auto& [value, expected] : trimmed) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Trimmed(value), expected);
  }
}

TEST(NumberTextTest, MalformedFormatStops) {
  // Each format breaks one rule: no "#" at all (empty, or a lone "."), a second ".", a character
  // other than "#" or ".", or a leading blank.
  for (const char* format : {"", ".", "#.#.#", "##x", " ##"}) {
    SCOPED_TRACE(format);
    try {
      // int64_t{1} selects the integer overload.
      FormatField(int64_t{1}, format);
      ADD_FAILURE() << "no stop";
    } catch (const StopError& stop) {
      EXPECT_EQ(stop.message(), kIllegalFunctionCall);
    }
  }
}

TEST(NumberTextTest, NonFiniteValueStops) {
  for (const float value :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(value);
    // Both float entry points stop on infinities and NaN.
    EXPECT_THROW(FormatField(value, "###.#"), StopError);
    EXPECT_THROW(FractionText(value), StopError);
  }
}

}  // namespace
}  // namespace vesperton
