// SPDX-License-Identifier: GPL-3.0-or-later
// The decorative pieces every window uses: the gradient, the shadowed title and the link.
#include <QDesktopServices>
#include <QEnterEvent>
#include <QPainter>
#include <QUrl>
#include <QtTest>

#include "tests/support/test_main.h"
#include "window_base/decor.h"

namespace {

// Receives the addresses the desktop is asked to open (QDesktopServices URL handler).
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
  Q_INVOKABLE void open(const QUrl& url) { urls << url; }
};

}  // namespace

class DecorTest : public QObject {
  Q_OBJECT
 private slots:
  void gradientBands() {
    QCOMPARE(sobrimex::GradientBand(0), QColor(128, 0, 0));
    QCOMPARE(sobrimex::GradientBand(255), QColor(230, 115, 0));
    QCOMPARE(sobrimex::GradientBand(128), QColor(179, 58, 0));
    const QImage image = sobrimex::PaintGradient(QSize(792, 566));
    QCOMPARE(image.pixelColor(0, 0), QColor(128, 0, 0));
    QCOMPARE(image.pixelColor(791, 565), QColor(230, 115, 0));
    // 64 * 566 / 256 = 141.5: the half goes away from zero, so row 141 is still band 63.
    QCOMPARE(image.pixelColor(10, 141), sobrimex::GradientBand(63));
    QCOMPARE(image.pixelColor(10, 142), sobrimex::GradientBand(64));
  }

  // A window repaints only what was exposed: a strip that starts and ends inside bands
  // gets the rows of the whole picture, and nothing outside it is touched.
  void gradientPaintsOnlyTheExposedRows() {
    const sobrimex::Gradient gradient(566);
    const QImage whole = sobrimex::PaintGradient(QSize(792, 566));
    QImage strip(792, 566, QImage::Format_RGB32);
    strip.fill(Qt::white);
    const QRect exposed(100, 141, 50, 143);  // rows 141..283: from inside band 63 to band 128
    {
      QPainter painter(&strip);
      gradient.Paint(painter, exposed);
    }
    for (int y : {0, 140, 141, 142, 283, 284, 565}) {
      for (int x : {99, 100, 149, 150}) {
        const bool inside = exposed.contains(x, y);
        QCOMPARE(strip.pixelColor(x, y), inside ? whole.pixelColor(x, y) : QColor(Qt::white));
      }
      QCOMPARE(gradient.Row(y), whole.pixelColor(0, y));
    }
  }

  // The shadowed title: the caption in black 3 px right and down, then the caption in
  // white at its place over it, and nothing else: the parent shows everywhere around.
  void label3DDrawsShadowThenTextWithoutBackground() {
    QWidget parent;
    parent.resize(220, 90);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    const QColor ground(0, 0, 200);
    palette.setColor(QPalette::Window, ground);
    parent.setPalette(palette);
    auto* title = new sobrimex::Label3D(QStringLiteral("SOBRIMEX"), &parent);
    QFont font(QStringLiteral("Bookman Old Style"));
    font.setPixelSize(40);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    title->setFont(font);
    title->setGeometry(10, 10, 200, 70);
    // A label that filled its background would show this colour instead of the parent's.
    QPalette own = title->palette();
    own.setColor(QPalette::Window, QColor(255, 0, 0));
    title->setPalette(own);

    // The caption's own dots, drawn as the label draws its text.
    QImage glyphs(title->size(), QImage::Format_ARGB32);
    glyphs.fill(Qt::transparent);
    {
      QPainter painter(&glyphs);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(QRect(QPoint(0, 0), title->size()), Qt::AlignLeft | Qt::AlignVCenter, title->Caption());
    }
    const auto inked = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < glyphs.width() && y < glyphs.height() && qAlpha(glyphs.pixel(x, y)) != 0;
    };

    const QImage shot = parent.grab().toImage().copy(title->geometry());
    int white = 0, black = 0, wrong = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const QColor expected = inked(x, y) ? QColor(Qt::white) : inked(x - 3, y - 3) ? QColor(Qt::black) : ground;
        const QColor got = shot.pixelColor(x, y);
        wrong += got != expected ? 1 : 0;
        white += got == QColor(Qt::white) ? 1 : 0;
        black += got == QColor(Qt::black) ? 1 : 0;
      }
    }
    QVERIFY(white > 100);
    QVERIFY(black > 30);
    QCOMPARE(wrong, 0);
  }

  // The link: the hover font and colour while the pointer is over it, the remembered ones
  // back when it leaves; a left click inside hands the trimmed target to the desktop.
  void linkHoverAndClick() {
    QWidget window;
    window.resize(300, 60);
    auto* link = new sobrimex::AsUrlLabel(QStringLiteral("contact@example.org"), &window);
    link->setGeometry(10, 10, 227, 22);
    QFont normal(QStringLiteral("Arial"));
    normal.setPixelSize(19);
    link->setFont(normal);
    link->SetTextColor(QColor(255, 255, 232));
    link->setAlignment(Qt::AlignCenter);
    QFont hover = normal;
    hover.setUnderline(true);
    link->SetHoverFont(hover);
    link->SetHoverColor(QColor(255, 255, 128));
    link->SetTarget(QStringLiteral("  mailto:contact@example.org \t"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

    for (int pass = 0; pass < 2; ++pass) {
      QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
      QCoreApplication::sendEvent(link, &enter);
      QVERIFY(link->Hovered());
      QCOMPARE(link->font(), hover);
      QCOMPARE(link->palette().color(QPalette::WindowText), QColor(255, 255, 128));
      QCOMPARE(link->text(), QStringLiteral("contact@example.org"));
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(link, &leave);
      QVERIFY(!link->Hovered());
      QCOMPARE(link->font(), normal);
      QCOMPARE(link->palette().color(QPalette::WindowText), QColor(255, 255, 232));
      QCOMPARE(link->alignment(), Qt::AlignCenter);
    }

    // The desktop's own opener is replaced by a catcher for the two kinds of target.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QTest::mouseClick(link, Qt::RightButton);
    QCOMPARE(catcher.urls.size(), 0);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(20, 10));
    link->SetTarget(QStringLiteral(" https://www.example.org "));
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(20, 10));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.urls, (QList<QUrl>{QUrl(QStringLiteral("mailto:contact@example.org")),
                                        QUrl(QStringLiteral("https://www.example.org"))}));
  }
};

SOBRIMEX_TEST_MAIN(DecorTest)
#include "decor_test.moc"
