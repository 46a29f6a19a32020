// SPDX-License-Identifier: GPL-3.0-or-later
// Drop-down lists: entries and selection without events, selection by typed prefix with
// its 500 ms pause, the opened list's rows, the look, and right-clicks left to the window.
#include <QApplication>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "field_test_support.h"
#include "record_window/flat_combo_box.h"

using sobrimex::FlatComboBox;

using fieldtest::FieldWindow;

namespace {
const QStringList kDrinks = {"Aquavit",    "Arrack",    "Bière",    "Bourbon",   "Calvados", "Cidre",     "Cognac",
                             "Eau de vie", "Gin",       "Hydromel", "Kirsch",    "Mescal",   "Pastis",    "Poiré",
                             "Pulque",     "Rhum",      "Scotch",   "Slivovitz", "Téquila",  "Vin blanc", "Vin gris",
                             "Vin rosé",   "Vin rouge", "Vodka",    "Whisky"};
const QStringList kSexes = {"Masculin", "Féminin"};

// The prefix clock, moved by hand.
struct ManualClock : testsupport::DesktopStandIn {
  qint64 Milliseconds() override { return now; }
  qint64 now = 100000;
};

using ListWindow = FieldWindow<FlatComboBox>;

std::unique_ptr<ListWindow> MakeDrinkList() {
  auto w = std::make_unique<ListWindow>();
  w->field->SetItems(kDrinks);
  w->field->SetItemIndex(21);
  w->field->setFixedSize(105, 19);
  return w;
}
}  // namespace

class ComboBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { fieldtest::UseRunRegion(); }

  void entriesAndSelectionFireNothing() {
    FlatComboBox list;
    QSignalSpy changed(&list, &QComboBox::currentIndexChanged);
    QSignalSpy activated(&list, &QComboBox::activated);
    list.SetItems(kSexes);
    QCOMPARE(list.Items(), kSexes);
    QCOMPARE(list.ItemIndex(), -1);
    QCOMPARE(list.Text(), QString());
    list.SetItemIndex(0);
    QCOMPARE(list.Text(), "Masculin");
    list.SetItemIndex(1);
    QCOMPARE(list.Text(), "Féminin");
    list.SetItemIndex(7);
    QCOMPARE(list.ItemIndex(), -1);
    QCOMPARE(list.Text(), QString());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(activated.count(), 0);
    QVERIFY(!list.isEditable());
  }

  void typedPrefixSelects_data() {
    QTest::addColumn<QStringList>("keys");   // "\b" is Backspace
    QTest::addColumn<QList<int>>("delays");  // milliseconds before each key
    QTest::addColumn<QString>("selected");
    QTest::newRow("v") << QStringList{"v"} << QList<int>{0} << "Vin blanc";
    QTest::newRow("vo quickly") << QStringList{"v", "o"} << QList<int>{0, 100} << "Vodka";
    QTest::newRow("x matches nothing") << QStringList{"x"} << QList<int>{0} << "Vin rosé";
    QTest::newRow("capital letter") << QStringList{"B"} << QList<int>{0} << "Bière";
    QTest::newRow("bo") << QStringList{"b", "o"} << QList<int>{0, 10} << "Bourbon";
    QTest::newRow("with a blank") << QStringList{"v", "i", "n", " ", "r", "o", "u"}
                                  << QList<int>{0, 50, 50, 50, 50, 50, 50} << "Vin rouge";
    QTest::newRow("just under the pause") << QStringList{"p", "o"} << QList<int>{0, 499} << "Poiré";
    QTest::newRow("the pause starts a new prefix") << QStringList{"p", "o"} << QList<int>{0, 500} << "Pastis";
    QTest::newRow("new prefix after the pause") << QStringList{"p", "c"} << QList<int>{0, 800} << "Calvados";
    QTest::newRow("pause measured from the previous key")
        << QStringList{"v", "i", "n", " ", "g"} << QList<int>{0, 400, 400, 400, 400} << "Vin gris";
    QTest::newRow("no match keeps the selection") << QStringList{"v", "o", "x"} << QList<int>{0, 10, 10} << "Vodka";
    QTest::newRow("backspace shortens the prefix")
        << QStringList{"v", "o", "\b"} << QList<int>{0, 10, 10} << "Vin blanc";
    QTest::newRow("backspace after a miss")
        << QStringList{"s", "x", "\b", "l"} << QList<int>{0, 10, 10, 10} << "Slivovitz";
    QTest::newRow("accent is no plain letter") << QStringList{"t", "e"} << QList<int>{0, 10} << "Téquila";
    QTest::newRow("accented letter") << QStringList{"T", "É"} << QList<int>{0, 10} << "Téquila";
  }
  void typedPrefixSelects() {
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, delays);
    QFETCH(QString, selected);
    ManualClock clock;
    auto w = MakeDrinkList();
    w->field->setFocus(Qt::TabFocusReason);
    for (qsizetype i = 0; i < keys.size(); ++i) {
      clock.now += delays[i];
      if (keys[i] == "\b")
        QTest::keyClick(w->field, Qt::Key_Backspace);
      else
        QTest::keyClicks(w->field, keys[i]);
    }
    QCOMPARE(w->field->Text(), selected);
  }

  void sexListByLetter() {
    ManualClock clock;
    auto w = std::make_unique<ListWindow>();
    w->field->SetItems(kSexes);
    w->field->SetItemIndex(0);
    w->field->setFocus(Qt::TabFocusReason);
    QSignalSpy activated(w->field, &QComboBox::activated);
    QTest::keyClicks(w->field, "f");
    QCOMPARE(w->field->Text(), "Féminin");
    QCOMPARE(activated.count(), 1);
    clock.now += 1000;
    QTest::keyClicks(w->field, "m");
    QCOMPARE(w->field->Text(), "Masculin");
    QTest::keyClick(w->field, Qt::Key_Down);
    QCOMPARE(w->field->Text(), "Féminin");
  }

  void openedListShowsEightRowsOfThirteenPixels() {
    ManualClock clock;
    auto w = MakeDrinkList();
    QVERIFY(w->activated);
    w->field->setFocus(Qt::TabFocusReason);
    w->field->showPopup();
    QAbstractItemView* view = w->field->view();
    QTRY_VERIFY(view->isVisible());
    for (int row : {0, 12, 24}) QCOMPARE(view->sizeHintForRow(row), 13);
    const QRect first = view->visualRect(view->model()->index(0, 0));
    QCOMPARE(first.height(), 13);
    const int shownRows = view->viewport()->height() / 13;
    QCOMPARE(shownRows, 8);
    // Typing in the opened list uses the same prefix.
    QTest::keyClicks(view, "vo");
    QCOMPARE(view->currentIndex().row(), 23);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(w->field->Text(), "Vodka");
  }

  // A window's lists are built without their popups, most are never opened; opened,
  // they share one style of their own.
  void popupMadeAtFirstOpening() {
    // Built as the record window builds it: in its window, which has its font already.
    QWidget window;
    window.setFont(fieldtest::WindowFont());
    auto* list = new FlatComboBox(&window);
    list->SetItems(kDrinks);
    list->SetItemIndex(21);
    list->setGeometry(10, 10, 105, 19);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(list->findChildren<QAbstractItemView*>().isEmpty());
    QCOMPARE(list->style(), QApplication::style());

    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(50, 9));
    const QList<QAbstractItemView*> views = list->findChildren<QAbstractItemView*>();
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.front(), list->ListView());
    QTRY_VERIFY(views.front()->isVisible());
    list->hidePopup();
    FlatComboBox other;
    other.ListView();
    QVERIFY(other.style() != QApplication::style());
    QCOMPARE(other.style(), list->style());
  }

  void rightClickBelongsToTheWindow() {
    auto w = MakeDrinkList();
    QVERIFY(w->activated);
    w->other->setFocus();
    fieldtest::RightClick(w->field);
    QCOMPARE(w->window.windowMenus, 1);
    QVERIFY(!w->field->hasFocus());
    QVERIFY(!w->field->view()->isVisible());
    QCOMPARE(w->field->Text(), "Vin rosé");
  }

  void leftClickTakesTheFocusAndOpens() {
    auto w = MakeDrinkList();
    QVERIFY(w->activated);
    QTest::mouseClick(w->field, Qt::LeftButton, {}, QPoint(50, 9));
    QTRY_VERIFY(w->field->view()->isVisible());
    w->field->hidePopup();
    QTRY_VERIFY(w->field->hasFocus());
  }

  void look() {
    auto w = MakeDrinkList();
    QVERIFY(w->activated);
    QCOMPARE(w->field->sizeHint().height(), 19);
    const QColor border(160, 150, 131);
    const auto countColour = [](const QImage& image, const QRect& area, const QColor& colour) {
      int n = 0;
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) == colour;
      return n;
    };
    const QColor highlight = w->field->palette().color(QPalette::Highlight);
    const QRect entry(3, 3, 105 - 3 - 12 - 3, 19 - 6);
    const QRect arrowArea(105 - 12, 1, 11, 17);

    QImage shot = w->field->grab().toImage();
    QCOMPARE(shot.pixelColor(0, 0), border);
    QCOMPARE(shot.pixelColor(104, 18), border);
    QCOMPARE(shot.pixelColor(1, 1), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(2, 9), QColor(Qt::white));
    QCOMPARE(countColour(shot, entry, highlight), 0);
    int ink = 0;  // the entry's text
    for (int y = entry.top(); y <= entry.bottom(); ++y)
      for (int x = entry.left(); x <= entry.right(); ++x) ink += shot.pixelColor(x, y).lightness() < 100;
    QVERIFY(ink > 20);
    QCOMPARE(countColour(shot, arrowArea, QColor(Qt::black)), 9);  // a 5-3-1 arrow
    QCOMPARE(shot.pixelColor(arrowArea.left(), 9), border);
    QCOMPARE(shot.pixelColor(arrowArea.right(), 2), QColor(Qt::white));

    w->field->setFocus(Qt::TabFocusReason);
    shot = w->field->grab().toImage();
    QVERIFY(countColour(shot, entry, highlight) > entry.width() * entry.height() / 2);
  }

  void readOnlyListKeepsItsSelection() {
    ManualClock clock;
    auto w = MakeDrinkList();
    w->field->SetReadOnly(true);
    w->field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->field, "v");
    QTest::keyClick(w->field, Qt::Key_Down);
    QTest::mouseClick(w->field, Qt::LeftButton, {}, QPoint(50, 9));
    QVERIFY(!w->field->view()->isVisible());
    QCOMPARE(w->field->Text(), "Vin rosé");
  }
};

QTEST_MAIN(ComboBoxTest)
#include "combo_box_test.moc"
