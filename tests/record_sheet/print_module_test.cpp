// SPDX-License-Identifier: GPL-3.0-or-later
// The print run is a module loaded at the first print. Where it cannot be found the
// Print command fails with a French message for the error report, and the record is
// left as it was; with the module in Qt's library paths the same call reaches the print
// system (here none: this test's print server leads nowhere, so nothing is printed).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>

#include "app/application.h"
#include "desktop/error_report.h"
#include "record_sheet/record_sheet.h"
#include "tests/support/gtest_main.h"

using sobrimex::RecordField;
using sobrimex::RecordSheet;

namespace {

sobrimex::Record Values() {
  sobrimex::Record::Texts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = "valeur " + std::to_string(i);
  return sobrimex::Record(texts);
}

}  // namespace

TEST(PrintModule, MissingModuleIsReportedThenFoundInTheLibraryPaths) {
  const QStringList paths = QCoreApplication::libraryPaths();
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  QCoreApplication::setLibraryPaths({elsewhere.path()});
  RecordSheet sheet;
  try {
    sheet.Print(Values());
    FAIL() << "printed without the print module";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(QString::fromUtf8(failure.what()),
              QStringLiteral("Le module d'impression « %1 » est introuvable").arg(SOBRIMEX_PRINT_MODULE_FILE));
  }
  EXPECT_FALSE(sheet.IsPrinting());
  EXPECT_EQ(sheet.Value(RecordField::Surname), QStringLiteral("valeur 0"));

  QCoreApplication::setLibraryPaths(paths);
  QCoreApplication::addLibraryPath(QStringLiteral(SOBRIMEX_PRINT_MODULE_FOLDER));
  EXPECT_NO_THROW(sheet.Print(Values()));
  EXPECT_FALSE(sheet.IsPrinting());
}

SOBRIMEX_GTEST_MAIN()
