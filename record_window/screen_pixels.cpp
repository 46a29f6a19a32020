// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_window/screen_pixels.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sobrimex {

ScreenPixels::ScreenPixels(QPainter& painter) : painter_(painter), toDevice_(painter.deviceTransform()) {
  scale_ = toDevice_.m11() > 0 ? toDevice_.m11() : 1;
  unit_ = std::max(1, static_cast<int>(scale_));
  line_ = unit_;
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setPen(Qt::NoPen);
  painter_.setWorldTransform(toDevice_.inverted() * painter_.worldTransform());
}

ScreenPixels::~ScreenPixels() { painter_.restore(); }

QRect ScreenPixels::Pixels(const QRect& layout) const {
  const QRectF exact = toDevice_.mapRect(QRectF(layout));
  return {QPoint(qRound(exact.left()), qRound(exact.top())),
          QPoint(qRound(exact.right()) - 1, qRound(exact.bottom()) - 1)};
}

int ScreenPixels::Length(int layoutPixels, int least) const {
  return std::max(least, static_cast<int>(std::lround(layoutPixels * scale_)));
}

void ScreenPixels::Fill(const QRect& pixels, const QColor& colour) const {
  if (pixels.width() > 0 && pixels.height() > 0) painter_.fillRect(pixels, colour);
}

void ScreenPixels::Ring(const QRect& outer, int width, const QColor& colour) const {
  if (outer.width() <= 0 || outer.height() <= 0) return;
  const int w = std::min({width, outer.width(), outer.height()});
  Fill(QRect(outer.left(), outer.top(), outer.width(), w), colour);
  Fill(QRect(outer.left(), outer.bottom() - w + 1, outer.width(), w), colour);
  Fill(QRect(outer.left(), outer.top(), w, outer.height()), colour);
  Fill(QRect(outer.right() - w + 1, outer.top(), w, outer.height()), colour);
}

void ScreenPixels::Triangle(const QRect& area, bool pointsUp, const QColor& colour, int shift) const {
  // Step: the height of a row and what a row grows by on each side. At a whole scale the
  // triangle is the 96-dpi one with each pixel a square, placed on the same grid.
  int step = unit_;
  int rows = 3;
  if (!WholeScale()) {
    step = 1;
    // The odd width nearest 5 layout pixels (the smaller one on a tie).
    const int base = 2 * static_cast<int>(std::ceil((5 * scale_ - 1) / 2 - 0.5)) + 1;
    rows = (base + 1) / 2;
  }
  const int across = area.width() / step;
  const int down = area.height() / step;
  // The middle column (the right one of two) and the top row, in steps.
  const int middle = area.left() + (across / 2 + shift) * step;
  const int top = area.top() + ((down - rows + 1) / 2 + shift) * step;
  for (int row = 0; row < rows; ++row) {
    const int half = pointsUp ? row : rows - 1 - row;
    Fill(QRect(middle - half * step, top + row * step, (2 * half + 1) * step, step), colour);
  }
}

}  // namespace sobrimex
