// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The consumption estimate, run on the texts of a record.
#include "estimate/number_text.h"
#include "estimate/record.h"

namespace sobrimex {

// Runs the estimate on the record; ConversionError / OverflowError end it at the failing step,
// and what was written before it stays written.
//
// Reads the weight, strength and volume; writes the alcohol mass and reads it back, writes
// the energy, then for "Masculin" or "Féminin" writes the distribution volume, reads it back
// and, unless it is zero, writes the blood alcohol level. Results are written at precision 15;
// every text is read and written with `format`. The read-backs take the texts written, not
// the values computed.
void RunEstimate(Record& record, const NumberFormat& format);

// x rounded to the nearest double (ties to even); OverflowError "Débordement en virgule
// flottante" when that rounding gives an infinity, that is for |x| >= 2^1024 - 2^970.
// Below the normal double range the result is subnormal or zero without any report.
double RoundToDouble(Extended x);

// The women's distribution factor: the extended value nearest to 0.6, that is
// 5534023222112865485 x 2^-63.
inline constexpr Extended kWomenFactor = Extended::FromBits(0x999999999999999Au, 0x3FFE);

}  // namespace sobrimex
