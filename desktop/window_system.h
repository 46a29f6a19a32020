// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program asks of the window system itself, beside the desktop services: whether
// its connection still holds, its close requests for the main window, the session bus
// the desktop does (or does not) provide, and how composed characters reach the
// program. Each platform
// answers in its own way (desktop/platform/).
#include <functional>

class QWidget;

namespace sobrimex {

// True once the connection to the display is broken (the X server ended, say); false
// while it holds, and where the platform cannot lose it.
bool WindowSystemConnectionLost();

// To be called before the application object is made. Where the session provides no
// session bus, the bus library would start one for the display (dbus-launch, with the
// accessibility bus and registry on it) the first time Qt looks for one, and those would
// outlive the program: the bus is marked as disabled for the program and what it starts.
void KeepToTheSessionBusProvided();

// Runs `onClose` when the window system asks `window` to close (its close box, the task
// bar's close, a window manager's close key) while a modal window of the program is
// open: Qt drops such a request for a window a modal one blocks, and the request must end
// the program all the same. Without a modal window the request reaches the window's own
// close handling as usual. Where the platform gives no such request (Wayland, offscreen),
// nothing is watched.
void WatchCloseRequestsUnderModal(QWidget* window, std::function<void()> onClose);

// To be called once the application object is made. A character the keyboard composed
// (a dead key, then a letter) that a window system hands over as the press of a key
// with no code of its own, and never releases (wine), would be taken by the toolkit for
// that key held down: every later composed character would come out as the first one.
// Such a character is handed to the program as the character alone. Elsewhere, nothing
// is changed.
void TakeComposedCharactersAsTyped();

// Brings the shown windows of another process (the help viewer this program started)
// in front of the others and gives them the keyboard: through the window manager where
// one runs, else directly. Returns false when that process shows no window the platform
// can reach (Wayland, offscreen, a viewer still starting).
bool BringWindowsOfProcessForward(long long processId);

}  // namespace sobrimex
