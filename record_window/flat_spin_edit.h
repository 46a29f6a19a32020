// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Spin fields: a flat text field with two small arrow buttons at its right end. The
// number is always computed from the text; the text written by the program is kept
// verbatim, and the bounds apply on an arrow step and when the user leaves the field.
#include <QString>

#include "desktop/regional.h"
#include "estimate/number_text.h"
#include "record_window/flat_field.h"

class QTimer;

namespace sobrimex {
class FlatSpinButton;

class FlatSpinEditBase : public FlatLineEdit {
  Q_OBJECT

 public:
  // The number texts are read and written in the regional settings `regional`, which
  // outlive the field.
  explicit FlatSpinEditBase(const RegionalSettings& regional, QWidget* parent = nullptr);
  ~FlatSpinEditBase() override;

  // The text as displayed; a written text is taken verbatim, neither bounded nor
  // reformatted.
  QString Text() const override { return text(); }
  void SetText(const QString& text) override { ShowWrittenText(text); }

  Extended MinValue() const { return minValue_; }
  void SetMinValue(Extended value) { minValue_ = value; }
  Extended MaxValue() const { return maxValue_; }
  void SetMaxValue(Extended value) { maxValue_ = value; }
  Extended Increment() const { return increment_; }
  void SetIncrement(Extended value) { increment_ = value; }

  // The number of a text (MinValue when it does not convert).
  virtual Extended NumberOfText(const QString& text) const = 0;
  // The bounds, when they differ.
  Extended BoundedNumber(Extended value) const;
  // The text of a number, bounded first.
  virtual QString TextOfNumber(Extended value) const = 0;

  // The bounded number of the current text; SetValue writes the text of a number.
  Extended Value() const { return BoundedNumber(NumberOfText(text())); }
  void SetValue(Extended value) { setText(TextOfNumber(value)); }

  // One arrow step: the text of (number of the text ± Increment).
  void StepUp();
  void StepDown();

  // A typed text (an input method's commit, a reader's edit) is refused whole, with the
  // beep, when it holds a character the keys would refuse; a pasted one is not filtered.
  std::optional<QString> Admitted(const QString& text, Entry entry) const override;
  // A digit, "+", "-" or the regional decimal separator: what typing may bring.
  bool IsTypedCharacter(QChar c) const;

  // The two small buttons (left raises, right lowers).
  QWidget* UpButton() const;
  QWidget* DownButton() const;

  QSize sizeHint() const override;

 protected:
  // The regional settings the number texts are read and written in.
  const RegionalSettings& Region() const { return regional_; }
  int ExtraHeight() const override { return 7; }
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class FlatSpinButton;
  void PlaceButtons();
  // One of the small buttons, over the screen pixels it covers.
  void PaintButton(const ScreenPixels& screen, const QRect& pixels, bool up, bool pressed) const;

  const RegionalSettings& regional_;
  Extended minValue_ = 0;
  Extended maxValue_ = 0;
  Extended increment_ = 1;
  FlatSpinButton* up_ = nullptr;
  FlatSpinButton* down_ = nullptr;
};

// Decimal spin field (weight, strength).
class FlatSpinEditFloat : public FlatSpinEditBase {
  Q_OBJECT

 public:
  explicit FlatSpinEditFloat(const RegionalSettings& regional, QWidget* parent = nullptr);

  int Precision() const { return precision_; }
  void SetPrecision(int precision) { precision_ = precision; }

  // Currency symbol, blanks and thousands separators removed, "(...)" negates, then the
  // regional decimal conversion.
  Extended NumberOfText(const QString& text) const override;
  QString TextOfNumber(Extended value) const override;

 private:
  int precision_ = 9;
};

// Integer spin field (height, volume).
class FlatSpinEditInteger : public FlatSpinEditBase {
  Q_OBJECT

 public:
  explicit FlatSpinEditInteger(const RegionalSettings& regional, QWidget* parent = nullptr);

  // The whole-number conversion of the unchanged text.
  Extended NumberOfText(const QString& text) const override;
  QString TextOfNumber(Extended value) const override;
};

}  // namespace sobrimex
