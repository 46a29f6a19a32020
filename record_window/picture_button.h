// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture button of the record window's right-hand column: a transparent picture
// drawn at the left of its box, the hand pointer, no focus. A left click (press and
// release on the picture) runs its command; a right-click goes on to the window like on
// any picture. Its key (the window runs it) is what a screen reader announces.
#include <QKeySequence>
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace sobrimex {

class PictureButton : public QWidget {
  Q_OBJECT
 public:
  PictureButton(const QPixmap& picture, QWidget* parent = nullptr);

  // The command run by a click. A failure it throws goes on to the error report.
  void SetOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }
  const QPixmap& Picture() const { return picture_; }
  QKeySequence Shortcut() const { return shortcut_; }
  void SetShortcut(const QKeySequence& keys) { shortcut_ = keys; }
  // Runs the command as a click does (a screen reader's press comes here).
  void Click();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  std::function<void()> onClick_;
  QKeySequence shortcut_;
  bool pressed_ = false;
};

}  // namespace sobrimex
