// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up failures: the box "Erreur d'application" and the end of the program.
#include <QMessageBox>
#include <QtTest>
#include <functional>
#include <new>

#include "estimate/number_text.h"
#include "shell/startup.h"
#include "tests/support/next_modal.h"
#include "tests/support/test_main.h"

using testsupport::RecordNextBox;
using testsupport::SeenBox;

Q_DECLARE_METATYPE(std::function<void()>)

class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  // A failure before the message loop: one box "Erreur d'application" with the stop icon,
  // naming the failure's kind and giving its message; the program then ends with 1.
  void startupFailure_data() {
    QTest::addColumn<std::function<void()>>("steps");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("text");
    QTest::newRow("all steps run") << std::function<void()>([] {}) << true << QString();
    QTest::newRow("program's own error") << std::function<void()>([] {
      throw sobrimex::ConversionError("'é' n'est pas une valeur entière correcte");
    }) << false << QStringLiteral("Exception ConversionError : 'é' n'est pas une valeur entière correcte");
    QTest::newRow("library error") << std::function<void()>([] { throw std::bad_alloc(); }) << false
                                   << QStringLiteral("Exception bad_alloc : std::bad_alloc");
    QTest::newRow("not an exception object")
        << std::function<void()>([] { throw 42; }) << false << QStringLiteral("Exception inconnue : Erreur inconnue");
  }
  void startupFailure() {
    QFETCH(std::function<void()>, steps);
    QFETCH(bool, started);
    QFETCH(QString, text);
    if (started) {
      QVERIFY(sobrimex::RunStartup(steps));
      QCOMPARE(QApplication::activeModalWidget(), nullptr);
      return;
    }
    SeenBox seen;
    RecordNextBox(seen);
    QVERIFY(!sobrimex::RunStartup(steps));
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.caption, QStringLiteral("Erreur d'application"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
  }
};

SOBRIMEX_TEST_MAIN(StartupTest)
#include "startup_test.moc"
