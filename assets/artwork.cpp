#include "assets/artwork.h"

#include <QCoreApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// The SVG sources are compiled into this static library; the reference keeps the
// linker from dropping them. It has to be made outside any namespace.
static void InitAssetResources() { Q_INIT_RESOURCE(assets); }

namespace sobrimex::artwork {
namespace {

// The colours the button drawings are made of (their SVG sources use exactly these).
// Each rendered pixel is snapped to one of them (SnapToPalette), so the edges stay crisp
// and no pinkish fringe survives next to the transparent magenta.
constexpr QRgb kMagenta = qRgb(255, 0, 255);
constexpr std::array<QRgb, 4> kButtonPalette = {kMagenta, qRgb(255, 255, 255), qRgb(64, 64, 64),
                                                qRgb(192, 192, 192)};

// The About window keys out this ground colour; nothing drawn may blend into it.
constexpr QRgb kAboutGround = qRgb(206, 237, 220);

constexpr QSize kButtonSize(48, 25);
constexpr QSize kAboutSize(49, 73);
constexpr int kIconDesignSize = 32;

void EnsureResources() {
  static const bool done = [] {
    InitAssetResources();
    return true;
  }();
  (void)done;
}

// Renders an SVG picture stretched over an image of the given size, on a ground
// (transparent when ground is 0).
QImage RenderWith(QSvgRenderer& renderer, QSize size, QRgb ground) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(ground);
  if (!renderer.isValid()) return image;
  renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return image;
}

std::unique_ptr<QSvgRenderer> Load(const QString& resource) {
  EnsureResources();
  auto renderer = std::make_unique<QSvgRenderer>(resource);
  // A broken resource is a build fault; an empty picture keeps the windows usable.
  if (!renderer->isValid()) qWarning("sobrimex: picture %s cannot be read", qPrintable(resource));
  return renderer;
}

QImage Render(const QString& resource, QSize size, QRgb ground) {
  return RenderWith(*Load(resource), size, ground);
}

// An edge pixel is a blend of the two colours that meet there. Nearest-colour snapping
// would turn a white-magenta blend into the fold's grey, so the pixel is matched to the
// closest blend of two palette colours and takes the one of the pair it has more of.
QRgb SnapToPalette(QRgb pixel) {
  QRgb best = kButtonPalette[0];
  double bestDistance = -1;
  for (std::size_t i = 0; i < kButtonPalette.size(); ++i) {
    for (std::size_t j = i + 1; j < kButtonPalette.size(); ++j) {
      const QRgb a = kButtonPalette[i];
      const QRgb b = kButtonPalette[j];
      const double ab[3] = {double(qRed(b) - qRed(a)), double(qGreen(b) - qGreen(a)), double(qBlue(b) - qBlue(a))};
      const double ap[3] = {double(qRed(pixel) - qRed(a)), double(qGreen(pixel) - qGreen(a)),
                            double(qBlue(pixel) - qBlue(a))};
      const double length2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
      double t = (ab[0] * ap[0] + ab[1] * ap[1] + ab[2] * ap[2]) / length2;
      t = std::clamp(t, 0.0, 1.0);
      double distance = 0;
      for (int k = 0; k < 3; ++k) {
        const double d = ap[k] - t * ab[k];
        distance += d * d;
      }
      if (bestDistance < 0 || distance < bestDistance) {
        bestDistance = distance;
        best = t < 0.5 ? a : b;
      }
    }
  }
  return best;
}

QImage MakeButton(const QString& resource) {
  QImage image = Render(resource, kButtonSize, kMagenta).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb snapped = SnapToPalette(line[x]);
      line[x] = snapped == kMagenta ? qRgba(0, 0, 0, 0) : snapped;
    }
  }
  return image;
}

// Drawn on a transparent ground, then every pixel is made either fully a shape's colour
// or exactly the ground: the window's colour key then removes the whole ground and
// leaves no pale green halo around the bottle and glasses.
QImage MakeAboutPicture() {
  const QImage drawn =
      Render(QStringLiteral(":/sobrimex/about.svg"), kAboutSize, 0).convertToFormat(QImage::Format_ARGB32);
  QImage image(kAboutSize, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      QRgb pixel = kAboutGround;
      if (qAlpha(in[x]) >= 128) {
        pixel = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
        // A shape that happened to match the key colour would turn into a hole.
        if (pixel == kAboutGround) pixel = qRgb(206, 236, 220);
      }
      out[x] = pixel;
    }
  }
  return image;
}

// The icon engine renders the program icon at the size the window system asks for,
// only when it asks, and keeps each rendering. The sizes it offers are those a window
// icon is shown at; the desktop entry uses the SVG file itself.
class ProgramIconEngine final : public QIconEngine {
 public:
  ProgramIconEngine() = default;
  ProgramIconEngine(const ProgramIconEngine& other) : QIconEngine(other), pixmaps_(other.pixmaps_) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    (void)state;
    const int side = std::max(1, std::min(size.width(), size.height()));
    auto found = pixmaps_.find(std::make_pair(side, mode));
    if (found != pixmaps_.end()) return found->second;
    if (!source_) source_ = Load(QStringLiteral(":/sobrimex/sobrimex.svg"));
    QImage image = RenderWith(*source_, QSize(side, side), 0);
    if (mode == QIcon::Disabled) {
      // Greyed out, keeping the shape's alpha.
      image = image.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
          const int grey = (qGray(line[x]) + 255) / 2;
          line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
      }
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    pixmaps_.emplace(std::make_pair(side, mode), result);
    return result;
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (int side : {16, kIconDesignSize, 48, 64}) sizes.append(QSize(side, side));
    return sizes;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return QSize(side, side);
  }

  QString key() const override { return QStringLiteral("sobrimex.program"); }
  QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

 private:
  std::unique_ptr<QSvgRenderer> source_;
  std::map<std::pair<int, QIcon::Mode>, QPixmap> pixmaps_;
};

const QString& ButtonResource(ButtonPicture which) {
  static const std::array<QString, 6> names = {
      QStringLiteral(":/sobrimex/button_blank.svg"),    QStringLiteral(":/sobrimex/button_quill.svg"),
      QStringLiteral(":/sobrimex/button_sketch.svg"),   QStringLiteral(":/sobrimex/button_bulb.svg"),
      QStringLiteral(":/sobrimex/button_question.svg"), QStringLiteral(":/sobrimex/button_figure.svg"),
  };
  const auto index = static_cast<std::size_t>(which);
  return names.at(index < names.size() ? index : 0);
}

// Pixmaps and icons belong to the GUI application: the kept ones are dropped when it
// ends, before the window system goes away. Images need no such care.
struct GuiCache {
  std::optional<QIcon> icon;
  std::array<QPixmap, 6> buttons;
  std::map<std::pair<int, int>, QPixmap> illustrations;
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
      c.cleanupRegistered = false;
    });
  }
  return cache;
}

}  // namespace

QIcon ProgramIcon() {
  GuiCache& cache = Gui();
  if (!cache.icon) cache.icon = QIcon(new ProgramIconEngine);
  return *cache.icon;
}

QPixmap ButtonPixmap(ButtonPicture which) {
  GuiCache& cache = Gui();
  const auto index = static_cast<std::size_t>(which);
  if (index >= cache.buttons.size()) return ButtonPixmap(ButtonPicture::Blank);
  QPixmap& kept = cache.buttons[index];
  if (kept.isNull()) kept = QPixmap::fromImage(MakeButton(ButtonResource(which)));
  return kept;
}

QPixmap Illustration(QSize size) {
  if (size.isEmpty()) return QPixmap();
  GuiCache& cache = Gui();
  const auto key = std::make_pair(size.width(), size.height());
  auto found = cache.illustrations.find(key);
  if (found != cache.illustrations.end()) return found->second;
  QPixmap result = QPixmap::fromImage(Render(QStringLiteral(":/sobrimex/illustration.svg"), size, 0));
  // The window asks for one size; a few more (another screen scale) are kept, not more.
  if (cache.illustrations.size() >= 4) cache.illustrations.clear();
  cache.illustrations.emplace(key, result);
  return result;
}

QImage AboutPicture() {
  static const QImage picture = MakeAboutPicture();
  return picture;
}

QByteArray RawSheetJpeg() {
  static const QByteArray bytes = [] {
    QFile file(QStringLiteral(":/sobrimex/sheet.jpg"));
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
