// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dark desktop theme's colours, as a dark GTK or Fusion theme gives them: light grey
// text on dark grounds. The tests set it to see that text drawn on the program's fixed
// white and yellow grounds, and on paper, still reads.
#include <QColor>
#include <QPalette>

namespace sobrimextest {

inline QPalette DarkPalette(QPalette palette) {
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(role, QColor(238, 238, 236));
  palette.setColor(QPalette::Window, QColor(53, 53, 53));
  palette.setColor(QPalette::Base, QColor(42, 42, 42));
  palette.setColor(QPalette::Button, QColor(53, 53, 53));
  return palette;
}

}  // namespace sobrimextest
