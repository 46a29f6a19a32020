// SPDX-License-Identifier: GPL-3.0-or-later
// The exam date the window shows for the day it is opened on, under regional short date
// formats with a two-digit year and a four-digit one, for days and months of one digit
// and of two.
#include <QDate>
#include <QtTest>
#include <memory>

#include "about_window/about_window.h"
#include "desktop/regional.h"
#include "record_sheet/record_sheet.h"
#include "record_window/flat_mask_edit.h"
#include "record_window/record_window.h"
#include "tests/support/test_main.h"
#include "window_base/fonts.h"

using sobrimex::AboutWindow;
using sobrimex::FlatMaskEdit;
using sobrimex::RecordSheet;
using sobrimex::RecordWindow;

class ExamDateTest : public QObject {
  Q_OBJECT

 private slots:
  void examDateHasTheYearInFull_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("shown");   // on screen: a blank mark where a digit is missing
    QTest::addColumn<QString>("handed");  // as the field hands it to the sheet: blank marks as spaces
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale fr(QLocale::French, QLocale::France);
    const QDate both2(2024, 11, 23), day1(2025, 12, 5), month1(2025, 1, 15), both1(2024, 3, 5);
    const QDate leap(2024, 2, 29), lastDay(2026, 12, 31);
    // M/d/yy: no leading zeros, so a one-digit day or month leaves a blank mark.
    QTest::newRow("en_US, M/d/yy, 23 Nov") << us << both2 << "11/23/2024"
                                           << "11/23/2024";
    QTest::newRow("en_US, M/d/yy, 5 Dec") << us << day1 << "12/_5/2025"
                                          << "12/ 5/2025";
    QTest::newRow("en_US, M/d/yy, 15 Jan") << us << month1 << "_1/15/2025"
                                           << " 1/15/2025";
    QTest::newRow("en_US, M/d/yy, 5 Mar") << us << both1 << "_3/_5/2024"
                                          << " 3/ 5/2024";
    QTest::newRow("en_US, M/d/yy, 29 Feb") << us << leap << "_2/29/2024"
                                           << " 2/29/2024";
    QTest::newRow("de_DE, dd.MM.yy, 23 Nov") << de << both2 << "23.11.2024"
                                             << "23.11.2024";
    QTest::newRow("de_DE, dd.MM.yy, 5 Dec") << de << day1 << "05.12.2025"
                                            << "05.12.2025";
    QTest::newRow("de_DE, dd.MM.yy, 15 Jan") << de << month1 << "15.01.2025"
                                             << "15.01.2025";
    QTest::newRow("de_DE, dd.MM.yy, 5 Mar") << de << both1 << "05.03.2024"
                                            << "05.03.2024";
    QTest::newRow("fr_FR, dd/MM/yyyy, 23 Nov") << fr << both2 << "23/11/2024"
                                               << "23/11/2024";
    QTest::newRow("fr_FR, dd/MM/yyyy, 5 Dec") << fr << day1 << "05/12/2025"
                                              << "05/12/2025";
    QTest::newRow("fr_FR, dd/MM/yyyy, 15 Jan") << fr << month1 << "15/01/2025"
                                               << "15/01/2025";
    QTest::newRow("fr_FR, dd/MM/yyyy, 5 Mar") << fr << both1 << "05/03/2024"
                                              << "05/03/2024";
    QTest::newRow("fr_FR, dd/MM/yyyy, 29 Feb") << fr << leap << "29/02/2024"
                                               << "29/02/2024";
    QTest::newRow("fr_FR, dd/MM/yyyy, 31 Dec") << fr << lastDay << "31/12/2026"
                                               << "31/12/2026";
  }
  void examDateHasTheYearInFull() {
    QFETCH(QLocale, locale);
    QFETCH(QDate, day);
    QFETCH(QString, shown);
    QFETCH(QString, handed);
    const sobrimex::RegionalSettings regional = sobrimex::RegionalSettingsOf(locale);
    AboutWindow about;
    RecordSheet sheet;
    const auto form = std::make_unique<RecordWindow>(about, sheet, regional, day);
    auto* examDate = form->findChild<FlatMaskEdit*>(QStringLiteral("MaskEdit2"));
    QVERIFY(examDate);
    QCOMPARE(examDate->text(), shown);
    QCOMPARE(examDate->Text(), handed);
  }

  // Regional settings whose date separator comes after an invisible direction mark: the
  // dates read day, month and year with the visible separator, the marks nowhere.
  void datesWhereTheSeparatorFollowsAnInvisibleMark() {
    const sobrimex::RegionalSettings regional = sobrimex::RegionalSettingsOf(QLocale(QLocale::Arabic, QLocale::Egypt));
    QVERIFY(QLocale(QLocale::Arabic, QLocale::Egypt).dateFormat(QLocale::ShortFormat).contains(QChar(0x200F)));
    AboutWindow about;
    RecordSheet sheet;
    const QDate day(2024, 3, 5);
    const auto form = std::make_unique<RecordWindow>(about, sheet, regional, day);
    auto* birthDate = form->findChild<FlatMaskEdit*>(QStringLiteral("MaskEdit1"));
    auto* examDate = form->findChild<FlatMaskEdit*>(QStringLiteral("MaskEdit2"));
    QVERIFY(birthDate && examDate);
    QCOMPARE(birthDate->Text(), QStringLiteral("01/01/1970"));
    QCOMPARE(birthDate->text(), QStringLiteral("01/01/1970"));
    const QStringList parts = examDate->Text().split(QLatin1Char('/'));
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[0].trimmed().toInt(), day.day());
    QCOMPARE(parts[1].trimmed().toInt(), day.month());
    QCOMPARE(parts[2].trimmed().toInt(), day.year());
    QVERIFY(!examDate->text().contains(QChar(0x200F)));
  }
};

SOBRIMEX_TEST_MAIN(ExamDateTest)
#include "exam_date_test.moc"
