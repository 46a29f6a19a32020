// SPDX-License-Identifier: GPL-3.0-or-later
// The application object and the command runner: whatever leaves an event handler or a
// command is reported (a silent abort is not), and the mouse is released.
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <stdexcept>

#include "app/run_command.h"
#include "desktop/error_report.h"
#include "estimate/number_text.h"
#include "tests/support/desktop_stand_in.h"
#include "tests/support/test_main.h"

namespace {

// A widget whose press handler takes the mouse, as a button or a drag does, then runs
// `failure` as a command, or leaves it to the event loop (a timer) to run.
class GrabbingWidget : public QWidget {
 public:
  std::function<void()> failure;
  bool fromEventLoop = false;
  bool ran = false;

 protected:
  void mousePressEvent(QMouseEvent*) override {
    grabMouse();
    if (fromEventLoop) {
      QTimer::singleShot(0, this, [this] {
        ran = true;
        failure();
      });
    } else {
      sobrimex::RunCommand([this] {
        ran = true;
        failure();
      });
    }
  }
};

// Keeps the error reports instead of showing them.
class ReportCapture : public testsupport::DesktopStandIn {
 public:
  void ShowErrorBox(const QString& text) override { seen << text; }
  QStringList seen;
};

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT
 private slots:
  void failureInTimerIsReportedToTheDesktop() {
    ReportCapture reports;
    QTimer::singleShot(0, [] { throw sobrimex::OverflowError("Débordement en virgule flottante"); });
    QTRY_COMPARE(reports.seen.size(), 1);
    QCOMPARE(reports.seen.front(), QStringLiteral("Débordement en virgule flottante."));
  }

  // Whatever leaves a handler, the mouse is released; only a silent abort goes unreported.
  void failureReleasesTheMouse_data() {
    QTest::addColumn<std::function<void()>>("failure");
    QTest::addColumn<bool>("fromEventLoop");
    QTest::addColumn<QStringList>("reports");
    const std::function<void()> convert = [] {
      throw sobrimex::ConversionError("'x' n'est pas une valeur entière correcte");
    };
    const std::function<void()> stop = [] { throw std::runtime_error("Aucune imprimante par défaut sélectionnée."); };
    const std::function<void()> abort = [] { throw sobrimex::AbortError(); };
    const std::function<void()> odd = [] { throw 42; };
    for (bool loop : {false, true}) {
      const char* via = loop ? "event loop: " : "command: ";
      QTest::newRow(qPrintable(QString::fromLatin1(via) + "conversion error"))
          << convert << loop << QStringList{QStringLiteral("'x' n'est pas une valeur entière correcte.")};
      QTest::newRow(qPrintable(QString::fromLatin1(via) + "message ending in a full stop"))
          << stop << loop << QStringList{QStringLiteral("Aucune imprimante par défaut sélectionnée.")};
      QTest::newRow(qPrintable(QString::fromLatin1(via) + "silent abort")) << abort << loop << QStringList{};
      QTest::newRow(qPrintable(QString::fromLatin1(via) + "not an exception object"))
          << odd << loop << QStringList{QStringLiteral("Erreur inattendue.")};
    }
  }
  void failureReleasesTheMouse() {
    QFETCH(std::function<void()>, failure);
    QFETCH(bool, fromEventLoop);
    QFETCH(QStringList, reports);
    QStringList seen;
    auto capture = std::make_unique<ReportCapture>();
    GrabbingWidget widget;
    widget.failure = failure;
    widget.fromEventLoop = fromEventLoop;
    widget.resize(100, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::mousePress(&widget, Qt::LeftButton);
    QTRY_VERIFY(widget.ran);
    QCoreApplication::processEvents();
    seen = capture->seen;
    capture.reset();
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(seen, reports);
    QTest::mouseRelease(&widget, Qt::LeftButton);
  }
};

SOBRIMEX_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
