// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up failures. A failure before the message loop runs is not the error report's:
// it is shown in a box captioned "Erreur d'application" that names its kind and gives
// its message, and the program ends with exit code 1.
#include <QString>
#include <exception>
#include <functional>

namespace sobrimex {

inline constexpr int kStartupFailureExitCode = 1;

// The text of that box: the failure's kind, its class name without namespaces, then its
// message ("Exception ConversionError : 'x' n'est pas ...").
QString StartupFailureText(const std::exception& failure);

// Guards the making of the application object. When Qt cannot open its window system it
// ends the process (an English message and an abort); under the guard that end is caught
// first: one French line on standard error naming what is wrong (no display, a display
// that cannot be opened, a platform module that does not exist), then exit code 1. Qt's
// messages of that time, and what its libraries write on standard error, are held back
// and passed on once the object exists.
class DisplayGuard {
 public:
  DisplayGuard();
  ~DisplayGuard() { Release(); }
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;
  // The application object exists: the guard stands down, and from here on a display
  // connection lost while the program runs ends it with one French line and exit code 1.
  void Release();
};

// Runs what Qt has queued on the window thread, and what that queues in turn, before the
// application object goes. An animation that ends with its window (a style's fade, a
// default button's glow) stops Qt's animation clock only through queued steps; a clock
// left running is torn down after Qt itself as a Windows program ends, and the program
// aborts on its way out.
void RunQueuedSteps();

// Runs the start-up steps. Returns true when they all ran; after a failure, shows the box
// (modal, until OK) and returns false.
bool RunStartup(const std::function<void()>& steps);

}  // namespace sobrimex
