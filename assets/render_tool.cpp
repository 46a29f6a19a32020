// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time renderer of the program's SVG pictures: the program itself only loads the
// finished bitmaps, so drawing them costs nothing at start-up.
//   sobrimex_artwork_render KIND SOURCE.svg OUTPUT.(png|jpg) WIDTH HEIGHT
// KIND: "plain" (transparent ground; a JPEG gets a white ground and is written baseline,
// 3 colour components), "button" (page on magenta, every pixel snapped to the drawing's
// colours, magenta made transparent), "about" (the About picture on its key colour).
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// The colours the button drawings are made of (their SVG sources use exactly these).
// Each rendered pixel is snapped to one of them (SnapToPalette), so the edges stay crisp
// and no pinkish fringe survives next to the transparent magenta.
constexpr QRgb kMagenta = qRgb(255, 0, 255);
constexpr std::array<QRgb, 4> kButtonPalette = {kMagenta, qRgb(255, 255, 255), qRgb(64, 64, 64), qRgb(192, 192, 192)};

// The About window keys out this ground colour; nothing drawn may blend into it.
constexpr QRgb kAboutGround = qRgb(206, 237, 220);

constexpr QSize kAboutSize(49, 73);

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

QImage Render(const QString& source, QSize size, QRgb ground) {
  QSvgRenderer renderer(source);
  if (!renderer.isValid()) {
    std::fprintf(stderr, "sobrimex_artwork_render: cannot read %s\n", qPrintable(source));
    std::exit(1);
  }
  return RenderWith(renderer, size, ground);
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

QImage MakeButton(const QString& resource, QSize size) {
  QImage image = Render(resource, size, kMagenta).convertToFormat(QImage::Format_ARGB32);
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
QImage MakeAboutPicture(const QString& source) {
  const QImage drawn = Render(source, kAboutSize, 0).convertToFormat(QImage::Format_ARGB32);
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

}  // namespace

int main(int argc, char** argv) {
  // Drawing into an image needs no window system (the pictures hold no text).
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 6) {
    std::fprintf(stderr, "usage: sobrimex_artwork_render plain|button|about SOURCE.svg OUTPUT WIDTH HEIGHT\n");
    return 2;
  }
  const QString kind = args[1];
  const QString source = args[2];
  const QString output = args[3];
  bool okWidth = false;
  bool okHeight = false;
  const int width = args[4].toInt(&okWidth);
  const int height = args[5].toInt(&okHeight);
  if (!okWidth || !okHeight || width <= 0 || height <= 0 || width > 4096 || height > 4096) {
    std::fprintf(stderr, "sobrimex_artwork_render: bad size %s x %s\n", qPrintable(args[4]), qPrintable(args[5]));
    return 2;
  }
  const bool jpeg = output.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
  QImage image;
  if (kind == QLatin1String("button")) {
    image = MakeButton(source, QSize(width, height));
  } else if (kind == QLatin1String("about")) {
    image = MakeAboutPicture(source);
  } else if (kind == QLatin1String("plain")) {
    image = Render(source, QSize(width, height), jpeg ? qRgb(255, 255, 255) : 0);
    if (jpeg) image = image.convertToFormat(QImage::Format_RGB32);
  } else {
    std::fprintf(stderr, "sobrimex_artwork_render: unknown kind %s\n", qPrintable(kind));
    return 2;
  }
  if (image.size() != QSize(width, height)) {
    std::fprintf(stderr, "sobrimex_artwork_render: %s is drawn at %d x %d, not %d x %d\n", qPrintable(kind),
                 image.width(), image.height(), width, height);
    return 1;
  }
  // The sheet draws its picture at 96 pixels per inch: say so in the file.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  QImageWriter writer(output, jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
  if (jpeg) {
    writer.setQuality(90);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
  }
  if (!writer.write(image)) {
    std::fprintf(stderr, "sobrimex_artwork_render: cannot write %s: %s\n", qPrintable(output),
                 qPrintable(writer.errorString()));
    return 1;
  }
  return 0;
}
