// SPDX-License-Identifier: GPL-3.0-or-later
// The regional settings: the separators, the short date format as the date fields use it
// (digits only, the year in full), and the owner's re-reading on an announced change.
#include <QtTest>

#include "desktop/regional.h"

class RegionalTest : public QObject {
  Q_OBJECT

 private slots:
  void shortDateFormatHasTheYearInFull_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("en_US, M/d/yy") << QLocale(QLocale::English, QLocale::UnitedStates) << "M/d/yyyy" << QChar('/');
    QTest::newRow("de_DE, dd.MM.yy") << QLocale(QLocale::German, QLocale::Germany) << "dd.MM.yyyy" << QChar('.');
    QTest::newRow("fr_FR, already full") << QLocale(QLocale::French, QLocale::France) << "dd/MM/yyyy" << QChar('/');
    QTest::newRow("C, spelt-out month") << QLocale::c() << "dd/MM/yyyy" << QChar('/');
    // A direction mark (U+200F, invisible) before each separator: the marks go, the
    // separator is the first visible character.
    QTest::newRow("ar_EG, marked separators") << QLocale(QLocale::Arabic, QLocale::Egypt) << "d/M/yyyy" << QChar('/');
    QTest::newRow("he_IL, d.M.yyyy") << QLocale(QLocale::Hebrew, QLocale::Israel) << "d.M.yyyy" << QChar('.');
  }
  void shortDateFormatHasTheYearInFull() {
    QFETCH(QLocale, locale);
    const sobrimex::RegionalSettings regional = sobrimex::RegionalSettingsOf(locale);
    QTEST(regional.shortDateFormat, "format");
    QTEST(regional.dateSeparator, "separator");
  }

  void onlyATwoDigitYearIsWidened_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("full");
    QTest::newRow("two digits") << "M/d/yy"
                                << "M/d/yyyy";
    QTest::newRow("year first") << "yy-MM-dd"
                                << "yyyy-MM-dd";
    QTest::newRow("four digits stay") << "dd.MM.yyyy"
                                      << "dd.MM.yyyy";
    QTest::newRow("quoted text stays") << "dd/MM/yy 'yy'"
                                       << "dd/MM/yyyy 'yy'";
    QTest::newRow("quote inside quoted text") << "'l''yy' yy"
                                              << "'l''yy' yyyy";
    QTest::newRow("no year") << "dd/MM"
                             << "dd/MM";
  }
  void onlyATwoDigitYearIsWidened() {
    QFETCH(QString, format);
    QTEST(sobrimex::WithFullYear(format), "full");
  }

  void regionalSettingsSetTheNumberSeparator() {
    using sobrimex::RegionalSettingsOf;
    const sobrimex::RegionalSettings french = RegionalSettingsOf(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(french.DecimalSeparator(), QLatin1Char(','));
    QCOMPARE(french.dateSeparator, QLatin1Char('/'));
    QCOMPARE(french.numberFormat.DecimalSeparator(), U',');
    const sobrimex::RegionalSettings american = RegionalSettingsOf(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(american.DecimalSeparator(), QLatin1Char('.'));
    QCOMPARE(american.numberFormat.DecimalSeparator(), U'.');
    QCOMPARE(RegionalSettingsOf(QLocale(QLocale::German, QLocale::Germany)).dateSeparator, QLatin1Char('.'));
    // No regional settings at all: the date fields still get a numeric date.
    const sobrimex::RegionalSettings none = RegionalSettingsOf(QLocale::c());
    QCOMPARE(none.shortDateFormat, QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(none.dateSeparator, QLatin1Char('/'));
  }

  // The system's announcement of new regional settings makes them the ones in force, in
  // place: what was handed the owner's settings sees the new ones. An announcement sent
  // to anything but the application object is no system announcement.
  void localeChangeRereadsTheSettings() {
    const QString system = QLocale::system().decimalPoint();
    const QLocale other = system == QStringLiteral(",") ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                        : QLocale(QLocale::French, QLocale::France);
    sobrimex::SystemRegionalSettings owner;
    const sobrimex::RegionalSettings& handed = owner.Settings();
    QCOMPARE(QString(handed.DecimalSeparator()), system.left(1));
    owner.Read(other);
    QVERIFY(QString(handed.DecimalSeparator()) != system.left(1));
    QEvent change(QEvent::LocaleChange);
    QObject elsewhere;
    QCoreApplication::sendEvent(&elsewhere, &change);
    QVERIFY(QString(handed.DecimalSeparator()) != system.left(1));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    QCOMPARE(QString(handed.DecimalSeparator()), system.left(1));
    QCOMPARE(QString(QChar(static_cast<char16_t>(handed.numberFormat.DecimalSeparator()))), system.left(1));
  }
};

QTEST_GUILESS_MAIN(RegionalTest)
#include "regional_test.moc"
