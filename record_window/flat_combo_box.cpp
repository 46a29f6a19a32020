// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_window/flat_combo_box.h"

#include <QAbstractItemDelegate>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <utility>

#include "desktop/desktop_services.h"
#include "record_window/screen_pixels.h"
#include "window_base/looks.h"

namespace sobrimex {

namespace {
constexpr int kFrame = 3;
constexpr int kArrowWidth = 11;
constexpr int kTextIndent = 2;

bool IsBackspace(const QString& character) { return character == QLatin1String("\b"); }

// The opened list is a plain list of at most 8 rows under the field, whatever the
// style would do by default (some styles open it as a menu over the field).
class FlatComboStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// An entry: the window font, 2 pixels from the left of a row of the list's entry height.
class FlatItemDelegate : public QAbstractItemDelegate {
 public:
  explicit FlatItemDelegate(FlatComboBox* combo) : QAbstractItemDelegate(combo), combo_(combo) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(combo_->font());
    const QRect textRect = option.rect.adjusted(kTextIndent, 0, 0, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const QFontMetrics metrics(combo_->font());
    return {metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * kTextIndent, combo_->ItemHeight()};
  }

 private:
  FlatComboBox* combo_;
};
}  // namespace

// The opened list: typed characters select by the same prefix as the closed list.
class FlatComboView : public QListView {
 public:
  explicit FlatComboView(FlatComboBox* combo) : combo_(combo) {
    setUniformItemSizes(true);
    setSpacing(0);
  }

  void keyboardSearch(const QString& search) override {
    const int match = combo_->MatchPrefix(search);
    if (match >= 0) setCurrentIndex(model()->index(match, modelColumn()));
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Backspace) {
      keyboardSearch(QStringLiteral("\b"));
      event->accept();
      return;
    }
    QListView::keyPressEvent(event);
  }

 private:
  FlatComboBox* combo_;
};

namespace {
// One style serves every list of the program; it lives as long as the application.
QStyle* SharedComboStyle() {
  static QPointer<FlatComboStyle> style;
  if (!style) {
    style = new FlatComboStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}
}  // namespace

FlatComboBox::FlatComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  setMaxVisibleItems(8);
  // Only the left button and Tab give the focus: a right-click belongs to the window.
  setFocusPolicy(Qt::TabFocus);
}

QStringList FlatComboBox::Items() const {
  QStringList items;
  for (int i = 0; i < count(); ++i) items << itemText(i);
  return items;
}

void FlatComboBox::SetItems(const QStringList& items) {
  const QSignalBlocker blocker(this);
  clear();
  addItems(items);
  setCurrentIndex(-1);
  update();
}

void FlatComboBox::SetItemIndex(int index) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
  update();
}

QString FlatComboBox::Text() const {
  const int index = currentIndex();
  return index >= 0 ? itemText(index) : QString();
}

void FlatComboBox::SetItemHeight(int pixels) {
  itemHeight_ = pixels > 0 ? pixels : 1;
  if (listViewMade_) view()->doItemsLayout();
  update();
}

void FlatComboBox::SetColorArrowBackground(const QColor& color) {
  colorArrowBackground_ = color;
  update();
}

// Qt's own typed search (QAbstractItemView::keyboardSearch) is not used: its pause is the
// platform's keyboardInputInterval, not a fixed 500 ms, a repeated first letter steps
// through the entries that start with it instead of lengthening the prefix, and it has
// no Backspace.
int FlatComboBox::MatchPrefix(const QString& character) {
  const qint64 now = Desktop().Milliseconds();
  if (IsBackspace(character)) {
    if (prefix_.isEmpty()) return -1;
    prefix_.chop(1);
  } else {
    if (!typedBefore_ || now - lastTyped_ >= kPrefixPauseMs) prefix_.clear();
    prefix_ += character;
  }
  typedBefore_ = true;
  lastTyped_ = now;
  if (prefix_.isEmpty()) return -1;
  for (int i = 0; i < count(); ++i)
    if (itemText(i).startsWith(prefix_, Qt::CaseInsensitive)) return i;
  return -1;
}

bool FlatComboBox::TypePrefixCharacter(const QString& character) {
  if (character.isEmpty()) return false;
  if (!IsBackspace(character) && character.front().unicode() < 0x20) return false;
  ChooseEntry(MatchPrefix(character));
  return true;
}

void FlatComboBox::ChooseEntry(int index) {
  if (index < 0 || index >= count() || index == currentIndex()) return;
  setCurrentIndex(index);
  emit activated(index);
  emit textActivated(itemText(index));
}

QSize FlatComboBox::sizeHint() const {
  const QSize base = QComboBox::sizeHint();
  return {base.width(), fontMetrics().height() + 6};
}

QSize FlatComboBox::minimumSizeHint() const {
  const QSize base = QComboBox::minimumSizeHint();
  return {base.width(), fontMetrics().height() + 6};
}

QAbstractItemView* FlatComboBox::ListView() {
  if (!listViewMade_) {
    listViewMade_ = true;
    // The style only decides how the list opens, and setting it makes Qt's own view at
    // once: it comes first, so the popup is made for it; then the view is replaced by
    // ours. The closed list is drawn by paintEvent and sized as by the application style,
    // the base of this one.
    setStyle(SharedComboStyle());
    setView(new FlatComboView(this));
    setItemDelegate(new FlatItemDelegate(this));
    // Some Qt close the popup on Escape or on a click outside without hidePopup(): its
    // hiding is what tells that the list is closed.
    if (QWidget* popup = view()->parentWidget()) popup->installEventFilter(this);
  }
  return view();
}

bool FlatComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && listViewMade_ && watched == view()->parentWidget() && popupShown_) {
    popupShown_ = false;
    update();
  }
  return QComboBox::eventFilter(watched, event);
}

void FlatComboBox::showPopup() {
  if (ReadOnly()) return;
  QAbstractItemView* list = ListView();
  list->setFont(font());
  popupShown_ = true;
  QComboBox::showPopup();
  // The opened list starts on the chosen entry, highlighted: Entrée keeps it, the arrow
  // keys move from it. Set here for every Qt: some make the popup for their own view
  // with the first entries, and then open a view given later on its first row.
  if (list->model() == model() && currentIndex() >= 0) {
    const QModelIndex chosen = model()->index(currentIndex(), modelColumn(), rootModelIndex());
    list->selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(chosen, QAbstractItemView::EnsureVisible);
  }
  update();
}

void FlatComboBox::hidePopup() {
  QComboBox::hidePopup();
  popupShown_ = false;
  update();
}

void FlatComboBox::LookChanged() {
  setCursor(Qt::ArrowCursor);
  update();
}

void FlatComboBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect all = rect();
  const QColor field = FieldColor(hasFocus());
  painter.fillRect(all, field);
  PaintFrame(painter, all, ColorBorder(), field);

  // The arrow area: 11 pixels at the right inside the outer line, its divider in the
  // border colour from the top line to the bottom one, the arrow in its middle; in
  // screen pixels, as the frame.
  const QRect arrow(all.right() - kArrowWidth, all.top() + 1, kArrowWidth, all.height() - 2);
  {
    const ScreenPixels screen(painter);
    const int line = screen.Line();
    const QRect pixels = screen.Pixels(all).adjusted(line, line, -line, -line);
    const QRect area(pixels.right() - screen.Length(kArrowWidth) + 1, pixels.top(), screen.Length(kArrowWidth),
                     pixels.height());
    screen.Fill(area, colorArrowBackground_);
    screen.Fill(QRect(area.left(), area.top(), line, area.height()), ColorBorder());
    screen.Triangle(area.adjusted(line, 0, 0, 0), false, kBlack);
  }

  // The selected entry, on the highlight colour while the closed list has the focus.
  const QRect item(all.left() + kFrame, all.top() + kFrame, arrow.left() - kFrame - (all.left() + kFrame),
                   all.height() - 2 * kFrame);
  const bool highlight = hasFocus() && !popupShown_;
  if (highlight) painter.fillRect(item, palette().brush(QPalette::Highlight));
  // On the field's fixed colour the entry reads whatever the theme's text colour is.
  painter.setPen(highlight ? palette().color(QPalette::HighlightedText)
                           : TextOn(field, palette().color(QPalette::Text)));
  painter.setFont(font());
  painter.drawText(item.adjusted(kTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text());
}

void FlatComboBox::keyPressEvent(QKeyEvent* event) {
  if (ReadOnly()) {
    event->ignore();
    return;
  }
  const QString typed = event->text();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!command && (event->key() == Qt::Key_Backspace ||
                   (!typed.isEmpty() && typed.front().unicode() >= 0x20 && typed.front().unicode() != 0x7f))) {
    TypePrefixCharacter(event->key() == Qt::Key_Backspace ? QStringLiteral("\b") : typed);
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void FlatComboBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    // Not the list's: a right-click goes on to the window's context menu.
    event->ignore();
    return;
  }
  if (DragMode() == DragBehaviour::Automatic) {
    event->accept();
    StartDrag(this);
    return;
  }
  // A date being checked may keep the focus: the list then stays closed.
  if (!FocusFromClick(this)) {
    event->accept();
    return;
  }
  if (ReadOnly()) {
    event->accept();
    return;
  }
  // Qt makes the popup before it opens it: ours, with its style, must exist by then.
  ListView();
  QComboBox::mousePressEvent(event);
}

void FlatComboBox::wheelEvent(QWheelEvent* event) {
  // The wheel turns only the list being edited: one passing over another list on its
  // way down the window leaves that list's choice as it is.
  if (ReadOnly() || !hasFocus()) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}

void FlatComboBox::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

}  // namespace sobrimex
