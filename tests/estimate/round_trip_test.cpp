// Every text FormatReal writes is accepted by ParseReal under the same separator, and at the
// precisions the program uses reading it back and writing it again gives the same text.
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "estimate/number_text.h"
#include "separator_guard.h"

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

class RoundTrip : public ::testing::TestWithParam<char32_t> {};

TEST_P(RoundTrip, EveryWrittenTextReadsBack) {
  SeparatorGuard separator(GetParam());
  std::mt19937_64 random(20240611u + GetParam());
  for (int i = 0; i < 4000; ++i) {
    const Extended value = RandomExtended(random);
    for (int precision = 2; precision <= 18; ++precision) {
      const std::string text = FormatReal(value, precision);
      Extended back = 0;
      ASSERT_NO_THROW(back = ParseReal(text)) << text;
      if (precision == 18 || precision == 15 || precision == 9) {
        EXPECT_EQ(FormatReal(back, precision), text) << "P=" << precision;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Separators, RoundTrip, ::testing::Values(U',', U'.', U'\u066B'));

}  // namespace
}  // namespace sobrimex::testing
