// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The consumption estimate, run on the record window's field texts.
#include <string>

#include "estimate/number_text.h"

namespace sobrimex {

// The record window fields the estimate reads or writes.
enum class EstimateField { Weight, Strength, Volume, Sex, AlcoholMass, Energy, DistributionVolume, BloodAlcohol };

// What the estimate needs of the record window: read a field's text, write a field's
// text (UTF-8), each taking effect at once.
class EstimateFields {
 public:
  virtual ~EstimateFields() = default;
  virtual std::string Text(EstimateField field) = 0;
  virtual void SetText(EstimateField field, const std::string& text) = 0;
};

// Runs the estimate; EConvertError / EOverflow end it at the failing step.
//
// Reads the weight, strength and volume; writes the alcohol mass and reads it back, writes
// the energy, then for "Masculin" or "Féminin" writes the distribution volume, reads it back
// and, unless it is zero, writes the blood alcohol level. Results are written at precision 15;
// every text is read and written with `format`.
void RunEstimate(EstimateFields& fields, const NumberFormat& format);

// x rounded to the nearest double (ties to even); EOverflow "Débordement en virgule
// flottante" when that rounding gives an infinity, that is for |x| >= 2^1024 - 2^970.
// Below the normal double range the result is subnormal or zero without any report.
double RoundToDouble(Extended x);

// The women's distribution factor: the extended value nearest to 0.6, that is
// 5534023222112865485 x 2^-63.
inline constexpr Extended kWomenFactor = Extended::FromBits(0x999999999999999Au, 0x3FFE);

}  // namespace sobrimex
