// SPDX-License-Identifier: GPL-3.0-or-later
// The third yardstick: the record window's content built the plain way, from stock Qt
// widgets only, as a Qt developer would first write it. Same frameless 792 x 566
// window and background gradient, the 64 px title with its shadow, the captions, line
// edits, spin boxes, date edits and the two lists, the six picture buttons and the
// illustration (the program's own pictures), the icon, a second window built hidden
// with its own content and a line cycling on a timer, and the first result written
// into the result fields when the window is shown. The record window's components
// come from the rows of its layout (record_window/layout.h), as the program's do.
//
// It prices what the record window's content costs when nothing of it is the
// program's own, so the program's field kinds and decorations can be weighed against
// Qt's.
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <cmath>

#include "record_window/layout.h"

namespace {

using CK = sobrimex::ComponentKind;

// The families the program's font names resolve to here.
const QString kSans = QStringLiteral("Liberation Sans");
const QString kTitleFamily = QStringLiteral("URW Bookman");

const QColor kResultYellow(255, 255, 128);
// The day the form is opened on: a fixed one, so that every run draws the same form.
const QDate kExamDay(2024, 3, 5);

QFont Font(const QString& family, int pixels, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void SetColours(QWidget* widget, const QColor& text, const QColor& base = QColor()) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  if (base.isValid()) palette.setColor(QPalette::Base, base);
  widget->setPalette(palette);
}

// The program's pictures are compiled into sobrimex_assets as PNG files. They are read
// the way the program reads them (Qt's own PNG reader, format named), so the two differ
// only by their widgets.
QImage Picture(const char* name) {
  QImageReader reader(QStringLiteral(":/sobrimex/pictures/") + QLatin1String(name), "PNG");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

// A window whose background is the vertical maroon-to-orange gradient of 256 bands.
class GradientWindow : public QWidget {
 public:
  GradientWindow(Qt::WindowFlags flags, int width, int height) : QWidget(nullptr, flags) {
    setFixedSize(width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QColor start(128, 0, 0), end(230, 115, 0);
    auto channel = [](int from, int to, int band) {
      return from + static_cast<int>(std::lround(band * (to - from) / 255.0));
    };
    for (int band = 0; band < 256; ++band) {
      const int top = static_cast<int>(std::lround(band * height / 256.0));
      const int bottom = static_cast<int>(std::lround((band + 1) * height / 256.0));
      colours_[static_cast<std::size_t>(band)] =
          QColor(channel(start.red(), end.red(), band), channel(start.green(), end.green(), band),
                 channel(start.blue(), end.blue(), band));
      tops_[static_cast<std::size_t>(band)] = top;
      bottoms_[static_cast<std::size_t>(band)] = bottom;
    }
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QRect area = event->rect();
    for (std::size_t band = 0; band < colours_.size(); ++band) {
      const QRect rows(0, tops_[band], width(), bottoms_[band] - tops_[band]);
      if (rows.intersects(area)) painter.fillRect(rows.intersected(area), colours_[band]);
    }
  }

 private:
  std::array<QColor, 256> colours_;
  std::array<int, 256> tops_{}, bottoms_{};
};

QLabel* Caption(QWidget* parent, const QString& text, QRect box, const QFont& font, const QColor& colour,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setAlignment(alignment);
  label->setGeometry(box);
  SetColours(label, colour);
  return label;
}

// A title in white with a black copy of it behind, `offset` pixels right and down.
void ShadowedTitle(QWidget* parent, const QString& text, QRect box, const QFont& font, int offset,
                   Qt::Alignment alignment) {
  Caption(parent, text, box.translated(offset, offset), font, Qt::black, alignment);
  Caption(parent, text, box, font, Qt::white, alignment);
}

// The About window's content: gradient, title, two pictures, captions, two links and a
// line that cycles through its texts on a timer from start-up.
class SecondWindow : public GradientWindow {
 public:
  SecondWindow() : GradientWindow(Qt::Dialog | Qt::FramelessWindowHint, 401, 236) {
    setFont(Font(kSans, 11));
    const QPixmap picture = QPixmap::fromImage(Picture("about.png"));
    auto* left = new QLabel(this);
    left->setPixmap(picture);
    left->setGeometry(16, 56, 49, 73);
    auto* right = new QLabel(this);
    right->setPixmap(QPixmap::fromImage(Picture("about.png").mirrored(true, false)));
    right->setGeometry(338, 56, 49, 73);
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    Caption(this, QStringLiteral("Logiciel développé par le"), QRect(56, 72, 289, 22), Font(kSans, 16, true), Qt::white,
            centred);
    Caption(this, QStringLiteral("projet SOBRIMEX"), QRect(56, 96, 289, 22), Font(kSans, 21), kResultYellow, centred);
    Caption(this, QStringLiteral("Equipe de développement"), QRect(56, 123, 289, 22), Font(kSans, 16), kResultYellow,
            centred);
    ShadowedTitle(this, QStringLiteral("SOBRIMEX"), QRect(61, 6, 279, 56), Font(kTitleFamily, 48, true), 3, centred);
    Caption(this, QStringLiteral("Site Web :"), QRect(60, 184, 80, 18), Font(kSans, 16, true), Qt::white);
    Caption(this, QStringLiteral("E mail :"), QRect(74, 204, 60, 18), Font(kSans, 16, true), Qt::white);
    for (QLabel* link :
         {Caption(this, QStringLiteral("https://www.example.org"), QRect(143, 184, 206, 18), Font(kSans, 16),
                  Qt::white),
          Caption(this, QStringLiteral("contact@example.org"), QRect(135, 204, 200, 18), Font(kSans, 16), Qt::white)})
      link->setCursor(Qt::PointingHandCursor);

    lines_ = {QStringLiteral("Estimation de l'alcoolémie par la relation de Widmark"),
              QStringLiteral("Calcul exact en précision étendue"), QStringLiteral("Fiche imprimable au format A4"),
              QStringLiteral("Interface entièrement en français")};
    line_ = Caption(this, lines_.front(), QRect(26, 148, 349, 25), Font(kSans, 11), Qt::white, Qt::AlignCenter);
    auto* timer = new QTimer(this);
    QObject::connect(timer, &QTimer::timeout, this, [this] {
      next_ = (next_ + 1) % static_cast<int>(lines_.size());
      line_->setText(lines_.at(next_));
    });
    timer->start(1250);
  }

 private:
  QStringList lines_;
  QLabel* line_ = nullptr;
  int next_ = 0;
};

class Form : public GradientWindow {
 public:
  Form() : GradientWindow(Qt::Window | Qt::FramelessWindowHint, 792, 566) {
    setWindowTitle(QStringLiteral("SOBRIMEX 2.2"));
    setFont(Font(kSans, 11));
    Build();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    if (!shown_) {
      shown_ = true;
      if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
      }
      QTimer::singleShot(0, this, [this] { WriteResults(); });
    }
    GradientWindow::showEvent(event);
  }

 private:
  // The same components as the record window, from its layout's rows, made of stock
  // widgets in the same stacking: drawn texts, pictures, then the fields and the panel.
  void Build() {
    for (const sobrimex::Component& row : sobrimex::kRecordLayout) {
      if (!sobrimex::IsField(row.kind) && row.kind != CK::Panel && row.kind != CK::StartFocus &&
          row.kind != CK::PictureButton && row.kind != CK::Illustration)
        BuildText(row);
    }
    for (const sobrimex::Component& row : sobrimex::kRecordLayout) {
      if (row.kind == CK::PictureButton || row.kind == CK::Illustration) BuildPicture(row);
    }
    QWidget* startFocus = nullptr;
    for (const sobrimex::Component& row : sobrimex::kRecordLayout) {
      if (row.kind == CK::StartFocus) {
        startFocus = new QPushButton(QString::fromUtf8(row.text), this);
        startFocus->setGeometry(BoxOf(row));
      }
    }
    for (const sobrimex::Component& row : sobrimex::kRecordLayout) {
      if (sobrimex::IsField(row.kind)) BuildField(row);
    }
    for (const sobrimex::Component& row : sobrimex::kRecordLayout) {
      if (row.kind != CK::Panel) continue;
      auto* panel = new QWidget(this);
      panel->setAutoFillBackground(true);
      QPalette palette = panel->palette();
      palette.setColor(QPalette::Window, row.colour);
      panel->setPalette(palette);
      panel->setGeometry(BoxOf(row));
    }
    if (startFocus) startFocus->setFocus();
  }

  static QRect BoxOf(const sobrimex::Component& row) {
    return QRect(row.box.left, row.box.top, row.box.width, row.box.height);
  }
  static QFont FontOf(const sobrimex::Component& row) {
    if (!row.font.family) return Font(kSans, 11);
    const bool bookman = QLatin1String(row.font.family) == QLatin1String("Bookman Old Style");
    return Font(bookman ? kTitleFamily : kSans, row.font.pixels, row.font.bold);
  }

  void BuildText(const sobrimex::Component& row) {
    const QString text = QString::fromUtf8(row.text);
    if (row.kind == CK::Title) {
      ShadowedTitle(this, text, BoxOf(row), FontOf(row), 3, row.alignment);
      return;
    }
    QLabel* label = Caption(this, text, BoxOf(row), FontOf(row), row.colour, row.alignment);
    // The footer lines are as wide as their text.
    if (row.box.width == 0) label->resize(label->sizeHint().width(), row.box.height);
    if (row.kind == CK::Link) label->setCursor(Qt::PointingHandCursor);
  }

  void BuildPicture(const sobrimex::Component& row) {
    if (row.kind == CK::Illustration) {
      auto* illustration = new QLabel(this);
      illustration->setPixmap(QPixmap::fromImage(Picture("illustration.png")));
      illustration->setScaledContents(true);
      illustration->setGeometry(BoxOf(row));
      return;
    }
    // In the order of the pictures' names.
    static const std::array<const char*, 6> pictures = {"button_blank.png", "button_quill.png",    "button_sketch.png",
                                                        "button_bulb.png",  "button_question.png", "button_figure.png"};
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(QPixmap::fromImage(Picture(pictures[static_cast<std::size_t>(row.picture)]))));
    button->setIconSize(QSize(48, 25));
    button->setGeometry(QRect(row.box.left, row.box.top, 48, row.box.height));
  }

  void BuildField(const sobrimex::Component& row) {
    QWidget* field = nullptr;
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
      case CK::DateField: {
        auto* date = new QDateEdit(row.text ? QDate::fromString(text, QStringLiteral("dd/MM/yyyy")) : kExamDay, this);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        date->setButtonSymbols(QAbstractSpinBox::NoButtons);
        date->setReadOnly(row.readOnly);
        field = date;
        break;
      }
      case CK::List: {
        auto* list = new QComboBox(this);
        for (const char* entry : row.entries) list->addItem(QString::fromUtf8(entry));
        list->setCurrentIndex(row.entry);
        field = list;
        break;
      }
      case CK::IntegerSpin: {
        auto* spin = new QSpinBox(this);
        spin->setRange(row.spin.minValue, row.spin.maxValue);
        spin->setSingleStep(row.spin.increment);
        spin->setValue(row.spin.value);
        if (row.field == sobrimex::RecordField::Volume) volume_ = spin;
        field = spin;
        break;
      }
      case CK::DecimalSpin: {
        auto* spin = new QDoubleSpinBox(this);
        spin->setRange(row.spin.minValue / 10.0, row.spin.maxValue / 10.0);
        spin->setSingleStep(row.spin.increment / 10.0);
        spin->setValue(row.spin.value / 10.0);
        spin->setDecimals(2);
        if (row.field == sobrimex::RecordField::Weight) weight_ = spin;
        if (row.field == sobrimex::RecordField::Strength) strength_ = spin;
        field = spin;
        break;
      }
      default: {
        auto* line = new QLineEdit(text, this);
        line->setReadOnly(row.readOnly);
        if (row.field == sobrimex::RecordField::AlcoholMass) mass_ = line;
        if (row.field == sobrimex::RecordField::Energy) energy_ = line;
        if (row.field == sobrimex::RecordField::BloodAlcohol) level_ = line;
        field = line;
        break;
      }
    }
    field->setGeometry(BoxOf(row));
    SetColours(field, Qt::black, row.colour);
    if (row.hidden) field->hide();
  }

  // The first result, in the plain way: doubles and the locale's number texts.
  void WriteResults() {
    const QLocale locale;
    const double mass = volume_->value() * strength_->value() / 100.0 * 0.8;
    const double factor = 0.7;  // "Masculin"
    mass_->setText(locale.toString(mass, 'g', 15));
    energy_->setText(locale.toString(mass * 7.0, 'g', 15));
    level_->setText(locale.toString(mass / (weight_->value() * factor), 'g', 15));
  }

  bool shown_ = false;
  QDoubleSpinBox* weight_ = nullptr;
  QDoubleSpinBox* strength_ = nullptr;
  QSpinBox* volume_ = nullptr;
  QLineEdit* mass_ = nullptr;
  QLineEdit* energy_ = nullptr;
  QLineEdit* level_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QIcon icon;
  for (const char* name : {"icon-16.png", "icon-32.png", "icon-48.png", "icon-64.png"})
    icon.addPixmap(QPixmap::fromImage(Picture(name)));
  QApplication::setWindowIcon(icon);
  Form form;
  SecondWindow second;  // built, never shown
  form.show();
  return QApplication::exec();
}
