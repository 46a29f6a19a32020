// Cases computed by reference_model.py, an exact rational model of the number text rules
// that shares no code or arithmetic with the FPU: random extended values of every size
// (subnormals included) at precisions 0 to 20, and random texts of every shape, under both
// separators. Regenerate with: python3 reference_model.py cases 1500 2024 > reference_cases.inc
#include <string>

#include <gtest/gtest.h>

#include "estimate/number_text.h"
#include "reference_cases.inc"
#include "separator_guard.h"

namespace sobrimex::testing {
namespace {

struct FormatCase {
  unsigned long long significand;
  unsigned sign_exponent;
  int precision;
  char32_t separator;
  const char* text;
};

struct ParseCase {
  char32_t separator;
  const char* text;
  bool valid;
  unsigned long long significand;
  unsigned sign_exponent;
};

const FormatCase kFormatCases[] = {SOBRIMEX_FORMAT_CASES};
const ParseCase kParseCases[] = {SOBRIMEX_PARSE_CASES};

TEST(ReferenceModel, FormatRealMatchesEveryCase) {
  for (const FormatCase& c : kFormatCases) {
    SeparatorGuard separator(c.separator);
    const Extended value = FromBits(c.significand, c.sign_exponent);
    EXPECT_EQ(FormatReal(value, c.precision), c.text)
        << std::hex << c.significand << " " << c.sign_exponent << std::dec << " P=" << c.precision;
  }
}

TEST(ReferenceModel, ParseRealMatchesEveryCase) {
  for (const ParseCase& c : kParseCases) {
    SeparatorGuard separator(c.separator);
    SCOPED_TRACE(c.text);
    if (c.valid) {
      Extended value = 0;
      ASSERT_NO_THROW(value = ParseReal(c.text));
      EXPECT_EQ(BitsOf(value), (Bits{c.significand, c.sign_exponent}));
    } else {
      EXPECT_THROW(ParseReal(c.text), EConvertError);
    }
  }
}

}  // namespace
}  // namespace sobrimex::testing
