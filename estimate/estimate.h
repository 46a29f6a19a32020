#pragma once
// The consumption estimate, run on the record window's field texts.
#include <string>

#include "estimate/number_text.h"

namespace sobrimex {

enum class EstimateField { Edit5, EditFloat, Edit1, FlatComboBox1, FlatEdit, Edit12, FlatEdit2, FlatEdit3 };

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
// Reads the weight (Edit5), strength (EditFloat) and volume (Edit1); writes the alcohol mass
// (FlatEdit) and reads it back, writes the energy (Edit12), then for "Masculin" or "Féminin"
// writes the distribution volume (FlatEdit2), reads it back and, unless it is zero, writes
// the blood alcohol level (FlatEdit3). Results are written at precision 15.
void RunEstimate(EstimateFields& fields);

// x rounded to the nearest double (ties to even); EOverflow "Débordement en virgule
// flottante" when that rounding gives an infinity, that is for |x| >= 2^1024 - 2^970.
// Below the normal double range the result is subnormal or zero without any report.
double RoundToDouble(Extended x);

// The women's distribution factor: the extended value nearest to 0.6.
inline constexpr Extended kWomenFactor = 0x999999999999999Ap-64L;

}  // namespace sobrimex
