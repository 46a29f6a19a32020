// SPDX-License-Identifier: GPL-3.0-or-later
// The error report and the question dialog: the text rule, the boxes as a person sees
// them, a failure in a command's handler, and the desktop replacements tests make.
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QtTest>
#include <functional>

#include "assets/artwork.h"
#include "desktop/desktop_services.h"
#include "desktop/error_report.h"
#include "estimate/number_text.h"
#include "tests/support/desktop_stand_in.h"
#include "tests/support/next_modal.h"
#include "tests/support/test_main.h"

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

// Counts the clicks that reach it.
class ClickCounter : public QWidget {
 public:
  int clicks = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

}  // namespace

class ErrorReportTest : public QObject {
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
};

SOBRIMEX_TEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
