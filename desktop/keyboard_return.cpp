// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/keyboard_return.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace sobrimex {

namespace {
// A QPointer turns null when its widget is destroyed, so the remembered window can't dangle
// between two boxes.
QPointer<QWidget>& AskedActive() {
  static QPointer<QWidget> window;
  return window;
}
}  // namespace

QWidget* WindowToReturnTo(const QWidget* except) {
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active != except) return active;
  QWidget* asked = AskedActive();
  if (asked != nullptr && asked != except && asked->isVisible()) return asked;
  return nullptr;
}

void ReturnKeyboardTo(QWidget* window, QWidget* control) {
  if (window == nullptr || !window->isVisible()) return;
  // Recorded before the activation, which is only a request: until it is granted, WindowToReturnTo
  // finds the window here.
  AskedActive() = window;
  window->activateWindow();
  // A control of another window is left alone.
  if (control != nullptr && control->window() == window) control->setFocus(Qt::OtherFocusReason);
}

}  // namespace sobrimex
