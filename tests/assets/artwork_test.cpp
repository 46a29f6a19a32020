// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures as the windows and the sheet use them, and the help file.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <array>
#include <cstdint>
#include <optional>

#include "assets/artwork.h"

namespace {

using sobrimex::artwork::ButtonPicture;

constexpr QRgb kAboutGround = qRgb(206, 237, 220);

int Distance2(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b);
  const int dg = qGreen(a) - qGreen(b);
  const int db = qBlue(a) - qBlue(b);
  return dr * dr + dg * dg + db * db;
}

constexpr std::array<ButtonPicture, 6> kButtons = {ButtonPicture::Blank,        ButtonPicture::QuillAndInkwell,
                                                   ButtonPicture::Sketch,       ButtonPicture::LightBulb,
                                                   ButtonPicture::QuestionMark, ButtonPicture::Figure};

QImage Button(ButtonPicture which) {
  return sobrimex::artwork::ButtonPixmap(which).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(Pictures, HaveTheSizesTheirPlacesExpect) {
  for (ButtonPicture which : kButtons) {
    EXPECT_EQ(sobrimex::artwork::ButtonPixmap(which).size(), QSize(48, 25)) << "button " << static_cast<int>(which);
  }
  EXPECT_EQ(sobrimex::artwork::AboutPicture().size(), QSize(49, 73));
  EXPECT_EQ(sobrimex::artwork::SheetPicture().size(), QSize(264, 320));
  EXPECT_EQ(sobrimex::artwork::Illustration(QSize(289, 393)).size(), QSize(289, 393));
  const QIcon icon = sobrimex::artwork::ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  for (int side : {16, 32, 48, 64}) {
    EXPECT_EQ(icon.pixmap(side).size(), QSize(side, side)) << side;
  }
}

// The gradient must show around the page and through the drawing, and nowhere else:
// each pixel is either fully transparent or fully drawn, never a leftover pink edge.
TEST(ButtonPictures, ShowThePageOpaqueAndTheRestTransparent) {
  for (ButtonPicture which : kButtons) {
    SCOPED_TRACE(static_cast<int>(which));
    const QImage image = Button(which);
    for (QPoint corner : {QPoint(0, 0), QPoint(47, 0), QPoint(0, 24), QPoint(47, 24), QPoint(33, 0)}) {
      EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    }
    for (QPoint inside : {QPoint(14, 23), QPoint(33, 23), QPoint(14, 1)}) {
      EXPECT_EQ(image.pixel(inside), qRgb(255, 255, 255)) << inside.x() << "," << inside.y();
    }
    int cutOut = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        ASSERT_TRUE(qAlpha(pixel) == 0 || qAlpha(pixel) == 255) << x << "," << y;
        if (qAlpha(pixel) == 255) {
          ASSERT_GT(Distance2(pixel, qRgb(255, 0, 255)), 100 * 100) << x << "," << y;
        }
        // Inside the page, clear of its outline and of the folded corner.
        const bool onPage = x >= 15 && x <= 32 && y >= 8 && y <= 22;
        if (onPage && qAlpha(pixel) == 0) ++cutOut;
      }
    }
    if (which == ButtonPicture::Blank) {
      EXPECT_EQ(cutOut, 0) << "the New page is blank";
    } else {
      EXPECT_GT(cutOut, 10) << "the drawing is cut out of the page";
    }
  }
}

// On a high-density screen (the "high_density" run sets QT_SCALE_FACTOR=2) the buttons
// are drawn at twice the size and still fill their 48 x 25 box.
TEST(ButtonPictures, AreDrawnAtTwiceTheSizeOnAHighDensityScreen) {
  if (qGuiApp->devicePixelRatio() <= 1.0) GTEST_SKIP() << "a screen of normal density";
  for (ButtonPicture which : kButtons) {
    const QPixmap pixmap = sobrimex::artwork::ButtonPixmap(which);
    EXPECT_EQ(pixmap.size(), QSize(96, 50)) << "button " << static_cast<int>(which);
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(48, 25)) << "button " << static_cast<int>(which);
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "corner outside the page";
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qAlpha(p) != 0) {
          EXPECT_NE(p & 0xFFFFFFu, 0xFF00FFu) << x << "," << y;
        }
      }
    }
  }
}

TEST(ButtonPictures, EachCommandHasItsOwnDrawing) {
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    for (std::size_t j = i + 1; j < kButtons.size(); ++j) {
      EXPECT_NE(Button(kButtons[i]), Button(kButtons[j])) << i << " and " << j;
    }
  }
}

// The About window keys out the bottom-left pixel's colour: that must be the ground, and
// no shape may leave an almost-ground fringe that stays visible as a halo.
TEST(AboutPicture, GroundIsExactlyTheKeyColourWithCrispEdges) {
  const QImage image = sobrimex::artwork::AboutPicture().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), QSize(49, 73));
  EXPECT_EQ(image.pixel(0, 72) & 0xFFFFFF, kAboutGround & 0xFFFFFF);
  EXPECT_EQ(image.pixel(48, 0) & 0xFFFFFF, kAboutGround & 0xFFFFFF);
  int darkLeft = 0;
  int darkRight = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y) | 0xFF000000;
      if (pixel != kAboutGround) {
        ASSERT_GT(Distance2(pixel, kAboutGround), 20 * 20) << x << "," << y;
      }
      if (qGray(pixel) < 80 && x < 16) ++darkLeft;
      if (qGray(pixel) < 80 && x > 32) ++darkRight;
    }
  }
  EXPECT_GT(darkLeft, 5 * darkRight + 50) << "the dark bottle stands on the left";
}

TEST(Illustration, LeavesTheTitleCornerAndItsSurroundTransparent) {
  const QImage image =
      sobrimex::artwork::Illustration(QSize(289, 393)).toImage().convertToFormat(QImage::Format_ARGB32);
  // The window's title and subtitle end over this corner of the picture.
  for (int y = 0; y < 37; ++y) {
    for (int x = 0; x < 127; ++x) {
      ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    }
  }
  EXPECT_EQ(qAlpha(image.pixel(288, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(0, 392)), 0);
  EXPECT_EQ(qAlpha(image.pixel(288, 392)), 0);
  EXPECT_EQ(qAlpha(image.pixel(174, 300)), 255) << "the bottle's body";
}

TEST(ProgramIcon, IsDrawnOnATransparentGround) {
  const QImage image = sobrimex::artwork::ProgramIcon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(7, 25)), 255) << "the bottle";
}

// The windows' pictures are plain PNGs read by Qt's own reader: the image plug-ins (and
// the libraries behind them) stay unloaded until the sheet's JPEG is needed. Each test
// runs in a process of its own, so the library map is this test's alone.
TEST(OnScreenPictures, LoadNoImagePlugIn) {
  for (int side : {16, 32, 48, 64}) EXPECT_FALSE(sobrimex::artwork::ProgramIcon().pixmap(side).isNull());
  for (ButtonPicture button : kButtons) EXPECT_FALSE(sobrimex::artwork::ButtonPixmap(button).isNull());
  EXPECT_FALSE(sobrimex::artwork::Illustration(QSize(289, 393)).isNull());
  EXPECT_FALSE(sobrimex::artwork::AboutPicture().isNull());
  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  EXPECT_FALSE(mapped.contains("/imageformats/")) << "an image plug-in was loaded";
}

struct JpegFrame {
  std::uint8_t marker = 0;
  int width = 0;
  int height = 0;
  int components = 0;
};

// The frame header (SOFn) of a JPEG, walking the marker segments from the start.
std::optional<JpegFrame> ReadFrame(const QByteArray& bytes) {
  const auto at = [&](qsizetype i) { return static_cast<std::uint8_t>(bytes.at(i)); };
  if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return std::nullopt;
  qsizetype pos = 2;
  while (pos + 4 <= bytes.size()) {
    if (at(pos) != 0xFF) return std::nullopt;
    const std::uint8_t marker = at(pos + 1);
    const int length = at(pos + 2) << 8 | at(pos + 3);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (pos + 10 > bytes.size()) return std::nullopt;
      return JpegFrame{marker, at(pos + 7) << 8 | at(pos + 8), at(pos + 5) << 8 | at(pos + 6), at(pos + 9)};
    }
    if (marker == 0xDA) return std::nullopt;  // scan data before any frame header
    pos += 2 + length;
  }
  return std::nullopt;
}

TEST(SheetPicture, IsABaselineColourJfifOf264By320) {
  const QByteArray jpeg = sobrimex::artwork::RawSheetJpeg();
  ASSERT_GT(jpeg.size(), 1000);
  EXPECT_EQ(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));
  // Density in dots per inch, 96 both ways: the sheet's box is sized for that.
  EXPECT_EQ(jpeg.mid(13, 5), QByteArray("\x01\x00\x60\x00\x60", 5));
  const std::optional<JpegFrame> frame = ReadFrame(jpeg);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->marker, 0xC0) << "baseline (SOF0), not progressive";
  EXPECT_EQ(frame->width, 264);
  EXPECT_EQ(frame->height, 320);
  EXPECT_EQ(frame->components, 3);
  EXPECT_FALSE(jpeg.contains(QByteArray("\xFF\xC2", 2)));

  const QImage image = sobrimex::artwork::SheetPicture();
  EXPECT_FALSE(image.allGray());
  for (QPoint corner : {QPoint(0, 0), QPoint(263, 0), QPoint(0, 319), QPoint(263, 319)}) {
    EXPECT_GT(qGray(image.pixel(corner)), 245) << "white ground at " << corner.x() << "," << corner.y();
  }
}

TEST(HelpFile, IsBuiltNextToTheProgramWithItsTopics) {
  QFile file(QStringLiteral(SOBRIMEX_HELP_FILE));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << SOBRIMEX_HELP_FILE;
  const QByteArray chm = file.readAll();
  EXPECT_TRUE(chm.startsWith("ITSF"));
  // The directory chunks name every file plainly; the record window is topic 0.
  for (const char* name :
       {"/fiche.html", "/commandes.html", "/calcul.html", "/limites.html", "/sobrimex.hhk", "/#IVB"}) {
    EXPECT_TRUE(chm.contains(name)) << name;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (test discovery at build time) needs no window system.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
