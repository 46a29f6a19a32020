// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: catches every exception that leaves an event handler and
// shows it by the error report (a silent abort only releases the mouse), so none
// crosses the event loop.
#include <QApplication>

namespace sobrimex {

class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace sobrimex
