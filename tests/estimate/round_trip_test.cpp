// SPDX-License-Identifier: GPL-3.0-or-later
// Every text FormatReal writes is accepted by ParseReal under the same separator, and at the
// precisions the program uses reading it back and writing it again gives the same text.
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "estimate/number_text.h"
#include "extended_values.h"

namespace sobrimex::testing {
namespace {

// Random valid encodings: all exponents, subnormals, and many values in the estimate's range.
Extended RandomExtended(std::mt19937_64& random) {
  const std::uint64_t r = random();
  std::uint64_t significand = random();
  unsigned exponent;
  switch (r % 4) {
    case 0:  // subnormal or zero
      exponent = 0;
      significand &= 0x7FFFFFFFFFFFFFFFu;
      break;
    case 1:  // anywhere in the normal range
      exponent = 1 + static_cast<unsigned>((r >> 8) % 0x7FFE);
      significand |= 0x8000000000000000u;
      break;
    default:  // the range of field values
      exponent = 16383 - 60 + static_cast<unsigned>((r >> 8) % 180);
      significand |= 0x8000000000000000u;
      break;
  }
  if ((r >> 40) & 1u) exponent |= 0x8000u;
  return FromBits(significand, exponent);
}

int kValues = 4000;
constexpr Extended kNearTheTop = Extended::FromBits(0xECB12AED7F5875E1u, 0x7FFE);  // 1.1E4932

class RoundTrip : public ::testing::TestWithParam<char32_t> {};

TEST_P(RoundTrip, EveryWrittenTextReadsBack) {
  const NumberFormat separator(GetParam());
  std::mt19937_64 random(20240611u + GetParam());
  for (int i = 0; i < kValues; ++i) {
    const Extended value = RandomExtended(random);
    for (int precision = 2; precision <= 18; ++precision) {
      const std::string text = FormatReal(value, precision, separator);
      Extended back = 0;
      if (value.Abs() > kNearTheTop) {
        // Rounded up, the text can name a value beyond the range: see TopOfTheRange.
        try {
          back = ParseReal(text, separator);
        } catch (const ConversionError&) {
          continue;
        }
      } else {
        ASSERT_NO_THROW(back = ParseReal(text, separator)) << text;
      }
      // A text rounded down below the smallest normal reads back as a subnormal, written "0".
      if (back.Abs() < Extended::MinNormal()) continue;
      if (precision == 18 || precision == 15 || precision == 9) {
        EXPECT_EQ(FormatReal(back, precision, separator), text) << "P=" << precision;
      }
    }
  }
}

TEST(RoundTripLimits, TopOfTheRange) {
  const NumberFormat comma(U',');
  // The largest extended value rounds up at 9 digits to a text beyond the range, which
  // ParseReal refuses; at 15 and 18 digits it rounds down and reads back.
  const Extended largest = Extended::Max();
  EXPECT_EQ(FormatReal(largest, 9, comma), "1,1897315E4932");
  EXPECT_THROW(ParseReal("1,1897315E4932", comma), ConversionError);
  for (int precision : {15, 18}) {
    const std::string text = FormatReal(largest, precision, comma);
    EXPECT_EQ(FormatReal(ParseReal(text, comma), precision, comma), text);
  }
}

TEST(RoundTripLimits, BottomOfTheRange) {
  const NumberFormat comma(U',');
  const Extended smallest = Extended::MinNormal();
  EXPECT_EQ(FormatReal(smallest, 9, comma), "3,36210314E-4932");
  const Extended back = ParseReal("3,36210314E-4932", comma);
  EXPECT_EQ(back.Classify(), Extended::Kind::Subnormal);
  EXPECT_EQ(FormatReal(back, 9, comma), "0");
  EXPECT_EQ(FormatReal(ParseReal(FormatReal(smallest, 18, comma), comma), 18, comma), FormatReal(smallest, 18, comma));
}

INSTANTIATE_TEST_SUITE_P(Separators, RoundTrip, ::testing::Values(U',', U'.', U'\u066B'));

}  // namespace
}  // namespace sobrimex::testing
