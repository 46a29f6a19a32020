// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's two message boxes, Qt's on every platform: the error report's box and the
// question dialog, each centred on the screen of the window the user works in, each
// handing the keyboard back to that window when it closes.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "assets/artwork.h"
#include "desktop/desktop_services.h"
#include "desktop/error_report.h"
#include "desktop/keyboard_return.h"
#include "desktop/placement.h"

namespace sobrimex {

namespace {
// The screen a box opens on: its owner's, else the record window's.
QScreen* ScreenOf(const QWidget* owner) { return ProgramScreen(owner); }

// The error report's box, centred on the screen of the window the user works in (a box
// without an owner would open where the pointer is).
class ErrorBox : public QMessageBox {
 public:
  ErrorBox(const QString& text, QScreen* screen)
      : QMessageBox(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok),
        screen_(screen) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (screen_ != nullptr) move(CentredPlace(screen_, frameGeometry().size()));
  }

 private:
  QPointer<QScreen> screen_;
};
// The most lines of text the error box shows.
constexpr int kErrorBoxLines = 20;

// The text as the error box shows it, at most `width` pixels wide in `metrics`: a word
// wider than that (a number typed without a blank, say) is cut in its middle, and a text
// of more lines than kErrorBoxLines is cut in its middle too, an ellipsis marking each
// cut, so that the user sees the text is long and reads its start and its end.
QString ShownErrorText(const QString& text, const QFontMetrics& metrics, int width) {
  QString shown;
  QString word;
  auto flush = [&] {
    shown += metrics.horizontalAdvance(word) > width ? metrics.elidedText(word, Qt::ElideMiddle, width) : word;
    word.clear();
  };
  for (const QChar c : text) {
    if (c.isSpace()) {
      flush();
      shown += c;
    } else {
      word += c;
    }
  }
  flush();
  auto lines = [&](const QString& candidate) {
    const QRect box = metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap, candidate);
    return box.height() / std::max(1, metrics.lineSpacing());
  };
  if (lines(shown) <= kErrorBoxLines) return shown;
  // As much of both ends as fits.
  qsizetype low = 0;
  qsizetype high = shown.size() / 2;
  const QString cut = QStringLiteral(" … ");
  while (low < high) {
    const qsizetype keep = (low + high + 1) / 2;
    if (lines(shown.left(keep) + cut + shown.right(keep)) <= kErrorBoxLines)
      low = keep;
    else
      high = keep - 1;
  }
  return shown.left(low) + cut + shown.right(low);
}
}  // namespace

void StandardDesktopServices::ShowErrorBox(const QString& text) {
  QPointer<QWidget> focused = QApplication::focusWidget();
  QPointer<QWidget> active = WindowToReturnTo();
  QScreen* screen = ScreenOf(active);
  ErrorBox box(text, screen);
  // The message quotes field texts as typed: never read as markup.
  box.setTextFormat(Qt::PlainText);
  // A box at most half as wide as the screen (500 pixels at most), as message boxes are
  // before they widen for a word they cannot break; the icon and margins take the rest.
  const int halfScreen = std::min(screen != nullptr ? screen->availableGeometry().width() / 2 : 640, 500);
  box.setText(ShownErrorText(text, box.fontMetrics(), std::max(halfScreen - 100, 160)));
  box.setWindowModality(Qt::ApplicationModal);
  // Ctrl+C copies the box, caption, whole text and button, so a user can pass the message on.
  QShortcut copy(QKeySequence::Copy, &box);
  QObject::connect(&copy, &QShortcut::activated, &box,
                   [&text] { QGuiApplication::clipboard()->setText(ErrorReportClipboardText(text)); });
  box.exec();
  ReturnKeyboardTo(active, focused);
}

namespace {

// The question dialog, laid out in units of the message font's average character width
// and height, as the program's confirmations have always looked.
class QuestionDialog : public QDialog {
 public:
  explicit QuestionDialog(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Confirmation"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The system's message font, as the message boxes use it.
    setFont(QApplication::font("QMessageBox"));

    const QFontMetrics fm(font());
    const int avgWidth =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    // 32 pixels, as the message boxes' icons at 96 dpi (the style's metric would scale it
    // by the screen's density once more).
    const QScreen* where = ScreenOf(parent);
    icon->setPixmap(QuestionPixmap(32, where != nullptr ? where->devicePixelRatio() : 1.0));
    icon->setAlignment(Qt::AlignTop);

    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setMinimumHeight(32);
    message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    int halfScreen = 640;
    if (QScreen* screen = ScreenOf(parent)) halfScreen = screen->geometry().width() / 2;
    message->setMaximumWidth(halfScreen);
    message->setMinimumWidth(std::min(halfScreen, fm.horizontalAdvance(text)));

    yes_ = AnswerButton(QStringLiteral("&Oui"), "yes", fm, avgWidth);
    no_ = AnswerButton(QStringLiteral("&Non"), "no", fm, avgWidth);
    yes_->setDefault(true);
    connect(yes_, &QPushButton::clicked, this, [this] { Finish(Answer::Yes); });
    connect(no_, &QPushButton::clicked, this, [this] { Finish(Answer::No); });
    // Access keys work without Alt in the confirmation, as users expect of such a box.
    auto* keyYes = new QShortcut(QKeySequence(Qt::Key_O), this);
    auto* keyNo = new QShortcut(QKeySequence(Qt::Key_N), this);
    connect(keyYes, &QShortcut::activated, this, [this] { Finish(Answer::Yes); });
    connect(keyNo, &QShortcut::activated, this, [this] { Finish(Answer::No); });

    LayOut(icon, message, avgWidth, fm.height());
    yes_->setFocus(Qt::OtherFocusReason);
  }

  Answer Chosen() const { return answer_; }

 private:
  // The question icon in the screen's own pixels. The system's on Windows, which has it
  // at every size; elsewhere the style has one 32-pixel picture, which a high-density
  // screen would show enlarged and blurred, so the program's own drawing is used.
  QPixmap QuestionPixmap(int side, qreal ratio) const {
#ifdef Q_OS_WIN
    QPixmap system =
        style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(QSize(side, side), ratio);
    if (system.width() >= qRound(side * ratio)) return system;
#endif
    return artwork::QuestionIcon(side, ratio);
  }

  // A button at least 12.5 average characters wide and 1.75 lines high.
  QPushButton* AnswerButton(const QString& text, const char* name, const QFontMetrics& fm, int avgWidth) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    const int minWidth = avgWidth * 25 / 2;
    button->setMinimumWidth(std::max(minWidth, fm.horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 8));
    button->setFixedHeight(fm.height() * 7 / 4);
    button->setAutoDefault(true);
    return button;
  }

  // The icon beside the message, the buttons centred under them.
  void LayOut(QLabel* icon, QLabel* message, int avgWidth, int lineHeight) {
    auto* top = new QHBoxLayout;
    top->setSpacing(avgWidth * 5 / 2);
    top->addWidget(icon);
    top->addWidget(message, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(avgWidth);
    buttons->addStretch(1);
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    buttons->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(avgWidth * 2, lineHeight, avgWidth * 2, lineHeight);
    outer->setSpacing(lineHeight * 5 / 4);
    outer->addLayout(top);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);
  }

 protected:
  // Centred on the screen of the window that asks, or of the record window.
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    if (QScreen* screen = ScreenOf(parentWidget())) move(CentredPlace(screen, frameGeometry().size()));
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      Finish(Answer::No);
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!finished_) answer_ = Answer::Cancel;
    QDialog::closeEvent(event);
  }

 private:
  void Finish(Answer a) {
    finished_ = true;
    answer_ = a;
    done(a == Answer::Yes ? QDialog::Accepted : QDialog::Rejected);
  }
  QPushButton* yes_ = nullptr;
  QPushButton* no_ = nullptr;
  Answer answer_ = Answer::Cancel;
  bool finished_ = false;
};

}  // namespace

Answer StandardDesktopServices::AskQuestion(const QString& text, QWidget* parent) {
  QPointer<QWidget> focused = QApplication::focusWidget();
  QPointer<QWidget> active = WindowToReturnTo();
  Answer answer = Answer::Cancel;
  {
    QuestionDialog dialog(text, parent);
    dialog.exec();
    answer = dialog.Chosen();
  }
  // The window that asked takes the keyboard back, also where no window manager would
  // hand it over.
  ReturnKeyboardTo(active, focused);
  return answer;
}

}  // namespace sobrimex
