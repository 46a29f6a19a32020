// The third yardstick: the record window's content built the plain way, from stock Qt
// widgets only, as a Qt developer would first write it. Same frameless 792 x 566
// window and background gradient, the 64 px title with its shadow, the captions, line
// edits, spin boxes, date edits and the two lists, the six picture buttons and the
// illustration (the program's own pictures), the icon, a second window built hidden
// with its own content and a line cycling on a timer, and the first result written
// into the result fields when the window is shown.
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

namespace {

// The families the program's font names resolve to here.
const QString kSans = QStringLiteral("Liberation Sans");
const QString kTitleFamily = QStringLiteral("URW Bookman");

const QColor kCream(255, 255, 232);
const QColor kResultYellow(255, 255, 128);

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
    Caption(this, QStringLiteral("Logiciel développé par le"), QRect(56, 72, 289, 22), Font(kSans, 16, true),
            Qt::white, centred);
    Caption(this, QStringLiteral("projet SOBRIMEX"), QRect(56, 96, 289, 22), Font(kSans, 21), kResultYellow,
            centred);
    Caption(this, QStringLiteral("Equipe de développement"), QRect(56, 123, 289, 22), Font(kSans, 16),
            kResultYellow, centred);
    ShadowedTitle(this, QStringLiteral("SOBRIMEX"), QRect(61, 6, 279, 56), Font(kTitleFamily, 48, true), 3, centred);
    Caption(this, QStringLiteral("Site Web :"), QRect(60, 184, 80, 18), Font(kSans, 16, true), Qt::white);
    Caption(this, QStringLiteral("E mail :"), QRect(74, 204, 60, 18), Font(kSans, 16, true), Qt::white);
    for (QLabel* link : {Caption(this, QStringLiteral("https://www.example.org"), QRect(143, 184, 206, 18),
                                 Font(kSans, 16), Qt::white),
                         Caption(this, QStringLiteral("contact@example.org"), QRect(135, 204, 200, 18),
                                 Font(kSans, 16), Qt::white)})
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
    BuildCaptions();
    BuildTitleAndFooter();
    BuildPictures();
    BuildFields();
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
  void BuildCaptions() {
    struct Row {
      const char* text;
      int left, top, width, height;
      Qt::Alignment alignment;
    };
    static const Row rows[] = {
        {"Nom", 40, 118, 63, 20, Qt::AlignLeft},
        {"Prénom", 40, 142, 99, 20, Qt::AlignLeft},
        {"Date de naissance", 40, 166, 99, 20, Qt::AlignLeft},
        {"Date de l' examen", 40, 190, 99, 20, Qt::AlignLeft},
        {"Sexe", 40, 214, 87, 20, Qt::AlignLeft},
        {"Taille", 40, 238, 87, 20, Qt::AlignLeft},
        {"Poids", 40, 262, 87, 20, Qt::AlignLeft},
        {"Type d' alcool", 40, 295, 87, 20, Qt::AlignLeft},
        {"Degré d' alcool", 40, 319, 87, 20, Qt::AlignLeft},
        {"Volume ingéré", 40, 344, 87, 20, Qt::AlignLeft},
        {"Densité de l' alcool", 40, 368, 113, 20, Qt::AlignLeft},
        {"Quantité d' alcool", 40, 393, 87, 20, Qt::AlignLeft},
        {"Valeur calorique", 40, 417, 87, 20, Qt::AlignLeft},
        {"Alcoolémie", 40, 441, 87, 20, Qt::AlignLeft},
        {"cm", 200, 238, 33, 20, Qt::AlignRight},
        {"kg", 200, 262, 33, 20, Qt::AlignRight},
        {"°", 208, 319, 25, 20, Qt::AlignRight},
        {"ml", 200, 344, 33, 20, Qt::AlignRight},
        {"g", 200, 393, 33, 20, Qt::AlignRight},
        {"cal", 200, 417, 33, 20, Qt::AlignRight},
        {"g/l", 200, 441, 33, 20, Qt::AlignRight},
        {"Nouveau", 713, 40, 57, 18, Qt::AlignHCenter},
        {"Calculer", 713, 88, 55, 18, Qt::AlignHCenter},
        {"Imprimer", 713, 136, 55, 18, Qt::AlignHCenter},
        {"A propos", 713, 186, 55, 18, Qt::AlignHCenter},
        {"Aide", 713, 234, 55, 18, Qt::AlignHCenter},
        {"Quitter", 713, 282, 55, 18, Qt::AlignHCenter},
    };
    const QFont font = Font(kSans, 11);
    for (const Row& row : rows)
      Caption(this, QString::fromUtf8(row.text), QRect(row.left, row.top, row.width, row.height), font, Qt::white,
              row.alignment | Qt::AlignVCenter);
  }

  void BuildTitleAndFooter() {
    ShadowedTitle(this, QStringLiteral("SOBRIMEX"), QRect(38, 6, 397, 75), Font(kTitleFamily, 64, true), 3,
                  Qt::AlignLeft | Qt::AlignVCenter);
    Caption(this, QStringLiteral("Evaluation de la consommation alcoolique"), QRect(38, 76, 489, 33),
            Font(kSans, 24), kCream, Qt::AlignLeft | Qt::AlignTop);
    const QFont footer = Font(kSans, 19);
    // The two footer lines are as wide as their text.
    for (QLabel* line : {Caption(this, QStringLiteral("Logiciel conçu et développé par le projet SOBRIMEX"),
                                 QRect(178, 488, 1, 22), footer, kCream),
                         Caption(this, QStringLiteral("Tous droits de reproduction réservés"), QRect(240, 508, 1, 22),
                                 footer, kCream)})
      line->resize(line->sizeHint().width(), 22);
    Caption(this, QStringLiteral("contact@example.org"), QRect(282, 528, 227, 22), footer, kCream, Qt::AlignCenter)
        ->setCursor(Qt::PointingHandCursor);
  }

  void BuildPictures() {
    static const std::array<const char*, 6> pictures = {"button_blank.png",    "button_quill.png",
                                                        "button_sketch.png",   "button_bulb.png",
                                                        "button_question.png", "button_figure.png"};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      auto* button = new QToolButton(this);
      button->setAutoRaise(true);
      button->setFocusPolicy(Qt::NoFocus);
      button->setCursor(Qt::PointingHandCursor);
      button->setIcon(QIcon(QPixmap::fromImage(Picture(pictures[i]))));
      button->setIconSize(QSize(48, 25));
      button->setGeometry(716, 16 + 48 * static_cast<int>(i), 48, 25);
    }
    auto* illustration = new QLabel(this);
    illustration->setPixmap(QPixmap::fromImage(Picture("illustration.png")));
    illustration->setScaledContents(true);
    illustration->setGeometry(400, 72, 289, 393);
  }

  QLineEdit* Line(int top, const QString& text, const QColor& base = Qt::white, bool readOnly = false) {
    auto* field = new QLineEdit(text, this);
    field->setGeometry(248, top, 105, 19);
    field->setReadOnly(readOnly);
    SetColours(field, Qt::black, base);
    return field;
  }

  QDateEdit* Date(int top, const QDate& date, bool readOnly) {
    auto* field = new QDateEdit(date, this);
    field->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setReadOnly(readOnly);
    field->setGeometry(248, top, 105, 19);
    SetColours(field, Qt::black, Qt::white);
    return field;
  }

  QComboBox* List(int top, const QStringList& items, int selected) {
    auto* field = new QComboBox(this);
    field->addItems(items);
    field->setCurrentIndex(selected);
    field->setGeometry(248, top, 105, 19);
    SetColours(field, Qt::black, Qt::white);
    return field;
  }

  template <typename Spin, typename Value>
  Spin* Spinner(int top, Value minimum, Value maximum, Value step, Value value) {
    auto* field = new Spin(this);
    field->setRange(minimum, maximum);
    field->setSingleStep(step);
    field->setValue(value);
    field->setGeometry(248, top, 105, 20);
    SetColours(field, Qt::black, Qt::white);
    return field;
  }

  void BuildFields() {
    auto* button = new QPushButton(QStringLiteral("Button1"), this);
    button->setGeometry(850, 328, 19, 25);
    Line(118, QStringLiteral("DUPONT"));
    Line(142, QStringLiteral("Jean"));
    Date(166, QDate(1970, 1, 1), false);
    Date(190, QDate::currentDate(), true);
    List(214, {QStringLiteral("Masculin"), QStringLiteral("Féminin")}, 0);
    Spinner<QSpinBox>(238, 50, 10000, 1, 170);
    auto* weight = Spinner<QDoubleSpinBox>(262, 10.0, 200.0, 0.1, 70.5);
    weight->setDecimals(2);
    weight_ = weight;
    List(295,
         {QStringLiteral("Aquavit"),  QStringLiteral("Arrack"),    QStringLiteral("Bière"),
          QStringLiteral("Bourbon"),  QStringLiteral("Calvados"),  QStringLiteral("Cidre"),
          QStringLiteral("Cognac"),   QStringLiteral("Eau de vie"), QStringLiteral("Gin"),
          QStringLiteral("Hydromel"), QStringLiteral("Kirsch"),    QStringLiteral("Mescal"),
          QStringLiteral("Pastis"),   QStringLiteral("Poiré"),     QStringLiteral("Pulque"),
          QStringLiteral("Rhum"),     QStringLiteral("Scotch"),    QStringLiteral("Slivovitz"),
          QStringLiteral("Téquila"),  QStringLiteral("Vin blanc"), QStringLiteral("Vin gris"),
          QStringLiteral("Vin rosé"), QStringLiteral("Vin rouge"), QStringLiteral("Vodka"),
          QStringLiteral("Whisky")},
         21);
    auto* strength = Spinner<QDoubleSpinBox>(319, 0.1, 100.0, 0.1, 2.5);
    strength->setDecimals(2);
    strength_ = strength;
    volume_ = Spinner<QSpinBox>(344, 5, 10000, 5, 250);
    Line(369, QStringLiteral("0,8"), Qt::white, true);
    mass_ = Line(393, QString(), kResultYellow, true);
    energy_ = Line(417, QString(), kResultYellow, true);
    level_ = Line(441, QString(), kResultYellow, true);
    // The yellow panel over all but the first characters of the blood alcohol field.
    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kResultYellow);
    panel->setPalette(palette);
    panel->setGeometry(279, 442, 73, 17);
    auto* scratch = Line(534, QString());
    scratch->setGeometry(706, 534, 49, 20);
    scratch->hide();
    button->setFocus();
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
