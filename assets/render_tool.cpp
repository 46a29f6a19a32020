// Build-time helper: renders one of the program's SVG pictures to a file, so that the
// record sheet's JPEG and the installed icon bitmaps are made from their sources.
//   sobrimex_artwork_render SOURCE.svg OUTPUT.(jpg|png) WIDTH HEIGHT
// A JPEG is written baseline, 3 colour components, on a white ground; a PNG keeps the
// transparent ground.
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  // Drawing into an image needs no window system (the pictures hold no text).
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) {
    std::fprintf(stderr, "usage: sobrimex_artwork_render SOURCE.svg OUTPUT WIDTH HEIGHT\n");
    return 2;
  }
  bool okWidth = false;
  bool okHeight = false;
  const int width = args[3].toInt(&okWidth);
  const int height = args[4].toInt(&okHeight);
  if (!okWidth || !okHeight || width <= 0 || height <= 0 || width > 4096 || height > 4096) {
    std::fprintf(stderr, "sobrimex_artwork_render: bad size %s x %s\n", qPrintable(args[3]),
                 qPrintable(args[4]));
    return 2;
  }
  QSvgRenderer renderer(args[1]);
  if (!renderer.isValid()) {
    std::fprintf(stderr, "sobrimex_artwork_render: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  const bool jpeg = args[2].endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
  QImage image(width, height, jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  image.fill(jpeg ? Qt::white : Qt::transparent);
  // The sheet draws the picture at 96 pixels per inch: say so in the file.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
  {
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, width, height));
  }
  QImageWriter writer(args[2], jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
  if (jpeg) {
    writer.setQuality(90);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
  }
  if (!writer.write(image)) {
    std::fprintf(stderr, "sobrimex_artwork_render: cannot write %s: %s\n", qPrintable(args[2]),
                 qPrintable(writer.errorString()));
    return 1;
  }
  return 0;
}
