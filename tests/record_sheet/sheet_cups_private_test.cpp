// SPDX-License-Identifier: GPL-3.0-or-later
// The Print command on a print server whose state the test sets: run by
// tests/support/with_servers.py, which starts a cupsd of its own with one queue and no default
// destination (CUPS_SERVER, PRIVATE_CUPS_QUEUE). Errors travel the way a click's do:
// the command runs from the event loop and the application's error report shows them.
#include <gtest/gtest.h>
#include <optional>

#include <QCoreApplication>
#include <QLocale>
#include <QPrinterInfo>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "app/application.h"
#include "desktop/error_report.h"
#include "desktop/regional.h"
#include "record_sheet/record_sheet.h"
#include "sheet_test_support.h"
#include "tests/support/desktop_stand_in.h"
#include "window_base/fonts.h"

using sobrimex::RecordSheet;

using sobrimex::Answer;

namespace {

QString Queue() { return qEnvironmentVariable("PRIVATE_CUPS_QUEUE"); }

const std::vector<QString> kRecord = {QStringLiteral("ROUSSEAU"),
                                      QStringLiteral("Léa"),
                                      QStringLiteral("02/02/2000"),
                                      QStringLiteral("20/12/2026"),
                                      QStringLiteral("Féminin"),
                                      QStringLiteral("55"),
                                      QStringLiteral("Bière"),
                                      QStringLiteral("5"),
                                      QStringLiteral("500"),
                                      QStringLiteral("20"),
                                      QStringLiteral("160"),
                                      QStringLiteral("140"),
                                      QStringLiteral("0,606060606060606")};

// Prints the record as the Print command does after its question: from the event loop,
// through the application object, which shows any error that leaves it.
void ClickPrint(RecordSheet& sheet) {
  QMetaObject::invokeMethod(
      qApp, [&sheet] { sheet.Print(sheet_test::ValuesOf(kRecord)); }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
}

bool Admin(const QString& tool, const QStringList& arguments) {
  return sheet_test::RunTool(sheet_test::AdminTool(tool),
                             QStringList{QStringLiteral("-h"), sheet_test::PrintServer()} + arguments)
      .has_value();
}

class PrivateServer : public ::testing::Test {
 protected:
  void SetUp() override { desktop_.emplace(yes_, nullptr, reports_); }
  void TearDown() override { desktop_.reset(); }
  const Answer yes_ = Answer::Yes;
  QStringList reports_;
  std::optional<testsupport::AnsweringDesktop> desktop_;
};

TEST_F(PrivateServer, QueueWithoutDefaultGivesTheErrorReportAndKeepsTheCopiedTexts) {
  ASSERT_FALSE(QPrinterInfo::availablePrinters().isEmpty());
  ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "the private server must have no default queue";
  RecordSheet sheet;
  ClickPrint(sheet);
  EXPECT_EQ(reports_, QStringList{QStringLiteral("Aucune imprimante par défaut sélectionnée.")});
  for (int order = 1; order <= 13; ++order)
    EXPECT_EQ(sheet.Value(sheet_test::ValueOfOrder(order)), kRecord[static_cast<std::size_t>(order - 1)]) << order;
  EXPECT_FALSE(sheet.IsPrinting()) << "the run ended with the error";
  const auto jobs = sheet_test::Jobs(Queue(), QStringLiteral("all"));
  ASSERT_TRUE(jobs.has_value());
  EXPECT_TRUE(jobs->empty());

  // The program goes on: the next command is asked and runs again.
  reports_.clear();
  ClickPrint(sheet);
  EXPECT_EQ(reports_.size(), 1);
}

TEST_F(PrivateServer, DefaultQueueThatRefusesJobsIsReportedNotSilentlyLost) {
  // A second queue, the default, not accepting jobs; removed at the end, which leaves the
  // server without a default again.
  const QString refusing = QStringLiteral("Refus");
  ASSERT_TRUE(
      Admin(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), refusing, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
             QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")}));
  struct Remove {
    QString queue;
    ~Remove() { Admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}); }
  } remove{refusing};
  ASSERT_TRUE(Admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), refusing}));
  ASSERT_TRUE(Admin(QStringLiteral("cupsreject"), {refusing}));
  ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), refusing);

  RecordSheet sheet;
  ClickPrint(sheet);
  ASSERT_EQ(reports_.size(), 1);
  EXPECT_TRUE(reports_.front().startsWith(QStringLiteral("L'imprimante « Refus » a refusé la fiche")))
      << reports_.front().toStdString();
  EXPECT_EQ(sheet.Value(sheet_test::ValueOfOrder(1)), kRecord[0]);
  EXPECT_FALSE(sheet.IsPrinting());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (Queue().isEmpty() || qEnvironmentVariable("CUPS_SERVER").isEmpty()) {
    std::fprintf(stderr, "SKIPPED: run through tests/support/with_servers.py --cupsd QUEUE, which starts the server\n");
    return 77;
  }
  sobrimex::Application app(argc, argv);
  sheet_test::UseProgramSettings();
  return RUN_ALL_TESTS();
}
