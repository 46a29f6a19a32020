// SPDX-License-Identifier: GPL-3.0-or-later
// The record sheet as it comes out on paper, without a printer: written to a PDF file and
// read back with pdftotext, or drawn into an image and read pixel by pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPalette>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "assets/artwork.h"
#include "desktop/regional.h"
#include "record_sheet/record_sheet.h"
#include "sheet_test_support.h"
#include "tests/support/dark_palette.h"
#include "window_base/fonts.h"
#include "window_base/looks.h"

using sobrimex::RecordSheet;

using sheet_test::Align;
using sheet_test::ExpectedLabel;
using sheet_test::ExpectedLabels;
using sheet_test::ExpectedValue;
using sheet_test::Face;
using sheet_test::TextIn;
using sheet_test::Word;

namespace {

// Positions are compared to the layout's two decimals, plus the rounding of a glyph box.
constexpr double kTolerance = 0.35;

// The thirteen texts of a record, by the Print command's order; all different, so a value
// in the wrong box shows.
using Record = std::array<QString, 13>;
Record SampleRecord() {
  return {QStringLiteral("MARTIN"),     QStringLiteral("Sophie"),  QStringLiteral("12/03/1985"),
          QStringLiteral("20/12/2026"), QStringLiteral("Féminin"), QStringLiteral("62,5"),
          QStringLiteral("Whisky"),     QStringLiteral("40"),      QStringLiteral("330"),
          QStringLiteral("12,8"),       QStringLiteral("168"),     QStringLiteral("89,6"),
          QStringLiteral("0,344")};
}

void Fill(RecordSheet& sheet, const Record& record) {
  for (int order = 1; order <= 13; ++order)
    sheet.SetValue(sheet_test::ValueOfOrder(order), record[static_cast<std::size_t>(order - 1)]);
}

class SheetPdf : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  std::vector<Word> Words(const RecordSheet& sheet, QString* pdf = nullptr) {
    const QString path = dir_.filePath(QStringLiteral("sheet%1.pdf").arg(++count_));
    sheet_test::RenderToPdf(sheet, path);
    if (pdf) *pdf = path;
    return sheet_test::PdfWords(path);
  }

  QTemporaryDir dir_;
  int count_ = 0;
};

// The line height pdftotext gives a word of Liberation Sans (Arial's stand-in): its
// ascent plus descent, 1.117 em.
double LineHeightMm(double points) { return points * 1.117 * 25.4 / 72.0; }

// The ink of an area (mm) of a PDF's page as pdftoppm draws it at `dpi`: the box (mm, on
// the page) around its dots darker than mid-grey; null when there is none or pdftoppm fails.
QRectF PdfInk(const QString& pdf, const QRectF& areaMm, int dpi) {
  const double dotsPerMm = dpi / 25.4;
  const QRect dots(static_cast<int>(std::floor(areaMm.left() * dotsPerMm)),
                   static_cast<int>(std::floor(areaMm.top() * dotsPerMm)),
                   static_cast<int>(std::ceil(areaMm.width() * dotsPerMm)),
                   static_cast<int>(std::ceil(areaMm.height() * dotsPerMm)));
  const QString out = pdf + QStringLiteral(".ink");
  if (!sheet_test::RunTool(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-x"), QString::number(dots.x()),
                            QStringLiteral("-y"), QString::number(dots.y()), QStringLiteral("-W"),
                            QString::number(dots.width()), QStringLiteral("-H"), QString::number(dots.height()),
                            QStringLiteral("-gray"), QStringLiteral("-singlefile"), pdf, out}))
    return {};
  const QImage image(out + QStringLiteral(".pgm"));
  int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] < 128) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) return {};
  return QRectF((dots.x() + x0) / dotsPerMm, (dots.y() + y0) / dotsPerMm, (x1 - x0 + 1) / dotsPerMm,
                (y1 - y0 + 1) / dotsPerMm);
}

// Where the heading's ink belongs (mm): its line in 36 pt bold Bookman from the top edge
// of its box (the font's ascent above the baseline), centred in it, the letters' own
// outlines around that.
QRectF HeadingInk(const ExpectedLabel& label, const QString& text) {
  QFont font(QStringLiteral("Bookman Old Style"));
  font.setPointSizeF(36.0);
  font = sobrimex::Bold(font);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  constexpr int kDpi = 1200;
  writer.setResolution(kDpi);
  const QFontMetricsF metrics(font, &writer);
  const double dotsPerMm = kDpi / 25.4;
  const double baseline = label.top * dotsPerMm + metrics.ascent();
  const double left = (label.left + label.width / 2.0) * dotsPerMm - metrics.horizontalAdvance(text) / 2.0;
  const QRectF ink = metrics.tightBoundingRect(text).translated(left, baseline);
  return {ink.left() / dotsPerMm, ink.top() / dotsPerMm, ink.width() / dotsPerMm, ink.height() / dotsPerMm};
}

// The sheet's places on paper, to the dot of a fine printer.
constexpr double kInkToleranceMm = 0.05;

// Every label but `skipOrder`'s shows what it must, where it must: its text within its
// box, starting at the box's top edge, at its alignment edge, at its font's size. The
// heading is measured by where its ink lands on the drawn page: the box a PDF gives a
// word comes from the font's ascent and descent as the PDF writer records them, which
// differ between writers for the same letters at the same place.
void ExpectLabelsInPlace(const QString& pdf, const std::vector<Word>& words, const Record& record, int skipOrder = 0) {
  for (const ExpectedLabel& label : ExpectedLabels()) {
    if (label.order != 0 && label.order == skipOrder) continue;
    SCOPED_TRACE(label.name);
    const QString expected = label.order != 0 ? record[static_cast<std::size_t>(label.order - 1)] : label.caption;
    // The title's box is sized to its text, so it is looked for across the whole band.
    const QRectF searchBox = label.face == Face::Title ? QRectF(10.0, label.top, 190.0, label.height) : label.Box();
    QRectF bounds;
    const QString printed = TextIn(words, searchBox, &bounds);
    EXPECT_EQ(printed.toStdString(), expected.simplified().toStdString());
    if (printed.isEmpty()) continue;

    if (label.face == Face::Heading) {
      const QRectF expectedInk = HeadingInk(label, expected);
      const QRectF ink = PdfInk(pdf, label.Box(), 1200);
      ASSERT_FALSE(ink.isNull()) << "the heading is drawn in its box";
      EXPECT_TRUE(label.Box().contains(ink)) << "the heading stays in its box";
      EXPECT_NEAR(ink.top(), expectedInk.top(), kInkToleranceMm) << "text starts at the box's top edge";
      EXPECT_NEAR(ink.bottom(), expectedInk.bottom(), kInkToleranceMm) << "36 pt, on its baseline";
      EXPECT_NEAR(ink.left(), expectedInk.left(), kInkToleranceMm) << "centred";
      EXPECT_NEAR(ink.right(), expectedInk.right(), kInkToleranceMm) << "centred, 36 pt wide";
      // Bookman's capitals at 36 pt: about 9 mm tall.
      EXPECT_GT(ink.height(), 7.0) << "36 pt";
      EXPECT_LT(ink.height(), 11.0) << "36 pt";
      continue;
    }
    EXPECT_NEAR(bounds.top(), label.top, kTolerance) << "text starts at the box's top edge";
    switch (label.align) {
      case Align::Left: EXPECT_NEAR(bounds.left(), label.left, kTolerance); break;
      case Align::Right: EXPECT_NEAR(bounds.right(), label.left + label.width, kTolerance); break;
      case Align::Centre:
        // The title is centred 105.38 mm from the paper's left edge, like every centred box.
        EXPECT_NEAR(bounds.center().x(), label.left + label.width / 2.0, kTolerance);
        break;
    }
    switch (label.face) {
      case Face::Caption:
      case Face::Value: EXPECT_NEAR(bounds.height(), LineHeightMm(12.0), 0.2) << "12 pt"; break;
      case Face::Title: EXPECT_NEAR(bounds.height(), LineHeightMm(22.0), 0.3) << "22 pt"; break;
      case Face::Heading: break;  // by its ink, above
    }
  }
}

// The page's content streams, inflated.
QByteArray PageContent(const QString& pdfPath) {
  QFile file(pdfPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  QByteArray content;
  for (qsizetype at = data.indexOf("stream"); at >= 0; at = data.indexOf("stream", at + 6)) {
    if (at >= 3 && data.mid(at - 3, 3) == "end") continue;
    qsizetype begin = at + 6;
    if (data.mid(begin, 2) == "\r\n")
      begin += 2;
    else if (data.at(begin) == '\n')
      begin += 1;
    else
      continue;
    const qsizetype finish = data.indexOf("endstream", begin);
    if (finish < 0) break;
    // qUncompress wants the inflated size first; a generous one will do.
    QByteArray packed("\x04\x00\x00\x00", 4);
    packed += data.mid(begin, finish - begin);
    const QByteArray inflated = qUncompress(packed);
    if (inflated.contains(" Tf")) content += inflated;
  }
  return content;
}

// How many glyphs each text run set in font resource `font` draws.
std::vector<int> GlyphRuns(const QByteArray& content, const QByteArray& font) {
  std::vector<int> runs;
  const QList<QByteArray> tokens = content.simplified().split(' ');
  bool inFont = false;
  for (qsizetype i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "Tf") inFont = i >= 2 && tokens[i - 2] == font;
    if (tokens[i] == "Tf" && inFont) runs.push_back(0);
    if (tokens[i] == "Tm" && inFont && !runs.empty() && runs.back() > 0)
      runs.push_back(0);  // drawn again from a new origin
    if (tokens[i] == "ET") inFont = false;
    if (tokens[i] == "Tj" && inFont && !runs.empty()) ++runs.back();
  }
  return runs;
}

// The heading is set in Bookman's bold face itself (URW Bookman Demi here): no bold is
// made up by drawing the word a second time a little to the right.
TEST_F(SheetPdf, HeadingPrintsOnceInItsBoldFace) {
  RecordSheet sheet;
  Fill(sheet, SampleRecord());
  QString pdf;
  Words(sheet, &pdf);
  QProcess fonts;
  fonts.start(QStringLiteral("pdffonts"), {pdf});
  ASSERT_TRUE(fonts.waitForFinished(20000));
  // "URWBookman-Demi   CID TrueType   Identity-H   yes no yes   7  0": the resource is /F7.
  QByteArray resource;
  QString face;
  for (const QByteArray& line : fonts.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 3 || !(fields[0].contains("Bookman") || fields[0].contains("Bonum"))) continue;
    face = QString::fromLatin1(fields[0]);
    resource = "/F" + fields[fields.size() - 2];
  }
  ASSERT_FALSE(resource.isEmpty()) << "a Bookman stand-in prints the heading";
  if (face.contains(QStringLiteral("URWBookman"))) {
    EXPECT_EQ(face.toStdString(), "URWBookman-Demi");
  }
  const std::vector<int> runs = GlyphRuns(PageContent(pdf), resource);
  EXPECT_EQ(runs, std::vector<int>{8}) << "one run of the eight letters of SOBRIMEX";
}

TEST(SheetValues, StartAsThePlaceholderAndEachTakesItsOwnText) {
  RecordSheet sheet;
  for (int order = 1; order <= 13; ++order)
    EXPECT_EQ(sheet.Value(sheet_test::ValueOfOrder(order)), QStringLiteral("Nom")) << order;
  sheet.SetValue(sheet_test::ValueOfOrder(13), QStringLiteral(" 0,5 "));
  EXPECT_EQ(sheet.Value(sheet_test::ValueOfOrder(13)), QStringLiteral(" 0,5 "));
  EXPECT_EQ(sheet.Value(sheet_test::ValueOfOrder(12)), QStringLiteral("Nom"));
  // The record's other fields have no label: nothing is copied, their value is empty.
  for (const RecordField field : {RecordField::Density, RecordField::DistributionVolume}) {
    EXPECT_FALSE(RecordSheet::Shows(field));
    sheet.SetValue(field, QStringLiteral("0,8"));
    EXPECT_EQ(sheet.Value(field), QString());
  }
  for (int order = 1; order <= 13; ++order) EXPECT_TRUE(RecordSheet::Shows(sheet_test::ValueOfOrder(order))) << order;
}

TEST_F(SheetPdf, EveryLabelPrintsInItsBoxWithItsFontAndAlignment) {
  RecordSheet sheet;
  const Record record = SampleRecord();
  Fill(sheet, record);
  QString pdf;
  const std::vector<Word> words = Words(sheet, &pdf);
  ExpectLabelsInPlace(pdf, words, record);

  EXPECT_EQ(sheet_test::PdfPageCount(pdf), 1);
  EXPECT_EQ(sheet_test::PdfPageSize(pdf), QSizeF(595, 842));
  // Arial's stand-in regular and bold, and a stand-in of Bookman for the heading.
  QStringList fontNames;
  const QString fonts = sheet_test::RunTool(QStringLiteral("pdffonts"), {pdf}).value_or(QString());
  for (const QString& line : fonts.split(u'\n').mid(2)) fontNames << line.section(u' ', 0, 0);
  EXPECT_TRUE(fontNames.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
  EXPECT_TRUE(fontNames.contains(QStringLiteral("LiberationSans-Bold"))) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(QStringLiteral("Bookman")) || fonts.contains(QStringLiteral("Bonum")))
      << fonts.toStdString();
  // The placeholder of the value labels never reaches paper: "Nom" is the caption only.
  int nom = 0;
  for (const Word& w : words) nom += w.text == QStringLiteral("Nom") ? 1 : 0;
  EXPECT_EQ(nom, 1);
}

// The value texts as the record window hands them over, and what their box shows.
struct ValueCase {
  const char* what;
  int order;
  QString text;
  // The words the box must show; nullopt when only a first-line check applies.
  std::function<void(const QString& printed, const QRectF& bounds, const ExpectedLabel& box)> check;
};

TEST_F(SheetPdf, ValueTextsPrintVerbatimAndOnlyTheirFirstLine) {
  const auto exactly = [](const char* shown) {
    return [shown](const QString& printed, const QRectF&, const ExpectedLabel&) {
      EXPECT_EQ(printed.toStdString(), std::string(shown));
    };
  };
  const std::vector<ValueCase> cases = {
      {"surname emptied by New", 1, QString(), exactly("")},
      {"first name emptied by New", 2, QString(), exactly("")},
      {"empty birth date", 3, QStringLiteral("  /  /    "),
       [](const QString& printed, const QRectF& bounds, const ExpectedLabel& box) {
         EXPECT_EQ(printed, QStringLiteral("/ /"));
         // The four blanks after the second "/" keep their place at the right edge:
         // 4 blanks of 12 pt bold Arial are 4.7 mm.
         const double gap = box.left + box.width - bounds.right();
         EXPECT_GT(gap, 3.8);
         EXPECT_LT(gap, 5.6);
       }},
      {"surname wider than its box", 1,
       QStringLiteral("Dupont Dupont Dupont Dupont Dupont Dupont Dupont Dupont Dupont"),
       [](const QString& printed, const QRectF& bounds, const ExpectedLabel& box) {
         // Whole words of the first line only, ending at the right edge.
         const QStringList words = printed.split(u' ');
         EXPECT_GE(words.size(), 2);
         EXPECT_LT(words.size(), 9);
         for (const QString& w : words) EXPECT_EQ(w, QStringLiteral("Dupont"));
         EXPECT_NEAR(bounds.right(), box.left + box.width, kTolerance);
         EXPECT_LE(bounds.width(), box.width + kTolerance);
       }},
      {"one word wider than its box", 1,
       QStringLiteral("Wolfeschlegelsteinhausenbergerdorffvoralternwarengewissenhaft"),
       [](const QString& printed, const QRectF& bounds, const ExpectedLabel& box) {
         // Cut between characters: a proper beginning of the word, filling the box.
         EXPECT_FALSE(printed.isEmpty());
         EXPECT_TRUE(
             QStringLiteral("Wolfeschlegelsteinhausenbergerdorffvoralternwarengewissenhaft").startsWith(printed))
             << printed.toStdString();
         EXPECT_LT(printed.size(), 62);
         EXPECT_LE(bounds.width(), box.width + kTolerance);
         EXPECT_GT(bounds.width(), box.width - 4.0);
         EXPECT_NEAR(bounds.right(), box.left + box.width, kTolerance);
       }},
      {"blood alcohol level with 15 digits", 13, QStringLiteral("0,571428571428571"),
       [](const QString& printed, const QRectF& bounds, const ExpectedLabel& box) {
         EXPECT_TRUE(QStringLiteral("0,571428571428571").startsWith(printed)) << printed.toStdString();
         EXPECT_GE(printed.size(), 5) << "a number is one word, cut between its characters";
         EXPECT_NEAR(bounds.left(), box.left, kTolerance);
         EXPECT_LE(bounds.right(), box.left + box.width + kTolerance);
       }},
      // Two of these names are wider than the box: the line ends after the first one,
      // not after the hyphen of the second.
      {"hyphenated names break between words only", 1, QStringLiteral("Martin-Dupont Martin-Dupont Martin-Dupont"),
       exactly("Martin-Dupont")},
      {"text of two lines", 7, QStringLiteral("Bière\nblonde"), exactly("Bière")},
      {"markup-like text", 1, QStringLiteral("<b>O'Brien</b> & fils"), exactly("<b>O'Brien</b> & fils")},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordSheet sheet;
    Record record = SampleRecord();
    record[static_cast<std::size_t>(c.order - 1)] = c.text;
    Fill(sheet, record);
    QString pdf;
    const std::vector<Word> words = Words(sheet, &pdf);
    const ExpectedLabel& box = ExpectedValue(c.order);
    QRectF bounds;
    const QString printed = TextIn(words, box.Box(), &bounds);
    c.check(printed, bounds, box);
    // Nothing else moves, and the cut-off rest is printed nowhere.
    ExpectLabelsInPlace(pdf, words, record, c.order);
    const QString all = sheet_test::PdfText(pdf);
    if (c.text.contains(QStringLiteral("blonde"))) {
      EXPECT_FALSE(all.contains(QStringLiteral("blonde")));
    }
    EXPECT_EQ(sheet_test::PdfPageCount(pdf), 1);
  }
}

TEST_F(SheetPdf, IsOnePageWithTheFixedDensityWhateverTheTexts) {
  const QString longText = QString(QStringLiteral("très long texte ")).repeated(150);
  const QString manyLines = QString(QStringLiteral("ligne\n")).repeated(80);
  const std::map<std::string, QString> texts = {
      {"empty", QString()},
      {"long", longText},
      {"many lines", manyLines},
      {"only blanks", QStringLiteral("          ")},
  };
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    RecordSheet sheet;
    Record record;
    record.fill(text);
    Fill(sheet, record);
    QString pdf;
    const std::vector<Word> words = Words(sheet, &pdf);
    EXPECT_EQ(sheet_test::PdfPageCount(pdf), 1);
    const ExpectedLabel* density = nullptr;
    for (const ExpectedLabel& label : ExpectedLabels()) {
      if (label.caption == QStringLiteral("0,8")) density = &label;
    }
    ASSERT_NE(density, nullptr);
    EXPECT_EQ(TextIn(words, density->Box()), QStringLiteral("0,8"));
    // The captions never change and never move.
    for (const ExpectedLabel& label : ExpectedLabels()) {
      if (label.order == 0 && label.face == Face::Caption) {
        EXPECT_EQ(TextIn(words, label.Box()), label.caption.simplified()) << label.name;
      }
    }
  }
}

// --- Pixels -------------------------------------------------------------------------

// An A4 image at `dpi`, yellow, so that what the sheet does not paint shows.
QImage BlankPage(int dpi) {
  const int width = static_cast<int>(std::lround(210.0 / 25.4 * dpi));
  const int height = static_cast<int>(std::lround(297.0 / 25.4 * dpi));
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 0));
  const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  return image;
}

QColor PixelAtMm(const QImage& image, double xMm, double yMm, int dpi) {
  return image.pixelColor(static_cast<int>(xMm / 25.4 * dpi), static_cast<int>(yMm / 25.4 * dpi));
}

// The box (mm) around every pixel darker than mid-grey inside `areaMm`.
QRectF InkBounds(const QImage& image, const QRectF& areaMm, int dpi) {
  const double dotsPerMm = dpi / 25.4;
  int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
  for (int y = static_cast<int>(areaMm.top() * dotsPerMm); y < static_cast<int>(areaMm.bottom() * dotsPerMm); ++y) {
    for (int x = static_cast<int>(areaMm.left() * dotsPerMm); x < static_cast<int>(areaMm.right() * dotsPerMm); ++x) {
      if (qGray(image.pixel(x, y)) < 100) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) return QRectF();
  return QRectF(x0 / dotsPerMm, y0 / dotsPerMm, (x1 - x0 + 1) / dotsPerMm, (y1 - y0 + 1) / dotsPerMm);
}

TEST(SheetImage, BandRulesFrameAndPictureAreWhereTheyBelong) {
  constexpr int dpi = 300;
  QImage page = BlankPage(dpi);
  RecordSheet sheet;
  Fill(sheet, SampleRecord());
  sheet.Render(page);

  struct Probe {
    const char* what;
    double x, y;
    QColor colour;
  };
  const QColor white(255, 255, 255), yellow(255, 255, 0), grey(128, 128, 128), black(0, 0, 0);
  const std::vector<Probe> probes = {
      {"margin left of the band", 5.0, 100.0, yellow},
      {"margin above the band", 100.0, 5.0, yellow},
      {"band ground, left edge", 10.3, 100.0, white},
      {"band ground, right edge", 199.7, 100.0, white},
      {"band ground, 296.0 mm down", 100.0, 296.0, white},
      {"below the band's 296.28 mm", 100.0, 296.7, yellow},
      {"right of the band's 199.97 mm", 200.3, 100.0, yellow},
      {"upper rule, inside", 100.0, 18.47 + 0.26, grey},
      {"upper rule, top outline", 100.0, 18.47 + 0.01, black},
      {"lower rule, inside", 100.0, 31.70 + 0.26, grey},
      {"frame, left outline", 31.17 + 0.02, 150.0, black},
      {"frame, right outline", 31.17 + 148.43 - 0.05, 150.0, black},
      {"frame, bottom outline", 100.0, 41.75 + 199.23 - 0.05, black},
      {"inside the frame", 60.0, 150.0, white},
      {"beside the picture", 70.85 - 1.0, 128.0, white},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(PixelAtMm(page, p.x, p.y, dpi), p.colour) << p.what;
  }
  // The outline is one dot: the dot inside it is the fill.
  EXPECT_EQ(page.pixelColor(static_cast<int>((31.17) / 25.4 * dpi) + 2, static_cast<int>(150.0 / 25.4 * dpi)), white);
}

TEST(SheetImage, PictureIsDrawnAtItsNaturalSizeCentredInItsBox) {
  const QImage picture = sobrimex::artwork::SheetPicture();
  ASSERT_EQ(picture.size(), QSize(264, 320));
  // At 96 dpi the picture's pixels are the page's: compare the average colour of the box
  // with the picture's own.
  constexpr int dpi = 96;
  QImage page = BlankPage(dpi);
  RecordSheet sheet;
  sheet.Render(page);
  const auto average = [](const QImage& image, const QRect& area) {
    double r = 0, g = 0, b = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        r += c.red();
        g += c.green();
        b += c.blue();
      }
    }
    const double n = static_cast<double>(area.width()) * area.height();
    return std::array<double, 3>{r / n, g / n, b / n};
  };
  // The box starts 70.85 mm, 86.20 mm from the corner: 267.78, 325.80 dots at 96 dpi.
  const QRect onPage(268, 326, 263, 319);
  const auto drawn = average(page, onPage);
  const auto own = average(picture.convertToFormat(QImage::Format_RGB32), QRect(0, 0, 264, 320));
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(drawn[static_cast<std::size_t>(i)], own[static_cast<std::size_t>(i)], 4.0) << i;
}

TEST(SheetImage, FontSizesFollowTheDeviceResolution) {
  // The same sheet at 96 and at 300 dpi: the heading and a value cover the same
  // millimetres, so point sizes are the device's points at any resolution.
  RecordSheet sheet;
  Fill(sheet, SampleRecord());
  const QRectF heading(18.47, 259.24, 171.71, 15.08);
  const QRectF surname(120.07, 47.84, 53.18, 5.29);
  std::vector<std::pair<QRectF, QRectF>> measured;
  for (int dpi : {96, 300}) {
    QImage page = BlankPage(dpi);
    sheet.Render(page);
    measured.emplace_back(InkBounds(page, heading, dpi), InkBounds(page, surname, dpi));
  }
  for (const auto& [h, s] : measured) {
    ASSERT_FALSE(h.isNull());
    ASSERT_FALSE(s.isNull());
  }
  EXPECT_NEAR(measured[0].first.width(), measured[1].first.width(), 0.8);
  EXPECT_NEAR(measured[0].first.height(), measured[1].first.height(), 0.6);
  EXPECT_NEAR(measured[0].second.width(), measured[1].second.width(), 0.6);
  EXPECT_NEAR(measured[0].second.right(), measured[1].second.right(), 0.4);
  // 36 pt bold capitals: about 9 mm tall.
  EXPECT_GT(measured[1].first.height(), 7.0);
  EXPECT_LT(measured[1].first.height(), 11.0);
}

TEST(SheetImage, EveryLabelPrintsBlackWhateverTheScreensTheme) {
  // A dark theme's window text is light grey: on the white paper it must not be used.
  const QPalette before = QApplication::palette();
  const QPalette dark = sobrimextest::DarkPalette(before);
  QApplication::setPalette(dark);
  constexpr int dpi = 150;
  QImage page = BlankPage(dpi);
  RecordSheet sheet;
  Fill(sheet, SampleRecord());
  sheet.Render(page);
  QApplication::setPalette(before);

  const double dotsPerMm = dpi / 25.4;
  for (const auto& label : sheet_test::ExpectedLabels()) {
    const QRect box = QRectF(label.Box().topLeft() * dotsPerMm, label.Box().size() * dotsPerMm).toRect();
    QColor darkest(255, 255, 255);
    for (int y = box.top() + 1; y < box.bottom(); ++y)
      for (int x = box.left() + 1; x < box.right(); ++x)
        if (qGray(page.pixel(x, y)) < qGray(darkest.rgb())) darkest = page.pixelColor(x, y);
    EXPECT_GE(sobrimex::Contrast(darkest, Qt::white), 15.0)
        << label.name << " darkest ink " << darkest.name().toStdString();
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  sheet_test::UseProgramSettings();
  return RUN_ALL_TESTS();
}
