// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a box hands the keyboard back when it closes. The active window is not always
// known at that moment: a box that has just closed asked for its owner's activation, and
// the window system may not have answered yet (a Print question answered Oui, then the
// print error's box; an About window opened again the moment it closed). The window asked
// for then stands for the active one, so the next box gives the keyboard back to it too.

class QWidget;

namespace sobrimex {

// The window to return to (never `except`), or nullptr when there is none.
QWidget* WindowToReturnTo(const QWidget* except = nullptr);
// Activates `window` and, when given, focuses `control`; remembers the request.
void ReturnKeyboardTo(QWidget* window, QWidget* control = nullptr);

}  // namespace sobrimex
