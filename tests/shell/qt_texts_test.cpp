// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts are French whatever the regional settings: the edit menu of a field and
// the buttons of Qt's standard dialogs come from Qt's French catalogue.
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "shell/qt_texts.h"
#include "tests/support/test_main.h"

class QtTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void frenchWhateverTheRegion_data() {
    QTest::addColumn<QLocale>("regional");
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("fr_CA") << QLocale(QLocale::French, QLocale::Canada);
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
  }
  void frenchWhateverTheRegion() {
    QFETCH(QLocale, regional);
    QTranslator* translator = sobrimex::InstallQtTranslations(*qApp, regional);
    QVERIFY(translator);
    const std::unique_ptr<QTranslator> owned(translator);  // removed from the application when deleted
    QCOMPARE(QFileInfo(translator->filePath()).fileName(), QStringLiteral("qtbase_fr.qm"));

    // The edit menu Qt makes for a text field: every entry translated, none left English.
    QLineEdit field;
    field.setText(QStringLiteral("x"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList entries;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    QCOMPARE(entries.size(), 7);
    for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
      QVERIFY2(!entries.contains(QLatin1String(english)), english);
    QCOMPARE(entries.first(), QCoreApplication::translate("QLineEdit", "&Undo").remove(QLatin1Char('&')));

    // A standard button of Qt's message boxes.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::Cancel);
    QVERIFY(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')) != QLatin1String("Cancel"));
  }
};

SOBRIMEX_TEST_MAIN(QtTextsTest)
#include "qt_texts_test.moc"
