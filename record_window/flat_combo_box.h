// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// List-only drop-down list with the flat look (sex, drink type): entries drawn 2 pixels
// from the left on 13-pixel rows, at most 8 rows open, selection by typed prefix.
#include <QAbstractItemView>
#include <QComboBox>
#include <QStringList>

#include "record_window/flat_field.h"

namespace sobrimex {

class FlatComboBox : public QComboBox, public FlatField {
  Q_OBJECT

 public:
  // A character typed this long after the previous one starts a new prefix (on the
  // desktop services' clock).
  static constexpr int kPrefixPauseMs = 500;

  explicit FlatComboBox(QWidget* parent = nullptr);

  QStringList Items() const;
  void SetItems(const QStringList& items);
  // Selects an entry (-1: none) without telling anyone.
  void SetItemIndex(int index);
  int ItemIndex() const { return currentIndex(); }
  // The selected entry, or an empty text.
  QString Text() const override;
  // Selects the entry of that text (none when no entry has it), without telling anyone.
  void SetText(const QString& text) override { SetItemIndex(findText(text)); }

  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int pixels);
  QColor ColorArrowBackground() const { return colorArrowBackground_; }
  void SetColorArrowBackground(const QColor& color);

  // Chooses an entry as the keyboard does: a different entry is selected, then
  // activated and textActivated tell of the choice.
  void ChooseEntry(int index);

  // Typed-prefix selection: a character (or Backspace, "\b") as the user types it.
  // Returns true when the character was taken as part of the prefix.
  bool TypePrefixCharacter(const QString& character);

  // The opened list's view, made at its first use: most lists of a window are never
  // opened, and the popup with its view and scroll bars is most of a list's cost.
  QAbstractItemView* ListView();
  // Whether the list is open.
  bool IsOpen() const { return popupShown_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void showPopup() override;
  void hidePopup() override;

 protected:
  void LookChanged() override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class FlatComboView;
  // Adds a character to the typed prefix (Backspace shortens it) and gives the first
  // entry that begins with it, or -1.
  int MatchPrefix(const QString& character);
  bool listViewMade_ = false;
  bool popupShown_ = false;
  int itemHeight_ = 13;
  QColor colorArrowBackground_{255, 255, 255};
  QString prefix_;
  qint64 lastTyped_ = 0;
  bool typedBefore_ = false;
};

}  // namespace sobrimex
