#include "record_window/picture_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "window_base/error_report.h"

namespace sobrimex {
void RunCommand(const std::function<void()>& command) {
  if (!command) return;
  try {
    command();
  } catch (...) {
    ReportCurrentFailure();
  }
}
}  // namespace sobrimex

TPictureButton::TPictureButton(const QPixmap& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

void TPictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void TPictureButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  pressed_ = true;
  event->accept();
}

void TPictureButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const bool click = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) Click();
}
