// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_window/flat_look.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "record_window/screen_pixels.h"
#include "window_base/desktop_services.h"

namespace sobrimex {

namespace {
QPointer<QWidget>& RefusedTarget() {
  static QPointer<QWidget> target;
  return target;
}
}  // namespace

FlatLook* FlatLookOf(QWidget* widget) { return dynamic_cast<FlatLook*>(widget); }
const FlatLook* FlatLookOf(const QWidget* widget) { return dynamic_cast<const FlatLook*>(widget); }

void FlatLook::SetColorFlat(const QColor& color) {
  colorFlat_ = color;
  FlatLookChanged();
}

void FlatLook::SetColorFocused(const QColor& color) {
  colorFocused_ = color;
  FlatLookChanged();
}

void FlatLook::SetColorBorder(const QColor& color) {
  colorBorder_ = color;
  FlatLookChanged();
}

void FlatLook::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  FlatLookChanged();
}

void FlatLook::SetDragMode(DragBehaviour mode) {
  dragMode_ = mode;
  FlatLookChanged();
}

int FlatLook::FrameBands(const ScreenPixels& screen) {
  // Whole screen pixels inside the 2 layout pixels: the panel one layout pixel in from
  // the edge of the blood alcohol field never reaches them.
  return std::max(2, static_cast<int>(2 * screen.Scale()));
}

QRect FlatLook::InnerPixels(const ScreenPixels& screen, const QRect& pixels) {
  const int frame = screen.Line() + FrameBands(screen);
  return pixels.adjusted(frame, frame, -frame, -frame);
}

void FlatLook::PaintFrame(QPainter& painter, const QRect& rect, const QColor& border, const QColor& field) {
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

void FlatLook::StartDrag(QWidget* field) { sobrimex::Desktop().StartDrag(field); }

void FlatLook::ShowContextMenu(QWidget* field, QMenu* menu, const QPoint& globalPos) {
  if (menu != nullptr) sobrimex::Desktop().ShowEditMenu(field, menu, globalPos);
}

void FlatLook::NoteFocusRefused(QWidget* target) {
  RefusedTarget() = target;
  // The press (and the context-menu request that follows it) is handled in the current
  // dispatch; a later click is a new attempt.
  QTimer::singleShot(0, [] { RefusedTarget() = nullptr; });
}

bool FlatLook::FocusFromClick(QWidget* field) {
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
  FlatLookChanged();
}

QSize FlatLineEdit::sizeHint() const {
  const QSize base = QLineEdit::sizeHint();
  return {base.width(), fontMetrics().height() + ExtraHeight()};
}

QSize FlatLineEdit::minimumSizeHint() const {
  const QSize base = QLineEdit::minimumSizeHint();
  return {base.width(), fontMetrics().height() + ExtraHeight()};
}

void FlatLineEdit::SetRightReserve(int pixels) {
  rightReserve_ = pixels;
  // The text shows inside the 3-pixel flat frame, less the reserve at the right.
  setTextMargins(3, 3, 3 + rightReserve_, 3);
}

void FlatLineEdit::FlatLookChanged() {
  if (!applied_ || appliedDragMode_ != DragMode() || appliedReadOnly_ != ReadOnly()) {
    if (isReadOnly() != ReadOnly()) setReadOnly(ReadOnly());
    // A field that starts a drag on a left press never takes the focus from a click;
    // Tab and the right button still give it.
    if (!applied_ || appliedDragMode_ != DragMode())
      setFocusPolicy(DragMode() == dmAutomatic ? Qt::TabFocus : Qt::StrongFocus);
    if (DragMode() == dmAutomatic || ReadOnly())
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
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, field);
    pal.setColor(group, QPalette::Window, field);
  }
  setPalette(pal);
  update();
}

QMenu* FlatLineEdit::CreateEditMenu() { return createStandardContextMenu(); }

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
  if (DragMode() == dmAutomatic) {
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
  if (DragMode() == dmAutomatic) {
    event->accept();
    return;
  }
  QLineEdit::mouseMoveEvent(event);
}

void FlatLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (DragMode() == dmAutomatic) {
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void FlatLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (DragMode() == dmAutomatic) {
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
