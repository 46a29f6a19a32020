// SPDX-License-Identifier: GPL-3.0-or-later
// Cases computed by exact_model.py, an exact model of the number text rules that shares no
// code or arithmetic with the library: random extended values of every size (subnormals
// included) at precisions 0 to 20, and random texts of every shape, under both separators,
// and complete estimate runs on random field texts. Regenerate with:
//   python3 exact_model.py cases 1500 2024 > reference_cases.inc
#include <string>

#include <gtest/gtest.h>

#include "estimate/estimate.h"

#include "estimate/number_text.h"
#include "extended_values.h"
#include "reference_cases.inc"

namespace sobrimex::testing {
namespace {

struct FormatCase {
  unsigned long long significand;
  unsigned signExponent;
  int precision;
  char32_t separator;
  const char* text;
};

struct ParseCase {
  char32_t separator;
  const char* text;
  bool valid;
  unsigned long long significand;
  unsigned signExponent;
};

struct EstimateCase {
  const char* weight;
  const char* strength;
  const char* volume;
  const char* sex;
  const char* results[4];  // FlatEdit, Edit12, FlatEdit2, FlatEdit3; nullptr: unchanged
  bool overflow;
};

const FormatCase kFormatCases[] = {SOBRIMEX_FORMAT_CASES};
const ParseCase kParseCases[] = {SOBRIMEX_PARSE_CASES};
const EstimateCase kEstimateCases[] = {SOBRIMEX_ESTIMATE_CASES};

TEST(ReferenceModel, FormatRealMatchesEveryCase) {
  for (const FormatCase& c : kFormatCases) {
    const NumberFormat separator(c.separator);
    const Extended value = FromBits(c.significand, c.signExponent);
    EXPECT_EQ(FormatReal(value, c.precision, separator), c.text)
        << std::hex << c.significand << " " << c.signExponent << std::dec << " P=" << c.precision;
  }
}

TEST(ReferenceModel, ParseRealMatchesEveryCase) {
  for (const ParseCase& c : kParseCases) {
    const NumberFormat separator(c.separator);
    SCOPED_TRACE(c.text);
    if (c.valid) {
      Extended value = 0;
      ASSERT_NO_THROW(value = ParseReal(c.text, separator));
      EXPECT_EQ(BitsOf(value), (Bits{c.significand, c.signExponent}));
    } else {
      EXPECT_THROW(ParseReal(c.text, separator), ConversionError);
    }
  }
}

TEST(ReferenceModel, EstimateMatchesEveryCase) {
  const NumberFormat comma(U',');
  // What a result field holds before the run: a text the estimate never writes.
  const std::string kUnwritten = "?";
  const RecordField results[] = {RecordField::AlcoholMass, RecordField::Energy, RecordField::DistributionVolume,
                                 RecordField::BloodAlcohol};
  for (const EstimateCase& c : kEstimateCases) {
    SCOPED_TRACE(std::string(c.weight) + " / " + c.strength + " / " + c.volume + " / " + c.sex);
    Record::Texts texts;
    texts[IndexOf(RecordField::Weight)] = c.weight;
    texts[IndexOf(RecordField::Strength)] = c.strength;
    texts[IndexOf(RecordField::Volume)] = c.volume;
    texts[IndexOf(RecordField::Sex)] = c.sex;
    for (RecordField field : results) texts[IndexOf(field)] = kUnwritten;
    Record record(texts);
    bool overflow = false;
    try {
      RunEstimate(record, comma);
    } catch (const OverflowError&) {
      overflow = true;
    }
    EXPECT_EQ(overflow, c.overflow);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(record.Text(results[i]), c.results[i] ? c.results[i] : kUnwritten) << i;
    }
  }
}

}  // namespace
}  // namespace sobrimex::testing
