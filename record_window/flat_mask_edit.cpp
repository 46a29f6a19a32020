// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_window/flat_mask_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "desktop/error_report.h"

namespace sobrimex {

namespace {
// False when the window was deactivated or a menu opened: the user has not left the field then, so
// focusOutEvent does not check the date and focusInEvent keeps saved_.
bool IsFocusMoveInWindow(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

// Aligns a part of a written text to the right of its positions: blanks on the left
// of a shorter part, only the last characters of a longer one.
QString FitPart(const QString& part, qsizetype width) {
  // With a width of 2, "5" becomes " 5" and "2024" becomes "24"; a width of 0, as between two
  // adjacent literals, gives an empty part.
  if (part.size() < width) return QString(width - part.size(), QLatin1Char(' ')) + part;
  return part.right(width);
}
}  // namespace

FlatMaskEdit::FlatMaskEdit(const RegionalSettings& regional, QWidget* parent)
    : FlatLineEdit(parent), regional_(regional) {
  // A drop or an input method would put text in past the mask, so both ways in are closed.
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // Needs regional_ already set: showing the empty date looks up the separator.
  SetEditMask(QString::fromLatin1(kDateMask));
}

// Masks of digit positions and literals: "!" (leading flag, no position), "0" a required
// digit, "9" an optional digit, "/" the system's date separator, "\" makes the next
// character a literal; then ";1" (literals are part of the text) and ";" and the blank mark.
QList<FlatMaskEdit::Slot> FlatMaskEdit::ParseMask(const QString& mask, bool* ok, QChar* blank) {
  *ok = false;
  const QStringList fields = mask.split(QLatin1Char(';'));
  // A refusal returns an empty list with *ok still false, so the caller must test ok before it
  // uses the slots or the blank mark.
  if (fields.size() > 3) return {};
  if (fields.size() >= 2 && fields[1] != QLatin1String("1")) return {};
  *blank = QLatin1Char('_');
  if (fields.size() == 3) {
    if (fields[2].size() != 1) return {};
    *blank = fields[2].front();
  }
  QList<Slot> positions;
  const QString& body = fields[0];
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body[i];
    Slot slot;
    // Skipped wherever it stands, so it takes no position: "!00/00/0000;1;_" gives ten slots, with
    // literals at 2 and 5.
    if (c == QLatin1Char('!')) continue;
    if (c == QLatin1Char('0') || c == QLatin1Char('9')) {
      slot.required = c == QLatin1Char('0');
    } else if (c == QLatin1Char('\\')) {
      if (i + 1 >= body.size()) return {};
      slot.literal = true;
      // The increment consumes the escaped character, so "\0" becomes one literal slot and not a
      // digit position.
      slot.character = body[++i];
    } else if (QStringLiteral("LlAaCc#<>:").contains(c)) {
      return {};  // letters, signs, case and time separators are not used by the window
    } else {
      slot.literal = true;
      // The mask's "/" stands for the system's date separator, read when shown.
      slot.character = c == QLatin1Char('/') ? QChar() : c;
    }
    positions.push_back(slot);
  }
  if (positions.isEmpty()) return {};
  for (const Slot& slot : positions) {
    // A blank mark that equals a literal would make an empty position look like a separator.
    if (slot.literal && *blank == (slot.character.isNull() ? QChar(QLatin1Char('/')) : slot.character)) return {};
  }
  *ok = true;
  return positions;
}

bool FlatMaskEdit::SetEditMask(const QString& mask) {
  bool ok = false;
  QChar blank;
  // Parsed into locals first, so a refused mask leaves the field with its former mask and text.
  QList<Slot> parsed = ParseMask(mask, &ok, &blank);
  if (!ok) return false;
  editMask_ = mask;
  slots_ = std::move(parsed);
  blank_ = blank;
  // The length limit must be in place before the text is written: a longer mask's text would be
  // cut to the former limit. SetText in turn reads slots_ and blank_, so it comes last, and it
  // also resets the changed mark and the saved text.
  setMaxLength(static_cast<int>(slots_.size()));
  SetText(QString());
  return true;
}

QChar FlatMaskEdit::LiteralShown(const Slot& slot) const {
  return slot.character.isNull() ? regional_.dateSeparator : slot.character;
}

bool FlatMaskEdit::IsDigitSlot(int position) const {
  // The range check matters to callers: a caret behind the last character is at slots_.size(),
  // which counts as no digit position.
  return position >= 0 && position < slots_.size() && !slots_[position].literal;
}

int FlatMaskEdit::NextDigitSlot(int position) const {
  // The search includes the position itself, while PreviousDigitSlot starts one to the left of it;
  // both give -1 when no digit position is left.
  for (int i = position < 0 ? 0 : position; i < slots_.size(); ++i)
    if (!slots_[i].literal) return i;
  return -1;
}

int FlatMaskEdit::PreviousDigitSlot(int position) const {
  for (int i = (position > slots_.size() ? static_cast<int>(slots_.size()) : position) - 1; i >= 0; --i)
    if (!slots_[i].literal) return i;
  return -1;
}

// Cuts the written text at the separators and fits each part to the digit positions between them.
// With the mask 00/00/0000 and "/" as separator, "5/3/2024" becomes "_5/_3/2024" and an empty text
// "__/__/____". The result has one character per slot, which the index loops over text and slots
// rely on. Characters other than digits are kept here; Paste filters them itself.
QString FlatMaskEdit::FitToMask(const QString& written) const {
  QString rest = written;
  QString display;
  qsizetype from = 0;   // start of the current part in rest
  qsizetype width = 0;  // digit positions since the previous literal
  for (const Slot& slot : slots_) {
    if (!slot.literal) {
      ++width;
      continue;
    }
    const QChar separator = LiteralShown(slot);
    qsizetype at = rest.indexOf(separator, from);
    if (at < 0) {
      // A missing separator is added at the end, so the remaining text becomes the current part
      // and later parts come out blank: "5" gives "_5/__/____".
      rest.append(separator);
      at = rest.size() - 1;
    }
    display += FitPart(rest.mid(from, at - from), width);
    display += separator;
    from = at + 1;
    width = 0;
  }
  display += FitPart(rest.mid(from), width);
  for (int i = 0; i < display.size() && i < slots_.size(); ++i)
    if (!slots_[i].literal && display[i] == QLatin1Char(' ')) display[i] = blank_;
  return display;
}

// Blank marks go out as spaces, so "_5/_3/2024" on the screen is handed out as " 5/ 3/2024";
// FitToMask turns the spaces back into marks when that text is written again.
QString FlatMaskEdit::Text() const {
  QString shown = text();
  for (int i = 0; i < shown.size() && i < slots_.size(); ++i)
    if (!slots_[i].literal && shown[i] == blank_) shown[i] = QLatin1Char(' ');
  return shown;
}

void FlatMaskEdit::SetText(const QString& written) {
  const QString display = FitToMask(written);
  Show(display, 0);
  modified_ = false;
  // Escape goes back to this text until the focus next moves into the field.
  saved_ = display;
}

void FlatMaskEdit::Show(const QString& display, int cursor) {
  // Setting the text moves the caret to the end, so the caret is placed afterwards.
  if (display != text()) QLineEdit::setText(display);
  setCursorPosition(cursor);
}

void FlatMaskEdit::ShowEdit(const QString& display, int cursor) {
  const QString shown = text();
  // Replacing in place needs equal lengths, since both texts are compared index by index.
  if (display.size() != shown.size()) {
    Show(display, cursor);
    return;
  }
  // Only the positions that change are replaced, in place: a screen reader hears the
  // character typed or blanked, not the whole date deleted and written again with the
  // caret sent to its end and back.
  qsizetype first = 0;
  while (first < shown.size() && shown[first] == display[first]) ++first;
  // With equal texts just the caret moves. Typing 3 at position 3 of "12/__/____" gives first =
  // last = 3, so one character is replaced.
  if (first < shown.size()) {
    qsizetype last = shown.size() - 1;
    while (shown[last] == display[last]) --last;
    deselect();
    setCursorPosition(static_cast<int>(first));
    // Deleting comes before inserting because the text already fills the maximum length and an
    // insertion would find no room.
    for (qsizetype i = first; i <= last; ++i) del();
    insert(display.mid(first, last - first + 1));
  }
  setCursorPosition(cursor);
}

bool FlatMaskEdit::Validate() {
  // A text the user has not changed passes even with blanks, so an empty date written by the
  // program does not hold the focus.
  if (!modified_) return true;
  const QString shown = text();
  int firstBlank = -1;
  for (int i = 0; i < slots_.size(); ++i) {
    // Optional positions may stay blank. For 00/00/0000 and "12/3_/2024" the search stops at 4,
    // where the caret is then put.
    if (!slots_[i].required) continue;
    if (i >= shown.size() || shown[i] == blank_ || shown[i] == QLatin1Char(' ')) {
      firstBlank = i;
      break;
    }
  }
  if (firstBlank < 0) return true;
  // Where the focus was going, when it is leaving the field.
  QWidget* const refused = QApplication::focusWidget();
  Beep();
  if (!hasFocus()) {
    // Putting the focus back is no move into the field: the saved text stays.
    refocusing_ = true;
    setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
  }
  deselect();
  setCursorPosition(firstBlank);
  ShowErrorReport(QString::fromUtf8(kInvalidInputMessage));
  // Noted after the report, because the note is cleared by a zero-delay timer that any event loop
  // run in between would fire. When Enter asked for the check, the focus widget is this field and
  // there is nothing to note. The changed mark stays set, so the next attempt to leave is checked
  // again.
  if (refused != nullptr && refused != this) NoteFocusRefused(refused);
  return false;
}

void FlatMaskEdit::focusInEvent(QFocusEvent* event) {
  // The text on entering is what Escape restores; while Validate takes the focus back, the text
  // from before the edit must survive.
  if (!refocusing_ && IsFocusMoveInWindow(event->reason())) saved_ = text();
  FlatLineEdit::focusInEvent(event);
}

void FlatMaskEdit::focusOutEvent(QFocusEvent* event) {
  // The base class finishes handling the loss first, since Validate may give the focus straight
  // back.
  FlatLineEdit::focusOutEvent(event);
  if (IsFocusMoveInWindow(event->reason()) && modified_ && !ReadOnly()) Validate();
}

// Composed text would enter without passing the mask.
void FlatMaskEdit::inputMethodEvent(QInputMethodEvent* event) { event->ignore(); }

void FlatMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
  // No pasting of the X11 selection with the middle button.
  if (event->button() == Qt::MiddleButton) {
    event->accept();
    return;
  }
  FlatLineEdit::mouseReleaseEvent(event);
}

// Blanks the digit positions from `from` up to but not including `to`, leaves literals standing
// and puts the caret at `from`. The changed mark is left to the callers.
void FlatMaskEdit::BlankRange(int from, int to) {
  QString shown = text();
  for (int i = from; i < to && i < shown.size(); ++i)
    if (IsDigitSlot(i)) shown[i] = blank_;
  ShowEdit(shown, from);
}

void FlatMaskEdit::Overwrite(QChar digit) {
  int position = cursorPosition();
  if (hasSelectedText()) {
    // The selection is read before BlankRange, which removes it. With all of "12/34/2024"
    // selected, typing 5 gives "5_/__/____" and the caret at 1.
    position = selectionStart();
    BlankRange(position, position + static_cast<int>(selectedText().size()));
    // Set here as well as below, because the blanking stands even if the digit then finds no
    // position.
    modified_ = true;
  }
  QString shown = text();
  if (!TypeInto(shown, position, digit)) {
    Beep();
    return;
  }
  modified_ = true;
  ShowEdit(shown, position);
}

bool FlatMaskEdit::IsSeparator(QChar c) const {
  for (const Slot& slot : slots_)
    if (slot.literal && LiteralShown(slot) == c) return true;
  return false;
}

// Applies one character to a copy of the text and a caret, without touching the field, so callers
// can try an edit before showing it. False means the character is refused, and both arguments are
// then unchanged.
bool FlatMaskEdit::TypeInto(QString& shown, int& cursor, QChar c) const {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
    const int position = NextDigitSlot(cursor);
    if (position < 0 || position >= shown.size()) return false;
    shown[position] = c;
    // The caret skips literals: a digit typed at 1 in 00/00/0000 leaves it at 3. After the last
    // digit it stands at the end, where a further digit is refused.
    const int next = NextDigitSlot(position + 1);
    cursor = next < 0 ? static_cast<int>(shown.size()) : next;
    return true;
  }
  if (!IsSeparator(c)) return false;
  // When no such separator follows, the caret stays and the key still counts as taken.
  for (int i = cursor; i < slots_.size(); ++i) {
    if (slots_[i].literal && LiteralShown(slots_[i]) == c) {
      cursor = i + 1;
      break;
    }
  }
  return true;
}

bool FlatMaskEdit::ReplaceAsTyped(int start, int end, const QString& typed) {
  if (!TakesEdits()) return false;
  const int length = static_cast<int>(text().size());
  start = std::clamp(start, 0, length);
  // Clamped against the already clamped start, so a reversed range becomes an empty one at start.
  end = std::clamp(end, start, length);
  if (start == end && typed.isEmpty()) return true;
  QString shown = text();
  bool changed = false;
  for (int i = start; i < end; ++i) {
    if (!IsDigitSlot(i)) continue;
    shown[i] = blank_;
    changed = true;
  }
  int cursor = start;
  // All of this works on the copy, so a refused character in the middle leaves the field as it
  // was, including the range to be replaced.
  for (QChar c : SingleLine(typed)) {
    if (!TypeInto(shown, cursor, c)) {
      Beep();
      return false;
    }
    // A separator moves the caret but changes no text, so it does not by itself make the date
    // count as changed.
    if (!IsSeparator(c)) changed = true;
  }
  if (changed) modified_ = true;
  ShowEdit(shown, cursor);
  return true;
}

// Backspace, Delete and Cut do not test ReadOnly themselves: the key handler returns before
// reaching them and the edit menu disables its entries. A new caller must do the same.
void FlatMaskEdit::Backspace() {
  if (hasSelectedText()) {
    const int start = selectionStart();
    BlankRange(start, start + static_cast<int>(selectedText().size()));
    modified_ = true;
    return;
  }
  // Steps over a separator: with the caret at 3 in "12/34/2024" the 2 at position 1 is blanked and
  // the caret goes there.
  const int position = PreviousDigitSlot(cursorPosition());
  if (position < 0) return;
  QString shown = text();
  shown[position] = blank_;
  modified_ = true;
  ShowEdit(shown, position);
}

void FlatMaskEdit::Delete() {
  if (hasSelectedText()) {
    const int start = selectionStart();
    BlankRange(start, start + static_cast<int>(selectedText().size()));
    modified_ = true;
    return;
  }
  const int position = cursorPosition();
  if (!IsDigitSlot(position)) return;  // separators are never removed
  QString shown = text();
  shown[position] = blank_;
  modified_ = true;
  // The caret stays where it is, so a digit typed next fills the blanked position.
  ShowEdit(shown, position);
}

void FlatMaskEdit::Cut() {
  if (!hasSelectedText()) return;
  // The clipboard gets the characters as shown, blank marks included, unlike Text().
  QGuiApplication::clipboard()->setText(selectedText());
  Delete();
}

// Replaces the whole date, whatever is selected: "5/x3/2024" is shown as "_5/_3/2024". saved_ is
// not updated, so Escape after a further edit goes back to the text before the paste.
void FlatMaskEdit::Paste(QClipboard::Mode mode) {
  if (ReadOnly()) return;
  // A pasted text is written like the program's own: fitted, and the changed mark
  // cleared. Anything but a digit in a digit position shows as the blank mark.
  QString display = FitToMask(SingleLine(QGuiApplication::clipboard()->text(mode)));
  for (int i = 0; i < display.size() && i < slots_.size(); ++i) {
    if (slots_[i].literal) continue;
    const QChar c = display[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) display[i] = blank_;
  }
  Show(display, 0);
  modified_ = false;
}

void FlatMaskEdit::keyPressEvent(QKeyEvent* event) {
  // Tested before the read-only check, so that a read-only date can still be selected and copied.
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
    FlatLineEdit::keyPressEvent(event);
    return;
  }
  // Moving the cursor works in every date field, read-only or not.
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: FlatLineEdit::keyPressEvent(event); return;
    default: break;
  }
  if (ReadOnly()) {
    // Nothing changes a read-only date: moving, selecting and copying only.
    event->ignore();
    return;
  }
  // Comes before the text is looked at, because keys such as Backspace and Enter carry a control
  // character as their text.
  if (EditByKey(event)) return;
  const QString typed = event->text();
  const bool command = IsControlChord(event);
  // Ignored keys go on to the parent widget, which leaves shortcuts and dialog keys working.
  if (command || typed.isEmpty() || typed.front().unicode() < 0x20 || typed.front().unicode() == 0x7f) {
    event->ignore();
    return;
  }
  event->accept();
  for (QChar c : typed) TypeCharacter(c);
}

// True means that the key is dealt with and must not be typed, not that the event was accepted:
// Escape on an unchanged date returns true but ignores the event, so the parent gets it.
bool FlatMaskEdit::EditByKey(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cut)) {
    Cut();
    event->accept();
    return true;
  }
  if (event->matches(QKeySequence::Paste)) {
    Paste(QClipboard::Clipboard);
    event->accept();
    return true;
  }
  // Swallowed, because ShowEdit's separate deletions and insertion enter the line edit's own
  // history, and undoing one of them could leave a date shorter than its mask.
  if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
    event->accept();
    return true;
  }
  switch (event->key()) {
    case Qt::Key_Escape:
      if (!modified_) {
        event->ignore();
        return true;
      }
      Show(saved_, cursorPosition());
      modified_ = false;
      event->accept();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The result is not needed: Validate itself reports an incomplete date and moves the caret
      // to the first blank.
      Validate();
      event->accept();
      return true;
    case Qt::Key_Backspace:
      Backspace();
      event->accept();
      return true;
    case Qt::Key_Delete:
      Delete();
      event->accept();
      return true;
    default: return false;
  }
}

void FlatMaskEdit::TypeCharacter(QChar c) {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
    Overwrite(c);
    return;
  }
  // A separator jumps just past the next one, without a beep.
  const int from = hasSelectedText() ? selectionStart() : cursorPosition();
  QString shown = text();
  int cursor = from;
  if (!TypeInto(shown, cursor, c)) {
    Beep();
    return;
  }
  // Moving the caret would drop the selection, so it is left alone when the separator led nowhere.
  if (cursor != from) setCursorPosition(cursor);
}

QMenu* FlatMaskEdit::CreateEditMenu() {
  QMenu* menu = createStandardContextMenu();
  // The standard entries would edit the text freely; the date keeps its mask.
  const auto entry = [menu](const char* objectName, const char* source) {
    return EditMenuEntry(menu, objectName, source);
  };
  const bool editable = !ReadOnly();
  for (QAction* action : {entry("edit-undo", "&Undo"), entry("edit-redo", "&Redo")})
    if (action != nullptr) action->setEnabled(false);
  const auto rewire = [this](QAction* action, bool enabled, auto handler) {
    if (action == nullptr) return;
    // The line edit's own handler must go first, or it would run beside the new one and edit the
    // text without the mask.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, handler);
  };
  rewire(entry("edit-cut", "Cu&t"), editable && hasSelectedText(), [this] { Cut(); });
  rewire(entry("edit-paste", "&Paste"), editable && !QGuiApplication::clipboard()->text().isEmpty(),
         [this] { Paste(QClipboard::Clipboard); });
  // The selection is tested again when the entry is chosen, because without one Delete() would
  // blank the digit at the caret.
  rewire(entry("edit-delete", "Delete"), editable && hasSelectedText(), [this] {
    if (hasSelectedText()) Delete();
  });
  return menu;
}

}  // namespace sobrimex
