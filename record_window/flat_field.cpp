// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_window/flat_field.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "desktop/desktop_services.h"
#include "desktop/error_report.h"
#include "record_window/screen_pixels.h"
#include "window_base/accessibility.h"
#include "window_base/looks.h"

namespace sobrimex {

namespace {
QPointer<QWidget>& RefusedTarget() {
  static QPointer<QWidget> target;
  return target;
}
}  // namespace

FlatField* FlatFieldOf(QWidget* widget) { return dynamic_cast<FlatField*>(widget); }
const FlatField* FlatFieldOf(const QWidget* widget) { return dynamic_cast<const FlatField*>(widget); }

QString SingleLine(const QString& text) {
  const auto isLineBreak = [](char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
  };
  qsizetype end = text.size();
  while (end > 0 && isLineBreak(text[end - 1].unicode())) --end;
  QString line;
  line.reserve(end);
  for (qsizetype i = 0; i < end; ++i) {
    const char16_t c = text[i].unicode();
    // The LF of a CR LF makes the blank.
    if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n') continue;
    if (isLineBreak(c) || c == u'\t')
      line += u' ';
    else if (c >= 0x20 && (c < 0x7f || c > 0x9f))
      line += text[i];
  }
  return line;
}

void FlatField::SetColorFlat(const QColor& color) {
  colorFlat_ = color;
  LookChanged();
}

void FlatField::SetColorFocused(const QColor& color) {
  colorFocused_ = color;
  LookChanged();
}

void FlatField::SetColorBorder(const QColor& color) {
  colorBorder_ = color;
  LookChanged();
}

void FlatField::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  LookChanged();
}

void FlatField::SetDragMode(DragBehaviour mode) {
  dragMode_ = mode;
  LookChanged();
}

int FlatField::FrameBands(const ScreenPixels& screen) {
  // Whole screen pixels inside the 2 layout pixels: the panel one layout pixel in from
  // the edge of the blood alcohol field never reaches them.
  return std::max(2, static_cast<int>(2 * screen.Scale()));
}

QRect FlatField::InnerPixels(const ScreenPixels& screen, const QRect& pixels) {
  const int frame = screen.Line() + FrameBands(screen);
  return pixels.adjusted(frame, frame, -frame, -frame);
}

void FlatField::PaintFrame(QPainter& painter, const QRect& rect, const QColor& border, const QColor& field) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  // In the screen's own pixels: on a high-density screen a line one layout pixel wide
  // must still be whole and at the very edge of the field, where a line drawn in layout
  // pixels would fall between two screen pixels (at 1.5) and be cut off or hidden by the
  // panel over the blood alcohol field.
  const ScreenPixels screen(painter);
  const QRect pixels = screen.Pixels(rect);
  const int line = screen.Line();
  screen.Ring(pixels, line, border);
  screen.Ring(pixels.adjusted(line, line, -line, -line), FrameBands(screen), field);
}

void FlatField::StartDrag(QWidget* field) { Desktop().StartDrag(field); }

void FlatField::ShowContextMenu(QWidget* field, QMenu* menu, const QPoint& globalPos) {
  if (menu != nullptr) Desktop().ShowEditMenu(field, menu, globalPos);
}

void FlatField::NoteFocusRefused(QWidget* target) {
  RefusedTarget() = target;
  // The press (and the context-menu request that follows it) is handled in the current
  // dispatch; a later click is a new attempt.
  QTimer::singleShot(0, [] { RefusedTarget() = nullptr; });
}

bool FlatField::FocusFromClick(QWidget* field) {
  if (field == nullptr) return false;
  // Refused already during this click (the toolkit's own focus move on the press).
  if (RefusedTarget() == field) return false;
  if (field->hasFocus()) return true;
  field->setFocus(Qt::MouseFocusReason);
  return RefusedTarget() != field;
}

// ---------------------------------------------------------------------------------------

FlatLineEdit::FlatLineEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  SetRightReserve(0);
  LookChanged();
}

QSize FlatLineEdit::sizeHint() const {
  const QSize base = QLineEdit::sizeHint();
  return {base.width(), fontMetrics().height() + ExtraHeight()};
}

QSize FlatLineEdit::minimumSizeHint() const {
  const QSize base = QLineEdit::minimumSizeHint();
  return {base.width(), fontMetrics().height() + ExtraHeight()};
}

std::optional<QString> FlatLineEdit::Admitted(const QString& text, Entry) const { return SingleLine(text); }

bool FlatLineEdit::TakesEdits() const { return !ReadOnly() && isEnabled() && !BlockedByModal(this); }

bool FlatLineEdit::ReplaceAsTyped(int start, int end, const QString& text) {
  if (!TakesEdits()) return false;
  const int length = static_cast<int>(this->text().size());
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  const std::optional<QString> taken = Admitted(text, Entry::Typed);
  if (!taken) {
    Beep();
    return false;
  }
  if (start == end && taken->isEmpty()) return true;
  // Replacing a selection, as typing over it does: one change, the caret after it.
  if (start == end)
    setCursorPosition(start);
  else
    setSelection(start, end - start);
  if (taken->isEmpty())
    del();
  else
    insert(*taken);
  return true;
}

QRect FlatLineEdit::CharacterBox(int offset) const {
  const QString shown = displayText();
  offset = std::clamp(offset, 0, static_cast<int>(shown.size()));
  // Measured from the caret, which the line edit places itself (scrolled text included).
  const QRect caret = cursorRect();
  const QFontMetrics metrics = fontMetrics();
  const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                metrics.horizontalAdvance(shown.left(cursorPosition()));
  const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 0;
  return QRect(x, caret.top(), width, caret.height());
}

void FlatLineEdit::SetRightReserve(int pixels) {
  rightReserve_ = pixels;
  // The text shows inside the 3-pixel flat frame, less the reserve at the right.
  setTextMargins(3, 3, 3 + rightReserve_, 3);
}

void FlatLineEdit::LookChanged() {
  if (!applied_ || appliedDragMode_ != DragMode() || appliedReadOnly_ != ReadOnly()) {
    if (isReadOnly() != ReadOnly()) setReadOnly(ReadOnly());
    // A field that starts a drag on a left press never takes the focus from a click;
    // Tab and the right button still give it.
    if (!applied_ || appliedDragMode_ != DragMode())
      setFocusPolicy(DragMode() == DragBehaviour::Automatic ? Qt::TabFocus : Qt::StrongFocus);
    if (DragMode() == DragBehaviour::Automatic || ReadOnly())
      setCursor(Qt::ArrowCursor);
    else
      setCursor(Qt::IBeamCursor);
    applied_ = true;
    appliedDragMode_ = DragMode();
    appliedReadOnly_ = ReadOnly();
  }
  ApplyPalette();
}

void FlatLineEdit::ApplyPalette() {
  QPalette pal = palette();
  const QColor field = FieldColor(hasFocus());
  // The ground is the field's own colour, whatever the theme: so is the text (and the
  // caret drawn in its colour), or a dark theme's light text would not read on it.
  const QPalette theme = QApplication::palette(this);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, field);
    pal.setColor(group, QPalette::Window, field);
    pal.setColor(group, QPalette::Text, TextOn(field, theme.color(group, QPalette::Text)));
  }
  setPalette(pal);
  update();
}

QMenu* FlatLineEdit::CreateEditMenu() {
  QMenu* menu = createStandardContextMenu();
  if (QAction* paste = EditMenuEntry(menu, "edit-paste", "&Paste")) {
    QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
    connect(paste, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
  }
  return menu;
}

QAction* FlatLineEdit::EditMenuEntry(QMenu* menu, const char* objectName, const char* source) {
  // Qt names the entries by object name from 6.5 on ("edit-paste", ...), which survives
  // translation; the Qt 6.4 of Debian 12 leaves them unnamed, and there they are known
  // by QLineEdit's translated texts, the shortcut after the tab left out.
  const QString wanted = QLineEdit::tr(source);
  QAction* byText = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->objectName() == QLatin1String(objectName)) return action;
    if (byText == nullptr && action->objectName().isEmpty() &&
        action->text().section(QLatin1Char('\t'), 0, 0) == wanted)
      byText = action;
  }
  return byText;
}

void FlatLineEdit::Paste(QClipboard::Mode mode) {
  if (ReadOnly()) return;
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  // An empty clipboard pasted over a selection removes it, as in any edit box.
  if (pasted.isEmpty() && !hasSelectedText()) return;
  const std::optional<QString> taken = Admitted(pasted, Entry::Pasted);
  if (!taken) {
    Beep();
    return;
  }
  insert(*taken);
}

void FlatLineEdit::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    Paste(QClipboard::Clipboard);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void FlatLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  // The line edit would insert a commit even into a read-only field.
  if (ReadOnly()) {
    event->ignore();
    return;
  }
  if (event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  // A composed character (a dead key, an input method) is typed: the kind's rules apply
  // to it as to a key's text. A refused commit leaves the text as it was.
  const std::optional<QString> taken = Admitted(event->commitString(), Entry::Typed);
  QInputMethodEvent admitted(event->preeditString(), event->attributes());
  if (taken)
    admitted.setCommitString(*taken, event->replacementStart(), event->replacementLength());
  else
    Beep();
  QLineEdit::inputMethodEvent(&admitted);
  event->setAccepted(admitted.isAccepted());
}

void FlatLineEdit::dropEvent(QDropEvent* event) {
  const QMimeData* dropped = event->mimeData();
  if (ReadOnly() || dropped == nullptr || !dropped->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  const std::optional<QString> taken = Admitted(dropped->text(), Entry::Pasted);
  if (!taken) {
    Beep();
    event->ignore();
    return;
  }
  // The line edit places the dropped text itself (at the drop point, a move within the
  // field included): it is handed the same drop with the text the field takes.
  QMimeData admitted;
  admitted.setText(*taken);
  QDropEvent drop(event->position(), event->possibleActions(), &admitted, event->buttons(), event->modifiers(),
                  event->type());
  drop.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&drop);
  event->setDropAction(drop.dropAction());
  event->setAccepted(drop.isAccepted());
}

void FlatLineEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  PaintFrame(painter, rect(), ColorBorder(), FieldColor(hasFocus()));
}

void FlatLineEdit::focusInEvent(QFocusEvent* event) {
  ApplyPalette();
  QLineEdit::focusInEvent(event);
}

void FlatLineEdit::focusOutEvent(QFocusEvent* event) {
  ApplyPalette();
  QLineEdit::focusOutEvent(event);
  // A read-only field shows the program's text from its first character, as it was
  // written. A select-all (or End) leaves the caret at the end, and the line edit keeps
  // the text scrolled to it after the focus has gone: a result a few pixels wider than
  // the field would keep its first digit under the frame (the panel over the blood
  // alcohol field hides the rest). Not while the edit menu is open (its Copy needs the
  // selection) nor while another window is active (the field keeps the focus).
  const Qt::FocusReason reason = event->reason();
  if (ReadOnly() && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) setCursorPosition(0);
}

void FlatLineEdit::mousePressEvent(QMouseEvent* event) {
  if (DragMode() == DragBehaviour::Automatic) {
    if (event->button() == Qt::LeftButton) {
      event->accept();
      StartDrag(this);
      return;
    }
    if (event->button() == Qt::RightButton) {
      // The right button still gives the field the focus, for its edit menu.
      FocusFromClick(this);
      event->accept();
      return;
    }
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void FlatLineEdit::mouseMoveEvent(QMouseEvent* event) {
  if (DragMode() == DragBehaviour::Automatic) {
    event->accept();
    return;
  }
  QLineEdit::mouseMoveEvent(event);
}

void FlatLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (DragMode() == DragBehaviour::Automatic) {
    event->accept();
    return;
  }
  // The X selection pasted with the middle button, where the press put the caret.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    if (!ReadOnly()) {
      deselect();
      Paste(QClipboard::Selection);
    }
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void FlatLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (DragMode() == DragBehaviour::Automatic) {
    // The second press of a double click starts a drag like the first.
    mousePressEvent(event);
    return;
  }
  QLineEdit::mouseDoubleClickEvent(event);
}

void FlatLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // A date being checked kept the focus: no menu for a field that does not have it.
  if (!FocusFromClick(this)) return;
  ShowContextMenu(this, CreateEditMenu(), event->globalPos());
}

}  // namespace sobrimex
