// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decorative pieces both windows share: the background gradient, the title with its
// drop shadow, and the link label.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

#include "window_base/looks.h"

namespace sobrimex {

// The window background: 256 full-width bands from top to bottom; band i covers rows
// [round(i*H/256), round((i+1)*H/256)) and has, per channel,
// start + round(i*(end-start)/255), halves away from zero.
//
// The bands are computed once, for the window's height, and filled at each paint: the
// pixels are those of a window-sized picture, without keeping one (1.8 MB for the
// record window).
class Gradient {
 public:
  Gradient() = default;
  explicit Gradient(int height, QColor start = kMaroon, QColor end = kOrange);
  int Height() const { return bands_.empty() ? 0 : bands_.back().bottom; }
  // Fills the rows of `area` (in the gradient's pixels) that the gradient covers.
  void Paint(QPainter& painter, const QRect& area) const;
  // Fills the whole of `area`: the gradient's rows as Paint does, the rows below it in
  // the colour of its last band. A window that a tiling window manager makes larger than
  // its layout then shows no other colour beside or below it.
  void PaintAll(QPainter& painter, const QRect& area) const;
  // The part of the gradient under `area`, as a picture of the area's size.
  QImage Picture(const QRect& area) const;
  // The colour of row y (0 <= y < Height()).
  QColor Row(int y) const;

 private:
  struct Band {
    int top, bottom;
    QRgb rgb;
  };
  std::vector<Band> bands_;  // the bands that cover rows, top to bottom
};

// The gradient as a picture of the given size.
QImage PaintGradient(QSize size, QColor start = kMaroon, QColor end = kOrange);
// The colour of band i (0..255) by that rule.
QColor GradientBand(int band, QColor start = kMaroon, QColor end = kOrange);

// A transparent label whose caption is first drawn ShadowSize pixels right and down in
// the shadow colour, then at its place in the font colour. No background is painted.
class Label3D : public QWidget {
  Q_OBJECT
 public:
  explicit Label3D(const QString& caption, QWidget* parent = nullptr);
  QString Caption() const { return caption_; }
  void SetShadowSize(int pixels) {
    shadowSize_ = pixels;
    update();
  }
  void SetShadowColor(QColor c) {
    shadowColor_ = c;
    update();
  }
  void SetTextColor(QColor c) {
    textColor_ = c;
    update();
  }
  void SetAlignment(Qt::Alignment a) {
    alignment_ = a;
    update();
  }
  // Width of the caption in the label's font, for labels sized to their text.
  int TextWidth() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString caption_;
  int shadowSize_ = 3;
  QColor shadowColor_ = Qt::black;
  QColor textColor_ = Qt::white;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

// A transparent link label. While the pointer is over it the hover font and colour are
// shown; on leaving, and when the link is hidden with its window (the pointer may never
// leave it then), the remembered font, colour and alignment are put back. A left
// click opens Target() through OpenLinkTarget (trimmed, no shell, outcome ignored).
class AsUrlLabel : public QLabel {
  Q_OBJECT
 public:
  explicit AsUrlLabel(const QString& text, QWidget* parent = nullptr);
  void SetTarget(const QString& target) { target_ = target; }
  QString Target() const { return target_; }
  void SetHoverFont(const QFont& f) { hoverFont_ = f; }
  void SetHoverColor(QColor c) { hoverColor_ = c; }
  void SetTextColor(QColor c);
  QColor TextColor() const { return textColor_; }
  bool Hovered() const { return hovered_; }

 protected:
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void hideEvent(QHideEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void ApplyColor(QColor c);
  void EndHover();
  QString target_;
  QFont hoverFont_;
  QColor hoverColor_ = kLightYellow;
  QColor textColor_ = Qt::white;
  bool hovered_ = false;
  QFont savedFont_;
  QColor savedColor_;
  Qt::Alignment savedAlignment_;
};

}  // namespace sobrimex
