#include "bench/estimate/x87_number_text.h"

#include <cmath>

namespace sobrimex::x87 {

namespace {

constexpr int kResultDigits = 15;
constexpr Extended kWomenFactor = 0x999999999999999Ap-64L;

// Half-way between the largest double and 2^1024: from here on the nearest double (ties to
// even) is the infinity.
constexpr Extended kDoubleOverflow = 0xFFFFFFFFFFFFFC00p+960L;

// Writes the distribution volume, reads it back and, unless it is zero, writes the level.
void WriteLevel(EstimateFields& fields, double alcohol, Extended distribution) {
  fields.SetText(EstimateField::DistributionVolume, FormatReal(distribution, kResultDigits));
  const double volume = RoundToDouble(ParseReal(fields.Text(EstimateField::DistributionVolume)));
  if (volume != 0) {
    const Extended level = static_cast<Extended>(alcohol) / static_cast<Extended>(volume);
    fields.SetText(EstimateField::BloodAlcohol, FormatReal(level, kResultDigits));
  }
}

}  // namespace

double RoundToDouble(Extended x) {
  if (!(std::fabs(x) < kDoubleOverflow) && !std::isnan(x)) {
    throw EOverflow("Débordement en virgule flottante");
  }
  return static_cast<double>(x);
}

void RunEstimate(EstimateFields& fields) {
  const double weight = RoundToDouble(ParseReal(fields.Text(EstimateField::Weight)));
  const double strength = RoundToDouble(ParseReal(fields.Text(EstimateField::Strength)));
  const std::int32_t volume = ParseInteger(fields.Text(EstimateField::Volume));

  const Extended product = static_cast<Extended>(volume) * static_cast<Extended>(strength);
  const Extended eightfold = product * 8;
  const Extended alcohol_written = eightfold / 1000;
  fields.SetText(EstimateField::AlcoholMass, FormatReal(alcohol_written, kResultDigits));

  const double alcohol = RoundToDouble(ParseReal(fields.Text(EstimateField::AlcoholMass)));
  const Extended energy = static_cast<Extended>(alcohol) * 7;
  fields.SetText(EstimateField::Energy, FormatReal(energy, kResultDigits));

  // The sex text is read once for each comparison.
  if (fields.Text(EstimateField::Sex) == "Masculin") {
    const Extended sevenfold = static_cast<Extended>(weight) * 7;
    WriteLevel(fields, alcohol, sevenfold / 10);
  }
  if (fields.Text(EstimateField::Sex) == "Féminin") {
    WriteLevel(fields, alcohol, kWomenFactor * static_cast<Extended>(weight));
  }
}

}  // namespace sobrimex::x87
