// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the program: what Qt queued as the windows went has run before the
// application object goes, so no animation clock is left running.
#include <QAnimationDriver>
#include <QVariantAnimation>
#include <QWidget>
#include <QtTest>

#include "shell/startup.h"
#include "tests/support/test_main.h"

namespace {

// Stands in for Qt's own animation clock, so the test can see whether it runs.
class WatchedClock : public QAnimationDriver {};

}  // namespace

class ProgramEndTest : public QObject {
  Q_OBJECT
 private slots:
  // A window whose animation runs when it goes, as a dialog's default button glows: the
  // clock stops only through queued steps, which have all run once RunQueuedSteps returns.
  void clockStopsWithTheLastAnimation_data() {
    QTest::addColumn<int>("animations");
    QTest::newRow("one animation") << 1;
    QTest::newRow("several, in one window") << 3;
  }
  void clockStopsWithTheLastAnimation() {
    QFETCH(int, animations);
    WatchedClock clock;
    clock.install();
    auto* window = new QWidget;
    for (int i = 0; i < animations; ++i) {
      auto* animation = new QVariantAnimation(window);
      animation->setStartValue(0);
      animation->setEndValue(100);
      animation->setDuration(60000);
      animation->start();
    }
    QTRY_VERIFY_WITH_TIMEOUT(clock.isRunning(), 10000);

    delete window;
    // Still running: its stop is queued.
    QVERIFY(clock.isRunning());
    sobrimex::RunQueuedSteps();
    QVERIFY(!clock.isRunning());
    clock.uninstall();
  }
};

SOBRIMEX_TEST_MAIN(ProgramEndTest)
#include "program_end_test.moc"
