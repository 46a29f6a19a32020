// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About window: the program's title, its fading qualification line, the web and mail
// links, shown modally over the record window by its A propos picture.
#include <QDialog>

#include "about_window/layout.h"
#include "window_base/decor.h"

namespace sobrimex {

class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  // The modal result of a closed About window (the window has no buttons).
  static constexpr int kModalResultCancel = 2;
  static constexpr int kClientWidth = kAboutClientWidth;
  static constexpr int kClientHeight = kAboutClientHeight;

  explicit AboutWindow(QWidget* parent = nullptr);
  ~AboutWindow() override;
  // Shows the window modally (the other windows disabled) and returns when it is closed;
  // a call while it is on show returns 0 at once.
  int ShowModal();
  // The background, computed once at creation.
  const Gradient& Background() const { return background_; }

 public slots:
  // The window's context menu has no entries: its opening closes the window instead.
  void CloseFromMenu();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Everything but the qualification line, once.
  void BuildContent();

  Gradient background_;
  bool inModalLoop_ = false;
  bool placed_ = false;
  bool contentBuilt_ = false;
  QWidget* qualifications_ = nullptr;  // the qualification line, from start-up
};

}  // namespace sobrimex
