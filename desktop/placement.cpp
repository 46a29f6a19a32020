// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "desktop/keyboard_return.h"

namespace sobrimex {

QScreen* ProgramScreen(const QWidget* owner) {
  if (owner != nullptr && owner->screen() != nullptr) return owner->screen();
  // Reached also when the owner is null; the window found may be one only asked to activate, not
  // yet active.
  if (const QWidget* working = WindowToReturnTo(); working != nullptr && working->screen() != nullptr)
    return working->screen();
  return QGuiApplication::primaryScreen();
}

QPoint CentredPlace(const QScreen* screen, QSize frameSize) {
  if (screen == nullptr) return QPoint(0, 0);
  const QRect whole = screen->geometry();
  const QRect free = screen->availableGeometry();
  auto place = [](int start, int length, int freeStart, int freeLength, int size) {
    // Centres on the whole length, then clamps to the free part. With length 1080 and 1040 free
    // from 0, a size of 1020 gives 30, pulled back to 20. A size of 1060 gives min(10, -20) = -20,
    // which the outer max raises to 0, so the near edge wins.
    const int centred = start + (length - size) / 2;
    // The far edge inside where the window fits; the near edge inside in any case.
    return std::max(freeStart, std::min(centred, freeStart + freeLength - size));
  };
  return QPoint(place(whole.x(), whole.width(), free.x(), free.width(), frameSize.width()),
                place(whole.y(), whole.height(), free.y(), free.height(), frameSize.height()));
}

}  // namespace sobrimex
