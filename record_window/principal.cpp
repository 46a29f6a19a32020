#include "record_window/principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>

#include "about_window/propos.h"
#include "assets/artwork.h"
#include "estimate/number_text.h"
#include "record_sheet/impression.h"
#include "record_window/accessible_controls.h"
#include "record_window/flat_combo_box.h"
#include "record_window/flat_edit.h"
#include "record_window/flat_mask_edit.h"
#include "record_window/flat_spin_edit.h"
#include "record_window/picture_button.h"
#include "window_base/accessibility.h"
#include "window_base/decor.h"
#include "window_base/desktop_services.h"
#include "window_base/error_report.h"
#include "window_base/program_settings.h"
#include "window_base/regional.h"

TForm1* Form1 = nullptr;

namespace {

using sobrimex::artwork::ButtonPicture;
namespace settings = sobrimex::settings;

// Colours as the layout stores them.
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kCream(255, 255, 232);        // 15269887
const QColor kResultYellow(255, 255, 128);  // 8454143
const QColor kScratchFocused(255, 255, 183);  // 12058623

// No control of the window has a help context of its own, nor has the window.
constexpr quint32 kHelpContext = 0;

QFont PixelFont(const QString& family, int pixels, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

// Names a component and puts it at its place in the client area.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

// The captions of the rows, the units and the picture buttons: Arial 11 px, white,
// transparent, centred vertically in their box.
struct CaptionDescription {
  const char* name;
  const char* caption;  // UTF-8
  int left, top, width, height;
  Qt::AlignmentFlag horizontal;
};

constexpr CaptionDescription kCaptions[] = {
    {"Label2", "Nom", 40, 118, 63, 20, Qt::AlignLeft},
    {"Label3", "Prénom", 40, 142, 99, 20, Qt::AlignLeft},
    {"Label4", "Date de naissance", 40, 166, 99, 20, Qt::AlignLeft},
    {"Label5", "Date de l' examen", 40, 190, 99, 20, Qt::AlignLeft},
    {"Label6", "Sexe", 40, 214, 87, 20, Qt::AlignLeft},
    {"Label13", "Taille", 40, 238, 87, 20, Qt::AlignLeft},
    {"Label27", "Poids", 40, 262, 87, 20, Qt::AlignLeft},
    {"Label7", "Type d' alcool", 40, 295, 87, 20, Qt::AlignLeft},
    {"Label8", "Degré d' alcool", 40, 319, 87, 20, Qt::AlignLeft},
    {"Label9", "Volume ingéré", 40, 344, 87, 20, Qt::AlignLeft},
    {"Label29", "Densité de l' alcool", 40, 368, 113, 20, Qt::AlignLeft},
    {"Label10", "Quantité d' alcool", 40, 393, 87, 20, Qt::AlignLeft},
    {"Label23", "Valeur calorique", 40, 417, 87, 20, Qt::AlignLeft},
    {"Label11", "Alcoolémie", 40, 441, 87, 20, Qt::AlignLeft},
    {"Label28", "cm", 200, 238, 33, 20, Qt::AlignRight},
    {"Label25", "kg", 200, 262, 33, 20, Qt::AlignRight},
    {"Label14", "°", 208, 319, 25, 20, Qt::AlignRight},
    {"Label15", "ml", 200, 344, 33, 20, Qt::AlignRight},
    {"Label12", "g", 200, 393, 33, 20, Qt::AlignRight},
    {"Label17", "cal", 200, 417, 33, 20, Qt::AlignRight},
    {"Label24", "g/l", 200, 441, 33, 20, Qt::AlignRight},
    {"Label18", "Nouveau", 713, 40, 57, 18, Qt::AlignHCenter},
    {"Label19", "Calculer", 713, 88, 55, 18, Qt::AlignHCenter},
    {"Label20", "Imprimer", 713, 136, 55, 18, Qt::AlignHCenter},
    {"Label22", "A propos", 713, 186, 55, 18, Qt::AlignHCenter},
    {"Label30", "Aide", 713, 234, 55, 18, Qt::AlignHCenter},
    {"Label1", "Quitter", 713, 282, 55, 18, Qt::AlignHCenter},
};

// The column of picture buttons; each runs its command on a left click.
struct PictureButtonDescription {
  const char* name;
  const char* accessibleName;
  ButtonPicture picture;
  int left, top, width;
  TPictureButton* TForm1::*member;
  void (TForm1::*command)();
};

constexpr int kPictureHeight = 25;

constexpr PictureButtonDescription kPictureButtons[] = {
    {"Image3", "Nouveau", ButtonPicture::Blank, 716, 16, 48, &TForm1::Image3, &TForm1::Image3Click},
    {"Image1", "Calculer", ButtonPicture::QuillAndInkwell, 716, 64, 49, &TForm1::Image1, &TForm1::Image1Click},
    {"Image11", "Imprimer", ButtonPicture::Sketch, 716, 112, 48, &TForm1::Image11, &TForm1::Image11Click},
    {"Image7", "A propos", ButtonPicture::LightBulb, 716, 160, 48, &TForm1::Image7, &TForm1::Image7Click},
    {"Image4", "Aide", ButtonPicture::QuestionMark, 716, 208, 48, &TForm1::Image4, &TForm1::Image4Click},
    {"Image8", "Quitter", ButtonPicture::Figure, 716, 256, 48, &TForm1::Image8, &TForm1::PopupMenu1Popup},
};

// The drink list, in the order shown.
const char* const kDrinks[] = {
    "Aquavit", "Arrack",    "Bière",     "Bourbon", "Calvados",  "Cidre",    "Cognac",    "Eau de vie", "Gin",
    "Hydromel", "Kirsch",   "Mescal",    "Pastis",  "Poiré",     "Pulque",   "Rhum",      "Scotch",     "Slivovitz",
    "Téquila",  "Vin blanc", "Vin gris", "Vin rosé", "Vin rouge", "Vodka",   "Whisky",
};
constexpr int kMasculin = 0;
constexpr int kVinRose = 21;

// Each caption, the field or picture it names, and what the unit beside the field reads.
struct CaptionRelation {
  const char* caption;
  const char* control;
  const char* unit;  // UTF-8; null when the row has none
};

constexpr CaptionRelation kCaptionRelations[] = {
    {"Label2", "Edit3", nullptr},
    {"Label3", "Edit4", nullptr},
    {"Label4", "MaskEdit1", nullptr},
    {"Label5", "MaskEdit2", nullptr},
    {"Label6", "FlatComboBox1", nullptr},
    {"Label13", "FlatSpinEditInteger1", "centimètres"},
    {"Label27", "Edit5", "kilogrammes"},
    {"Label7", "FlatComboBox2", nullptr},
    {"Label8", "EditFloat", "degrés"},
    {"Label9", "Edit1", "millilitres"},
    {"Label29", "FlatEdit4", nullptr},
    {"Label10", "FlatEdit", "grammes"},
    {"Label23", "Edit12", "calories"},
    {"Label11", "FlatEdit3", "grammes par litre"},
    {"Label18", "Image3", nullptr},
    {"Label19", "Image1", nullptr},
    {"Label20", "Image11", nullptr},
    {"Label22", "Image7", nullptr},
    {"Label30", "Image4", nullptr},
    {"Label1", "Image8", nullptr},
};

// Every input and result field is 105 pixels wide at x = 248.
constexpr int kFieldLeft = 248;
constexpr int kFieldWidth = 105;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A date in the regional short date format, each "/" of the format standing for the
// regional date separator.
QString RegionalShortDate(const QDate& date) {
  const sobrimex::RegionalSettings& regional = sobrimex::Regional();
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

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  // Before any control exists, so that each reads as it should from its creation.
  sobrimex::InstallRecordWindowAccessibility();
  // Read as a person reads the window: the title, the rows (caption, field, unit), the
  // commands, the illustration, the footer.
  sobrimex::ReadAsFrame(
      this, QString::fromUtf8(sobrimex::kApplicationTitle),
      {"Label3D4", "Label21",  "Label2",  "Edit3",     "Label3",   "Edit4",     "Label4",  "MaskEdit1",
       "Label5",   "MaskEdit2", "Label6", "FlatComboBox1", "Label13", "FlatSpinEditInteger1", "Label28",
       "Label27",  "Edit5",    "Label25", "Label7",    "FlatComboBox2", "Label8", "EditFloat", "Label14",
       "Label9",   "Edit1",    "Label15", "Label29",   "FlatEdit4", "Label10", "FlatEdit",  "Label12",
       "Label23",  "Edit12",   "Label17", "Label11",   "FlatEdit3", "Label24", "Image3",    "Label18",
       "Image1",   "Label19",  "Image11", "Label20",   "Image7",   "Label22",   "Image4",  "Label30",
       "Image8",   "Label1",   "Image2",  "Label16",   "Label26",  "AsUrlLabel1"});
  setObjectName(QStringLiteral("Form1"));
  // The taskbar shows the main window's title here, and it must read as the application
  // title; the designed caption stays in DesignedCaption().
  setWindowTitle(QString::fromUtf8(sobrimex::kApplicationTitle));
  setWindowIcon(sobrimex::artwork::ProgramIcon());
  setFixedSize(kClientWidth, kClientHeight);
  setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));

  // GradForm1: computed once, in device pixels, when the window is loaded.
  gradientRatio_ = devicePixelRatioF();
  gradient_ = sobrimex::TGradient(qRound(kClientHeight * gradientRatio_));

  // Drawn items first (captions, pictures, the illustration), then the child fields,
  // the panel above FlatEdit3, and the button.
  CreateCaptions();
  CreateTitleAndFooter();
  CreatePictureButtons();
  CreateIllustration();
  CreateFields();
  CreateAuxiliaries();
  SetTabOrder();
  // For screen readers: each caption labels its field or picture (buddies take no part
  // in the tab order, and the captions have no access keys); the unit is the field's
  // description.
  for (const CaptionRelation& r : kCaptionRelations) {
    auto* caption = findChild<QLabel*>(QString::fromLatin1(r.caption), Qt::FindDirectChildrenOnly);
    auto* control = findChild<QWidget*>(QString::fromLatin1(r.control), Qt::FindDirectChildrenOnly);
    if (!caption || !control) continue;
    caption->setBuddy(control);
    if (r.unit) control->setAccessibleDescription(Utf8(r.unit));
  }

  // HHComp1: the full path of the help file, and the key preview for F1.
  helpFilePath_ = HelpFilePathFor(QCoreApplication::applicationDirPath());
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);

  FormCreate();
}

QString TForm1::HelpFilePathFor(const QString& programFolder) {
  const QString file = QString::fromLatin1(kHelpFile);
  const QDir folder(programFolder);
  const QString beside = folder.filePath(file);
  if (QFileInfo(beside).isFile()) return beside;
  const QString installed =
      QDir::cleanPath(folder.filePath(QStringLiteral(SOBRIMEX_INSTALLED_HELP_FOLDER) + QLatin1Char('/') + file));
  return QFileInfo(installed).isFile() ? installed : beside;
}

TForm1::~TForm1() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
  // Help windows still open close with the program.
  sobrimex::Desktop().CloseAllHelp();
  if (Form1 == this) Form1 = nullptr;
}

QString TForm1::DesignedCaption() {
  return QStringLiteral(" SOBRIMEX ( Version 2.2 , ") + Utf8(settings::kRightsNotice) + QStringLiteral(" )");
}

void TForm1::CreateCaptions() {
  const QFont font = PixelFont(QStringLiteral("Arial"), 11);
  for (const CaptionDescription& d : kCaptions) {
    auto* label = Place(new QLabel(Utf8(d.caption), this), d.name, d.left, d.top, d.width, d.height);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(d.horizontal | Qt::AlignVCenter);
    SetTextColor(label, kWhite);
  }
}

void TForm1::CreateTitleAndFooter() {
  Label3D4 = Place(new sobrimex::TLabel3D(QStringLiteral("SOBRIMEX"), this), "Label3D4", 38, 6, 397, 75);
  Label3D4->setFont(PixelFont(QStringLiteral("Bookman Old Style"), 64, true));
  Label3D4->SetTextColor(kWhite);
  Label3D4->SetShadowColor(kBlack);
  Label3D4->SetShadowSize(3);
  Label3D4->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  Label21 = Place(new QLabel(QStringLiteral("Evaluation de la consommation alcoolique"), this), "Label21", 38, 76,
                  489, 33);
  Label21->setFont(PixelFont(QStringLiteral("Arial"), 24));
  Label21->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetTextColor(Label21, kCream);

  // The two footer lines are sized to their text and keep their left edge.
  const QFont footerFont = PixelFont(QStringLiteral("Arial"), 19);
  const QFontMetrics footerMetrics(footerFont);
  auto footerLine = [&](const char* name, const char* text, int left, int top) {
    const QString caption = Utf8(text);
    auto* label = Place(new QLabel(caption, this), name, left, top, footerMetrics.horizontalAdvance(caption), 22);
    label->setFont(footerFont);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetTextColor(label, kCream);
    return label;
  };
  Label16 = footerLine("Label16", settings::kCreditLine, 178, 488);
  Label26 = footerLine("Label26", settings::kRightsReservedLine, 240, 508);

  AsUrlLabel1 = Place(new sobrimex::TAsUrlLabel(Utf8(settings::kEmailAddress), this), "AsUrlLabel1", 282, 528, 227, 22);
  AsUrlLabel1->setFont(footerFont);
  AsUrlLabel1->setAlignment(Qt::AlignCenter);
  AsUrlLabel1->SetTextColor(kCream);
  QFont hoverFont = footerFont;
  hoverFont.setUnderline(true);
  AsUrlLabel1->SetHoverFont(hoverFont);
  AsUrlLabel1->SetHoverColor(kResultYellow);
  AsUrlLabel1->SetTarget(QStringLiteral("mailto:") + Utf8(settings::kEmailAddress));
  AsUrlLabel1->setAccessibleName(Utf8(settings::kEmailAddress));
}

void TForm1::CreatePictureButtons() {
  for (const PictureButtonDescription& d : kPictureButtons) {
    auto* button = Place(new TPictureButton(sobrimex::artwork::ButtonPixmap(d.picture), this), d.name, d.left, d.top,
                         d.width, kPictureHeight);
    button->setAccessibleName(Utf8(d.accessibleName));
    const auto command = d.command;
    button->SetOnClick([this, command] { (this->*command)(); });
    this->*d.member = button;
  }
}

void TForm1::CreateIllustration() {
  // After the title and subtitle, over the empty right end of their boxes.
  Image2 = Place(new QLabel(this), "Image2", 400, 72, 289, 393);
  // Rendered in device pixels so the drawing stays sharp on a dense screen.
  const qreal ratio = devicePixelRatioF();
  QPixmap illustration = sobrimex::artwork::Illustration(QSize(qRound(289 * ratio), qRound(393 * ratio)));
  illustration.setDevicePixelRatio(ratio);
  Image2->setPixmap(illustration);
  Image2->setScaledContents(true);
  Image2->setAccessibleName(QStringLiteral("Illustration"));
}

void TForm1::CreateFields() {
  auto textField = [this](const char* name, const char* accessibleName, int top, const QColor& color) {
    auto* field = Place(new TFlatEdit(this), name, kFieldLeft, top, kFieldWidth, 19);
    field->setAccessibleName(Utf8(accessibleName));
    field->SetColorFlat(color);
    return field;
  };
  // Result and density fields: read-only display fields, arrow pointer, dragged not typed in.
  auto displayField = [&](const char* name, const char* accessibleName, int top, const QColor& color) {
    TFlatEdit* field = textField(name, accessibleName, top, color);
    field->SetColorFocused(color);
    field->SetReadOnly(true);
    field->SetDragMode(dmAutomatic);
    return field;
  };
  auto dateField = [this](const char* name, const char* accessibleName, int top) {
    auto* field = Place(new TFlatMaskEdit(this), name, kFieldLeft, top, kFieldWidth, 19);
    field->setAccessibleName(Utf8(accessibleName));
    field->SetEditMask(QString::fromLatin1(TFlatMaskEdit::kDateMask));
    field->setMaxLength(10);
    field->SetColorFlat(kWhite);
    return field;
  };
  auto list = [this](const char* name, const char* accessibleName, int top, const QStringList& items) {
    auto* field = Place(new TFlatComboBox(this), name, kFieldLeft, top, kFieldWidth, 19);
    field->setAccessibleName(Utf8(accessibleName));
    field->SetItems(items);
    field->SetItemHeight(13);
    field->SetColorFlat(kWhite);
    field->SetColorArrowBackground(kWhite);
    return field;
  };
  auto integerField = [this](const char* name, const char* accessibleName, int top, int minValue, int maxValue,
                             int increment, int value) {
    auto* field = Place(new TFlatSpinEditInteger(this), name, kFieldLeft, top, kFieldWidth, 20);
    field->setAccessibleName(Utf8(accessibleName));
    field->SetColorFlat(kWhite);
    field->SetMinValue(minValue);
    field->SetMaxValue(maxValue);
    field->SetIncrement(increment);
    field->SetValue(value);
    return field;
  };
  auto decimalField = [this](const char* name, const char* accessibleName, int top, sobrimex::Extended minValue,
                             sobrimex::Extended maxValue, sobrimex::Extended value) {
    auto* field = Place(new TFlatSpinEditFloat(this), name, kFieldLeft, top, kFieldWidth, 20);
    field->setAccessibleName(Utf8(accessibleName));
    field->SetColorFlat(kWhite);
    field->SetMinValue(minValue);
    field->SetMaxValue(maxValue);
    field->SetIncrement(sobrimex::Extended(1) / 10);
    field->SetDigits(2);
    field->SetPrecision(9);
    field->SetFloatFormat(ffGeneral);
    field->SetValue(value);
    return field;
  };

  Edit3 = textField("Edit3", "Nom", 118, kWhite);
  Edit3->SetUpperCase(true);
  Edit3->SetText(Utf8(settings::kSampleSurname));

  Edit4 = textField("Edit4", "Prénom", 142, kWhite);
  Edit4->SetText(Utf8(settings::kSampleFirstName));

  // The sample birth date is written in day/month/year with the regional separator.
  MaskEdit1 = dateField("MaskEdit1", "Date de naissance", 166);
  MaskEdit1->SetText(Utf8(settings::kSampleBirthDate).replace(QLatin1Char('/'), sobrimex::Regional().dateSeparator));

  MaskEdit2 = dateField("MaskEdit2", "Date de l'examen", 190);
  MaskEdit2->SetReadOnly(true);
  MaskEdit2->SetDragMode(dmAutomatic);

  FlatComboBox1 = list("FlatComboBox1", "Sexe", 214, {QStringLiteral("Masculin"), Utf8("Féminin")});

  FlatSpinEditInteger1 = integerField("FlatSpinEditInteger1", "Taille", 238, 50, 10000, 1, 170);
  Edit5 = decimalField("Edit5", "Poids", 262, 10, 200, sobrimex::Extended(705) / 10);

  QStringList drinks;
  for (const char* drink : kDrinks) drinks << Utf8(drink);
  FlatComboBox2 = list("FlatComboBox2", "Type d'alcool", 295, drinks);

  EditFloat = decimalField("EditFloat", "Degré d'alcool", 319, sobrimex::Extended(1) / 10, 100,
                           sobrimex::Extended(25) / 10);
  Edit1 = integerField("Edit1", "Volume ingéré", 344, 5, 10000, 5, 250);

  FlatEdit4 = displayField("FlatEdit4", "Densité de l'alcool", 369, kWhite);
  FlatEdit4->SetText(QStringLiteral("0,8"));

  FlatEdit = displayField("FlatEdit", "Quantité d'alcool", 393, kResultYellow);
  Edit12 = displayField("Edit12", "Valeur calorique", 417, kResultYellow);
  FlatEdit3 = displayField("FlatEdit3", "Alcoolémie", 441, kResultYellow);
}

void TForm1::CreateAuxiliaries() {
  // Lies over FlatEdit3 and hides all but its first 31 pixels and its frame line.
  Panel1 = Place(new QWidget(this), "Panel1", 279, 442, 73, 17);
  Panel1->setAutoFillBackground(true);
  QPalette panelPalette = Panel1->palette();
  panelPalette.setColor(QPalette::Window, kResultYellow);
  Panel1->setPalette(panelPalette);
  Panel1->setCursor(Qt::ArrowCursor);
  Panel1->setFocusPolicy(Qt::NoFocus);
  sobrimex::KeepFromScreenReaders(Panel1);

  // The scratch holder of the distribution volume; never seen.
  FlatEdit2 = Place(new TFlatEdit(this), "FlatEdit2", 706, 534, 49, 20);
  FlatEdit2->SetColorFlat(kWhite);
  FlatEdit2->SetColorFocused(kScratchFocused);
  FlatEdit2->setVisible(false);
  sobrimex::KeepFromScreenReaders(FlatEdit2);

  // Outside the client area: it holds the focus at start-up so no visible field shows
  // a caret, and Tab from the last result field passes through it.
  Button1 = Place(new QPushButton(QStringLiteral("Button1"), this), "Button1", 850, 328, 19, 25);
  Button1->setAutoDefault(false);
  sobrimex::KeepFromScreenReaders(Button1);
  Button1->setFocus(Qt::OtherFocusReason);
}

void TForm1::SetTabOrder() {
  QWidget* const order[] = {Button1, Edit3, Edit4, MaskEdit1, MaskEdit2, FlatComboBox1,
                            FlatSpinEditInteger1, Edit5, FlatComboBox2, EditFloat, Edit1, FlatEdit4,
                            FlatEdit, Edit12, FlatEdit3, FlatEdit2};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

void TForm1::FormCreate() {
  MaskEdit2->SetText(RegionalShortDate(QDate::currentDate()));
  const QSignalBlocker blockSex(FlatComboBox1);
  const QSignalBlocker blockDrink(FlatComboBox2);
  FlatComboBox1->SetItemIndex(kMasculin);
  FlatComboBox2->SetItemIndex(kVinRose);
}

void TForm1::Image1Click() { sobrimex::RunEstimate(*this); }

void TForm1::Image3Click() {
  Edit3->SetText(QString());
  Edit4->SetText(QString());
  MaskEdit1->SetText(QString());
  FlatEdit2->SetText(QStringLiteral("00,00"));
  Edit1->SetText(QStringLiteral("000"));
  Edit5->SetText(QStringLiteral("00,00"));
  EditFloat->SetText(QStringLiteral("0,0"));
  FlatSpinEditInteger1->SetText(QStringLiteral("100"));
  Edit12->SetText(QStringLiteral("00,00"));
  FlatEdit->SetText(QStringLiteral("0,00"));
  FlatEdit3->SetText(QStringLiteral("0,000"));
  Edit3->setFocus(Qt::OtherFocusReason);
}

void TForm1::Image4Click() {
  sobrimex::Desktop().DisplayHelpIndex(QString::fromLatin1(kHelpFile));
}

void TForm1::Image7Click() {
  if (ProposForm) ProposForm->ShowModal();
}

void TForm1::Image11Click() {
  if (QuickReportImage) RunPrintCommand(*QuickReportImage, [this](int order) { return SheetFieldText(order); });
}

void TForm1::PopupMenu1Popup() {
  if (sobrimex::AskQuestion(QString::fromLatin1(kQuitQuestion), this) == sobrimex::Answer::Yes)
    QCoreApplication::exit(0);
}

void TForm1::HelpKey() { sobrimex::Desktop().DisplayHelpContext(helpFilePath_, kHelpContext); }

QString TForm1::SheetFieldText(int order) const {
  switch (order) {
    case 1: return Edit3->Text();
    case 2: return Edit4->Text();
    case 3: return MaskEdit1->Text();
    case 4: return MaskEdit2->Text();
    case 5: return FlatComboBox1->Text();
    case 6: return Edit5->Text();
    case 7: return FlatComboBox2->Text();
    case 8: return EditFloat->Text();
    case 9: return Edit1->Text();
    case 10: return FlatEdit->Text();
    case 11: return FlatSpinEditInteger1->Text();
    case 12: return Edit12->Text();
    case 13: return FlatEdit3->Text();
    default: return QString();
  }
}

std::string TForm1::Text(sobrimex::EstimateField field) {
  using sobrimex::EstimateField;
  switch (field) {
    case EstimateField::Weight: return Edit5->Text().toStdString();
    case EstimateField::Strength: return EditFloat->Text().toStdString();
    case EstimateField::Volume: return Edit1->Text().toStdString();
    case EstimateField::Sex: return FlatComboBox1->Text().toStdString();
    case EstimateField::AlcoholMass: return FlatEdit->Text().toStdString();
    case EstimateField::Energy: return Edit12->Text().toStdString();
    case EstimateField::DistributionVolume: return FlatEdit2->Text().toStdString();
    case EstimateField::BloodAlcohol: return FlatEdit3->Text().toStdString();
  }
  return std::string();
}

void TForm1::SetText(sobrimex::EstimateField field, const std::string& text) {
  using sobrimex::EstimateField;
  const QString value = QString::fromStdString(text);
  switch (field) {
    case EstimateField::Weight: Edit5->SetText(value); break;
    case EstimateField::Strength: EditFloat->SetText(value); break;
    case EstimateField::Volume: Edit1->SetText(value); break;
    case EstimateField::Sex: FlatComboBox1->SetItemIndex(FlatComboBox1->findText(value)); break;
    case EstimateField::AlcoholMass: FlatEdit->SetText(value); break;
    case EstimateField::Energy: Edit12->SetText(value); break;
    case EstimateField::DistributionVolume: FlatEdit2->SetText(value); break;
    case EstimateField::BloodAlcohol: FlatEdit3->SetText(value); break;
  }
}

bool TForm1::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The window's activation runs Calculate, once: when it is first shown and Button1
  // takes the focus. Returns from modal windows, from the help viewer or from another
  // program are no activation of the record. Run once the activation is complete.
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    QTimer::singleShot(0, this, [this] { sobrimex::RunCommand([this] { Image1Click(); }); });
  }
  return handled;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Key preview: F1 without Shift, Ctrl or Alt opens the help from whatever control of
  // this window has the focus, and the control never sees the key.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 &&
        !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
        IsInside(static_cast<QWidget*>(watched), this)) {
      HelpKey();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const qreal ratio = gradientRatio_;
  painter.scale(1 / ratio, 1 / ratio);
  const QRect exposed = QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio)
                            .toAlignedRect()
                            .intersected(QRect(0, 0, qRound(kClientWidth * ratio), gradient_.Height()));
  gradient_.Paint(painter, exposed);
}

void TForm1::showEvent(QShowEvent* event) {
  if (!centred_) {
    centred_ = true;
    if (QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen()) {
      const QRect area = where->geometry();
      move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
  }
  QWidget::showEvent(event);
  if (!activated_) activateWindow();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  // PopupMenu1: a menu without entries whose opening asks the Quit question.
  event->accept();
  PopupMenu1Popup();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A close from the system ends the program at once, without the question.
  event->accept();
  QCoreApplication::exit(0);
}
