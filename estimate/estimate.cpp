// SPDX-License-Identifier: GPL-3.0-or-later
#include "estimate/estimate.h"

namespace sobrimex {

namespace {

constexpr int kResultDigits = 15;

// Half-way between the largest double and 2^1024: from here on the nearest double (ties to
// even) is the infinity.
constexpr Extended kDoubleOverflow = Extended::FromBits(0xFFFFFFFFFFFFFC00u, 16383 + 63 + 960);

// Writes the distribution volume, reads it back and, unless it is zero, writes the level.
void WriteLevel(EstimateFields& fields, const NumberFormat& format, double alcohol, Extended distribution) {
  fields.SetText(EstimateField::DistributionVolume, FormatReal(distribution, kResultDigits, format));
  const double volume = RoundToDouble(ParseReal(fields.Text(EstimateField::DistributionVolume), format));
  if (volume != 0) {
    const Extended level = Extended::FromDouble(alcohol) / Extended::FromDouble(volume);
    fields.SetText(EstimateField::BloodAlcohol, FormatReal(level, kResultDigits, format));
  }
}

}  // namespace

double RoundToDouble(Extended x) {
  if (!(x.Abs() < kDoubleOverflow) && !x.IsNaN()) {
    throw EOverflow("Débordement en virgule flottante");
  }
  return x.ToDouble();
}

void RunEstimate(EstimateFields& fields, const NumberFormat& format) {
  const double weight = RoundToDouble(ParseReal(fields.Text(EstimateField::Weight), format));
  const double strength = RoundToDouble(ParseReal(fields.Text(EstimateField::Strength), format));
  const std::int32_t volume = ParseInteger(fields.Text(EstimateField::Volume));

  const Extended product = Extended(volume) * Extended::FromDouble(strength);
  const Extended eightfold = product * 8;
  const Extended alcoholWritten = eightfold / 1000;
  fields.SetText(EstimateField::AlcoholMass, FormatReal(alcoholWritten, kResultDigits, format));

  const double alcohol = RoundToDouble(ParseReal(fields.Text(EstimateField::AlcoholMass), format));
  const Extended energy = Extended::FromDouble(alcohol) * 7;
  fields.SetText(EstimateField::Energy, FormatReal(energy, kResultDigits, format));

  // The sex text is read once for each comparison.
  if (fields.Text(EstimateField::Sex) == "Masculin") {
    const Extended sevenfold = Extended::FromDouble(weight) * 7;
    WriteLevel(fields, format, alcohol, sevenfold / 10);
  }
  if (fields.Text(EstimateField::Sex) == "Féminin") {
    WriteLevel(fields, format, alcohol, kWomenFactor * Extended::FromDouble(weight));
  }
}

}  // namespace sobrimex
