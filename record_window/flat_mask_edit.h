// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Masked date field (date of birth, date of the examination) for masks made of digit
// positions ("0" required, "9" optional) and literals ("/" is the system's date
// separator), such as "!99/99/0000;1;_". Typing overwrites, the cursor skips the
// separators, deletion blanks positions, and a changed text is validated on leaving.
#include <QList>
#include <QString>

#include "desktop/regional.h"
#include "record_window/flat_field.h"

namespace sobrimex {

class FlatMaskEdit : public FlatLineEdit {
  Q_OBJECT

 public:
  static constexpr const char* kDateMask = "!99/99/0000;1;_";
  static constexpr const char* kInvalidInputMessage =
      "Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications";

  // The date separator is that of the regional settings `regional`, which outlive the
  // field.
  explicit FlatMaskEdit(const RegionalSettings& regional, QWidget* parent = nullptr);

  // The displayed text with each blank mark replaced by a space, separators kept.
  QString Text() const override;
  // Fits the text to the mask, clears the changed mark and saves it for Escape.
  void SetText(const QString& text) override;

  // The mask; returns false (and keeps the previous one) for a mask it cannot handle.
  QString EditMask() const { return editMask_; }
  bool SetEditMask(const QString& mask);

  // The changed mark: set by typing or deleting, cleared by a written text or Escape.
  bool Modified() const { return modified_; }

  // The text a written text shows as (blank marks included), under the current mask and
  // the system's date separator.
  QString FitToMask(const QString& text) const;

  // Checks a changed text: on a blank required position, beeps, puts the focus and the
  // cursor back and reports the error. Returns true when the text is accepted.
  bool Validate();

  // A reader's edit, as the keyboard would make it: the positions from `start` to `end`
  // blanked (separators stay), then the text typed from `start`. A text with a character
  // the keys would refuse, or more digits than positions, is refused whole, with the beep.
  bool ReplaceAsTyped(int start, int end, const QString& text) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  QMenu* CreateEditMenu() override;
  // Fitted like a written text (its single line), the changed mark cleared; what is no
  // digit in a digit position shows as the blank mark.
  void Paste(QClipboard::Mode mode) override;

 private:
  struct Slot {
    bool literal = false;
    bool required = false;
    QChar character;  // the literal shown, for literal slots
  };

  QChar LiteralShown(const Slot& slot) const;
  bool IsDigitSlot(int position) const;
  int NextDigitSlot(int position) const;      // at or after position, -1 if none
  int PreviousDigitSlot(int position) const;  // before position, -1 if none
  // Shows a whole new text (written by the program, pasted, put back by Escape).
  void Show(const QString& display, int cursor);
  // Shows the text after a user's edit, replacing only the positions that change.
  void ShowEdit(const QString& display, int cursor);
  void Overwrite(QChar digit);
  // One character typed at `cursor` into the shown text `shown`: a digit overwrites the
  // next digit position and the cursor moves to the digit position after it; a separator
  // moves the cursor just past the next one. False for any other character, or a digit
  // with no position left.
  bool TypeInto(QString& shown, int& cursor, QChar c) const;
  bool IsSeparator(QChar c) const;
  // The editing keys and shortcuts of a date that can be changed; true when `event` was
  // one of them (accepted, or ignored for the window).
  bool EditByKey(QKeyEvent* event);
  // A typed character: a digit overwrites, a separator jumps past the next one, any other
  // character beeps.
  void TypeCharacter(QChar c);
  void BlankRange(int from, int to);
  void Backspace();
  void Delete();
  void Cut();

  static QList<Slot> ParseMask(const QString& mask, bool* ok, QChar* blank);

  const RegionalSettings& regional_;
  QString editMask_;
  QList<Slot> slots_;
  QChar blank_ = QLatin1Char('_');
  bool modified_ = false;
  bool refocusing_ = false;
  QString saved_;
};

}  // namespace sobrimex
