// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "estimate/estimate.h"
#include "extended_values.h"

namespace sobrimex::testing {
namespace {

using F = EstimateField;

// The record window's fields as plain texts, with a log of every read and write.
class MemoryFields : public EstimateFields {
 public:
  std::string Text(EstimateField field) override {
    log.push_back("read " + Name(field));
    return texts[field];
  }
  void SetText(EstimateField field, const std::string& text) override {
    log.push_back("write " + Name(field));
    texts[field] = text;
  }
  static std::string Name(EstimateField field) {
    switch (field) {
      case F::Weight: return "Edit5";
      case F::Strength: return "EditFloat";
      case F::Volume: return "Edit1";
      case F::Sex: return "FlatComboBox1";
      case F::AlcoholMass: return "FlatEdit";
      case F::Energy: return "Edit12";
      case F::DistributionVolume: return "FlatEdit2";
      case F::BloodAlcohol: return "FlatEdit3";
    }
    return "?";
  }

  std::map<EstimateField, std::string> texts;
  std::vector<std::string> log;
};

constexpr const char* kUnchanged = "(unchanged)";

class Estimate : public ::testing::Test {
 protected:
  // Inputs, and result fields holding a marker so "unchanged" shows.
  void Fill(const std::string& weight, const std::string& strength, const std::string& volume, const std::string& sex) {
    fields_.texts = {{F::Weight, weight},
                     {F::Strength, strength},
                     {F::Volume, volume},
                     {F::Sex, sex},
                     {F::AlcoholMass, kUnchanged},
                     {F::Energy, kUnchanged},
                     {F::DistributionVolume, kUnchanged},
                     {F::BloodAlcohol, kUnchanged}};
    fields_.log.clear();
  }
  std::string Result(EstimateField field) { return fields_.texts[field]; }

  const NumberFormat comma_{U','};
  MemoryFields fields_;
};

struct Row {
  const char* weight;
  const char* strength;
  const char* volume;
  const char* sex;
  const char* alcohol;
  const char* energy;
  const char* hidden;
  const char* level;
};

TEST_F(Estimate, CompleteRuns) {
  const Row rows[] = {
      {"70,5", "2,5", "250", "Masculin", "5", "35", "49,35", "0,101317122593718"},
      {"70,5", "2,5", "250", "Féminin", "5", "35", "42,3", "0,118203309692671"},
      {"80", "12,5", "125", "Masculin", "12,5", "87,5", "56", "0,223214285714286"},
      {"60", "12", "250", "Féminin", "24", "168", "36", "0,666666666666667"},
      {"70,5", "40", "40", "Masculin", "12,8", "89,6", "49,35", "0,259371833839919"},
      {"70", "4,5", "330", "Féminin", "11,88", "83,16", "42", "0,282857142857143"},
      {"70,5", "9,6", "330", "Masculin", "25,344", "177,408", "49,35", "0,51355623100304"},
      {"10", "100", "10000", "Masculin", "8000", "56000", "7", "1142,85714285714"},
      {"200", "0,1", "5", "Masculin", "0,004", "0,028", "140", "2,85714285714286E-5"},
      {"10", "0,1", "5", "Féminin", "0,004", "0,028", "6", "0,000666666666666667"},
      {"0", "2,5", "250", "Masculin", "5", "35", "0", kUnchanged},
      {"-70", "2,5", "250", "Masculin", "5", "35", "-49", "-0,102040816326531"},
      {"70,5", "0", "250", "Masculin", "0", "0", "49,35", "0"},
      {"70,5", "-2,5", "250", "Féminin", "-5", "-35", "42,3", "-0,118203309692671"},
      {"00,00", "0,0", "000", "Masculin", "0", "0", "0", kUnchanged},
      {",", "2,5", "250", "Masculin", "5", "35", "0", kUnchanged},
      {"70,5", "2,5", "2147483647", "Masculin", "42949672,94", "300647710,58", "49,35", "870307,455724417"},
      {"10000000000000000", "2,5", "250", "Masculin", "5", "35", "7E15", "7,14285714285714E-16"},
      {"70,5", "2,5", "250", "", "5", "35", kUnchanged, kUnchanged},
      // Neither list item: case and accents count.
      {"70,5", "2,5", "250", "masculin", "5", "35", kUnchanged, kUnchanged},
      {"70,5", "2,5", "250", "Feminin", "5", "35", kUnchanged, kUnchanged},
      {"70,5", "2,5", "250", "Masculin ", "5", "35", kUnchanged, kUnchanged},
      {"-0", "2,5", "250", "Féminin", "5", "35", "0", kUnchanged},
      {" 70,5 ", "+2,5", " 250", "Masculin", "5", "35", "49,35", "0,101317122593718"},
      {"70,5", "2,5", "$FA", "Masculin", "5", "35", "49,35", "0,101317122593718"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.weight) + " / " + row.strength + " / " + row.volume + " / " + row.sex);
    Fill(row.weight, row.strength, row.volume, row.sex);
    ASSERT_NO_THROW(RunEstimate(fields_, comma_));
    EXPECT_EQ(Result(F::AlcoholMass), row.alcohol);
    EXPECT_EQ(Result(F::Energy), row.energy);
    EXPECT_EQ(Result(F::DistributionVolume), row.hidden);
    EXPECT_EQ(Result(F::BloodAlcohol), row.level);
  }
}

struct FailureRow {
  const char* weight;
  const char* strength;
  const char* volume;
  bool overflow;        // EOverflow, else EConvertError
  const char* message;  // what() of the error
  const char* alcohol;  // FlatEdit afterwards
};

TEST_F(Estimate, FailuresStopAtTheFailingStep) {
  const std::string oneAnd308Zeros = "1" + std::string(308, '0');
  const FailureRow rows[] = {
      {"70.5", "2,5", "250", false, "'70.5' n'est pas une valeur en virgule flottante correcte", kUnchanged},
      {"7-0", "2,5", "250", false, "'7-0' n'est pas une valeur en virgule flottante correcte", kUnchanged},
      {"", "2,5", "250", false, "'' n'est pas une valeur en virgule flottante correcte", kUnchanged},
      {"1E600", "2,5", "250", true, "Débordement en virgule flottante", kUnchanged},
      {"70,5", "1E600", "250", true, "Débordement en virgule flottante", kUnchanged},
      {"70,5", "1E5000", "250", false, "'1E5000' n'est pas une valeur en virgule flottante correcte", kUnchanged},
      {"70,5", "2,5", "", false, "'' n'est pas une valeur entière correcte", kUnchanged},
      {"70,5", "2,5", "2,5", false, "'2,5' n'est pas une valeur entière correcte", kUnchanged},
      {"70,5", "2,5", "250 ", false, "'250 ' n'est pas une valeur entière correcte", kUnchanged},
      {"70,5", "2,5", "2147483648", false, "'2147483648' n'est pas une valeur entière correcte", kUnchanged},
      // The alcohol text 2E308 is written, then reading it back overflows.
      {"70,5", oneAnd308Zeros.c_str(), "250", true, "Débordement en virgule flottante", "2E308"},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(std::string(row.weight) + " / " + row.strength + " / " + row.volume);
    Fill(row.weight, row.strength, row.volume, "Masculin");
    std::string message;
    bool overflow = false;
    try {
      RunEstimate(fields_, comma_);
      ADD_FAILURE() << "no error";
    } catch (const EOverflow& error) {
      overflow = true;
      message = error.what();
    } catch (const EConvertError& error) {
      message = error.what();
    }
    EXPECT_EQ(overflow, row.overflow);
    EXPECT_EQ(message, row.message);
    EXPECT_EQ(Result(F::AlcoholMass), row.alcohol);
    EXPECT_EQ(Result(F::Energy), kUnchanged);
    EXPECT_EQ(Result(F::DistributionVolume), kUnchanged);
    EXPECT_EQ(Result(F::BloodAlcohol), kUnchanged);
    EXPECT_EQ(Result(F::Weight), row.weight);  // inputs are never rewritten
    EXPECT_EQ(Result(F::Strength), row.strength);
    EXPECT_EQ(Result(F::Volume), row.volume);
  }
}

TEST_F(Estimate, ReadsAndWritesInTheFixedOrder) {
  Fill("70,5", "2,5", "250", "Féminin");
  RunEstimate(fields_, comma_);
  const std::vector<std::string> expected = {
      "read Edit5",         "read EditFloat",     "read Edit1",      "write FlatEdit", "read FlatEdit",  "write Edit12",
      "read FlatComboBox1", "read FlatComboBox1", "write FlatEdit2", "read FlatEdit2", "write FlatEdit3"};
  EXPECT_EQ(fields_.log, expected);
}

// The read-backs see what the fields hold at that moment, not the values just computed.
class RewritingFields : public MemoryFields {
 public:
  void SetText(EstimateField field, const std::string& text) override {
    MemoryFields::SetText(field, field == F::AlcoholMass ? "10" : text);
    if (field == F::Energy) texts[F::Sex] = "Féminin";  // changes between the reads
  }
};

TEST(EstimateReadBack, UsesTheFieldTexts) {
  const NumberFormat comma(U',');
  RewritingFields fields;
  fields.texts = {{F::Weight, "60"}, {F::Strength, "12"}, {F::Volume, "250"}, {F::Sex, "Masculin"}};
  RunEstimate(fields, comma);
  EXPECT_EQ(fields.texts[F::Energy], "70");  // 7 x the text read back, not 7 x 24
  // "Masculin" at the first read ran the men's steps, "Féminin" at the second the women's.
  EXPECT_EQ(fields.texts[F::DistributionVolume], "36");
  EXPECT_EQ(fields.texts[F::BloodAlcohol], "0,277777777777778");
}

TEST(EstimateReadBack, WorksUnderThePoint) {
  const NumberFormat point(U'.');
  MemoryFields fields;
  fields.texts = {{F::Weight, "70.5"}, {F::Strength, "9.6"}, {F::Volume, "330"}, {F::Sex, "Masculin"}};
  RunEstimate(fields, point);
  EXPECT_EQ(fields.texts[F::AlcoholMass], "25.344");
  EXPECT_EQ(fields.texts[F::BloodAlcohol], "0.51355623100304");
}

TEST(RoundToDouble, OverflowsExactlyWhereTheNearestDoubleIsInfinite) {
  const Extended largest = Extended::FromDouble(std::numeric_limits<double>::max());
  const Extended halfway = FromBits(0xFFFFFFFFFFFFFC00u, 16383 + 63 + 960);  // 2^1024 - 2^970
  const Extended belowHalfway = FromBits(0xFFFFFFFFFFFFFBFFu, 16383 + 63 + 960);
  EXPECT_EQ(RoundToDouble(largest), std::numeric_limits<double>::max());
  EXPECT_EQ(RoundToDouble(belowHalfway), std::numeric_limits<double>::max());
  EXPECT_EQ(RoundToDouble(-belowHalfway), -std::numeric_limits<double>::max());
  EXPECT_THROW(RoundToDouble(halfway), EOverflow);
  EXPECT_THROW(RoundToDouble(-halfway), EOverflow);
  EXPECT_THROW(RoundToDouble(FromBits(0x8EB39714297EFB28u, 0x47C8)), EOverflow);  // 1E600
  try {
    RoundToDouble(FromBits(0x8E679C2F5E44FF8Fu, 0x43FF));  // 2E308
  } catch (const EOverflow& error) {
    EXPECT_STREQ(error.what(), "Débordement en virgule flottante");
  }
}

TEST(RoundToDouble, RoundsToNearestEvenAndUnderflowsQuietly) {
  // 1 + 2^-53 is half-way between 1 and the next double: ties to even gives 1.
  const Extended one = 1;
  EXPECT_EQ(RoundToDouble(one + PowerOfTwo(-53)), 1.0);
  EXPECT_EQ(RoundToDouble(one + PowerOfTwo(-53) + PowerOfTwo(-63)), 1.0 + 0x1p-52);
  EXPECT_EQ(RoundToDouble(one + Extended(3) * PowerOfTwo(-53)), 1.0 + 2 * 0x1p-52);
  // Subnormal doubles: 3 x 2^-1075 is a tie between 2^-1074 and 2^-1073, the even one wins.
  EXPECT_EQ(RoundToDouble(Extended(3) * PowerOfTwo(-1075)), 0x1p-1073);
  EXPECT_EQ(RoundToDouble(PowerOfTwo(-1076)), 0.0);
  const Extended tiny = FromBits(0x9C3D73864F3805C0u, 0x0C17);  // 1E-4000
  EXPECT_EQ(RoundToDouble(tiny), 0.0);
  EXPECT_TRUE(std::signbit(RoundToDouble(-tiny)));
}

TEST(WomenFactor, IsTheStoredExtendedConstant) {
  const Bits bits = BitsOf(kWomenFactor);
  EXPECT_EQ(bits.signExponent, 0x3FFEu);
  EXPECT_EQ(bits.significand, 0x999999999999999Au);
  EXPECT_EQ(kWomenFactor, Extended(5534023222112865485u) * PowerOfTwo(-63));
}

}  // namespace
}  // namespace sobrimex::testing
