// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Flat text field: surname, first name, the density and the result fields.
#include "record_window/flat_field.h"

namespace sobrimex {

class FlatEdit : public FlatLineEdit {
  Q_OBJECT

 public:
  explicit FlatEdit(QWidget* parent = nullptr);

  // The text as displayed; a written text is taken verbatim.
  QString Text() const override { return text(); }
  void SetText(const QString& text) override { ShowWrittenText(text); }

  // CharCase = ecUpperCase: typed letters are converted to capitals, and so is every
  // letter that enters the field some other way (an input method, a paste, a drop, a
  // reader); the program's own texts are kept as written.
  bool UpperCase() const { return upperCase_; }
  void SetUpperCase(bool upperCase) { upperCase_ = upperCase; }

  std::optional<QString> Admitted(const QString& text, Entry entry) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool upperCase_ = false;
};

}  // namespace sobrimex
