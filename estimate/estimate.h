#pragma once
// The consumption estimate, run on the record window's field texts.
#include <string>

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
void RunEstimate(EstimateFields& fields);

}  // namespace sobrimex
