// SPDX-License-Identifier: GPL-3.0-or-later
// The record sheet: its layout as data, the one function that draws it on any device,
// and the print run on the default printer.
#include "record_sheet/record_sheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QFuture>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPromise>
#include <QStringList>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "assets/artwork.h"
#include "desktop/print_status.h"
#include "record_sheet/sheet_printer.h"
#include "window_base/fonts.h"
#include "window_base/looks.h"
#include "window_base/program_texts.h"

namespace sobrimex {

namespace {

enum class Kind { Label, Rectangle, Picture };
// Band items are placed from the band's corner, page items from the paper's corner.
enum class On { Band, Page };
enum class Face { None, Caption, Value, Title, Heading };
enum class Align { None, Left, Right, Centre };
enum class Fill { None, White, Grey };

struct Item {
  std::string_view name;
  Kind kind;
  On on;
  // Grid pixels of 25.4/96 mm.
  int left, top, width, height;
  Face face;
  Align align;
  Fill fill;
  const char* caption;               // fixed caption, or the placeholder of a value label
  std::optional<RecordField> value;  // the record field a value label shows
};

constexpr const char* kPlaceholder = "Nom";

// The sheet, from the top of the page down, left to right within a row.
constexpr Item kItems[RecordSheet::kItemCount] = {
    {"QRShape3", Kind::Rectangle, On::Band, 56, 32, 609, 2, Face::None, Align::None, Fill::Grey, nullptr, std::nullopt},
    {"QRLabel1", Kind::Label, On::Band, 88, 40, 545, 37, Face::Title, Align::Centre, Fill::White,
     "Evaluation de la consommation alcoolique", std::nullopt},
    {"QRShape1", Kind::Rectangle, On::Band, 56, 82, 609, 2, Face::None, Align::None, Fill::Grey, nullptr, std::nullopt},
    {"QRShape2", Kind::Rectangle, On::Band, 80, 120, 561, 753, Face::None, Align::None, Fill::White, nullptr,
     std::nullopt},
    {"QRLabel14", Kind::Label, On::Band, 104, 143, 201, 19, Face::Caption, Align::Left, Fill::White, "Nom",
     std::nullopt},
    {"QRLabel2", Kind::Label, On::Band, 416, 143, 201, 20, Face::Value, Align::Right, Fill::White, kPlaceholder,
     RecordField::Surname},
    {"QRLabel15", Kind::Label, On::Band, 104, 167, 201, 19, Face::Caption, Align::Left, Fill::White, "Prénom",
     std::nullopt},
    {"QRLabel3", Kind::Label, On::Band, 416, 167, 201, 20, Face::Value, Align::Right, Fill::White, kPlaceholder,
     RecordField::FirstName},
    {"QRLabel66", Kind::Label, On::Band, 104, 191, 201, 19, Face::Caption, Align::Left, Fill::White, "Sexe",
     std::nullopt},
    {"QRLabel20", Kind::Label, On::Band, 416, 191, 201, 20, Face::Value, Align::Right, Fill::White, kPlaceholder,
     RecordField::Sex},
    {"QRLabel16", Kind::Label, On::Band, 104, 215, 201, 19, Face::Caption, Align::Left, Fill::White,
     "Date de naissance", std::nullopt},
    {"QRLabel4", Kind::Label, On::Band, 416, 215, 201, 20, Face::Value, Align::Right, Fill::White, kPlaceholder,
     RecordField::BirthDate},
    {"QRLabel17", Kind::Label, On::Band, 104, 239, 201, 19, Face::Caption, Align::Left, Fill::White,
     "Date de l' examen", std::nullopt},
    {"QRLabel5", Kind::Label, On::Band, 416, 239, 201, 20, Face::Value, Align::Right, Fill::White, kPlaceholder,
     RecordField::ExamDate},
    {"QRImage2", Kind::Picture, On::Band, 230, 288, 264, 320, Face::None, Align::Centre, Fill::None, nullptr,
     std::nullopt},
    {"QRLabel21", Kind::Label, On::Band, 104, 631, 201, 19, Face::Caption, Align::Left, Fill::White, "Taille",
     std::nullopt},
    {"QRLabel39", Kind::Label, On::Band, 480, 631, 65, 20, Face::Value, Align::Left, Fill::White, kPlaceholder,
     RecordField::Height},
    {"QRLabel28", Kind::Label, On::Band, 552, 631, 65, 20, Face::Value, Align::Right, Fill::White, "cm", std::nullopt},
    {"QRLabel29", Kind::Label, On::Band, 104, 655, 201, 19, Face::Caption, Align::Left, Fill::White, "Poids",
     std::nullopt},
    {"QRLabel7", Kind::Label, On::Band, 480, 655, 65, 20, Face::Value, Align::Left, Fill::White, kPlaceholder,
     RecordField::Weight},
    {"QRLabel35", Kind::Label, On::Band, 552, 655, 65, 20, Face::Value, Align::Right, Fill::White, "kg", std::nullopt},
    {"QRLabel27", Kind::Label, On::Band, 104, 679, 201, 19, Face::Caption, Align::Left, Fill::White, "Type d' alcool",
     std::nullopt},
    {"QRLabel8", Kind::Label, On::Band, 480, 679, 137, 20, Face::Value, Align::Left, Fill::White, kPlaceholder,
     RecordField::Drink},
    {"QRLabel22", Kind::Label, On::Band, 104, 703, 201, 19, Face::Caption, Align::Left, Fill::White, "Degré d' alcool",
     std::nullopt},
    {"QRLabel10", Kind::Label, On::Band, 480, 703, 65, 20, Face::Value, Align::Left, Fill::White, kPlaceholder,
     RecordField::Strength},
    {"QRLabel30", Kind::Label, On::Band, 552, 703, 65, 20, Face::Value, Align::Right, Fill::White, "°", std::nullopt},
    {"QRLabel23", Kind::Label, On::Band, 104, 727, 201, 19, Face::Caption, Align::Left, Fill::White, "Volume ingéré",
     std::nullopt},
    {"QRLabel12", Kind::Label, On::Band, 480, 727, 65, 20, Face::Value, Align::Left, Fill::White, kPlaceholder,
     RecordField::Volume},
    {"QRLabel31", Kind::Label, On::Band, 552, 727, 65, 20, Face::Value, Align::Right, Fill::White, "ml", std::nullopt},
    {"QRLabel36", Kind::Label, On::Band, 104, 751, 201, 19, Face::Caption, Align::Left, Fill::White,
     "Densité de l' alccol", std::nullopt},
    // The density is a fixed caption, not the record window's density field.
    {"QRLabel37", Kind::Label, On::Band, 480, 751, 65, 20, Face::Value, Align::Left, Fill::White, "0,8", std::nullopt},
    {"QRLabel9", Kind::Label, On::Band, 104, 783, 201, 19, Face::Caption, Align::Left, Fill::White,
     "Quantité d' alcool", std::nullopt},
    {"QRLabel18", Kind::Label, On::Band, 480, 783, 65, 20, Face::Value, Align::Left, Fill::White, kPlaceholder,
     RecordField::AlcoholMass},
    {"QRLabel32", Kind::Label, On::Band, 552, 783, 65, 20, Face::Value, Align::Right, Fill::White, "g", std::nullopt},
    {"QRLabel6", Kind::Label, On::Page, 142, 845, 201, 19, Face::Caption, Align::Left, Fill::White, "Valeur calorique",
     std::nullopt},
    {"QRLabel24", Kind::Label, On::Page, 518, 845, 65, 20, Face::Value, Align::Left, Fill::White, kPlaceholder,
     RecordField::Energy},
    {"QRLabel25", Kind::Label, On::Page, 592, 847, 63, 20, Face::Value, Align::Right, Fill::White, "cal", std::nullopt},
    {"QRLabel26", Kind::Label, On::Page, 142, 869, 201, 19, Face::Caption, Align::Left, Fill::White, "Alcoolémie",
     std::nullopt},
    {"QRLabel33", Kind::Label, On::Page, 518, 869, 65, 20, Face::Value, Align::Left, Fill::White, kPlaceholder,
     RecordField::BloodAlcohol},
    {"QRLabel34", Kind::Label, On::Page, 592, 871, 63, 20, Face::Value, Align::Right, Fill::White, "g/l", std::nullopt},
    {"QRLabel19", Kind::Label, On::Band, 32, 942, 649, 57, Face::Heading, Align::Centre, Fill::White, "SOBRIMEX",
     std::nullopt},
    {"QRLabel11", Kind::Label, On::Band, 32, 999, 649, 19, Face::Caption, Align::Centre, Fill::White,
     texts::kSheetCreditLine, std::nullopt},
    {"QRLabel13", Kind::Label, On::Band, 32, 1020, 649, 19, Face::Caption, Align::Centre, Fill::White,
     texts::kSheetVersionLine, std::nullopt},
};

constexpr int IndexOf(std::string_view name) {
  for (int i = 0; i < RecordSheet::kItemCount; ++i) {
    if (kItems[i].name == name) return i;
  }
  return -1;
}

constexpr int Count(Kind kind) {
  int n = 0;
  for (const Item& item : kItems) n += item.kind == kind ? 1 : 0;
  return n;
}
static_assert(Count(Kind::Label) == 39 && Count(Kind::Rectangle) == 3 && Count(Kind::Picture) == 1);

// The band's items in print order, then the page's items, drawn at the end of the page:
// by name as the layout lists them, turned into places in kItems once, when compiled.
constexpr std::string_view kPrintOrderNames[] = {
    "QRShape2",  "QRShape3",  "QRLabel1",  "QRShape1",  "QRLabel14", "QRLabel15", "QRLabel16", "QRLabel21", "QRLabel22",
    "QRLabel23", "QRLabel2",  "QRLabel3",  "QRLabel4",  "QRLabel39", "QRLabel8",  "QRLabel9",  "QRLabel10", "QRLabel12",
    "QRLabel18", "QRLabel27", "QRLabel17", "QRLabel5",  "QRLabel28", "QRLabel30", "QRLabel31", "QRLabel32", "QRLabel11",
    "QRLabel13", "QRLabel66", "QRLabel20", "QRImage2",  "QRLabel19", "QRLabel29", "QRLabel7",  "QRLabel35", "QRLabel36",
    "QRLabel37", "QRLabel6",  "QRLabel24", "QRLabel25", "QRLabel26", "QRLabel33", "QRLabel34",
};
static_assert(std::size(kPrintOrderNames) == RecordSheet::kItemCount);

using ItemPlaces = std::array<int, RecordSheet::kItemCount>;

constexpr ItemPlaces PlacesOf(const std::string_view (&names)[RecordSheet::kItemCount]) {
  ItemPlaces places{};
  for (int i = 0; i < RecordSheet::kItemCount; ++i) places[static_cast<std::size_t>(i)] = IndexOf(names[i]);
  return places;
}
constexpr ItemPlaces kPrintOrder = PlacesOf(kPrintOrderNames);

constexpr bool PrintOrderIsComplete() {
  for (std::size_t i = 0; i < kPrintOrder.size(); ++i) {
    if (kPrintOrder[i] < 0) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kPrintOrder[i] == kPrintOrder[j]) return false;
    }
    // Band items first, page items after them.
    if (i > 0 && kItems[kPrintOrder[i - 1]].on == On::Page && kItems[kPrintOrder[i]].on == On::Band) return false;
  }
  return true;
}
static_assert(PrintOrderIsComplete());

// The item that shows each record field; -1 for a field the sheet does not show.
constexpr std::array<int, kRecordFieldCount> ValueItems() {
  std::array<int, kRecordFieldCount> items{};
  for (int& item : items) item = -1;
  for (int i = 0; i < RecordSheet::kItemCount; ++i) {
    if (kItems[i].value) items[IndexOf(*kItems[i].value)] = i;
  }
  return items;
}
constexpr std::array<int, kRecordFieldCount> kValueItems = ValueItems();

// Each value label shows a field of its own.
constexpr bool EachLabelShowsAFieldOfItsOwn() {
  int labels = 0;
  for (const Item& item : kItems) labels += item.value ? 1 : 0;
  int shown = 0;
  for (int item : kValueItems) shown += item >= 0 ? 1 : 0;
  return shown == labels;
}
static_assert(EachLabelShowsAFieldOfItsOwn());

// The band: 718 x 1082 grid pixels (189.97 x 286.28 mm), 10 mm from the paper's
// left and top edges.
constexpr double kBandOffsetMm = 10.0;
constexpr int kBandWidth = 718;
constexpr int kBandHeight = 1082;

constexpr double kGridDpi = 96.0;
constexpr double kMmPerInch = 25.4;

// The device's dots for the sheet's grid pixels and millimetres.
struct DeviceScale {
  double dpiX;
  double dpiY;

  QRectF Box(On on, int left, int top, int width, int height) const {
    const double originX = on == On::Band ? kBandOffsetMm * dpiX / kMmPerInch : 0.0;
    const double originY = on == On::Band ? kBandOffsetMm * dpiY / kMmPerInch : 0.0;
    return QRectF(originX + left * dpiX / kGridDpi, originY + top * dpiY / kGridDpi, width * dpiX / kGridDpi,
                  height * dpiY / kGridDpi);
  }
  QRectF Box(const Item& item) const { return Box(item.on, item.left, item.top, item.width, item.height); }
};

QFont FontOf(Face face) {
  QFont font;
  switch (face) {
    case Face::Title:
      font = QFont(QStringLiteral("Arial"));
      font.setPointSizeF(22.0);
      break;
    case Face::Heading:
      font = QFont(QStringLiteral("Bookman Old Style"));
      font.setPointSizeF(36.0);
      font = Bold(font);
      break;
    case Face::Value:
      font = QFont(QStringLiteral("Arial"));
      font.setPointSizeF(12.0);
      font.setBold(true);
      break;
    case Face::Caption:
    case Face::None:
      font = QFont(QStringLiteral("Arial"));
      font.setPointSizeF(12.0);
      break;
  }
  // The same line breaks on paper, in a PDF and in an image.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  return font;
}

// Every label is printed on its white box: black, whatever the screen's theme (a dark
// theme's window text is light grey, which would not read on paper).
QColor TextColour(const Item&) { return kPaperText; }

// One dot of the device, whatever its resolution: a cosmetic pen of width 0.
QPen HairlinePen() {
  QPen pen(Qt::black);
  pen.setWidth(0);
  pen.setCosmetic(true);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void DrawRectangle(QPainter& painter, const Item& item, const DeviceScale& scale) {
  const QRectF box = scale.Box(item);
  painter.fillRect(box, item.fill == Fill::Grey ? QColor(128, 128, 128) : QColor(Qt::white));
  painter.save();
  painter.setPen(HairlinePen());
  painter.setBrush(Qt::NoBrush);
  // The outline runs along the inside of the box, on its outermost dots.
  painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
  painter.restore();
}

void DrawPicture(QPainter& painter, const Item& item, const DeviceScale& scale) {
  const QRectF box = scale.Box(item);
  const QImage picture = artwork::SheetPicture();
  if (picture.isNull()) return;
  // Natural size: the picture's pixels at 96 per inch, centred in the box, not stretched.
  const QSizeF size(picture.width() * scale.dpiX / kGridDpi, picture.height() * scale.dpiY / kGridDpi);
  const QRectF target(box.center().x() - size.width() / 2.0, box.center().y() - size.height() / 2.0, size.width(),
                      size.height());
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(target, picture);
  painter.restore();
}

// The grapheme boundaries of a text, so that a cut never splits a character.
QList<qsizetype> CharacterBoundaries(const QString& text) {
  QList<qsizetype> boundaries;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) boundaries.append(at);
  return boundaries;
}

// The next line of a paragraph no wider than `width`, as the label breaks it: after the
// last whole word that fits, or, when the first word alone is too wide, after the last
// character that fits (at least one). `rest` becomes what follows the line, the blanks
// of the break dropped.
//
// QTextLayout (WrapAtWordBoundaryOrAnywhere) is not used: it breaks at every line-break
// opportunity of Unicode's rules, after a hyphen for one ("Jean-" / "Pierre"),
// where the sheet's labels break between blank-separated words only.
QString NextLine(QStringView paragraph, double width, const QFontMetricsF& metrics, QStringView& rest) {
  if (metrics.horizontalAdvance(paragraph.toString()) <= width) {
    rest = QStringView();
    return paragraph.toString();
  }
  // The longest run of whole words that fits. Widths grow with the prefix, so the search
  // stops at the first word end that no longer fits.
  qsizetype bestEnd = -1;
  for (qsizetype i = 1; i < paragraph.size(); ++i) {
    if (paragraph[i] != u' ' || paragraph[i - 1] == u' ') continue;
    if (metrics.horizontalAdvance(paragraph.left(i).toString()) > width) break;
    bestEnd = i;
  }
  qsizetype next = bestEnd;
  if (bestEnd < 0) {
    // One word wider than the box: cut it between characters.
    const QString text = paragraph.toString();
    const QList<qsizetype> boundaries = CharacterBoundaries(text);
    qsizetype low = 0;  // index into boundaries of the longest prefix known to fit, or -1
    qsizetype high = boundaries.size() - 1;
    if (metrics.horizontalAdvance(text.left(boundaries.front())) > width) {
      low = 0;  // not even one character fits: it is printed all the same
    } else {
      while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(boundaries[mid])) <= width)
          low = mid;
        else
          high = mid - 1;
      }
    }
    bestEnd = boundaries[low];
    next = bestEnd;
  }
  while (next < paragraph.size() && paragraph[next] == u' ') ++next;
  rest = paragraph.mid(next);
  return paragraph.left(bestEnd).toString();
}

// A label: white box, text from its top edge, word-wrapped to the box width; only the
// lines that lie wholly within the box's height are printed. The first line always
// prints: every box is made for one line of its font, and a stand-in font with a taller
// line (the heading's) must not leave the box blank.
void DrawLabel(QPainter& painter, const Item& item, const QString& text, const DeviceScale& scale) {
  const QFont font = FontOf(item.face);
  const QFontMetricsF metrics(font, painter.device());
  QRectF box = scale.Box(item);
  if (item.face == Face::Title) {
    // The title sizes its box to its text, centred on the middle of its laid-out box.
    const double width = metrics.horizontalAdvance(text);
    box = QRectF(box.center().x() - width / 2.0, box.top(), width, metrics.height());
  }

  painter.fillRect(box, Qt::white);
  painter.save();
  painter.setFont(font);
  painter.setPen(TextColour(item));
  // A small allowance for the rounding of the device's dots.
  const double allowance = scale.dpiY / kGridDpi * 0.01;
  const double lineHeight = metrics.height();
  double top = 0.0;
  bool first = true;
  QString flat = text;
  flat.remove(u'\r');
  const QStringList paragraphs = flat.split(u'\n');
  for (const QString& paragraph : paragraphs) {
    QStringView rest(paragraph);
    do {
      if (!first && top + lineHeight > box.height() + allowance) {
        painter.restore();
        return;
      }
      const QString line = item.face == Face::Title ? rest.toString() : NextLine(rest, box.width(), metrics, rest);
      if (item.face == Face::Title) rest = QStringView();
      const double lineWidth = metrics.horizontalAdvance(line);
      double x = box.left();
      if (item.align == Align::Right)
        x = box.right() - lineWidth;
      else if (item.align == Align::Centre)
        x = box.center().x() - lineWidth / 2.0;
      painter.drawText(QPointF(x, box.top() + top + metrics.ascent()), line);
      top += lineHeight;
      first = false;
    } while (!rest.isEmpty());
  }
  painter.restore();
}

std::runtime_error PrintFailure(const QString& message) { return std::runtime_error(message.toStdString()); }

// The print run, found at the first print: linked in, or the module beside the program
// (in the build tree), in its installed folder seen from the program's, or in one of Qt's
// library paths.
SheetPrintRun PrintRun() {
#ifdef SOBRIMEX_PRINT_LINKED
  return &sobrimex_print_sheet;
#else
  static SheetPrintRun run = nullptr;
  if (run != nullptr) return run;
  const QString file = QStringLiteral(SOBRIMEX_PRINT_MODULE_FILE);
  const QDir programFolder(QCoreApplication::applicationDirPath());
  QStringList candidates = {
      programFolder.filePath(file),
      QDir::cleanPath(programFolder.filePath(QStringLiteral(SOBRIMEX_INSTALLED_PRINT_FOLDER "/") + file))};
  for (const QString& folder : QCoreApplication::libraryPaths()) candidates << QDir(folder).filePath(file);
  bool found = false;
  for (const QString& candidate : candidates) {
    if (!QFileInfo::exists(candidate)) continue;
    found = true;
    QLibrary module(candidate);  // stays loaded when the object goes
    if (!module.load()) continue;
    run = reinterpret_cast<SheetPrintRun>(module.resolve(SOBRIMEX_SHEET_PRINT_ENTRY));
    if (run != nullptr) return run;
  }
  throw PrintFailure(found ? QStringLiteral("Le module d'impression « %1 » ne peut pas être chargé").arg(file)
                           : QStringLiteral("Le module d'impression « %1 » est introuvable").arg(file));
#endif
}

}  // namespace

// What the window's thread and a print run off it share. The run tells of its steps;
// the window's thread gives the wait up only while the run waits for the server (looking
// the printer up, or handing the page over), never while it draws the page, so a run
// given up has either sent nothing or was already handing its page over.
class PrintRunState {
 public:
  enum class Stage { LookingUp, Drawing, Sending, Finished };

  PrintRunState() { finished_.start(); }

  // On the run's thread: the step reached; false when the wait has been given up.
  bool Reach(SheetPrintStep step, const QString& printerName) {
    const std::lock_guard lock(mutex_);
    if (givenUp_) return false;
    switch (step) {
      case SheetPrintStep::PrinterFound: printerName_ = printerName; break;
      case SheetPrintStep::Drawing: stage_ = Stage::Drawing; break;
      case SheetPrintStep::Sending: stage_ = Stage::Sending; break;
    }
    return true;
  }

  // On the run's thread, at its end. A page that was being handed over when the wait was
  // given up is withdrawn before the run counts as finished, so the next run starts
  // after it.
  void Finish(SheetPrintOutcome outcome, std::optional<QString> refusal, std::optional<QString> unreachableServer,
              std::exception_ptr failure, const QString& documentName) {
    bool withdraw = false;
    QString printerName;
    {
      const std::lock_guard lock(mutex_);
      withdraw = givenUp_ && stage_ == Stage::Sending && outcome == SheetPrintOutcome::Sent;
      printerName = printerName_;
    }
    if (withdraw) WithdrawPrintJob(printerName, documentName);
    {
      const std::lock_guard lock(mutex_);
      outcome_ = outcome;
      refusal_ = std::move(refusal);
      unreachableServer_ = std::move(unreachableServer);
      failure_ = std::move(failure);
      stage_ = Stage::Finished;
    }
    finished_.finish();
  }

  // On the window's thread: gives the wait up unless the run is drawing or has finished.
  bool GiveUp() {
    const std::lock_guard lock(mutex_);
    if (stage_ == Stage::Drawing || stage_ == Stage::Finished) return false;
    givenUp_ = true;
    return true;
  }

  bool IsFinished() {
    const std::lock_guard lock(mutex_);
    return stage_ == Stage::Finished;
  }

  // What the window's thread reads once the run has finished, or has been given up.
  SheetPrintOutcome Outcome() {
    const std::lock_guard lock(mutex_);
    return outcome_;
  }
  QString PrinterName() {
    const std::lock_guard lock(mutex_);
    return printerName_;
  }
  std::optional<QString> Refusal() {
    const std::lock_guard lock(mutex_);
    return refusal_;
  }
  std::optional<QString> UnreachableServer() {
    const std::lock_guard lock(mutex_);
    return unreachableServer_;
  }
  std::exception_ptr Failure() {
    const std::lock_guard lock(mutex_);
    return failure_;
  }

  QFuture<void> Finished() { return finished_.future(); }

 private:
  std::mutex mutex_;
  Stage stage_ = Stage::LookingUp;
  bool givenUp_ = false;
  QString printerName_;
  SheetPrintOutcome outcome_ = SheetPrintOutcome::SendFailed;
  std::optional<QString> refusal_;
  std::optional<QString> unreachableServer_;
  std::exception_ptr failure_;
  QPromise<void> finished_;
};

namespace {

enum class WaitEnd { Finished, GivenUp, ProgramEnding };

// Runs a local event loop until the run has finished or, once `wait` has passed, until the
// wait can be given up. The loop also ends when the program is asked to end.
WaitEnd WaitForRun(PrintRunState& state, std::chrono::milliseconds wait) {
  if (state.IsFinished()) return WaitEnd::Finished;
  QEventLoop loop;
  QFutureWatcher<void> watcher;
  QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(state.Finished());
  bool givenUp = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    if (state.GiveUp()) {
      givenUp = true;
      loop.quit();
    } else if (!state.IsFinished()) {
      // Drawing is done here, without the server: it ends soon.
      deadline.start(std::chrono::milliseconds(50));
    }
  });
  deadline.start(wait);
  if (!state.IsFinished()) loop.exec();
  // Given up is given up, even when the run comes back at that moment: the page it was
  // handing over is withdrawn then.
  if (givenUp) return WaitEnd::GivenUp;
  if (state.IsFinished()) return WaitEnd::Finished;
  state.GiveUp();
  return WaitEnd::ProgramEnding;
}

// The report for a run given up: the printer, once it is known, else the print server.
std::runtime_error NoAnswer(PrintRunState& state) {
  const QString printerName = state.PrinterName();
  if (!printerName.isEmpty()) return PrintFailure(QStringLiteral("L'imprimante « %1 » ne répond pas").arg(printerName));
  return PrintFailure(QStringLiteral("Le serveur d'impression « %1 » ne répond pas").arg(PrintServerName()));
}

// The print run, off the window's thread. It holds the state and its own copies of what
// it draws, so a run given up may come back after the sheet, or the program, has gone.
void StartRun(const std::shared_ptr<PrintRunState>& state, SheetPrintRun run, std::function<void(QPainter&)> draw) {
  std::thread([state, run, draw = std::move(draw)] {
    SheetPrintJob job;
    job.documentName = RecordSheet::DocumentName();
    std::exception_ptr failure;
    // A failure while drawing goes back through the print run as an abandoned job, and is
    // thrown on the window's thread once the run has cleaned up.
    job.draw = [&](QPainter& painter) {
      try {
        draw(painter);
        return true;
      } catch (...) {
        failure = std::current_exception();
        return false;
      }
    };
    job.reach = [&](SheetPrintStep step) { return state->Reach(step, job.printerName); };
    SheetPrintOutcome outcome = SheetPrintOutcome::SendFailed;
    std::optional<QString> refusal;
    std::optional<QString> unreachableServer;
    try {
      {
        const PrintJobWatch watch;
        outcome = run(job);
      }
      // The server's answers are kept for the thread that asked.
      if (outcome == SheetPrintOutcome::Sent) refusal = LastPrintJobRefusal();
      // No printer is installed, unless the print server that holds them is only not
      // answering.
      if (outcome == SheetPrintOutcome::NoPrinter) unreachableServer = UnreachablePrintServer();
    } catch (...) {
      failure = std::current_exception();
    }
    state->Finish(outcome, std::move(refusal), std::move(unreachableServer), failure, job.documentName);
  }).detach();
}

}  // namespace

RecordSheet::RecordSheet(QObject* parent) : QObject(parent) {
  // The sheet keeps its component name as its object name, as the components of the
  // layouts keep theirs (Form1, QRLabel13).
  setObjectName(QStringLiteral("QuickReportImage"));
  for (int i = 0; i < kItemCount; ++i) {
    if (kItems[i].caption != nullptr) captions_[static_cast<std::size_t>(i)] = QString::fromUtf8(kItems[i].caption);
  }
}

RecordSheet::RecordSheet(SheetPrintRun run, std::chrono::milliseconds serverWait, QObject* parent)
    : RecordSheet(parent) {
  run_ = run;
  serverWait_ = serverWait;
}

RecordSheet::~RecordSheet() = default;

const QString& RecordSheet::DocumentName() {
  static const QString name = QStringLiteral(" Aperçu avant impression");
  return name;
}

bool RecordSheet::Shows(RecordField field) { return kValueItems[IndexOf(field)] >= 0; }

void RecordSheet::SetValue(RecordField field, const QString& text) {
  if (Shows(field)) captions_[static_cast<std::size_t>(kValueItems[IndexOf(field)])] = text;
}

QString RecordSheet::Value(RecordField field) const {
  return Shows(field) ? captions_[static_cast<std::size_t>(kValueItems[IndexOf(field)])] : QString();
}

void RecordSheet::Render(QPaintDevice& device) const {
  QPainter painter;
  if (!painter.begin(&device)) throw PrintFailure(QStringLiteral("Impossible de dessiner la fiche"));
  Draw(painter, captions_);
  painter.end();
}

void RecordSheet::Render(QPainter& painter) const { Draw(painter, captions_); }

void RecordSheet::Draw(QPainter& painter, const Captions& captions) {
  QPaintDevice* device = painter.device();
  const DeviceScale scale{static_cast<double>(device->logicalDpiX()), static_cast<double>(device->logicalDpiY())};

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);

  // The band's white ground reaches below the bottom margin; the paper ends it.
  const QRectF page(0.0, 0.0, device->width(), device->height());
  painter.fillRect(scale.Box(On::Band, 0, 0, kBandWidth, kBandHeight).intersected(page), Qt::white);

  for (const int index : kPrintOrder) {
    const Item& item = kItems[index];
    switch (item.kind) {
      case Kind::Rectangle: DrawRectangle(painter, item, scale); break;
      case Kind::Picture: DrawPicture(painter, item, scale); break;
      case Kind::Label: DrawLabel(painter, item, captions[static_cast<std::size_t>(index)], scale); break;
    }
  }
  painter.restore();
}

void RecordSheet::Print(const Record& record) {
  for (std::size_t i = 0; i < kRecordFieldCount; ++i) {
    const auto field = static_cast<RecordField>(i);
    SetValue(field, QString::fromStdString(record.Text(field)));
  }
  if (printing_) return;
  const SheetPrintRun run = run_ != nullptr ? run_ : PrintRun();

  printing_ = true;
  struct RunEnd {
    bool& printing;
    ~RunEnd() { printing = false; }
  } runEnd{printing_};

  // A run given up earlier whose server has not answered since: the server is waited
  // for once more, and only one run talks to it at a time.
  if (outstanding_) {
    switch (WaitForRun(*outstanding_, serverWait_)) {
      case WaitEnd::Finished: outstanding_.reset(); break;
      case WaitEnd::GivenUp: throw NoAnswer(*outstanding_);
      case WaitEnd::ProgramEnding: return;
    }
  }

  // The run under way prints the texts it started with, whatever a command processed
  // meanwhile copies into the labels; the picture is read here, once.
  (void)artwork::SheetPicture();
  auto state = std::make_shared<PrintRunState>();
  StartRun(state, run, [captions = captions_](QPainter& painter) { Draw(painter, captions); });
  switch (WaitForRun(*state, serverWait_)) {
    case WaitEnd::Finished: break;
    case WaitEnd::GivenUp: outstanding_ = state; throw NoAnswer(*state);
    case WaitEnd::ProgramEnding: outstanding_ = state; return;
  }

  const QString printerName = state->PrinterName();
  const std::exception_ptr failure = state->Failure();
  const SheetPrintOutcome outcome = state->Outcome();
  if (failure && outcome != SheetPrintOutcome::DrawingFailed) std::rethrow_exception(failure);
  switch (outcome) {
    case SheetPrintOutcome::NoPrinter:
      // No printer is installed, unless the print server that holds them is only not
      // answering: that is an error of the printing system.
      if (const std::optional<QString> server = state->UnreachableServer())
        throw PrintFailure(QStringLiteral("Le serveur d'impression « %1 » ne répond pas").arg(*server));
      return;
    case SheetPrintOutcome::NoDefaultPrinter: throw std::runtime_error("Aucune imprimante par défaut sélectionnée");
    case SheetPrintOutcome::PrinterUnavailable:
      throw PrintFailure(QStringLiteral("L'imprimante par défaut « %1 » n'est pas disponible").arg(printerName));
    case SheetPrintOutcome::CannotOpen:
      throw PrintFailure(
          QStringLiteral("Impossible d'ouvrir l'impression de la fiche sur l'imprimante « %1 »").arg(printerName));
    case SheetPrintOutcome::DrawingFailed:
      if (failure) std::rethrow_exception(failure);
      throw PrintFailure(QStringLiteral("Impossible de dessiner la fiche"));
    case SheetPrintOutcome::SendFailed:
      throw PrintFailure(QStringLiteral("L'envoi de la fiche à l'imprimante « %1 » a échoué").arg(printerName));
    case SheetPrintOutcome::GivenUp:
      // Only a run whose wait was given up stops there, and that one is not read here.
      throw NoAnswer(*state);
    case SheetPrintOutcome::Sent: break;
  }
  // The job is handed to the print server when the painter ends, and Qt keeps no word
  // of the server's answer: the platform reads it.
  if (const std::optional<QString> refusal = state->Refusal())
    throw PrintFailure(QStringLiteral("L'imprimante « %1 » a refusé la fiche : %2").arg(printerName, *refusal));
}

}  // namespace sobrimex
