// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the record window's start-up: a bare Qt Widgets window of the same
// size and kind (frameless, 792 x 566), shown and left to run, nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.setFixedSize(792, 566);
  window.show();
  return QApplication::exec();
}
