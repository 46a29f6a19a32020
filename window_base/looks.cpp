// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_base/looks.h"

#include <QPalette>
#include <QString>
#include <QWidget>

#include "window_base/fonts.h"

namespace sobrimex {

static_assert(kOrange.Red() == 230 && kOrange.Green() == 115 && kOrange.Blue() == 0);
static_assert(kCream.Red() == 255 && kCream.Green() == 255 && kCream.Blue() == 232);

QFont PixelFont(const char* family, int pixels, bool bold, bool underline) {
  QFont font(InstalledFamily(QString::fromLatin1(family)));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

void SetTextColor(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  widget->setPalette(palette);
}

}  // namespace sobrimex
