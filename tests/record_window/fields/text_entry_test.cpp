// SPDX-License-Identifier: GPL-3.0-or-later
// Text that enters a field other than by a plain key press: an input method's commit (a
// dead key), the clipboard by key or edit menu, a drop, a reader's edit. Each way follows
// the field's kind (capitals, the characters a spin field takes, the date's mask), every
// way keeps the field on one line, and a read-only field takes none of them.
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "field_test_support.h"
#include "record_window/flat_edit.h"
#include "record_window/flat_mask_edit.h"
#include "record_window/flat_spin_edit.h"

using sobrimex::DragBehaviour;
using sobrimex::FlatEdit;
using sobrimex::FlatLineEdit;
using sobrimex::FlatMaskEdit;
using sobrimex::FlatSpinEditFloat;
using sobrimex::FlatSpinEditInteger;

using fieldtest::Dec;
using fieldtest::FieldWindow;

namespace {

// Drives each kind of field through the ways that text can enter it without plain typing, and
// compares the resulting text and the number of beeps. A `_data` slot fills the table; its test
// builds the field with MakeField, hosts it in a FieldWindow, sets the starting text and caret,
// then starts a BeepCounter and lets Enter deliver the text. The range test calls ReplaceAsTyped
// directly, and the last test checks SingleLine without a field. The two paste ways share the
// application's clipboard, so Enter fills it just before each paste.
enum class Kind { Surname, FirstName, Decimal, Whole, Date, Result };
// How the text enters: an input method's commit, Ctrl+V, the edit menu's Paste, a drop
// from another program, a reader's insertion.
enum class Way { InputMethod, PasteKey, MenuPaste, Drop, Reader };

// Each call makes a new field with no parent given; the tests pass it straight to a FieldWindow.
// Only Result comes back read-only, so a test that needs a read-only date must set that itself.
FlatLineEdit* MakeField(Kind kind) {
  switch (kind) {
    case Kind::Surname: {
      auto* field = new FlatEdit;
      field->SetUpperCase(true);
      return field;
    }
    case Kind::FirstName: return new FlatEdit;
    case Kind::Decimal: {
      auto* field = new FlatSpinEditFloat(fieldtest::FieldRegion());
      // The numbers the rows use, 70,5 and 80, lie within 10 to 200, so a refusal there comes from
      // the characters and not from the limits.
      field->SetMinValue(10);
      field->SetMaxValue(200);
      return field;
    }
    case Kind::Whole: {
      auto* field = new FlatSpinEditInteger(fieldtest::FieldRegion());
      field->SetMinValue(5);
      field->SetMaxValue(10000);
      return field;
    }
    case Kind::Date: return new FlatMaskEdit(fieldtest::FieldRegion());
    case Kind::Result: {
      auto* field = new FlatEdit;
      field->SetReadOnly(true);
      field->SetDragMode(DragBehaviour::Automatic);
      return field;
    }
  }
  // Every enumerator returns above; this covers only a value outside the enum.
  return nullptr;
}

// A drop of a text from outside the field, at a point of it.
void DropText(QWidget* field, const QString& text, QPoint at) {
  // The three events keep a pointer to this object, so it has to outlive them. sendEvent delivers
  // at once, which makes a local enough.
  QMimeData data;
  data.setText(text);
  // No QDrag is running, so the event has no source widget, which is how a drop from another
  // program looks to the field.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field, &move);
  // Sent whether or not the enter and move were accepted. A field that refuses drops must
  // therefore also leave its text alone when the drop itself arrives.
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field, &drop);
}

// Enters `text` into the focused field at its caret, the way given.
void Enter(FieldWindow<FlatLineEdit>& w, Way way, const QString& text) {
  FlatLineEdit* field = w.field;
  switch (way) {
    case Way::InputMethod: {
      // A commit with no composition before it: the preedit text is empty and the commit string
      // goes in at the caret.
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(field, &commit);
      break;
    }
    case Way::PasteKey:
      QGuiApplication::clipboard()->setText(text);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      break;
    case Way::MenuPaste: {
      QGuiApplication::clipboard()->setText(text);
      // In place before the right click, since that click is what opens the menu.
      fieldtest::MenuCapture menus;
      // Compares the label without its shortcut and mnemonic: "&Paste\tCtrl+V" is cut at the tab
      // to "&Paste", then becomes "Paste". If the menu has no such entry nothing is triggered, and
      // the caller's text comparison decides.
      menus.onMenu = [](QMenu* menu) {
        for (QAction* action : menu->actions())
          if (action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == QLatin1String("Paste"))
            action->trigger();
      };
      fieldtest::RightClick(field, QPoint(3, field->height() / 2));
      // A failed QCOMPARE returns from Enter only; the calling test records the failure but goes
      // on to its own checks.
      QCOMPARE(menus.fields.size(), 1);
      break;
    }
    // The point, not the caret, decides where a drop lands. The rows expect the text appended, as
    // "AB" and "ô" give "ABÔ", so the point has to lie beyond the last character.
    case Way::Drop: DropText(field, text, QPoint(field->width() - 30, field->height() / 2)); break;
    case Way::Reader: {
      // Start and end are equal, so nothing is marked for replacement. The result is ignored here
      // because the callers judge by text and beeps.
      const int caret = field->cursorPosition();
      field->ReplaceAsTyped(caret, caret, text);
      break;
    }
  }
}

}  // namespace

// Needed to use the enums as test data columns. The macro specialises a Qt template, so it must
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Way)

class TextEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { fieldtest::UseRunRegion(); }

  // The field holds `before`, the caret at its end (at its start for a date); `text`
  // enters the way given; the field then holds `after`, having beeped `beeps` times.
  void everyWayFollowsTheKind_data() {
    // Each row must stream its values in the order of these columns, and QFETCH finds them by name
    // and type, so a change here must be made in the rows and in the test as well.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("beeps");
    const QList<QPair<Way, const char*>> ways = {{Way::InputMethod, "input method"},
                                                 {Way::PasteKey, "Ctrl+V"},
                                                 {Way::MenuPaste, "menu Paste"},
                                                 {Way::Drop, "drop"},
                                                 {Way::Reader, "reader"}};
    for (const auto& [way, name] : ways) {
      const auto row = [name](const char* what) -> QTestData& {
        // Adds the way to the name, as in "surname, word, drop", so that a failure tells which way
        // broke.
        return QTest::newRow(qPrintable(QString("%1, %2").arg(what, name)));
      };
      // Capitals, whatever way a letter comes.
      row("surname, accented letter") << Kind::Surname << way << "AB"
                                      << "ô"
                                      << "ABÔ" << 0;
      row("surname, word") << Kind::Surname << way << "BENOÎT-"
                           << "martin"
                           << "BENOÎT-MARTIN" << 0;
      row("first name keeps its letters") << Kind::FirstName << way << "Jean-"
                                          << "Noël"
                                          << "Jean-Noël" << 0;
      // One line: line breaks and tabs.
      row("first name, lines and a tab") << Kind::FirstName << way << ""
                                         << "Jean\nPierre\r\nPaul\tTab"
                                         << "Jean Pierre Paul Tab" << 0;
      row("surname, spreadsheet cell") << Kind::Surname << way << ""
                                       << "dupont\r\n"
                                       << "DUPONT" << 0;
      // The break has to go before the spin field judges the characters; counted as a refused one,
      // it would cost the 80 and add a beep.
      row("weight, spreadsheet cell") << Kind::Decimal << way << ""
                                      << "80\n"
                                      << "80" << 0;
    }
    // A spin field refuses a typed letter, composed or not; the clipboard is not filtered.
    for (const auto& [way, name] :
         QList<QPair<Way, const char*>>{{Way::InputMethod, "input method"}, {Way::Reader, "reader"}}) {
      const auto row = [name = name](const char* what) -> QTestData& {
        return QTest::newRow(qPrintable(QString("%1, %2").arg(what, name)));
      };
      row("weight, dead-key letter") << Kind::Decimal << way << Dec("70,5") << "â" << Dec("70,5") << 1;
      // Refusal is all or nothing: the 5 alone would fit, but it is dropped along with the letter,
      // and two characters make one beep.
      row("weight, digits and a letter") << Kind::Decimal << way << Dec("70,5") << "5ë" << Dec("70,5") << 1;
      row("weight, digit") << Kind::Decimal << way << Dec("70,5") << "5" << Dec("70,55") << 0;
      row("volume, dead-key letter") << Kind::Whole << way << "250"
                                     << "ô"
                                     << "250" << 1;
      // Characters are judged singly, not the number they form: "-0" after "25" gives "25-0",
      // which is no whole number, yet it enters without a beep.
      row("volume, sign and digit") << Kind::Whole << way << "25"
                                    << "-0"
                                    << "25-0" << 0;
    }
    QTest::newRow("weight, letters pasted") << Kind::Decimal << Way::PasteKey << ""
                                            << "abc"
                                            << "abc" << 0;
    QTest::newRow("weight, letters dropped") << Kind::Decimal << Way::Drop << ""
                                             << "abc"
                                             << "abc" << 0;
    // The date: a paste is fitted to the mask after its line break has gone; a reader
    // types as the keys do, and what the keys would refuse is refused whole.
    QTest::newRow("date, spreadsheet cell pasted") << Kind::Date << Way::PasteKey << "15/12/2024"
                                                   << "01/02/2003\r\n"
                                                   << "01/02/2003" << 0;
    QTest::newRow("date, spreadsheet cell by the menu") << Kind::Date << Way::MenuPaste << "15/12/2024"
                                                        << "01/02/2003\n"
                                                        << "01/02/2003" << 0;
    QTest::newRow("date, reader types a digit") << Kind::Date << Way::Reader << "15/12/2024"
                                                << "2"
                                                << "25/12/2024" << 0;
    // Typed over, not selected: the positions the text does not reach keep their digits.
    QTest::newRow("date, reader types a date") << Kind::Date << Way::Reader << "15/12/2024"
                                               << "1/2/1990"
                                               << "15/22/1990" << 0;
    QTest::newRow("date, reader types letters") << Kind::Date << Way::Reader << "15/12/2024"
                                                << "XYZ"
                                                << "15/12/2024" << 1;
    // The 9 would fit the first position, but it must not stay behind when the letters after it
    // are refused.
    QTest::newRow("date, reader types a digit and letters") << Kind::Date << Way::Reader << "15/12/2024"
                                                            << "9XYZ"
                                                            << "15/12/2024" << 1;
    // The first ten characters fill the mask and the last 5 has no position left, so even the part
    // that fits is not kept.
    QTest::newRow("date, reader types too many digits") << Kind::Date << Way::Reader << "15/12/2024"
                                                        << "01/02/20035"
                                                        << "15/12/2024" << 1;
    // Even a digit the mask would take is ignored, and without the beep that a refused reader's
    // text gives.
    QTest::newRow("date, input method ignored") << Kind::Date << Way::InputMethod << "15/12/2024"
                                                << "7"
                                                << "15/12/2024" << 0;
  }
  void everyWayFollowsTheKind() {
    QFETCH(Kind, kind);
    QFETCH(Way, way);
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(int, beeps);
    FieldWindow<FlatLineEdit> w(MakeField(kind));
    QVERIFY(w.activated);
    w.field->SetText(before);
    w.field->setFocus(Qt::OtherFocusReason);
    // Focus may arrive only after events have been processed, hence the wait.
    QTRY_VERIFY(w.field->hasFocus());
    // Set after the focus, so that nothing the focus change does to caret or selection can undo
    // it. A date starts at 0 because typing goes over existing positions and its end has none
    // left; `end(false)` also clears any selection, so the other kinds append.
    if (kind == Kind::Date)
      w.field->setCursorPosition(0);
    else
      w.field->end(false);
    // Created after the setup, so only beeps from the entry itself are counted.
    fieldtest::BeepCounter beep;
    Enter(w, way, text);
    QCOMPARE(w.field->text(), after);
    QCOMPARE(beep.count, beeps);
  }

  // A read-only field takes no text, whatever way it comes, and says nothing.
  void readOnlyFieldTakesNothing_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Way>("way");
    // Two kinds by five ways give ten rows, named by the way's number: "date, way 3" is the drop.
    for (Kind kind : {Kind::Result, Kind::Date})
      for (Way way : {Way::InputMethod, Way::PasteKey, Way::MenuPaste, Way::Drop, Way::Reader})
        QTest::newRow(qPrintable(QString("%1, way %2").arg(kind == Kind::Date ? "date" : "result").arg(int(way))))
            << kind << way;
  }
  void readOnlyFieldTakesNothing() {
    QFETCH(Kind, kind);
    QFETCH(Way, way);
    FieldWindow<FlatLineEdit> w(MakeField(kind));
    QVERIFY(w.activated);
    // Needed for the date, which MakeField leaves writable. SetText below must still work, since
    // read-only holds off the user's entry and not the program's.
    w.field->SetReadOnly(true);
    const QString shown = kind == Kind::Date ? QStringLiteral("15/12/2024") : Dec("0,101317122593718");
    w.field->SetText(shown);
    w.TabIn();
    QVERIFY(w.field->hasFocus());
    w.field->end(false);
    fieldtest::BeepCounter beep;
    // Digits and separators are what the date's mask takes, so a refusal cannot be put down to the
    // characters.
    Enter(w, way, QStringLiteral("01/01/2000"));
    QCOMPARE(w.field->text(), shown);
    QCOMPARE(beep.count, 0);
    // Nor deleting through a reader.
    QVERIFY(!w.field->ReplaceAsTyped(0, static_cast<int>(shown.size()), QString()));
    QCOMPARE(w.field->text(), shown);
  }

  // A reader's deletion and replacement: the date blanks positions and keeps its
  // separators, with the changed mark that typing sets; a text field replaces the range.
  void readerReplacesARange_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    // The end is exclusive: 0 to 3 covers "15/", whose digits turn to blanks while the separator
    // stays.
    QTest::newRow("date, day deleted") << Kind::Date << "15/12/2024" << 0 << 3 << ""
                                       << "__/12/2024";
    // Eight digits without separators spread over the mask as 05, 03 and 1990.
    QTest::newRow("date, all replaced") << Kind::Date << "15/12/2024" << 0 << 10 << "05031990"
                                        << "05/03/1990";
    QTest::newRow("date, all deleted") << Kind::Date << "15/12/2024" << 0 << 10 << ""
                                       << "__/__/____";
    QTest::newRow("surname, all replaced") << Kind::Surname << "DUPONT" << 0 << 6 << "martin"
                                           << "MARTIN";
    // Positions 1 to 4, "UPON", go, leaving the D and the T.
    QTest::newRow("surname, middle deleted") << Kind::Surname << "DUPONT" << 1 << 5 << ""
                                             << "DT";
    QTest::newRow("weight, all replaced") << Kind::Decimal << "70" << 0 << 2 << "80\n"
                                          << "80";
  }
  void readerReplacesARange() {
    QFETCH(Kind, kind);
    QFETCH(QString, before);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, after);
    FieldWindow<FlatLineEdit> w(MakeField(kind));
    QVERIFY(w.activated);
    w.field->SetText(before);
    // No focus is given first, so the edit must work on an unfocused field. True means it was
    // taken, for deletions with an empty text too.
    QVERIFY(w.field->ReplaceAsTyped(start, end, text));
    QCOMPARE(w.field->text(), after);
    if (auto* date = qobject_cast<FlatMaskEdit*>(w.field)) QVERIFY(date->Modified());
  }

  // The rule itself, on texts of every shape.
  void singleLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("cell, LF") << "80\n"
                              << "80";
    QTest::newRow("cell, CR LF") << "80\r\n"
                                 << "80";
    // LF, CR LF and CR in a row: the whole run at the end goes, not just one break.
    QTest::newRow("several trailing breaks") << "80\n\r\n\r"
                                             << "80";
    QTest::newRow("inner LF") << "a\nb"
                              << "a b";
    QTest::newRow("inner CR LF is one break") << "a\r\nb"
                                              << "a b";
    QTest::newRow("inner CR") << "a\rb"
                              << "a b";
    // Each inner break gives its own blank; blanks are not merged.
    QTest::newRow("two inner breaks") << "a\n\nb"
                                      << "a  b";
    // Only breaks at the end are dropped; one at the start becomes a blank.
    QTest::newRow("leading break") << "\n80"
                                   << " 80";
    QTest::newRow("tab") << "a\tb"
                         << "a b";
    QTest::newRow("trailing tab stays a blank") << "80\t"
                                                << "80 ";
    QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c") << "a b c";
    // These vanish without leaving a blank. The literal is split because a hex escape takes in
    // every hex digit that follows: "\x01b" would be read as the single character 0x1b.
    QTest::newRow("other control characters") << QString::fromUtf8(
                                                     "a\x01"
                                                     "b\x7f"
                                                     "c\u0085")
                                              << "abc";
    // The whole text counts as trailing breaks, so the result is empty and not a blank.
    QTest::newRow("nothing but breaks") << "\r\n\n"
                                        << "";
    QTest::newRow("plain") << QString::fromUtf8("Benoît") << QString::fromUtf8("Benoît");
  }
  void singleLine() {
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(sobrimex::SingleLine(text), line);
  }
};

// Creates the QApplication that the widgets and the clipboard need, then runs the private slots.
// The moc file is included below because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_MAIN(TextEntryTest)
#include "text_entry_test.moc"
