// SPDX-License-Identifier: GPL-3.0-or-later
// Writes every picture of the program as PNG files, at real size and enlarged 8 times
// (4 times for the large ones), each also laid on the record window's gradient colours,
// so the artwork can be checked by eye.
#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include "assets/artwork.h"

namespace {

void Save(const QDir& dir, const QString& name, const QImage& image, int zoom) {
  image.save(dir.filePath(name + QStringLiteral(".png")));
  image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation)
      .save(dir.filePath(name + QStringLiteral("_x%1.png").arg(zoom)));
}

// The picture over a dark red to orange ramp, as it shows on the windows.
QImage OnGradient(const QImage& picture) {
  QImage out(picture.size(), QImage::Format_ARGB32);
  QPainter painter(&out);
  QLinearGradient ramp(0, 0, 0, picture.height());
  ramp.setColorAt(0, QColor(128, 0, 0));
  ramp.setColorAt(1, QColor(230, 115, 0));
  painter.fillRect(out.rect(), ramp);
  painter.drawImage(0, 0, picture);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) return 2;
  QDir dir(QString::fromLocal8Bit(argv[1]));
  dir.mkpath(QStringLiteral("."));
  using sobrimex::artwork::ButtonPicture;
  const char* names[] = {"blank", "quill", "sketch", "bulb", "question", "figure"};
  QImage column(48, 6 * 48, QImage::Format_ARGB32);
  column.fill(Qt::transparent);
  for (int i = 0; i < 6; ++i) {
    const QImage button = sobrimex::artwork::ButtonPixmap(static_cast<ButtonPicture>(i)).toImage();
    Save(dir, QStringLiteral("button_%1").arg(QLatin1String(names[i])), button, 8);
    QPainter(&column).drawImage(0, i * 48, button);
  }
  Save(dir, QStringLiteral("buttons_on_gradient"), OnGradient(column), 4);
  const QImage icon = sobrimex::artwork::ProgramIcon().pixmap(32).toImage();
  Save(dir, QStringLiteral("icon32"), icon, 8);
  Save(dir, QStringLiteral("icon32_on_gradient"), OnGradient(icon), 8);
  Save(dir, QStringLiteral("icon16"), sobrimex::artwork::ProgramIcon().pixmap(16).toImage(), 8);
  Save(dir, QStringLiteral("icon128"), sobrimex::artwork::ProgramIcon().pixmap(128).toImage(), 2);
  const QImage illustration = sobrimex::artwork::Illustration(QSize(289, 393)).toImage();
  Save(dir, QStringLiteral("illustration"), OnGradient(illustration), 2);
  Save(dir, QStringLiteral("about"), sobrimex::artwork::AboutPicture(), 8);
  QImage about = sobrimex::artwork::AboutPicture().convertToFormat(QImage::Format_ARGB32);
  const QRgb key = about.pixel(0, about.height() - 1);
  for (int y = 0; y < about.height(); ++y)
    for (int x = 0; x < about.width(); ++x)
      if (about.pixel(x, y) == key) about.setPixel(x, y, 0);
  Save(dir, QStringLiteral("about_keyed_on_gradient"), OnGradient(about), 8);
  Save(dir, QStringLiteral("sheet"), sobrimex::artwork::SheetPicture(), 2);
  return 0;
}
