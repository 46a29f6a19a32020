// SPDX-License-Identifier: GPL-3.0-or-later
// The second yardstick: the bare window with one caption, in the font the record window's
// captions resolve to (Arial 11 px, matched to Liberation Sans). It prices what the first
// line of text costs any Qt window here: the font configuration, the font database, one
// font engine and a first glyph run.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.setFixedSize(792, 566);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  QLabel caption(QStringLiteral("Poids (kg)"), &window);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  caption.setFont(font);
  caption.setGeometry(10, 10, 80, 16);
  window.show();
  return QApplication::exec();
}
