// SPDX-License-Identifier: GPL-3.0-or-later
// The About window on a high-density screen (run with QT_SCALE_FACTOR 1.25, 1.5 and 2): the
// fading line is composed in the screen's own pixels, its text as sharp as the rest of
// the window and its background strip the very pixels the window paints around it.
#include <QPixmap>
#include <QScreen>
#include <QtTest>

#include "about_window/about_window.h"
#include "about_window/text_fader.h"
#include "tests/support/test_main.h"
#include "window_base/fonts.h"

using sobrimex::AboutWindow;

class AboutHighDensityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { sobrimex::InstallFontSubstitutes(); }

  void fadingLineIsComposedInScreenPixels() {
    AboutWindow about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto* fader = about.findChild<sobrimex::TextFader*>(QStringLiteral("TextFader1"));
    QVERIFY(fader);
    const qreal ratio = fader->devicePixelRatioF();
    QVERIFY2(ratio > 1.0, "run with QT_SCALE_FACTOR above 1");
    // A line fully shown.
    QTRY_VERIFY_WITH_TIMEOUT(!fader->CurrentText().isEmpty() && fader->Level() == 100, 5000);

    const QImage line = fader->Compose();
    QCOMPARE(line.devicePixelRatio(), ratio);
    QCOMPARE(line.size(), (QSizeF(fader->size()) * ratio).toSize());

    // The text has detail finer than a layout pixel: at a whole ratio, not every block of
    // ratio x ratio screen pixels is of one colour (an enlarged 96-dpi line would be).
    const int step = static_cast<int>(ratio);
    if (step == ratio) {
      int mixedBlocks = 0;
      for (int y = 0; y + step <= line.height(); y += step)
        for (int x = 0; x + step <= line.width(); x += step) {
          const QRgb first = line.pixel(x, y);
          bool mixed = false;
          for (int dy = 0; dy < step && !mixed; ++dy)
            for (int dx = 0; dx < step && !mixed; ++dx) mixed = line.pixel(x + dx, y + dy) != first;
          mixedBlocks += mixed;
        }
      QVERIFY2(mixedBlocks > 20, qPrintable(QString::number(mixedBlocks)));
    }

    // On the screen: the line's pixels are the composed ones, one for one, and its
    // background column is the window's gradient just left of it, row for row.
    const QImage window = about.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = (QPointF(fader->pos()) * ratio).toPoint();
    int differing = 0;
    for (int y = 0; y < line.height(); ++y)
      for (int x = 0; x < line.width(); ++x)
        differing += window.pixel(origin.x() + x, origin.y() + y) != line.pixel(x, y);
    QCOMPARE(differing, 0);
    for (int y = 0; y < line.height(); ++y)
      QCOMPARE(QColor(line.pixel(0, y)), QColor(window.pixel(origin.x() - 1, origin.y() + y)));
  }

  // The blend is per screen pixel: half way, each pixel is the mean of the two lines'.
  void blendIsPerScreenPixel() {
    AboutWindow about;
    auto* fader = about.findChild<sobrimex::TextFader*>(QStringLiteral("TextFader1"));
    const qreal ratio = fader->devicePixelRatioF();
    QImage previous((QSizeF(fader->size()) * ratio).toSize(), QImage::Format_RGB32);
    previous.setDevicePixelRatio(ratio);
    previous.fill(QColor(200, 100, 0));
    QImage current = previous;
    current.setPixel(1, 1, qRgb(100, 50, 255));
    const QImage mixed = sobrimex::TextFader::Blend(previous, current, 50);
    QCOMPARE(mixed.devicePixelRatio(), ratio);
    QCOMPARE(QColor(mixed.pixel(1, 1)), QColor(150, 75, 127));
    QCOMPARE(QColor(mixed.pixel(0, 1)), QColor(200, 100, 0));
  }
};

SOBRIMEX_TEST_MAIN(AboutHighDensityTest)
#include "high_density_test.moc"
