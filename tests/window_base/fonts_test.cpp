// Bold type drawn in the system's own bold face: a face lighter than Qt's bold (URW
// Bookman Demi for Bookman Old Style) is asked for by its style and its own weight, so
// Qt has nothing to make up (on paper it would draw every word twice).
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>

#include "window_base/fonts.h"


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
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
