// SPDX-License-Identifier: GPL-3.0-or-later
// What every window uses: the error report, the question dialog, the regional settings
// and the decorative pieces (gradient, shadowed title, link label).
#include <QClipboard>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>
#include <memory>
#include <stdexcept>

#include "assets/artwork.h"
#include "estimate/number_text.h"
#include "tests/support/desktop_stand_in.h"
#include "tests/support/next_modal.h"
#include "tests/support/test_main.h"
#include "window_base/decor.h"
#include "window_base/error_report.h"
#include "window_base/regional.h"

using sobrimex::Answer;
using testsupport::OnNextModal;
using testsupport::RecordNextBox;
using testsupport::SeenBox;

namespace {

// Runs a command as the windows do: a failure is reported where the handler called it.
void RunAsCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    sobrimex::ReportCurrentFailure();
  }
}

// A widget whose click runs a command that fails the way the estimate does. It holds a
// field that has the focus, as the record window does during a command.
class FailingWidget : public QWidget {
 public:
  int clicks = 0;
  QLineEdit* field = new QLineEdit(this);

  FailingWidget() { field->setGeometry(0, 80, 100, 20); }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    RunAsCommand([this] {
      ++clicks;
      if (clicks == 1)
        throw sobrimex::ConversionError("'<b>abc</b>' n'est pas une valeur en virgule flottante correcte");
    });
  }
};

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
      RunAsCommand([this] {
        ran = true;
        failure();
      });
    }
  }
};

// Counts the clicks that reach it.
class ClickCounter : public QWidget {
 public:
  int clicks = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

// Receives the addresses the desktop is asked to open (QDesktopServices URL handler).
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
  Q_INVOKABLE void open(const QUrl& url) { urls << url; }
};

// Keeps the error reports instead of showing them.
class ReportCapture : public testsupport::DesktopStandIn {
 public:
  void ShowErrorBox(const QString& text) override { seen << text; }
  QStringList seen;
};

}  // namespace

class WindowBaseTest : public QObject {
  Q_OBJECT
 private slots:
  void completedMessage_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    const QList<QPair<QString, QString>> rows = {
        {"", ""},
        {"Valeur incorrecte", "Valeur incorrecte."},
        {"Déjà fini.", "Déjà fini."},
        {"Vraiment ?", "Vraiment ?."},
        {"Erreur 42", "Erreur 42."},
        {"Chemin /", "Chemin /."},
        {"Fin :", "Fin :."},
        {"Accentué é", "Accentué é."},
        {"Virgule,", "Virgule,"},
        {"Tiret-", "Tiret-"},
        {"Bang!", "Bang!"},
        {"(parenthèse)", "(parenthèse)"},
        {"'cité'", "'cité'"},
        {"\"cité\"", "\"cité\""},
        {"blanc ", "blanc "},
    };
    for (const auto& [message, shown] : rows)
      QTest::newRow(qPrintable(message.isEmpty() ? "empty" : message)) << message << shown;
  }
  void completedMessage() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(sobrimex::CompleteErrorMessage(message), shown);
  }

  void failureInHandlerShowsOneBoxAndProgramGoesOn() {
    FailingWidget widget;
    widget.resize(100, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.activateWindow();
    widget.field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), widget.field);

    SeenBox seen;
    RecordNextBox(seen);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(50, 30));
    QCOMPARE(seen.count, 1);
    // The control that had the focus has it again.
    QTRY_COMPARE(QApplication::focusWidget(), widget.field);
    QCOMPARE(seen.caption, QStringLiteral("SOBRIMEX 2.2"));
    // The field text in the message is shown as typed, markup included.
    QCOMPARE(seen.text, QStringLiteral("'<b>abc</b>' n'est pas une valeur en virgule flottante correcte."));
    QVERIFY(seen.plain);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);

    // The loop goes on: the next click is delivered normally and shows nothing.
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(50, 30));
    QCOMPARE(widget.clicks, 2);
    QCOMPARE(seen.count, 1);
  }

  void ctrlCCopiesTheErrorBox() {
    QGuiApplication::clipboard()->clear();
    OnNextModal([](QWidget* modal) {
      // The copy key is a shortcut of the box: it reaches the box once the box is the
      // active window, as it is for a person who presses it.
      static_cast<void>(QTest::qWaitForWindowActive(modal));
      QTest::keyClick(modal, Qt::Key_C, Qt::ControlModifier);
      qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    sobrimex::ShowErrorReport(QStringLiteral("'7-0' n'est pas une valeur en virgule flottante correcte"));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("---------------------------\nSOBRIMEX 2.2\n---------------------------\n"
                            "'7-0' n'est pas une valeur en virgule flottante correcte.\n"
                            "---------------------------\nOK\n---------------------------\n"));
  }

  // A message too long for the box (a number of 500 digits typed without a blank, a
  // text of thousands of words) shows its start and its end with a cut marked in
  // between, within the screen; Ctrl+C still copies it whole.
  void longMessageShowsItsStartAndEnd_data() {
    QTest::addColumn<QString>("message");
    QString digits;
    for (int i = 0; i < 500; ++i) digits += QChar(u'0' + (i * 7 + 3) % 10);
    QTest::newRow("500 digits") << QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(digits);
    QTest::newRow("3000 words") << QStringLiteral("Le début du message ") + QStringLiteral("mot ").repeated(3000) +
                                       QStringLiteral("et sa fin");
  }
  void longMessageShowsItsStartAndEnd() {
    QFETCH(QString, message);
    const QString completed = sobrimex::CompleteErrorMessage(message);
    QGuiApplication::clipboard()->clear();
    QString shown;
    QString fault;
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      auto* label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      if (box == nullptr || label == nullptr) {
        fault = QStringLiteral("no message box with its label");
        modal->close();
        return;
      }
      shown = label->text();
      for (const QString& word : shown.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (label->fontMetrics().horizontalAdvance(word) > label->contentsRect().width())
          fault = QStringLiteral("a word of %1 characters is wider than the text's %2 pixels")
                      .arg(word.size())
                      .arg(label->contentsRect().width());
      const QRect screen = modal->screen()->availableGeometry();
      if (modal->frameGeometry().width() > screen.width() || modal->frameGeometry().height() > screen.height())
        fault = QStringLiteral("box of %1x%2 on a screen of %3x%4")
                    .arg(modal->frameGeometry().width())
                    .arg(modal->frameGeometry().height())
                    .arg(screen.width())
                    .arg(screen.height());
      static_cast<void>(QTest::qWaitForWindowActive(modal));
      QTest::keyClick(modal, Qt::Key_C, Qt::ControlModifier);
      box->button(QMessageBox::Ok)->click();
    });
    sobrimex::ShowErrorReport(message);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(shown.startsWith(completed.left(12)), qPrintable(shown.left(40)));
    QVERIFY2(shown.endsWith(completed.right(12)), qPrintable(shown.right(40)));
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.size() < completed.size());
    QVERIFY(QGuiApplication::clipboard()->text().contains(completed));
  }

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

  void silentAbortText() {
    QCOMPARE(QString::fromUtf8(sobrimex::AbortError().what()), QStringLiteral("Opération abandonnée"));
  }

  void questionAnswers_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("answer");
    QTest::newRow("Enter straight away") << 0 << int(Answer::Yes);
    QTest::newRow("Escape") << 1 << int(Answer::No);
    QTest::newRow("close box") << 2 << int(Answer::Cancel);
    QTest::newRow("Tab to Non, Enter") << 3 << int(Answer::No);
    QTest::newRow("access key N") << 4 << int(Answer::No);
    QTest::newRow("access key O") << 5 << int(Answer::Yes);
    QTest::newRow("Alt and access key N") << 6 << int(Answer::No);
    QTest::newRow("Alt and access key O") << 7 << int(Answer::Yes);
  }
  void questionAnswers() {
    QFETCH(int, how);
    QFETCH(int, answer);
    const QString question = QStringLiteral("Voulez-vous vraiment quitter le programme ?           ");
    QString caption, shownText, yesText, noText;
    bool yesIsDefault = false;
    OnNextModal([&](QWidget* dialog) {
      caption = dialog->windowTitle();
      shownText = dialog->findChild<QLabel*>("message")->text();
      auto* yes = dialog->findChild<QPushButton*>("yes");
      auto* no = dialog->findChild<QPushButton*>("no");
      yesText = yes->text();
      noText = no->text();
      yesIsDefault = yes->isDefault() && QApplication::focusWidget() == yes;
      switch (how) {
        case 0: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
        case 1: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case 2: dialog->close(); break;
        case 3:
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
          break;
        case 4: QTest::keyClick(QApplication::focusWidget(), Qt::Key_N); break;
        case 5: QTest::keyClick(QApplication::focusWidget(), Qt::Key_O); break;
        case 6: QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier); break;
        case 7: QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier); break;
      }
    });
    QCOMPARE(int(sobrimex::AskQuestion(question)), answer);
    QCOMPARE(caption, QStringLiteral("Confirmation"));
    QCOMPARE(shownText, question);
    QCOMPARE(yesText, QStringLiteral("&Oui"));
    QCOMPARE(noText, QStringLiteral("&Non"));
    QVERIFY(yesIsDefault);
  }

  // The dialog's layout in units of its font's average character width and height,
  // centred on the screen even when the asking window lies elsewhere; the text wraps at
  // half the screen's width; other windows take no clicks meanwhile.
  void questionLayout_data() {
    QTest::addColumn<QString>("question");
    QTest::newRow("quit question") << QStringLiteral("Voulez-vous vraiment quitter le programme ?           ");
    QTest::newRow("print question") << QStringLiteral("Imprimer le contenu de la fiche en cours ?         ");
    QTest::newRow("text wider than half the screen")
        << QString(QStringLiteral("Une question bien plus longue que la moitié de l'écran ")).repeated(8);
  }
  void questionLayout() {
    QFETCH(QString, question);
    QWidget owner;
    owner.setGeometry(0, 0, 120, 80);
    owner.show();
    ClickCounter other;
    other.setGeometry(200, 0, 100, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    QRect dialogFrame, icon, message, yes, no;
    QSize client;
    int messageHeightForWidth = 0;
    int avg = 0, height = 0, clicksMeanwhile = -1;
    bool questionIcon = false;
    QScreen* screen = QGuiApplication::primaryScreen();
    OnNextModal([&](QWidget* dialog) {
      const QFontMetrics fm(dialog->font());
      avg = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
      height = fm.height();
      dialogFrame = dialog->frameGeometry();
      client = dialog->size();
      auto* iconLabel = dialog->findChild<QLabel*>("icon");
      auto* messageLabel = dialog->findChild<QLabel*>("message");
      icon = iconLabel->geometry();
      message = messageLabel->geometry();
      messageHeightForWidth = messageLabel->heightForWidth(message.width());
      yes = dialog->findChild<QPushButton*>("yes")->geometry();
      no = dialog->findChild<QPushButton*>("no")->geometry();
      // The question icon, 32 pixels: the program's own drawing (the system's on Windows),
      // made for the screen's pixel ratio.
#ifdef Q_OS_WIN
      const QPixmap expected = dialog->style()
                                   ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, dialog)
                                   .pixmap(QSize(32, 32), screen->devicePixelRatio());
#else
      const QPixmap expected = sobrimex::artwork::QuestionIcon(32, screen->devicePixelRatio());
#endif
      questionIcon = !iconLabel->pixmap().isNull() && iconLabel->pixmap().deviceIndependentSize() == QSizeF(32, 32) &&
                     iconLabel->pixmap().toImage() == expected.toImage();
      QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
      clicksMeanwhile = other.clicks;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QCOMPARE(int(sobrimex::AskQuestion(question, &owner)), int(Answer::No));
    QVERIFY(avg > 0 && height > 0);
    QVERIFY(questionIcon);
    QCOMPARE(clicksMeanwhile, 0);

    QVERIFY2(qAbs(dialogFrame.center().x() - screen->geometry().center().x()) <= 1, "centred across the screen");
    QVERIFY2(qAbs(dialogFrame.center().y() - screen->geometry().center().y()) <= 1, "centred down the screen");
    QCOMPARE(icon.left(), 2 * avg);
    QCOMPARE(icon.top(), height);
    QCOMPARE(message.left() - icon.right() - 1, avg * 5 / 2);
    QVERIFY(message.height() >= 32);
    QVERIFY(message.height() >= messageHeightForWidth);  // no line of the text is cut off
    QVERIFY(message.width() <= screen->geometry().width() / 2);
    QVERIFY(client.width() - message.right() - 1 >= 2 * avg);
    if (QFontMetrics(QApplication::font("QMessageBox")).horizontalAdvance(question) > screen->geometry().width() / 2) {
      QVERIFY2(message.height() >= 3 * height, "a long text wraps onto several lines");
    }
    QCOMPARE(yes.top() - std::max(icon.bottom(), message.bottom()) - 1, height * 5 / 4);
    QCOMPARE(no.top(), yes.top());
    for (const QRect& button : {yes, no}) {
      QCOMPARE(button.height(), height * 7 / 4);
      QVERIFY(button.width() >= avg * 25 / 2);
    }
    QVERIFY(yes.left() < no.left());
    QCOMPARE(no.left() - yes.right() - 1, avg);
    QVERIFY2(qAbs((yes.left() + no.right() + 1) - client.width()) <= 1, "buttons centred in their row");
    QCOMPARE(client.height() - no.bottom() - 1, height);
  }

  void regionalSettingsSetTheNumberSeparator() {
    using sobrimex::RegionalSettingsOf;
    const sobrimex::RegionalSettings french = RegionalSettingsOf(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(french.DecimalSeparator(), QLatin1Char(','));
    QCOMPARE(french.dateSeparator, QLatin1Char('/'));
    QCOMPARE(french.numberFormat.DecimalSeparator(), U',');
    const sobrimex::RegionalSettings american = RegionalSettingsOf(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(american.DecimalSeparator(), QLatin1Char('.'));
    QCOMPARE(american.numberFormat.DecimalSeparator(), U'.');
    QCOMPARE(RegionalSettingsOf(QLocale(QLocale::German, QLocale::Germany)).dateSeparator, QLatin1Char('.'));
    // No regional settings at all: the date fields still get a numeric date.
    const sobrimex::RegionalSettings none = RegionalSettingsOf(QLocale::c());
    QCOMPARE(none.shortDateFormat, QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(none.dateSeparator, QLatin1Char('/'));
  }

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

  // The system's announcement of new regional settings makes them the ones in force, in
  // place: what was handed the owner's settings sees the new ones. An announcement sent
  // to anything but the application object is no system announcement.
  void localeChangeRereadsTheSettings() {
    const QString system = QLocale::system().decimalPoint();
    const QLocale other = system == QStringLiteral(",") ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                        : QLocale(QLocale::French, QLocale::France);
    sobrimex::SystemRegionalSettings owner;
    const sobrimex::RegionalSettings& handed = owner.Settings();
    QCOMPARE(QString(handed.DecimalSeparator()), system.left(1));
    owner.Read(other);
    QVERIFY(QString(handed.DecimalSeparator()) != system.left(1));
    QEvent change(QEvent::LocaleChange);
    QObject elsewhere;
    QCoreApplication::sendEvent(&elsewhere, &change);
    QVERIFY(QString(handed.DecimalSeparator()) != system.left(1));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    QCOMPARE(QString(handed.DecimalSeparator()), system.left(1));
    QCOMPARE(QString(QChar(static_cast<char16_t>(handed.numberFormat.DecimalSeparator()))), system.left(1));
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

  // Replacements of the desktop nest: the last one made answers first, what it leaves
  // goes on to the one before, and ending each puts the one before back in force.
  void desktopReplacementsNest() {
    struct Beeps : testsupport::DesktopStandIn {
      void Beep() override { ++count; }
      int count = 0;
    };
    struct Links : testsupport::DesktopStandIn {
      void OpenLink(const QString& target) override { targets << target; }
      QStringList targets;
    };
    sobrimex::DesktopServices* const platform = &sobrimex::PlatformDesktop();
    QCOMPARE(&sobrimex::Desktop(), platform);
    {
      Beeps beeps;
      {
        Links links;
        QCOMPARE(&sobrimex::Desktop(), static_cast<sobrimex::DesktopServices*>(&links));
        sobrimex::Beep();
        sobrimex::OpenLinkTarget(QStringLiteral("  mailto:contact@example.org \t"));
        QCOMPARE(links.targets, QStringList{QStringLiteral("mailto:contact@example.org")});
        QCOMPARE(beeps.count, 1);
      }
      QCOMPARE(&sobrimex::Desktop(), static_cast<sobrimex::DesktopServices*>(&beeps));
      sobrimex::Beep();
      QCOMPARE(beeps.count, 2);
    }
    QCOMPARE(&sobrimex::Desktop(), platform);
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

SOBRIMEX_TEST_MAIN(WindowBaseTest)
#include "window_base_test.moc"
