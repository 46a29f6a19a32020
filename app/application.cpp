// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "desktop/error_report.h"

namespace sobrimex {

// Passes events to Qt's own delivery inside a catch-all handler.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCurrentFailure();
  }
  // An event whose handler threw is reported to the caller as handled.
  return true;
}

}  // namespace sobrimex
