// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_window/text_fader.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace sobrimex {

TextFader::TextFader(QWidget* parent) : QWidget(parent) {
  // The line paints its whole box itself (background included), so the window beneath
  // is not repainted on every step of a fade.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  // Each tick is set for the time it is due, to the millisecond: a coarse timer would
  // let the 30 ms steps and the 1250 ms hold run late by a few per cent, and a timer
  // restarted after each tick would add the tick's own time to every interval.
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  clock_.start();
  connect(&timer_, &QTimer::timeout, this, &TextFader::OnTimer);
}

void TextFader::SetBackgroundSource(BackgroundSource source) {
  backgroundSource_ = std::move(source);
  sourcedBackground_ = QImage();
  ForgetRenderedLines();
  update();
}

void TextFader::SetBackground(const QImage& background) {
  backgroundSource_ = nullptr;
  background_ = background.convertToFormat(QImage::Format_RGB32);
  ForgetRenderedLines();
  update();
}

void TextFader::SetActive(bool active) {
  if (!active) {
    CatchUp();
    sleeping_ = false;
    timer_.stop();
    return;
  }
  if (timer_.isActive() || sleeping_ || finished_) return;
  dueAt_ = Now() + interval_;
  if (isVisible()) {
    Schedule();
  } else {
    sleeping_ = true;
    ScheduleWake();
  }
}

void TextFader::Schedule() { timer_.start(static_cast<int>(std::max<qint64>(0, dueAt_ - Now()))); }

void TextFader::ScheduleWake() {
  if (finished_ || lines_.isEmpty()) return;
  // The ticks to come, as Tick runs them, up to the one that brings the level to 100.
  const int step = std::max(1, fadeStep_);
  qint64 due = dueAt_;
  int level = level_;
  int interval = interval_;
  for (;;) {
    if (level >= 100) {
      level = 0;
      interval = fadeDelay_;
    }
    level = std::min(100, level + step);
    if (level >= 100) break;
    due += interval;
  }
  timer_.start(static_cast<int>(std::max<qint64>(0, due - Now())));
}

void TextFader::OnTimer() {
  if (sleeping_) {
    CatchUp();
    ScheduleWake();
    return;
  }
  const qint64 now = Now();
  // The next tick is due one interval after this one was due, however late it ran; a
  // tick held up longer than its interval (a command that kept the program busy) starts
  // the count again from now instead of running the missed ones in a burst.
  const qint64 due = now - dueAt_ > interval_ ? now : dueAt_;
  Tick();
  if (finished_) return;
  dueAt_ = due + interval_;
  Schedule();
}

void TextFader::CatchUp() {
  if (!sleeping_) return;
  const qint64 now = Now();
  while (!finished_ && !lines_.isEmpty() && dueAt_ <= now) {
    const qint64 due = dueAt_;
    Tick();
    dueAt_ = due + interval_;
  }
}

void TextFader::showEvent(QShowEvent* event) {
  if (sleeping_) {
    CatchUp();
    sleeping_ = false;
    timer_.stop();
    if (!finished_) Schedule();
  }
  QWidget::showEvent(event);
}

void TextFader::hideEvent(QHideEvent* event) {
  // Nothing is painted while hidden, so the timer need not wake the program for each
  // tick.
  if (timer_.isActive()) {
    timer_.stop();
    sleeping_ = true;
    ScheduleWake();
  }
  QWidget::hideEvent(event);
}

void TextFader::SetInterval(int ms) {
  // The next tick is set from this one's due time once the tick is over.
  interval_ = ms;
}

void TextFader::Tick() {
  if (finished_ || lines_.isEmpty()) return;
  if (level_ >= 100) {
    qsizetype next = index_ + 1;
    if (next >= lines_.size()) {
      next = 0;
      ++passes_;
      if (repeatCount_ > 0 && passes_ >= repeatCount_) {
        // The last line stays on show.
        finished_ = true;
        timer_.stop();
        return;
      }
    }
    previous_ = current_;
    index_ = static_cast<int>(next);
    current_ = lines_.at(next);
    level_ = 0;
    SetInterval(fadeDelay_);
  }
  level_ = std::min(100, level_ + std::max(1, fadeStep_));
  // A hidden line is not painted at all; update() does nothing then.
  update();
  if (level_ >= 100) SetInterval(lineDelay_);
}

void TextFader::DrawLine(QImage& onto, const QString& text) const {
  if (text.isEmpty()) return;
  QPainter painter(&onto);  // in layout pixels; the picture's ratio maps them to its own
  painter.setFont(font());
  painter.setPen(textColor_);
  // No mnemonic flag: an ampersand in a line is shown as it is.
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
  const QSize box = onto.deviceIndependentSize().toSize();
  const int width = box.width();
  const int textHeight = QFontMetrics(font(), &onto).boundingRect(QRect(0, 0, width, 1 << 20), flags, text).height();
  // C++ division truncates toward zero, also when the text is taller than the box.
  const int top = (box.height() - textHeight) / 2;
  painter.drawText(QRect(0, top, width, textHeight), flags, text);
}

QImage TextFader::Background() const {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (backgroundSource_) {
    if (sourcedBackground_.isNull() || sourcedBackground_.devicePixelRatio() != ratio ||
        sourcedBackground_.size() != pixels) {
      QImage drawn = backgroundSource_(ratio).convertToFormat(QImage::Format_RGB32);
      drawn.setDevicePixelRatio(ratio);
      sourcedBackground_ = drawn;
    }
    if (sourcedBackground_.size() == pixels) return sourcedBackground_;
  }
  QImage base(pixels, QImage::Format_RGB32);
  base.setDevicePixelRatio(ratio);
  base.fill(Qt::black);
  QPainter painter(&base);
  painter.drawImage(QRectF(QPointF(0, 0), QSizeF(background_.size())),
                    backgroundSource_ ? sourcedBackground_ : background_);
  return base;
}

QImage TextFader::LineOnBackground(const QString& text, const QString& keep) const {
  // A line is drawn once per fade, not once per step: the two pictures of a cross-fade
  // stay the same while only the level moves.
  const qreal ratio = devicePixelRatioF();
  for (Rendered& r : rendered_) {
    if (r.valid && r.image.devicePixelRatio() != ratio) r.valid = false;  // moved to another screen
  }
  for (const Rendered& r : rendered_) {
    if (r.valid && r.text == text) return r.image;
  }
  Rendered* slot = &rendered_[0];
  for (Rendered& r : rendered_) {
    if (!r.valid || r.text != keep) {
      slot = &r;
      break;
    }
  }
  slot->text = text;
  slot->image = Background();
  DrawLine(slot->image, text);
  slot->valid = true;
  return slot->image;
}

void TextFader::ForgetRenderedLines() {
  for (Rendered& r : rendered_) r.valid = false;
}

void TextFader::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) ForgetRenderedLines();
  QWidget::changeEvent(event);
}

void TextFader::resizeEvent(QResizeEvent* event) {
  ForgetRenderedLines();
  QWidget::resizeEvent(event);
}

QImage TextFader::Compose() const {
  const QImage current = LineOnBackground(current_, previous_);
  if (level_ >= 100) return current;
  return Blend(LineOnBackground(previous_, current_), current, level_);
}

QImage TextFader::Blend(const QImage& previous, const QImage& current, int level) {
  level = std::clamp(level, 0, 100);
  const QImage p = previous.convertToFormat(QImage::Format_RGB32);
  const QImage c = current.convertToFormat(QImage::Format_RGB32);
  const int width = std::min(p.width(), c.width());
  const int height = std::min(p.height(), c.height());
  QImage result(width, height, QImage::Format_RGB32);
  result.setDevicePixelRatio(current.devicePixelRatio());
  auto mix = [level](int cur, int prev) { return cur * level / 100 + prev * (100 - level) / 100; };
  for (int y = 0; y < height; ++y) {
    const auto* pl = reinterpret_cast<const QRgb*>(p.constScanLine(y));
    const auto* cl = reinterpret_cast<const QRgb*>(c.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < width; ++x) {
      out[x] = qRgb(mix(qRed(cl[x]), qRed(pl[x])), mix(qGreen(cl[x]), qGreen(pl[x])), mix(qBlue(cl[x]), qBlue(pl[x])));
    }
  }
  return result;
}

void TextFader::paintEvent(QPaintEvent*) {
  ++paintCount_;
  const QImage picture = Compose();
  // One copy to the screen, so the line does not flicker.
  QPainter painter(this);
  painter.drawImage(0, 0, picture);
}

}  // namespace sobrimex
