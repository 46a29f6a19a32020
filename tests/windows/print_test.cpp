// SPDX-License-Identifier: GPL-3.0-or-later
// The record sheet printed through wine's spooler to a print server of the test's own
// (queues PDF, which takes jobs, and Refus, which rejects them): the sheet goes out, or
// the refusal is reported as on Linux, "L'imprimante « … » a refusé la fiche : …".
#include <QDir>
#include <QTest>
#include <stdexcept>
#include <string>

#include <windows.h>
#include <winspool.h>

#include "record_sheet/record_sheet.h"
#include "tests/support/test_main.h"
#include "window_base/fonts.h"

namespace {

sobrimex::Record Values(const QString& surname) {
  sobrimex::Record::Texts texts;
  texts.fill("1");
  texts[sobrimex::IndexOf(sobrimex::RecordField::Surname)] = surname.toStdString();
  return sobrimex::Record(texts);
}

// The PDF files the print server's queue PDF has written, seen from wine (drive Z: is the
// machine's root).
int PdfCount() {
  const QString folder = qEnvironmentVariable("SOBRIMEX_TEST_PDF_DIR");
  return int(QDir(QStringLiteral("Z:") + folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
}

}  // namespace

class WindowsPrintTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("SOBRIMEX_TEST_PDF_DIR"))
      QSKIP("no print server of the test's own (tests/support/with_servers.py --cupsd PDF,Refus)");
    // The program's stand-ins for the layout's fonts: wine's PostScript driver cannot
    // download the CFF outlines Qt would pick otherwise.
    sobrimex::InstallFontSubstitutes();
  }

  void queueThatTakesJobsPrints() {
    QVERIFY(SetDefaultPrinterW(L"PDF"));
    sobrimex::RecordSheet sheet;
    const int before = PdfCount();
    try {
      sheet.Print(Values(QStringLiteral("ACCEPTE")));
    } catch (const std::exception& failure) {
      QFAIL(failure.what());
    }
    QTRY_VERIFY_WITH_TIMEOUT(PdfCount() > before, 30000);
  }

  void queueThatRejectsJobsIsARefusal() {
    QVERIFY(SetDefaultPrinterW(L"Refus"));
    sobrimex::RecordSheet sheet;
    std::string message;
    try {
      sheet.Print(Values(QStringLiteral("REFUSE")));
    } catch (const std::runtime_error& failure) {
      message = failure.what();
    }
    QCOMPARE(
        QString::fromStdString(message),
        QStringLiteral("L'imprimante « Refus » a refusé la fiche : le spouleur d'impression n'a pas pris le document"));
    // The values copied before the print stay in the sheet.
    QCOMPARE(sheet.Value(sobrimex::RecordField::Surname), QStringLiteral("REFUSE"));
    QVERIFY(!sheet.IsPrinting());
  }
};

SOBRIMEX_TEST_MAIN(WindowsPrintTest)

#include "print_test.moc"
