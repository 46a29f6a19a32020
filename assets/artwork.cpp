// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/artwork.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include <array>
#include <map>
#include <optional>
#include <utility>

// The pictures are drawn from their SVG sources at build time (sobrimex_artwork_render)
// and compiled into this static library as finished bitmaps; the reference keeps the
// linker from dropping them. It has to be made outside any namespace.
static void InitPictureResources() { Q_INIT_RESOURCE(sobrimex_pictures); }

namespace sobrimex::artwork {
namespace {

constexpr QSize kIllustrationSize(289, 393);

QString Picture(const char* name) {
  static const bool loaded = [] {
    InitPictureResources();
    return true;
  }();
  (void)loaded;
  return QStringLiteral(":/sobrimex/pictures/") + QLatin1String(name);
}

QImage LoadImage(const char* name) {
  // Read as PNG, by Qt's own reader: guessing the format, or even checking a named one,
  // loads every image plug-in.
  QImageReader reader(Picture(name), "PNG");
  reader.setAutoDetectImageFormat(false);
  const QImage image = reader.read();
  // A missing picture is a build fault; an empty picture keeps the windows usable.
  if (image.isNull()) qWarning("sobrimex: picture %s cannot be read", name);
  return image;
}

// Pixmaps and icons belong to the GUI application: the kept ones are dropped when it
// ends, before the window system goes away. Images need no such care.
struct GuiCache {
  std::optional<QIcon> icon;
  std::array<QPixmap, 6> buttons;
  std::map<std::pair<int, int>, QPixmap> illustrations;
  std::map<int, QPixmap> questionIcons;
  bool cleanupRegistered = false;
};

GuiCache& Gui() {
  static GuiCache cache;
  if (!cache.cleanupRegistered) {
    cache.cleanupRegistered = true;
    qAddPostRoutine([] {
      GuiCache& c = Gui();
      c.icon.reset();
      c.buttons = {};
      c.illustrations.clear();
      c.questionIcons.clear();
      c.cleanupRegistered = false;
    });
  }
  return cache;
}

}  // namespace

QIcon ProgramIcon() {
  GuiCache& cache = Gui();
  if (!cache.icon) {
    // The sizes a window icon is shown at. The pictures are read here: a file given to
    // QIcon by name has its format guessed by loading every image plug-in.
    QIcon icon;
    for (int side : {16, 32, 48, 64}) {
      const QByteArray name = "icon-" + QByteArray::number(side) + ".png";
      icon.addPixmap(QPixmap::fromImage(LoadImage(name.constData())));
    }
    cache.icon = icon;
  }
  return *cache.icon;
}

QPixmap ButtonPixmap(ButtonPicture which) {
  static constexpr std::array<const char*, 6> kButtonNames = {
      "button_blank", "button_quill", "button_sketch", "button_bulb", "button_question", "button_figure",
  };
  GuiCache& cache = Gui();
  const auto index = static_cast<std::size_t>(which);
  if (index >= cache.buttons.size()) return ButtonPixmap(ButtonPicture::Blank);
  QPixmap& kept = cache.buttons[index];
  if (kept.isNull()) {
    // A high-density screen gets the picture drawn at twice the size, shown in the same
    // 48 x 25 box.
    const bool dense = qApp != nullptr && qGuiApp->devicePixelRatio() > 1.0;
    const QByteArray name = QByteArray(kButtonNames[index]) + (dense ? "@2x.png" : ".png");
    kept = QPixmap::fromImage(LoadImage(name.constData()));
    if (dense) kept.setDevicePixelRatio(2.0);
  }
  return kept;
}

QPixmap Illustration(QSize size) {
  if (size.isEmpty()) return QPixmap();
  GuiCache& cache = Gui();
  const auto key = std::make_pair(size.width(), size.height());
  auto found = cache.illustrations.find(key);
  if (found != cache.illustrations.end()) return found->second;
  // Drawn for the window's box at one and at two device pixels per pixel; other screen
  // scales take the closer one, smoothly scaled.
  const bool large =
      size.width() > kIllustrationSize.width() * 3 / 2 || size.height() > kIllustrationSize.height() * 3 / 2;
  QImage image = LoadImage(large ? "illustration@2x.png" : "illustration.png");
  if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPixmap result = QPixmap::fromImage(std::move(image));
  // The window asks for one size; a few more (another screen scale) are kept, not more.
  if (cache.illustrations.size() >= 4) cache.illustrations.clear();
  cache.illustrations.emplace(key, result);
  return result;
}

QPixmap QuestionIcon(int side, qreal ratio) {
  if (side <= 0 || !(ratio > 0)) return QPixmap();
  const int pixels = qRound(side * ratio);
  GuiCache& cache = Gui();
  auto found = cache.questionIcons.find(pixels);
  if (found == cache.questionIcons.end()) {
    static constexpr int kDrawnSizes[] = {32, 40, 48, 64, 96};
    int source = kDrawnSizes[std::size(kDrawnSizes) - 1];
    for (int size : kDrawnSizes)
      if (size >= pixels) {
        source = size;
        break;
      }
    const QByteArray name = "question-" + QByteArray::number(source) + ".png";
    QImage image = LoadImage(name.constData());
    if (image.width() != pixels) image = image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    found = cache.questionIcons.emplace(pixels, QPixmap::fromImage(std::move(image))).first;
  }
  QPixmap icon = found->second;
  icon.setDevicePixelRatio(static_cast<qreal>(pixels) / side);
  return icon;
}

QImage AboutPicture() {
  static const QImage picture = LoadImage("about.png").convertToFormat(QImage::Format_RGB32);
  return picture;
}

QByteArray RawSheetJpeg() {
  static const QByteArray bytes = [] {
    QFile file(Picture("sheet.jpg"));
    if (!file.open(QIODevice::ReadOnly)) {
      qWarning("sobrimex: the record sheet's picture is missing");
      return QByteArray();
    }
    return file.readAll();
  }();
  return bytes;
}

QImage SheetPicture() {
  static const QImage picture = QImage::fromData(RawSheetJpeg(), "JPEG");
  return picture;
}

}  // namespace sobrimex::artwork
