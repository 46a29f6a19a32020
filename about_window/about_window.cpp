// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_window/about_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <array>
#include <cstddef>

#include "about_window/layout.h"
#include "about_window/text_fader.h"
#include "assets/artwork.h"
#include "desktop/keyboard_return.h"
#include "desktop/placement.h"
#include "window_base/accessibility.h"
#include "window_base/decor.h"
#include "window_base/fonts.h"
#include "window_base/looks.h"
#include "window_base/program_texts.h"

namespace sobrimex {

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A transparent drawn text; its own context menu is none, so a right-click reaches the window.
QLabel* MakeLabel(QWidget* parent, const AboutComponent& row) {
  auto* label = new QLabel(Utf8(row.text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(false);
  label->setFont(FontOf(row.font));
  label->setAlignment(row.alignment);
  SetTextColor(label, row.colour);
  if (row.box.width == 0 && row.box.height == 0) {
    label->move(row.box.left, row.box.top);
    label->adjustSize();
  } else {
    label->setGeometry(row.box.left, row.box.top, row.box.width, row.box.height);
  }
  return label;
}

// The picture with the colour of its bottom-left pixel made transparent.
QPixmap TransparentPicture(const QImage& picture) {
  if (picture.isNull()) return QPixmap();
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return QPixmap::fromImage(image);
}

QLabel* MakePicture(QWidget* parent, const AboutComponent& row, const QImage& picture) {
  auto* label = new QLabel(parent);
  label->setAutoFillBackground(false);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setPixmap(TransparentPicture(row.mirrored ? picture.mirrored(true, false) : picture));
  label->setGeometry(row.box.left, row.box.top, row.box.width, row.box.height);
  return label;
}

AsUrlLabel* MakeLink(QWidget* parent, const AboutComponent& row) {
  const QString text = Utf8(row.text);
  auto* link = new AsUrlLabel(text, parent);
  link->setFont(FontOf(row.font));
  link->SetTextColor(row.colour);
  QFont hover = FontOf(row.font);
  hover.setUnderline(true);
  link->SetHoverFont(hover);
  link->SetHoverColor(row.hoverColour);
  link->setAlignment(row.alignment);
  link->SetTarget(Utf8(row.targetPrefix) + text);
  link->setGeometry(row.box.left, row.box.top, row.box.width, row.box.height);
  return link;
}

Label3D* MakeTitle(QWidget* parent, const AboutComponent& row) {
  auto* title = new Label3D(Utf8(row.text), parent);
  title->setFont(FontOf(row.font));
  title->SetTextColor(row.colour);
  title->SetShadowColor(row.shadowColour);
  title->SetShadowSize(row.shadowSize);
  title->SetAlignment(row.alignment);
  title->setGeometry(row.box.left, row.box.top, row.box.width, row.box.height);
  return title;
}

constexpr std::size_t QualificationsRow() {
  for (std::size_t i = 0; i < kAboutLayoutSize; ++i) {
    if (kAboutLayout[i].kind == AboutKind::Qualifications) return i;
  }
  return kAboutLayoutSize;
}

// The fading line reads as the line it is showing.
QAccessibleInterface* FaderFactory(const QString&, QObject* object) {
  auto* fader = qobject_cast<TextFader*>(object);
  if (!fader) return nullptr;
  const QPointer<TextFader> target(fader);
  return new AccessibleText(fader, [target] { return target ? target->CurrentText() : QString(); });
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  namespace texts = texts;
  static const bool readable = [] {
    InstallAccessibility();
    QAccessible::installFactory(FaderFactory);
    return true;
  }();
  (void)readable;
  QStringList readingOrder;
  for (const AboutComponent& row : kAboutLayout) {
    if (IsRead(row.kind)) readingOrder << QLatin1String(row.name);
  }
  ReadAsFrame(this, Utf8(kAboutFrameName), readingOrder);
  setWindowTitle(Utf8(kAboutWindowText));
  setFixedSize(kClientWidth, kClientHeight);
  setWindowModality(Qt::ApplicationModal);
  // The window places itself (centred on the screen when first shown, see ShowModal),
  // not where Qt would put a dialog.
  setAttribute(Qt::WA_Moved);
  // Closing hides the window; it lives until the program ends and never ends it.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The gradient covers the whole client area; the window's own colour never shows.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(FontOf(kAboutWindowFont));

  background_ = Gradient(kClientHeight, kAboutGradientTop, kAboutGradientBottom);

  const AboutComponent& row = kAboutLayout[QualificationsRow()];
  auto* qualifications = new TextFader(this);
  qualifications_ = qualifications;
  qualifications->setObjectName(QLatin1String(row.name));
  qualifications->setFont(FontOf(row.font));
  qualifications->SetTextColor(row.colour);
  QStringList lines;
  for (const char* line : texts::kQualifications) lines << Utf8(line);
  qualifications->SetLines(lines);
  qualifications->SetLineDelay(row.timing.lineDelay);
  qualifications->SetFadeDelay(row.timing.fadeDelay);
  qualifications->SetFadeStep(row.timing.fadeStep);
  qualifications->SetRepeatCount(row.timing.repeatCount);
  const QRect faderBox(row.box.left, row.box.top, row.box.width, row.box.height);
  qualifications->setGeometry(faderBox);
  // What lies behind the line, as this window paints it, at the screen's pixel ratio.
  qualifications->SetBackgroundSource([this, faderBox](qreal ratio) {
    QImage strip((QSizeF(faderBox.size()) * ratio).toSize(), QImage::Format_RGB32);
    strip.setDevicePixelRatio(ratio);
    QPainter painter(&strip);
    painter.translate(-faderBox.topLeft());
    background_.Paint(painter, faderBox);
    return strip;
  });

  // The qualification line cycles from start-up, shown or not.
  qualifications->SetActive(true);
}

bool AboutWindow::event(QEvent* event) {
  // The rest of the window is made when it is first polished, just before it is first
  // shown (or drawn off screen): most runs of the program never show it, and its
  // captions sized to their text and its title's bold face would load fonts at start-up.
  // Qt would polish it at the first turn of the event loop, with the record window not
  // yet on screen; showing it polishes it anyway.
  if (event->type() == QEvent::PolishRequest && !contentBuilt_) return true;
  if (event->type() == QEvent::Polish) BuildContent();
  return QDialog::event(event);
}

void AboutWindow::BuildContent() {
  if (contentBuilt_) return;
  contentBuilt_ = true;
  // Made back to front: where boxes meet, the later one is drawn over the earlier. The
  // qualification line, made at start-up, is put in its place among them.
  const QImage picture = artwork::AboutPicture();
  std::array<QWidget*, kAboutLayoutSize> made{};
  for (int stack = 0; stack < static_cast<int>(kAboutLayoutSize); ++stack) {
    for (std::size_t i = 0; i < kAboutLayoutSize; ++i) {
      const AboutComponent& row = kAboutLayout[i];
      if (row.stack != stack) continue;
      QWidget* component = nullptr;
      switch (row.kind) {
        case AboutKind::Title: component = MakeTitle(this, row); break;
        case AboutKind::Picture: component = MakePicture(this, row, picture); break;
        case AboutKind::Label:
        case AboutKind::Caption: component = MakeLabel(this, row); break;
        case AboutKind::Link: component = MakeLink(this, row); break;
        case AboutKind::Qualifications:
          component = qualifications_;
          component->raise();
          break;
      }
      component->setObjectName(QLatin1String(row.name));
      made[i] = component;
    }
  }

  // For screen readers: a caption labels the link after it; the pictures are left out.
  for (std::size_t i = 0; i < kAboutLayoutSize; ++i) {
    if (kAboutLayout[i].kind == AboutKind::Caption) static_cast<QLabel*>(made[i])->setBuddy(made[i + 1]);
    if (!IsRead(kAboutLayout[i].kind)) KeepFromScreenReaders(made[i]);
  }
}

AboutWindow::~AboutWindow() = default;

int AboutWindow::ShowModal() {
  if (inModalLoop_) return 0;  // already on show; the record window is disabled meanwhile
  const QPointer<QWidget> previous = WindowToReturnTo(this);
  if (!placed_) {
    // Centred the first time on the screen of the window it is opened from; later
    // showings reuse the place.
    move(CentredPlace(ProgramScreen(previous), size()));
    placed_ = true;
  }
  // Qt's own modal loop; the window has no buttons, so every way of closing it gives the
  // result Cancel.
  const QPointer<AboutWindow> self(this);
  inModalLoop_ = true;
  exec();
  if (!self) return kModalResultCancel;
  inModalLoop_ = false;
  ReturnKeyboardTo(previous);
  return kModalResultCancel;
}

void AboutWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window takes the keyboard when it opens, also where no window manager would
  // hand it over.
  raise();
  activateWindow();
}

void AboutWindow::CloseFromMenu() { close(); }

void AboutWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  background_.PaintAll(painter, event->rect());
}

void AboutWindow::contextMenuEvent(QContextMenuEvent* event) {
  // None of the components has a context menu of its own: every right-click, and the
  // context-menu key, ends up here.
  event->accept();
  CloseFromMenu();
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
  // The window has no keyboard commands: not even Escape and Enter, which a dialog would
  // take as Cancel and OK. Only the context-menu key, which some platforms deliver as a
  // plain key, closes it like a right-click.
  if (event->key() == Qt::Key_Menu) {
    event->accept();
    CloseFromMenu();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace sobrimex
