// SPDX-License-Identifier: GPL-3.0-or-later
// The layout's fonts as the windows ask for them.
// - Bold type drawn in the system's own bold face: a face lighter than Qt's bold (URW
//   Bookman Demi for Bookman Old Style) is asked for by its style and its own weight, so
//   Qt has nothing to make up (on paper it would draw every word twice).
// - The family asked for in place of a layout font is the very font Qt picks for the
//   layout's family through the substitutes: same family, same style, at every size and
//   weight the windows use.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>

#include "window_base/fonts.h"

namespace {

QFont Sized(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  return bold ? sobrimex::Bold(font) : font;
}

}  // namespace

class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { sobrimex::InstallFontSubstitutes(); }

  void boldIsTheFacesOwnWeight_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::newRow("sheet heading, Bookman 36 pt") << "Bookman Old Style" << 48;
    QTest::newRow("record window title, Bookman 64 px") << "Bookman Old Style" << 64;
    QTest::newRow("Arial, whose bold is bold") << "Arial" << 16;
  }
  void boldIsTheFacesOwnWeight() {
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFont plain(family);
    plain.setPixelSize(pixels);
    const QFont bold = sobrimex::Bold(plain);
    const QFontInfo chosen(bold);
    QVERIFY2(chosen.bold(), qPrintable(chosen.styleName()));
    // Nothing is left for Qt to make up: the weight asked is the face's own.
    QCOMPARE(chosen.weight(), QFontDatabase::weight(chosen.family(), chosen.styleName()));
    QVERIFY(chosen.weight() >= QFont::DemiBold);
    QCOMPARE(QFontInfo(bold).family(), QFontInfo(plain).family());
  }

  void installedFamilyIsTheSubstitutesFont_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::newRow("window font") << "MS Sans Serif" << 11 << false;
    QTest::newRow("captions") << "Arial" << 11 << false;
    QTest::newRow("About captions") << "Arial" << 16 << true;
    QTest::newRow("footer") << "Arial" << 19 << false;
    QTest::newRow("subtitle") << "Arial" << 24 << false;
    QTest::newRow("title") << "Bookman Old Style" << 64 << true;
    QTest::newRow("About title") << "Bookman Old Style" << 48 << true;
    QTest::newRow("other case") << "arial" << 11 << false;
  }
  void installedFamilyIsTheSubstitutesFont() {
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    const QString installed = sobrimex::InstalledFamily(family);
    QVERIFY2(QFontDatabase::hasFamily(installed), qPrintable(installed));
    const QFontInfo throughSubstitutes(Sized(family, pixels, bold));
    const QFontInfo direct(Sized(installed, pixels, bold));
    QCOMPARE(direct.family(), throughSubstitutes.family());
    QCOMPARE(direct.styleName(), throughSubstitutes.styleName());
    QCOMPARE(direct.weight(), throughSubstitutes.weight());
    QCOMPARE(direct.pixelSize(), throughSubstitutes.pixelSize());
  }

  void otherFamiliesUnchanged() {
    QCOMPARE(sobrimex::InstalledFamily(QStringLiteral("Liberation Sans")), QStringLiteral("Liberation Sans"));
    QCOMPARE(sobrimex::InstalledFamily(QStringLiteral("Courier New")), QStringLiteral("Courier New"));
    QCOMPARE(sobrimex::InstalledFamily(QString()), QString());
  }
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
