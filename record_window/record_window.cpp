// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_window/record_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <utility>

#include "about_window/about_window.h"
#include "app/run_command.h"
#include "assets/artwork.h"
#include "desktop/desktop_services.h"
#include "desktop/error_report.h"
#include "desktop/placement.h"
#include "desktop/regional.h"
#include "estimate/estimate.h"
#include "estimate/number_text.h"
#include "estimate/record.h"
#include "record_sheet/record_sheet.h"
#include "record_window/accessible_controls.h"
#include "record_window/flat_combo_box.h"
#include "record_window/flat_edit.h"
#include "record_window/flat_mask_edit.h"
#include "record_window/flat_spin_edit.h"
#include "record_window/layout.h"
#include "record_window/picture_button.h"
#include "window_base/accessibility.h"
#include "window_base/decor.h"
#include "window_base/fonts.h"
#include "window_base/looks.h"
#include "window_base/program_texts.h"

namespace sobrimex {

namespace {

namespace texts = texts;

// No control of the window has a help context of its own, nor has the window.
constexpr quint32 kHelpContext = 0;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Drawn items lie under the fields, which are child windows; the panel lies over the
// blood alcohol field, the start-up focus holder is made last. Within a layer, later
// rows lie above earlier ones.
int Layer(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Label:
    case ComponentKind::Caption:
    case ComponentKind::PictureCaption:
    case ComponentKind::Title:
    case ComponentKind::Link: return 0;
    case ComponentKind::PictureButton:
    case ComponentKind::Illustration: return 1;
    case ComponentKind::Panel: return 3;
    case ComponentKind::StartFocus: return 4;
    default: return 2;
  }
}
constexpr int kLayers = 5;

// A date in the regional short date format, each "/" of the format standing for the
// regional date separator.
QString RegionalShortDate(const QDate& date, const RegionalSettings& regional) {
  QString format;
  bool quoted = false;
  for (const QChar c : regional.shortDateFormat) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (c == QLatin1Char('/') && !quoted) {
      if (regional.dateSeparator == QLatin1Char('\''))
        format += QStringLiteral("''");
      else
        format += QLatin1Char('\'') + QString(regional.dateSeparator) + QLatin1Char('\'');
    } else {
      format += c;
    }
  }
  return date.toString(format);
}

// Whether a widget belongs to the window: one of its controls, or a drop-down list
// opened from one. Dialogs owned by the window are windows of their own.
bool IsInside(const QWidget* widget, const QWidget* window) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == window) return true;
    if (w->isWindow() && w->windowType() != Qt::Popup) return false;
  }
  return false;
}

// An opened list or a field's edit menu closes before a command key acts: left open over
// the fields, a later Entrée or click would choose from it on the record the command made.
void ClosePopupsOf(const QWidget* window) {
  QWidget* closed = nullptr;
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (popup == closed || !IsInside(popup, window)) return;
    closed = popup;
    // A list closes itself, so that it knows it is closed.
    QComboBox* list = nullptr;
    for (QWidget* w = popup->parentWidget(); w && !list; w = w->parentWidget()) list = qobject_cast<QComboBox*>(w);
    if (list)
      list->hidePopup();
    else
      popup->close();
  }
}

}  // namespace

RecordWindow::RecordWindow(AboutWindow& aboutWindow, RecordSheet& sheet, const RegionalSettings& regional,
                           const QDate& examDay, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      aboutWindow_(aboutWindow),
      sheet_(sheet),
      regional_(regional) {
  // Before any control exists, so that each reads as it should from its creation.
  InstallRecordWindowAccessibility();
  // Read as a person reads the window, in the order of the layout's rows: the title, the
  // rows (caption, field, unit), the commands, the illustration, the footer.
  QStringList readingOrder;
  for (const Component& row : kRecordLayout) readingOrder << QString::fromLatin1(row.name);
  ReadAsFrame(this, QString::fromUtf8(kApplicationTitle), readingOrder);
  setObjectName(QStringLiteral("Form1"));
  // The window has no title bar; the taskbar shows the main window's title, and it must
  // read as the application title.
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setWindowIcon(artwork::ProgramIcon());
  setFixedSize(kClientWidth, kClientHeight);
  setFont(PixelFont("MS Sans Serif", 11));

  // The background: computed once, in device pixels, when the window is loaded.
  gradientRatio_ = devicePixelRatioF();
  gradient_ = Gradient(qRound(kClientHeight * gradientRatio_));

  for (int layer = 0; layer < kLayers; ++layer) {
    for (std::size_t row = 0; row < kRecordLayoutSize; ++row) {
      if (Layer(kRecordLayout[row].kind) == layer) widgets_[row] = CreateComponent(kRecordLayout[row]);
    }
  }
  ConnectComponents();

  // The full path of the help file, and the key preview for F1.
  helpFilePath_ = HelpFilePathFor(QCoreApplication::applicationDirPath());
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);

  ShowInitialState(examDay);
}

QString RecordWindow::HelpFilePathFor(const QString& programFolder) {
  const QString file = QString::fromLatin1(kHelpFile);
  const QDir folder(programFolder);
  const QString beside = folder.filePath(file);
  if (QFileInfo(beside).isFile()) return beside;
  const QString installed =
      QDir::cleanPath(folder.filePath(QStringLiteral(SOBRIMEX_INSTALLED_HELP_FOLDER) + QLatin1Char('/') + file));
  return QFileInfo(installed).isFile() ? installed : beside;
}

RecordWindow::~RecordWindow() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
  // Help windows still open close with the program.
  Desktop().CloseAllHelp();
}

namespace {

// The makers of the components, one a kind; CreateComponent names and places them.

QWidget* NewLabel(QWidget* window, const Component& row) {
  auto* label = new QLabel(Utf8(row.text), window);
  label->setFont(FontOf(row.font));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(row.alignment);
  SetTextColor(label, row.colour);
  return label;
}

QWidget* NewTitle(QWidget* window, const Component& row) {
  auto* title = new Label3D(Utf8(row.text), window);
  title->setFont(FontOf(row.font));
  title->SetTextColor(row.colour);
  title->SetShadowColor(kBlack);
  title->SetShadowSize(3);
  title->SetAlignment(row.alignment);
  return title;
}

// Opens a new message to the address it shows; underlined in light yellow under the pointer.
QWidget* NewLink(QWidget* window, const Component& row) {
  auto* link = new AsUrlLabel(Utf8(row.text), window);
  const QFont font = FontOf(row.font);
  link->setFont(font);
  link->setAlignment(row.alignment);
  link->SetTextColor(row.colour);
  QFont hoverFont = font;
  hoverFont.setUnderline(true);
  link->SetHoverFont(hoverFont);
  link->SetHoverColor(kLightYellow);
  link->SetTarget(QStringLiteral("mailto:") + Utf8(row.text));
  return link;
}

QWidget* NewIllustration(QWidget* window, const Component& row) {
  auto* illustration = new QLabel(window);
  // Rendered in device pixels so the drawing stays sharp on a dense screen.
  const qreal ratio = window->devicePixelRatioF();
  QPixmap picture = artwork::Illustration(QSize(qRound(row.box.width * ratio), qRound(row.box.height * ratio)));
  picture.setDevicePixelRatio(ratio);
  illustration->setPixmap(picture);
  illustration->setScaledContents(true);
  return illustration;
}

QWidget* NewPanel(QWidget* window, const Component& row) {
  auto* panel = new QWidget(window);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, row.colour);
  panel->setPalette(palette);
  panel->setCursor(Qt::ArrowCursor);
  panel->setFocusPolicy(Qt::NoFocus);
  KeepFromScreenReaders(panel);
  return panel;
}

// The start-up focus holder: a push button that is never seen. It lies outside the
// layout, where a window made larger than its layout would show it: it draws nothing,
// and clicks there reach the window as on the bare background.
class HiddenButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {}
};

QWidget* NewStartFocus(QWidget* window, const Component& row) {
  auto* button = new HiddenButton(Utf8(row.text), window);
  button->setAttribute(Qt::WA_TransparentForMouseEvents);
  button->setFocusPolicy(Qt::TabFocus);
  button->setAutoDefault(false);
  // Its tab stop is silent for screen readers too: an unnamed filler of the window.
  ReadAsSilentStop(button);
  button->setFocus(Qt::OtherFocusReason);
  return button;
}

// The settings every field kind takes from its row: its colours, the read-only display,
// its initial text (a date of the layout is in day/month/year with the regional
// separator).
template <typename Kind>
QWidget* WithFieldSettings(Kind* field, const Component& row, const RegionalSettings& regional) {
  field->SetColorFlat(row.colour);
  field->SetColorFocused(row.focusColour.value_or(row.colour));
  if (row.readOnly) {
    field->SetReadOnly(true);
    field->SetDragMode(DragBehaviour::Automatic);
  }
  if (row.text) {
    QString text = Utf8(row.text);
    if (row.kind == ComponentKind::DateField) text.replace(QLatin1Char('/'), regional.dateSeparator);
    field->SetText(text);
  }
  return field;
}

FlatEdit* NewTextField(QWidget* window, const Component& row) {
  auto* field = new FlatEdit(window);
  field->SetUpperCase(row.upperCase);
  return field;
}

FlatMaskEdit* NewDateField(QWidget* window, const RegionalSettings& regional) {
  auto* field = new FlatMaskEdit(regional, window);
  field->SetEditMask(QString::fromLatin1(FlatMaskEdit::kDateMask));
  field->setMaxLength(10);
  return field;
}

FlatComboBox* NewList(QWidget* window, const Component& row) {
  auto* field = new FlatComboBox(window);
  QStringList entries;
  for (const char* entry : row.entries) entries << Utf8(entry);
  field->SetItems(entries);
  field->SetItemHeight(13);
  field->SetColorArrowBackground(kWhite);
  return field;
}

FlatSpinEditInteger* NewIntegerSpin(QWidget* window, const SpinSettings& spin, const RegionalSettings& regional) {
  auto* field = new FlatSpinEditInteger(regional, window);
  field->SetMinValue(spin.minValue);
  field->SetMaxValue(spin.maxValue);
  field->SetIncrement(spin.increment);
  field->SetValue(spin.value);
  return field;
}

// Its numbers are in tenths in the layout.
FlatSpinEditFloat* NewDecimalSpin(QWidget* window, const SpinSettings& spin, const RegionalSettings& regional) {
  auto* field = new FlatSpinEditFloat(regional, window);
  field->SetMinValue(Extended(spin.minValue) / 10);
  field->SetMaxValue(Extended(spin.maxValue) / 10);
  field->SetIncrement(Extended(spin.increment) / 10);
  field->SetPrecision(9);
  field->SetValue(Extended(spin.value) / 10);
  return field;
}

}  // namespace

QWidget* RecordWindow::CreateComponent(const Component& row) {
  QWidget* widget = nullptr;
  switch (row.kind) {
    case ComponentKind::Label:
    case ComponentKind::Caption:
    case ComponentKind::PictureCaption: widget = NewLabel(this, row); break;
    case ComponentKind::Title: widget = NewTitle(this, row); break;
    case ComponentKind::Link: widget = NewLink(this, row); break;
    case ComponentKind::PictureButton: {
      auto* button = new PictureButton(artwork::ButtonPixmap(row.picture), this);
      button->SetOnClick([this, command = row.command] { Run(command); });
      if (row.keys) button->SetShortcut(QKeySequence(QString::fromLatin1(row.keys), QKeySequence::PortableText));
      widget = button;
      break;
    }
    case ComponentKind::Illustration: widget = NewIllustration(this, row); break;
    case ComponentKind::TextField: widget = WithFieldSettings(NewTextField(this, row), row, regional_); break;
    case ComponentKind::DateField: widget = WithFieldSettings(NewDateField(this, regional_), row, regional_); break;
    case ComponentKind::List: widget = WithFieldSettings(NewList(this, row), row, regional_); break;
    case ComponentKind::IntegerSpin:
      widget = WithFieldSettings(NewIntegerSpin(this, row.spin, regional_), row, regional_);
      break;
    case ComponentKind::DecimalSpin:
      widget = WithFieldSettings(NewDecimalSpin(this, row.spin, regional_), row, regional_);
      break;
    case ComponentKind::Panel: widget = NewPanel(this, row); break;
    case ComponentKind::StartFocus: widget = NewStartFocus(this, row); break;
  }
  widget->setObjectName(QString::fromLatin1(row.name));
  // A footer line is as wide as its text and keeps its left edge.
  const int width = row.box.width ? row.box.width : QFontMetrics(widget->font()).horizontalAdvance(Utf8(row.text));
  widget->setGeometry(row.box.left, row.box.top, width, row.box.height);
  if (row.accessibleName) widget->setAccessibleName(Utf8(row.accessibleName));
  if (row.description) widget->setAccessibleDescription(Utf8(row.description));
  if (row.hidden) {
    widget->setVisible(false);
    KeepFromScreenReaders(widget);
  }
  return widget;
}

void RecordWindow::ConnectComponents() {
  QWidget* previous = nullptr;
  for (std::size_t row = 0; row < kRecordLayoutSize; ++row) {
    QWidget* widget = widgets_[row];
    // The Tab key goes through the fields and the start-up focus holder in row order.
    if (TakesFocus(kRecordLayout[row].kind)) {
      if (previous) QWidget::setTabOrder(previous, widget);
      previous = widget;
    }
    // For screen readers each caption labels its field or picture (buddies take no part
    // in the tab order, and the captions have no access keys); a picture is named by its
    // caption.
    const std::size_t named = NamedBy(row);
    if (named == kRecordLayoutSize) continue;
    static_cast<QLabel*>(widget)->setBuddy(widgets_[named]);
    if (kRecordLayout[named].kind == ComponentKind::PictureButton)
      widgets_[named]->setAccessibleName(Utf8(kRecordLayout[row].text));
  }
}

void RecordWindow::ShowInitialState(const QDate& examDay) {
  FieldAt(RowOf(RecordField::ExamDate))->SetText(RegionalShortDate(examDay, regional_));
  // Each list's entry of its row, chosen when the window opens, telling no one.
  for (std::size_t row = 0; row < kRecordLayoutSize; ++row) {
    if (kRecordLayout[row].kind != ComponentKind::List) continue;
    auto* list = static_cast<FlatComboBox*>(widgets_[row]);
    const QSignalBlocker block(list);
    list->SetItemIndex(kRecordLayout[row].entry);
  }
}

FlatField* RecordWindow::FieldAt(std::size_t row) const { return FlatFieldOf(widgets_[row]); }

void RecordWindow::Run(Command command) {
  switch (command) {
    case Command::New: New(); break;
    case Command::Calculate: Calculate(); break;
    case Command::Print: Print(); break;
    case Command::About: About(); break;
    case Command::Help: Help(); break;
    case Command::Quit: Quit(); break;
  }
}

Record RecordWindow::ReadRecord() const {
  Record::Texts texts;
  for (std::size_t row = 0; row < kRecordLayoutSize; ++row) {
    if (const std::optional<RecordField> field = kRecordLayout[row].field)
      texts[IndexOf(*field)] = FieldAt(row)->Text().toStdString();
  }
  return Record(std::move(texts));
}

void RecordWindow::ShowWritten(const Record& record) {
  for (const RecordField field : record.Written())
    FieldAt(RowOf(field))->SetText(QString::fromStdString(record.Text(field)));
}

void RecordWindow::Calculate() {
  Record record = ReadRecord();
  // The results written before a failing step stay shown under the error report.
  try {
    RunEstimate(record, regional_.numberFormat);
  } catch (...) {
    ShowWritten(record);
    throw;
  }
  ShowWritten(record);
}

void RecordWindow::New() {
  for (std::size_t row = 0; row < kRecordLayoutSize; ++row) {
    if (const char* text = kRecordLayout[row].newText) FieldAt(row)->SetText(Utf8(text));
  }
  widgets_[RowOf(RecordField::Surname)]->setFocus(Qt::OtherFocusReason);
}

void RecordWindow::Help() {
  // The bare name opens the help file of the working folder. Started from a folder that
  // holds none, the viewer would find nothing there: the program's own help opens, as F1
  // opens it.
  const QString bare = QString::fromLatin1(kHelpFile);
  Desktop().DisplayHelpIndex(QFileInfo(bare).isFile() ? bare : helpFilePath_);
}

void RecordWindow::About() { aboutWindow_.ShowModal(); }

void RecordWindow::Print() {
  if (AskQuestion(QString::fromLatin1(kPrintQuestion)) != Answer::Yes) return;
  sheet_.Print(ReadRecord());
}

void RecordWindow::Quit() {
  if (AskQuestion(QString::fromLatin1(kQuitQuestion), this) == Answer::Yes) QCoreApplication::exit(0);
}

void RecordWindow::HelpFromKey() { Desktop().DisplayHelpContext(helpFilePath_, kHelpContext); }

bool RecordWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The window's activation runs Calculate, once: when it is first shown and the focus holder
  // takes the focus. Returns from modal windows, from the help viewer or from another
  // program are no activation of the record. Run once the activation is complete.
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    QTimer::singleShot(0, this, [this] { RunCommand([this] { Calculate(); }); });
  }
  return handled;
}

bool RecordWindow::eventFilter(QObject* watched, QEvent* event) {
  // Key preview: F1 without Shift, Ctrl or Alt opens the help from whatever control of
  // this window has the focus, and the control never sees the key (the Aide picture's
  // key, announced as such, is this one).
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
        IsInside(static_cast<QWidget*>(watched), this)) {
      ClosePopupsOf(this);
      HelpFromKey();
      return true;
    }
    // The picture buttons' keys, as a click on the picture: the field that has the focus
    // keeps it and never sees the key.
    const QKeyCombination pressed(
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier),
        static_cast<Qt::Key>(key->key()));
    for (std::size_t row = 0; row < kRecordLayoutSize; ++row) {
      const Component& button = kRecordLayout[row];
      if (button.kind != ComponentKind::PictureButton || button.command == Command::Help) continue;
      const QKeySequence keys = static_cast<const PictureButton*>(widgets_[row])->Shortcut();
      if (keys.isEmpty() || keys[0] != pressed || !IsInside(static_cast<QWidget*>(watched), this)) continue;
      ClosePopupsOf(this);
      RunCommand([this, command = button.command] { Run(command); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void RecordWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const qreal ratio = gradientRatio_;
  painter.scale(1 / ratio, 1 / ratio);
  // The whole exposed area: the window may be made larger than its layout by a window
  // manager that ignores its fixed size.
  const QRect exposed =
      QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio).toAlignedRect();
  gradient_.PaintAll(painter, exposed);
}

void RecordWindow::showEvent(QShowEvent* event) {
  if (!centred_) {
    centred_ = true;
    // Centred on the screen; on a screen smaller than the window its title and commands
    // stay on the screen.
    move(CentredPlace(screen() ? screen() : QGuiApplication::primaryScreen(), size()));
  }
  QWidget::showEvent(event);
  if (!activated_) activateWindow();
}

void RecordWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The window's context menu has no entries: its opening asks the Quit question.
  event->accept();
  Quit();
}

void RecordWindow::closeEvent(QCloseEvent* event) {
  // A close from the system ends the program at once, without the question.
  event->accept();
  QCoreApplication::exit(0);
}

}  // namespace sobrimex
