// SPDX-License-Identifier: GPL-3.0-or-later
// The record window on a high-density screen (run with QT_SCALE_FACTOR 1.25, 1.5, 2 and 3,
// and on an X server whose desktop asks for Xft.dpi 144; at 1 for the 96-dpi look it
// keeps), read back pixel by pixel:
// every field's frame line is whole, at the field's very edge, the blood alcohol field's
// top and bottom lines too, under the panel that covers it; the spin buttons' frames are
// closed and their triangles keep their steps; the lists' arrow-area divider runs the
// full height; the question dialog's icon is drawn at the screen's pixel ratio; the
// windows open with their top-left corner on the screen, which from 1.25 on is smaller
// than the record window.
#include <QDate>
#include <QLabel>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "about_window/about_window.h"
#include "desktop/error_report.h"
#include "desktop/regional.h"
#include "record_sheet/record_sheet.h"
#include "record_window/flat_spin_edit.h"
#include "record_window/layout.h"
#include "record_window/record_window.h"
#include "tests/support/next_modal.h"
#include "tests/support/test_main.h"
#include "window_base/fonts.h"

using sobrimex::AboutWindow;
using sobrimex::RecordSheet;
using sobrimex::RecordWindow;

namespace {
const QColor kBorder(160, 150, 131);

// The screen pixels a widget covers in its window, its edges rounded as the window system
// places it.
QRect ScreenPixels(const QWidget* widget, qreal ratio) {
  const QRectF exact(QPointF(widget->mapTo(widget->window(), QPoint(0, 0))) * ratio, QSizeF(widget->size()) * ratio);
  return {QPoint(qRound(exact.left()), qRound(exact.top())),
          QPoint(qRound(exact.right()) - 1, qRound(exact.bottom()) - 1)};
}

// A run of pixels of one kind along a row: its first and last column.
struct Run {
  int first = 0;
  int last = -1;
  int Width() const { return last - first + 1; }
};

// The runs of border colour on row y between the columns `from` and `to` (both included),
// from right to left, as a person's eye meets the lines from the field's right edge.
QList<Run> BorderRunsLeftwards(const QImage& image, int y, int from, int to) {
  QList<Run> runs;
  for (int x = to; x >= from; --x) {
    if (QColor(image.pixel(x, y)) != kBorder) continue;
    if (!runs.isEmpty() && runs.back().first == x + 1)
      runs.back().first = x;
    else
      runs.append(Run{x, x});
  }
  return runs;
}

// Checks that the black pixels inside `area` are one triangle with its point up or down,
// built of steps: every step as high as it grows on each side, its point one square, at
// least three steps, about 5 layout pixels across its base. Returns what is wrong.
QString TriangleFault(const QImage& image, const QRect& area, bool pointsUp, qreal ratio) {
  QList<Run> rows;  // the black run of each row that has black, top to bottom
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::optional<Run> run;
    for (int x = area.left(); x <= area.right(); ++x) {
      if (QColor(image.pixel(x, y)) != Qt::black) continue;
      if (run && run->last != x - 1) return QStringLiteral("row %1 has two black runs").arg(y);
      if (!run) run = Run{x, x};
      run->last = x;
    }
    if (run) {
      rows.append(*run);
    } else if (!rows.isEmpty() && y < area.bottom()) {
      // A gap inside the triangle shows up as black again further down.
      for (int below = y + 1; below <= area.bottom(); ++below)
        for (int x = area.left(); x <= area.right(); ++x)
          if (QColor(image.pixel(x, below)) == Qt::black) return QStringLiteral("a gap at row %1").arg(y);
      break;
    }
  }
  if (rows.isEmpty()) return QStringLiteral("no triangle");
  if (!pointsUp) std::reverse(rows.begin(), rows.end());
  // Steps: runs of rows of the same width, from the point to the base.
  QList<QPair<Run, int>> steps;
  for (const Run& row : rows) {
    if (!steps.isEmpty() && steps.back().first.first == row.first && steps.back().first.last == row.last)
      ++steps.back().second;
    else
      steps.append({row, 1});
  }
  if (steps.size() < 3) return QStringLiteral("%1 steps").arg(steps.size());
  const int height = steps.front().second;
  if (steps.front().first.Width() != height) return QStringLiteral("the point is not square");
  for (qsizetype i = 1; i < steps.size(); ++i) {
    const Run& before = steps.at(i - 1).first;
    const Run& step = steps.at(i).first;
    if (steps.at(i).second != height)
      return QStringLiteral("step %1 is %2 rows high, not %3").arg(i).arg(steps.at(i).second).arg(height);
    if (step.first != before.first - height || step.last != before.last + height)
      return QStringLiteral("step %1 (%2..%3) does not grow by %4 on each side of %5..%6")
          .arg(i)
          .arg(step.first)
          .arg(step.last)
          .arg(height)
          .arg(before.first)
          .arg(before.last);
  }
  const int base = steps.back().first.Width();
  if (std::abs(base - 5 * ratio) > 1.5) return QStringLiteral("a base of %1 pixels").arg(base);
  return QString();
}

}  // namespace

class RecordHighDensityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { sobrimex::InstallFontSubstitutes(); }

  void init() {
    about_ = std::make_unique<AboutWindow>();
    sheet_ = std::make_unique<RecordSheet>();
    form_ = std::make_unique<RecordWindow>(*about_, *sheet_, regional_, QDate(2024, 3, 5));
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    ratio_ = form_->devicePixelRatioF();
    // The ratio the desktop asks for, where the run gives it.
    if (qEnvironmentVariableIsSet("SOBRIMEX_EXPECTED_RATIO"))
      QCOMPARE(ratio_, qEnvironmentVariable("SOBRIMEX_EXPECTED_RATIO").toDouble());
    window_ = form_->grab().toImage();
  }

  void cleanup() {
    form_.reset();
    sheet_.reset();
    about_.reset();
  }

  void everyFrameIsWhole_data() {
    QTest::addColumn<QString>("field");
    for (const sobrimex::Component& row : sobrimex::kRecordLayout) {
      if (sobrimex::IsField(row.kind) && !row.hidden) QTest::newRow(row.name) << QString::fromLatin1(row.name);
    }
  }
  void everyFrameIsWhole() {
    QFETCH(QString, field);
    QWidget* widget = form_->findChild<QWidget*>(field);
    QVERIFY(widget);
    const QRect pixels = ScreenPixels(widget, ratio_);
    QStringList broken;
    const auto expectBorder = [&](int x, int y, const char* side) {
      if (QColor(window_.pixel(x, y)) != kBorder)
        broken << QStringLiteral("%1 %2,%3").arg(QLatin1String(side)).arg(x).arg(y);
    };
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      expectBorder(x, pixels.top(), "top");
      expectBorder(x, pixels.bottom(), "bottom");
    }
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
      expectBorder(pixels.left(), y, "left");
      expectBorder(pixels.right(), y, "right");
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.mid(0, 6).join(QStringLiteral("; "))));
    // The line is one layout pixel: inside it, the field's own colour.
    const QPoint inside(pixels.center().x(), pixels.top() + Line());
    QVERIFY(QColor(window_.pixel(inside)) != kBorder);
  }

  // The two small buttons: one closed frame as high as the field's inner area, a line
  // between them, each line one layout pixel; in each a triangle in shape, pointing up in
  // the left one and down in the right one.
  void spinButtonsAreWholeAndInShape_data() {
    QTest::addColumn<QString>("field");
    for (const sobrimex::Component& row : sobrimex::kRecordLayout) {
      if (row.kind == sobrimex::ComponentKind::IntegerSpin || row.kind == sobrimex::ComponentKind::DecimalSpin)
        QTest::newRow(row.name) << QString::fromLatin1(row.name);
    }
  }
  void spinButtonsAreWholeAndInShape() {
    QFETCH(QString, field);
    auto* spin = form_->findChild<sobrimex::FlatSpinEditBase*>(field);
    QVERIFY(spin);
    const QRect pixels = ScreenPixels(spin, ratio_);
    const int line = Line();
    // From the field's right edge leftwards along its middle row: the field's own line,
    // then the right, middle and left lines of the button pair.
    const int middleRow = pixels.center().y();
    const QList<Run> lines =
        BorderRunsLeftwards(window_, middleRow, pixels.left() + pixels.width() / 2, pixels.right());
    QVERIFY2(lines.size() == 4, qPrintable(QStringLiteral("%1 lines across the buttons' row").arg(lines.size())));
    QCOMPARE(lines.at(0).last, pixels.right());
    for (const Run& run : lines) QCOMPARE(run.Width(), line);
    const Run right = lines.at(1), between = lines.at(2), left = lines.at(3);
    // The pair's top and bottom lines, found along its right line.
    int top = middleRow, bottom = middleRow;
    while (QColor(window_.pixel(right.first, top - 1)) == kBorder) --top;
    while (QColor(window_.pixel(right.first, bottom + 1)) == kBorder) ++bottom;
    // As high as the area inside the field's 3-pixel frame, apart from it.
    QVERIFY2(std::abs((bottom - top + 1) - (spin->height() - 6) * ratio_) <= 1.5,
             qPrintable(QStringLiteral("the buttons are %1 pixels high").arg(bottom - top + 1)));
    QVERIFY(top > pixels.top() + line && bottom < pixels.bottom() - line);
    QStringList broken;
    for (int x = left.first; x <= right.last; ++x)
      for (int y : {top, top + line - 1, bottom - line + 1, bottom})
        if (QColor(window_.pixel(x, y)) != kBorder) broken << QStringLiteral("%1,%2").arg(x).arg(y);
    for (const Run& run : {left, between, right})
      for (int x = run.first; x <= run.last; ++x)
        for (int y = top; y <= bottom; ++y)
          if (QColor(window_.pixel(x, y)) != kBorder) broken << QStringLiteral("%1,%2").arg(x).arg(y);
    QVERIFY2(broken.isEmpty(),
             qPrintable(QStringLiteral("lines broken at ") + broken.mid(0, 6).join(QStringLiteral("; "))));
    // Each button about 11 layout pixels wide.
    for (int width : {between.last - left.first + 1, right.last - between.first + 1})
      QVERIFY2(std::abs(width - 11 * ratio_) <= 1.5, qPrintable(QStringLiteral("a button %1 pixels wide").arg(width)));

    const QRect upInside(QPoint(left.last + 1, top + line), QPoint(between.first - 1, bottom - line));
    const QRect downInside(QPoint(between.last + 1, top + line), QPoint(right.first - 1, bottom - line));
    QString fault = TriangleFault(window_, upInside, true, ratio_);
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("up: ") + fault));
    fault = TriangleFault(window_, downInside, false, ratio_);
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("down: ") + fault));
  }

  // The arrow area's divider meets the field's top and bottom lines; the arrow keeps its
  // shape.
  void listDividerRunsTheFullHeight_data() {
    QTest::addColumn<QString>("field");
    for (const sobrimex::Component& row : sobrimex::kRecordLayout) {
      if (row.kind == sobrimex::ComponentKind::List) QTest::newRow(row.name) << QString::fromLatin1(row.name);
    }
  }
  void listDividerRunsTheFullHeight() {
    QFETCH(QString, field);
    QWidget* list = form_->findChild<QWidget*>(field);
    QVERIFY(list);
    const QRect pixels = ScreenPixels(list, ratio_);
    const int line = Line();
    const QList<Run> lines =
        BorderRunsLeftwards(window_, pixels.center().y(), pixels.left() + pixels.width() / 2, pixels.right());
    QVERIFY2(lines.size() == 2, qPrintable(QStringLiteral("%1 lines across the arrow area").arg(lines.size())));
    const Run divider = lines.at(1);
    QCOMPARE(divider.Width(), line);
    QVERIFY2(std::abs((pixels.right() - line - divider.first + 1) - 11 * ratio_) <= 1.5,
             qPrintable(QStringLiteral("an arrow area %1 pixels wide").arg(pixels.right() - line - divider.first + 1)));
    QStringList gaps;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
      if (QColor(window_.pixel(divider.first, y)) != kBorder) gaps << QString::number(y);
    QVERIFY2(gaps.isEmpty(),
             qPrintable(QStringLiteral("the divider is broken at rows ") + gaps.join(QLatin1Char(' '))));
    const QRect arrow(QPoint(divider.last + 1, pixels.top() + line),
                      QPoint(pixels.right() - line, pixels.bottom() - line));
    const QString fault = TriangleFault(window_, arrow, false, ratio_);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  // A window larger than a dense screen keeps its top-left corner, and with it the
  // record window's title and commands, on the screen's free area; one that fits lies
  // wholly on it, centred.
  void windowsOpenWithTheirTopLeftOnTheScreen_data() {
    QTest::addColumn<QString>("window");
    for (const char* window : {"record window", "About window", "question", "error box"})
      QTest::newRow(window) << QString::fromLatin1(window);
  }
  void windowsOpenWithTheirTopLeftOnTheScreen() {
    QFETCH(QString, window);
    QRect frame;
    if (window == QLatin1String("record window")) {
      frame = form_->frameGeometry();
    } else {
      testsupport::OnNextModal([&](QWidget* modal) {
        frame = modal->frameGeometry();
        modal->close();
      });
      if (window == QLatin1String("About window"))
        about_->ShowModal();
      else if (window == QLatin1String("question"))
        sobrimex::AskQuestion(QString::fromLatin1(RecordWindow::kQuitQuestion), form_.get());
      else
        sobrimex::ShowErrorReport(QStringLiteral("Valeur incorrecte"));
    }
    QVERIFY(frame.isValid());
    const QRect screen = form_->screen()->geometry();
    const QRect free = form_->screen()->availableGeometry();
    const QString where = QStringLiteral("%1,%2 %3x%4 on %5x%6")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(free.width())
                              .arg(free.height());
    QVERIFY2(free.contains(frame.topLeft()), qPrintable(where));
    if (frame.width() <= free.width()) {
      QVERIFY2(frame.left() >= free.left() && frame.right() <= free.right(), qPrintable(where));
      if (free == screen) QVERIFY2(std::abs(frame.center().x() - screen.center().x()) <= 1, qPrintable(where));
    }
    if (frame.height() <= free.height()) {
      QVERIFY2(frame.top() >= free.top() && frame.bottom() <= free.bottom(), qPrintable(where));
      if (free == screen) QVERIFY2(std::abs(frame.center().y() - screen.center().y()) <= 1, qPrintable(where));
    }
  }

  // The question's icon is a picture of the screen's own pixels, shown one for one: not
  // a 32-pixel picture enlarged.
  void questionIconAtThePixelRatio() {
    QImage dialog;
    QImage icon;
    qreal iconRatio = 0;
    QRect iconPixels;
    testsupport::OnNextModal([&](QWidget* modal) {
      if (auto* label = modal->findChild<QLabel*>(QStringLiteral("icon"))) {
        const QPixmap shown = label->pixmap();
        iconRatio = shown.devicePixelRatio();
        icon = shown.toImage().convertToFormat(QImage::Format_ARGB32);
        dialog = modal->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        iconPixels = ScreenPixels(label, ratio_);
      }
      modal->close();
    });
    sobrimex::AskQuestion(QString::fromLatin1(RecordWindow::kQuitQuestion), form_.get());
    QVERIFY2(!dialog.isNull(), "the question has an icon");
    QCOMPARE(iconRatio, ratio_);
    QCOMPARE(icon.size(), (QSizeF(32, 32) * ratio_).toSize());
    // Detail finer than a layout pixel: at a whole ratio, not every block of ratio x ratio
    // screen pixels is of one colour (as in an enlarged 32-pixel picture).
    const int step = static_cast<int>(ratio_);
    if (step == ratio_ && step > 1) {
      int mixedBlocks = 0;
      for (int y = 0; y + step <= icon.height(); y += step)
        for (int x = 0; x + step <= icon.width(); x += step) {
          bool mixed = false;
          for (int dy = 0; dy < step && !mixed; ++dy)
            for (int dx = 0; dx < step && !mixed; ++dx) mixed = icon.pixel(x + dx, y + dy) != icon.pixel(x, y);
          mixedBlocks += mixed;
        }
      QVERIFY2(mixedBlocks > 40, qPrintable(QString::number(mixedBlocks)));
    }
    // Where the icon is opaque the dialog shows its very pixels, at the place of its label
    // (within a pixel of rounding).
    int best = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int same = 0;
        int opaque = 0;
        for (int y = 0; y < icon.height(); ++y)
          for (int x = 0; x < icon.width(); ++x) {
            if (qAlpha(icon.pixel(x, y)) < 255) continue;
            ++opaque;
            same += (dialog.pixel(iconPixels.left() + dx + x, iconPixels.top() + dy + y) & 0xffffff) ==
                    (icon.pixel(x, y) & 0xffffff);
          }
        QVERIFY(opaque > icon.width() * icon.height() / 3);
        best = std::max(best, same * 100 / opaque);
      }
    QVERIFY2(best == 100, qPrintable(QStringLiteral("%1% of the icon's pixels on the dialog").arg(best)));
  }

 private:
  // A line one layout pixel wide, in whole screen pixels.
  int Line() const { return std::max(1, static_cast<int>(ratio_)); }

  const sobrimex::RegionalSettings regional_ = sobrimex::RegionalSettingsOf(QLocale(QLocale::French, QLocale::France));
  std::unique_ptr<AboutWindow> about_;
  std::unique_ptr<RecordSheet> sheet_;
  std::unique_ptr<RecordWindow> form_;
  qreal ratio_ = 1;
  QImage window_;
};

SOBRIMEX_TEST_MAIN(RecordHighDensityTest)
#include "high_density_test.moc"
