// SPDX-License-Identifier: GPL-3.0-or-later
// A print server that hangs while the sheet is being handed over to it: run by
// tests/support/with_servers.py, which starts a cupsd of its own with the default queue
// PDF (CUPS_SERVER; SOBRIMEX_TEST_CUPSD_CONTROL hangs and wakes it). The program's own
// print run sends the sheet; the server is made to hang at the moment the page goes to
// it, so the wait is given up while the page is on its way. Woken, the server takes the
// sheet late: the run withdraws it from the queue, and nothing is printed. The queue is
// stopped while this happens, so the server holds the sheet it took until it is
// withdrawn, or prints it once started again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "desktop/error_report.h"
#include "record_sheet/record_sheet.h"
#include "record_sheet/sheet_printer.h"
#include "sheet_test_support.h"

using sobrimex::SheetPrintJob;
using sobrimex::SheetPrintOutcome;
using sobrimex::SheetPrintRun;
using sobrimex::SheetPrintStep;

namespace {

using namespace std::chrono_literals;

const QString kQueue = QStringLiteral("PDF");

bool Server(const char* what) {
  return QProcess::execute(qEnvironmentVariable("SOBRIMEX_TEST_CUPSD_CONTROL"), {QString::fromLatin1(what)}) == 0;
}

bool Admin(const QString& tool, const QStringList& arguments) {
  return sheet_test::RunTool(sheet_test::AdminTool(tool),
                             QStringList{QStringLiteral("-h"), sheet_test::PrintServer()} + arguments)
      .has_value();
}

// The program's print run, from its module.
SheetPrintRun ProgramRun() {
  QLibrary module(
      QDir(QStringLiteral(SOBRIMEX_PRINT_MODULE_FOLDER)).filePath(QStringLiteral(SOBRIMEX_PRINT_MODULE_FILE)));
  if (!module.load()) return nullptr;
  return reinterpret_cast<SheetPrintRun>(module.resolve(SOBRIMEX_SHEET_PRINT_ENTRY));
}

std::mutex mutex;
std::condition_variable changed;
bool hung = false;
bool returned = false;
SheetPrintRun programRun = nullptr;

// The program's run; the server hangs as the page is handed over to it.
SheetPrintOutcome HangingWhileSending(SheetPrintJob& job) {
  const auto reach = job.reach;
  job.reach = [reach](SheetPrintStep step) {
    const bool goOn = reach(step);
    if (step == SheetPrintStep::Sending) {
      const std::lock_guard lock(mutex);
      hung = Server("hang");
    }
    return goOn;
  };
  const SheetPrintOutcome outcome = programRun(job);
  const std::lock_guard lock(mutex);
  returned = true;
  changed.notify_all();
  return outcome;
}

const std::vector<QString> kRecord = {QStringLiteral("BLANC"),
                                      QStringLiteral("Inès"),
                                      QStringLiteral("09/09/1999"),
                                      QStringLiteral("20/12/2026"),
                                      QStringLiteral("Féminin"),
                                      QStringLiteral("52"),
                                      QStringLiteral("Cidre"),
                                      QStringLiteral("5"),
                                      QStringLiteral("330"),
                                      QStringLiteral("13,2"),
                                      QStringLiteral("158"),
                                      QStringLiteral("92,4"),
                                      QStringLiteral("0,423076923076923")};

// Long enough for the server to answer the printer's look-up, short for the test.
constexpr auto kWait = 10s;

TEST(HungPrintServer, ASheetTheServerTakesAfterTheWaitIsWithdrawnNotPrinted) {
  ASSERT_NE(programRun, nullptr) << "the print module cannot be loaded";
  ASSERT_TRUE(sheet_test::WaitUntilIdle(kQueue));
  const auto before = sheet_test::Jobs(kQueue, QStringLiteral("all"));
  ASSERT_TRUE(before.has_value());
  // The queue takes jobs and keeps them.
  ASSERT_TRUE(Admin(QStringLiteral("cupsdisable"), {kQueue}));
  struct Start {
    ~Start() {
      Server("wake");
      Admin(QStringLiteral("cupsenable"), {kQueue});
    }
  } start;

  sobrimex::RecordSheet sheet(&HangingWhileSending, kWait);
  std::optional<std::string> report;
  try {
    sheet.Print(sheet_test::ValuesOf(kRecord));
  } catch (const std::runtime_error& failure) {
    report = sobrimex::CompleteErrorMessage(QString::fromUtf8(failure.what())).toStdString();
  }
  {
    const std::lock_guard lock(mutex);
    ASSERT_TRUE(hung) << "the server could not be made to hang";
    EXPECT_FALSE(returned) << "the run came back with the server hung";
  }
  EXPECT_EQ(report.value_or("(no report)"), "L'imprimante « PDF » ne répond pas.");

  // Woken, the server takes the sheet, and the run comes back.
  ASSERT_TRUE(Server("wake"));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 120s, [] { return returned; })) << "the run did not come back";
  }
  const auto taken = sheet_test::Jobs(kQueue, QStringLiteral("all"));
  ASSERT_TRUE(taken.has_value());
  const int late = sheet_test::HighestJobId(*taken);
  ASSERT_GT(late, sheet_test::HighestJobId(*before)) << "the server never took the sheet: nothing to withdraw";
  EXPECT_TRUE(sheet_test::WaitUntilIdle(kQueue)) << "the sheet taken late is still in the queue";

  // The queue started again prints nothing of it.
  ASSERT_TRUE(Admin(QStringLiteral("cupsenable"), {kQueue}));
  EXPECT_TRUE(sheet_test::WaitUntilIdle(kQueue));
  const QDir pdfs(qEnvironmentVariable("SOBRIMEX_TEST_PDF_DIR"));
  EXPECT_TRUE(pdfs.entryList({QStringLiteral("*-job_%1.pdf").arg(late)}, QDir::Files).isEmpty())
      << "the sheet given up was printed";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariable("SOBRIMEX_TEST_CUPSD_CONTROL").isEmpty()) {
    std::fprintf(stderr, "SKIPPED: run through tests/support/with_servers.py --cupsd PDF, which starts the server\n");
    return 77;
  }
  sobrimex::Application app(argc, argv);
  sheet_test::UseProgramSettings();
  programRun = ProgramRun();
  return RUN_ALL_TESTS();
}
