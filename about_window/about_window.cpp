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
#include <utility>

#include "about_window/text_fader.h"
#include "assets/artwork.h"
#include "window_base/accessibility.h"
#include "window_base/decor.h"
#include "window_base/error_report.h"
#include "window_base/fonts.h"
#include "window_base/looks.h"
#include "window_base/placement.h"
#include "window_base/program_settings.h"

namespace sobrimex {

namespace {

// A transparent caption; its own context menu is none, so a right-click reaches the window.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, QColor colour, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(false);
  label->setFont(font);
  label->setAlignment(alignment);
  SetTextColor(label, colour);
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

QLabel* MakePicture(QWidget* parent, const QImage& picture, QRect box) {
  auto* label = new QLabel(parent);
  label->setAutoFillBackground(false);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setPixmap(TransparentPicture(picture));
  label->setGeometry(box);
  return label;
}

AsUrlLabel* MakeLink(QWidget* parent, const QString& text, const QString& target, QRect box, Qt::Alignment alignment) {
  auto* link = new AsUrlLabel(text, parent);
  link->setFont(PixelFont("Arial", 16));
  link->SetTextColor(Qt::white);
  link->SetHoverFont(PixelFont("Arial", 16, false, true));
  link->SetHoverColor(kLightYellow);
  link->setAlignment(alignment);
  link->SetTarget(target);
  link->setGeometry(box);
  return link;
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
  namespace settings = settings;
  static const bool readable = [] {
    InstallAccessibility();
    QAccessible::installFactory(FaderFactory);
    return true;
  }();
  (void)readable;
  // Read from top to bottom, as the window shows it.
  ReadAsFrame(
      this, QStringLiteral("A propos"),
      {"Label3D4", "Label6", "Label5", "Label2", "TextFader1", "Label4", "AsUrlLabel3", "Label1", "AsUrlLabel2"});
  setWindowTitle(QStringLiteral(" A propos"));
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
  setFont(PixelFont("MS Sans Serif", 11));

  background_ = Gradient(kClientHeight, kMaroon, kOrange);

  auto* qualifications = new TextFader(this);
  qualifications_ = qualifications;
  qualifications->setObjectName(QStringLiteral("TextFader1"));
  qualifications->setFont(PixelFont("MS Sans Serif", 11));
  qualifications->SetTextColor(Qt::white);
  QStringList lines;
  for (const char* line : settings::kQualifications) lines << QString::fromUtf8(line);
  qualifications->SetLines(lines);
  qualifications->SetLineDelay(1250);
  qualifications->SetFadeDelay(30);
  qualifications->SetFadeStep(4);
  qualifications->SetRepeatCount(0);
  const QRect faderBox(26, 148, 349, 25);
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
  namespace settings = settings;
  // Created back to front: where boxes meet, the later one is drawn over the earlier.
  const QImage picture = artwork::AboutPicture();
  auto* rightPicture = MakePicture(this, picture.mirrored(true, false), QRect(338, 56, 49, 73));

  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
  auto* profession =
      MakeLabel(this, QString::fromUtf8(settings::kAuthorProfession), PixelFont("Arial", 16), kLightYellow, centred);
  profession->setGeometry(56, 123, 289, 22);
  auto* author =
      MakeLabel(this, QString::fromUtf8(settings::kAuthorTitleAndName), PixelFont("Arial", 21), kLightYellow, centred);
  author->setGeometry(56, 96, 289, 22);
  auto* developedBy =
      MakeLabel(this, QStringLiteral("Logiciel développé par le"), PixelFont("Arial", 16, true), Qt::white, centred);
  developedBy->setGeometry(56, 72, 289, 22);

  auto* title = new Label3D(QStringLiteral("SOBRIMEX"), this);
  // The qualification line, made at start-up, keeps its place in the stacking order.
  qualifications_->stackUnder(title);
  title->setFont(Bold(PixelFont("Bookman Old Style", 48)));
  title->SetTextColor(Qt::white);
  title->SetShadowColor(Qt::black);
  title->SetShadowSize(3);
  // The box of the layout is as wide as the title in its font; with another font the
  // title stays centred in it, and so on the window.
  title->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
  title->setGeometry(61, 6, 279, 56);

  auto* leftPicture = MakePicture(this, picture, QRect(16, 56, 49, 73));

  auto* webCaption = MakeLabel(this, QStringLiteral("Site Web :"), PixelFont("Arial", 16, true), Qt::white,
                               Qt::AlignLeft | Qt::AlignTop);
  webCaption->move(60, 184);
  webCaption->adjustSize();

  const QString web = QString::fromUtf8(settings::kWebSite);
  auto* webLink = MakeLink(this, web, web, QRect(143, 184, 206, 18), Qt::AlignLeft | Qt::AlignTop);
  const QString mail = QString::fromUtf8(settings::kEmailAddress);
  auto* mailLink = MakeLink(this, mail, QStringLiteral("mailto:") + mail, QRect(135, 204, 200, 18),
                            Qt::AlignLeft | Qt::AlignVCenter);

  auto* mailCaption = MakeLabel(this, QStringLiteral("E mail :"), PixelFont("Arial", 16, true), Qt::white,
                                Qt::AlignLeft | Qt::AlignTop);
  mailCaption->move(74, 204);
  mailCaption->adjustSize();

  const std::pair<QObject*, const char*> names[] = {
      {developedBy, "Label6"},   {author, "Label5"},      {profession, "Label2"}, {rightPicture, "Image2"},
      {title, "Label3D4"},       {leftPicture, "Image1"}, {webCaption, "Label4"}, {webLink, "AsUrlLabel3"},
      {mailLink, "AsUrlLabel2"}, {mailCaption, "Label1"}};
  for (const auto& [component, name] : names) component->setObjectName(QLatin1String(name));

  // For screen readers: the two captions label their links; the pictures, mirrored
  // copies of one decoration, are left out.
  webCaption->setBuddy(webLink);
  mailCaption->setBuddy(mailLink);
  KeepFromScreenReaders(leftPicture);
  KeepFromScreenReaders(rightPicture);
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
