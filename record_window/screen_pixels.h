// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing the flat kinds' lines in the screen's own pixels. On a high-density screen a
// line one layout pixel wide, drawn in layout pixels, falls between two screen pixels (at
// 1.25 and 1.5) and is cut off, doubled or hidden by a neighbour; the small triangles
// lose their shape. Here every line is whole screen pixels, placed where the window
// system shows the widget's edges, and a triangle keeps its steps.
#include <QColor>
#include <QRect>
#include <QTransform>

class QPainter;

namespace sobrimex {

// For as long as it lives, the painter draws in screen pixels (its state is put back at
// the end). The rectangles it takes are screen pixels, from Pixels().
class ScreenPixels {
 public:
  explicit ScreenPixels(QPainter& painter);
  ~ScreenPixels();
  ScreenPixels(const ScreenPixels&) = delete;
  ScreenPixels& operator=(const ScreenPixels&) = delete;

  // Screen pixels per layout pixel.
  qreal Scale() const { return scale_; }
  // Whether a layout pixel is a whole number of screen pixels (1, 2, 3...).
  bool WholeScale() const { return unit_ == scale_; }
  // The screen pixels a rectangle of layout pixels covers: its edges rounded, as the
  // window system places a widget.
  QRect Pixels(const QRect& layout) const;
  // A length of layout pixels in screen pixels, rounded; never less than `least`.
  int Length(int layoutPixels, int least = 1) const;
  // The width of a line one layout pixel wide: the whole screen pixels inside it.
  int Line() const { return line_; }

  void Fill(const QRect& pixels, const QColor& colour) const;
  // A frame of `width` screen pixels just inside `outer`.
  void Ring(const QRect& outer, int width, const QColor& colour) const;
  // The small triangle of the arrow buttons, centred in `area`, its point up or down:
  // rows 1, 3, 5 layout pixels wide. At a whole scale each layout pixel is a square of
  // screen pixels; otherwise the rows are one screen pixel high and grow by one pixel on
  // each side, up to the odd width nearest 5 layout pixels. `shift` moves it by that
  // many rows right and down (a pressed button).
  void Triangle(const QRect& area, bool pointsUp, const QColor& colour, int shift = 0) const;

 private:
  QPainter& painter_;
  QTransform toDevice_;
  qreal scale_ = 1;
  int unit_ = 1;
  int line_ = 1;
};

}  // namespace sobrimex
