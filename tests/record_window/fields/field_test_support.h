// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the field-kind tests: the regional settings of the run, stand-ins for
// the beep, the error report, the edit menu and the drag, and a small window that makes
// focus moves between two fields real.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <type_traits>

#include "desktop/error_report.h"
#include "desktop/regional.h"
#include "record_window/flat_field.h"
#include "tests/support/desktop_stand_in.h"

namespace fieldtest {

// SOBRIMEX_TEST_REGION=point runs the same tables with a point as decimal separator
// (English, United Kingdom); anything else is the French run.
inline bool PointRun() { return qgetenv("SOBRIMEX_TEST_REGION") == "point"; }

inline QLocale RunLocale() {
  return PointRun() ? QLocale(QLocale::English, QLocale::UnitedKingdom) : QLocale(QLocale::French, QLocale::France);
}

// The regional settings the fields under test are handed: a test changes them in place,
// as the program's owner does when the system announces new ones.
inline sobrimex::RegionalSettings& FieldRegion() {
  static sobrimex::RegionalSettings region = sobrimex::RegionalSettingsOf(RunLocale());
  return region;
}

inline void UseRunRegion() { FieldRegion() = sobrimex::RegionalSettingsOf(RunLocale()); }

// A text written with a comma for the decimal separator, in the separator of the run.
inline QString Dec(const QString& commaText) {
  QString text = commaText;
  text.replace(QLatin1Char(','), FieldRegion().DecimalSeparator());
  return text;
}

// A new field of a kind, handed the fields' regional settings when it takes them.
template <typename Field>
Field* NewField() {
  if constexpr (std::is_constructible_v<Field, const sobrimex::RegionalSettings&>)
    return new Field(FieldRegion());
  else
    return new Field;
}

// The window font of the record window.
inline QFont WindowFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  return font;
}

// Presses keys on a widget: printable characters as typed, and a few control characters
// standing for keys: \b Backspace, \x7f Delete, \x1b Escape, \r Return, \x01 Home,
// \x05 End, \x02 Left, \x06 Right, \x03 Copy, \x16 Paste, \x18 Cut.
inline void Press(QWidget* widget, const QString& keys) {
  for (QChar c : keys) {
    switch (c.unicode()) {
      case '\b': QTest::keyClick(widget, Qt::Key_Backspace); break;
      case 0x7f: QTest::keyClick(widget, Qt::Key_Delete); break;
      case 0x1b: QTest::keyClick(widget, Qt::Key_Escape); break;
      case '\r': QTest::keyClick(widget, Qt::Key_Return); break;
      case 0x01: QTest::keyClick(widget, Qt::Key_Home); break;
      case 0x05: QTest::keyClick(widget, Qt::Key_End); break;
      case 0x02: QTest::keyClick(widget, Qt::Key_Left); break;
      case 0x06: QTest::keyClick(widget, Qt::Key_Right); break;
      case 0x03: QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier); break;
      case 0x16: QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier); break;
      case 0x18: QTest::keyClick(widget, Qt::Key_X, Qt::ControlModifier); break;
      default:
        if (c.unicode() < 0x80)
          QTest::keyClicks(widget, QString(c));
        else  // beyond ASCII the key code is no matter, the text is what is typed
          QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        break;
    }
  }
}

// Counts beeps while alive.
class BeepCounter : public testsupport::DesktopStandIn {
 public:
  void Beep() override { ++count; }
  int count = 0;
};

// Collects the error reports instead of showing a box; records where the focus and the
// cursor were when the report came.
class ErrorCapture : public testsupport::DesktopStandIn {
 public:
  void ShowErrorBox(const QString& text) override {
    messages << text;
    focusAtReport = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(focusAtReport)) cursorAtReport = edit->cursorPosition();
  }
  QStringList messages;
  QWidget* focusAtReport = nullptr;
  int cursorAtReport = -1;
};

// Records the edit menus a right-click would open, with the entries they hold.
class MenuCapture : public testsupport::DesktopStandIn {
 public:
  void ShowEditMenu(QWidget* field, QMenu* menu, const QPoint&) override {
    fields << field;
    QStringList names;
    QStringList on;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      const QString name = action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
      names << name;
      if (action->isEnabled()) on << name;
    }
    entries << names;
    enabled << on;
    menus << menu;  // only valid while the menu is being shown
    if (onMenu) onMenu(menu);
    delete menu;
  }
  QList<QWidget*> fields;
  QList<QStringList> entries;  // entry texts without the accelerator marks
  QList<QStringList> enabled;  // the entries that can be chosen
  QList<QMenu*> menus;
  // Runs while the menu exists, e.g. to trigger one of its entries.
  std::function<void(QMenu*)> onMenu;
};

// Records drag starts without running a drag loop.
class DragCapture : public testsupport::DesktopStandIn {
 public:
  void StartDrag(QWidget* field) override { fields << field; }
  QList<QWidget*> fields;
};

// A window that counts the right-clicks reaching it: in the record window those open its
// context menu (the Quit question).
class MenuWindow : public QWidget {
 public:
  int windowMenus = 0;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    ++windowMenus;
    event->accept();
  }
};

// A right-click as the platform delivers it: the press, then the context-menu request.
inline void RightClick(QWidget* widget, QPoint at = QPoint(5, 5)) {
  QTest::mousePress(widget, Qt::RightButton, {}, at);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &event);
  QTest::mouseRelease(widget, Qt::RightButton, {}, at);
}

// A window holding the field under test and a plain line edit to move the focus to.
// Focus moves count only between controls of an active window.
template <typename Field>
class FieldWindow {
 public:
  // The window takes the field (a new Field by default).
  explicit FieldWindow(Field* fieldUnderTest = NewField<Field>()) {
    window.setFont(WindowFont());
    field = fieldUnderTest;
    field->setParent(&window);
    other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    field->setFixedSize(105, field->sizeHint().height());
    window.show();
    window.activateWindow();
    activated = QTest::qWaitForWindowActive(&window);
    // As in the record window, no field under test has the focus at the start.
    other->setFocus(Qt::OtherFocusReason);
  }
  // Tab from the other control into the field.
  void TabIn() {
    other->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(other, Qt::Key_Tab);
  }
  // Moves the focus on to the other control, as a Tab press does.
  void TabOut() { QTest::keyClick(field, Qt::Key_Tab); }

  MenuWindow window;
  Field* field = nullptr;
  QLineEdit* other = nullptr;
  bool activated = false;
};

}  // namespace fieldtest
