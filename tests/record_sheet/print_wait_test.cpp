// SPDX-License-Identifier: GPL-3.0-or-later
// The Print command's wait for a print server that stops answering, without a server: a
// print run of the test's own stalls where a real one waits for the server (looking the
// printer up, reading its description, handing the page over) until the test lets it go.
// The sheet waits a short while for it: meanwhile the window's thread runs its events;
// then the report says who does not answer, and the run, let go later, neither draws nor
// sends once the wait was given up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "desktop/error_report.h"
#include "desktop/print_status.h"
#include "record_sheet/record_sheet.h"
#include "record_sheet/sheet_printer.h"
#include "tests/support/gtest_main.h"

using sobrimex::SheetPrintJob;
using sobrimex::SheetPrintOutcome;
using sobrimex::SheetPrintStep;

namespace {

using namespace std::chrono_literals;

// Where the test's run waits for its server.
enum class Stall { None, LookUp, PrinterDescription, Sending };

// The print server the test's run talks to, and what the run did.
struct Server {
  std::mutex mutex;
  std::condition_variable changed;
  Stall stallAt = Stall::None;
  bool stalled = false;                                // the run waits at stallAt
  bool answers = false;                                // the server answers again: the run goes on
  int runs = 0;                                        // runs started
  int finished = 0;                                    // runs returned
  std::vector<std::pair<SheetPrintStep, bool>> steps;  // each step told, and the sheet's answer
  bool drew = false;
  bool sent = false;

  void Reset(Stall stall) {
    const std::lock_guard lock(mutex);
    stallAt = stall;
    stalled = answers = drew = sent = false;
    runs = finished = 0;
    steps.clear();
  }
};
Server* server = nullptr;

// A run on the window's thread must not hang the test for ever: the stall ends by
// itself after this long, and the run goes on as if the server had answered.
constexpr auto kStallAtMost = 10s;

void StallIf(Stall here) {
  std::unique_lock lock(server->mutex);
  if (server->stallAt != here) return;
  server->stalled = true;
  server->changed.notify_all();
  server->changed.wait_for(lock, kStallAtMost, [] { return server->answers; });
  server->stalled = false;
}

bool Reach(SheetPrintJob& job, SheetPrintStep step) {
  const bool goOn = job.Reach(step);
  const std::lock_guard lock(server->mutex);
  server->steps.emplace_back(step, goOn);
  return goOn;
}

// The steps of the real run, with the server's waits where the test puts them.
SheetPrintOutcome StallingRun(SheetPrintJob& job) {
  {
    const std::lock_guard lock(server->mutex);
    ++server->runs;
  }
  struct Returned {
    ~Returned() {
      const std::lock_guard lock(server->mutex);
      ++server->finished;
      server->changed.notify_all();
    }
  } returned;
  StallIf(Stall::LookUp);
  job.printerName = QStringLiteral("PDF");
  if (!Reach(job, SheetPrintStep::PrinterFound)) return SheetPrintOutcome::GivenUp;
  StallIf(Stall::PrinterDescription);
  if (!Reach(job, SheetPrintStep::Drawing)) return SheetPrintOutcome::GivenUp;
  QImage page(210, 297, QImage::Format_RGB32);
  QPainter painter(&page);
  const bool drawn = job.draw(painter);
  painter.end();
  {
    const std::lock_guard lock(server->mutex);
    server->drew = drawn;
  }
  if (!drawn) return SheetPrintOutcome::DrawingFailed;
  Reach(job, SheetPrintStep::Sending);
  StallIf(Stall::Sending);
  const std::lock_guard lock(server->mutex);
  server->sent = true;
  return SheetPrintOutcome::Sent;
}

// The sheet's wait: short, so that the test gives the run up quickly; and one that no
// stall of the test's reaches.
constexpr auto kWait = 300ms;
constexpr auto kLongWait = 60s;

class PrintWait : public ::testing::Test {
 protected:
  void SetUp() override { server = &server_; }
  void TearDown() override {
    LetGo();
    // A run still out ends before the next test's server replaces this one.
    WaitForRuns(server_.runs);
    server = nullptr;
  }

  void LetGo() {
    const std::lock_guard lock(server_.mutex);
    server_.answers = true;
    server_.changed.notify_all();
  }

  bool WaitForRuns(int count) {
    std::unique_lock lock(server_.mutex);
    return server_.changed.wait_for(lock, kStallAtMost * 2, [&] { return server_.finished >= count; });
  }

  // Prints, counting the window thread's timer ticks that come while the run waits for
  // the server (letting the server answer at the first of them when asked); the report
  // thrown, or nothing.
  std::optional<std::string> Print(sobrimex::RecordSheet& sheet, int* ticksWhileStalled = nullptr,
                                   bool answerAtFirstTick = false) {
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5ms);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      std::unique_lock lock(server_.mutex);
      if (!server_.stalled) return;
      ++ticks;
      lock.unlock();
      if (answerAtFirstTick) LetGo();
    });
    timer.start();
    std::optional<std::string> report;
    try {
      sheet.Print(Record());
    } catch (const std::runtime_error& failure) {
      report = sobrimex::CompleteErrorMessage(QString::fromUtf8(failure.what())).toStdString();
    }
    if (ticksWhileStalled != nullptr) *ticksWhileStalled = ticks;
    return report;
  }
  std::optional<std::string> Print(int* ticksWhileStalled = nullptr) { return Print(sheet_, ticksWhileStalled); }

  std::vector<std::pair<SheetPrintStep, bool>> Steps() {
    const std::lock_guard lock(server_.mutex);
    return server_.steps;
  }

  // A record, its surname kept as the sheet's.
  static sobrimex::Record Record() {
    sobrimex::Record::Texts texts;
    texts.fill("12,5");
    texts[sobrimex::IndexOf(sobrimex::RecordField::Surname)] = kSurname.toStdString();
    return sobrimex::Record(texts);
  }
  static inline const QString kSurname = QStringLiteral("MOREAU");

  Server server_;
  sobrimex::RecordSheet sheet_{&StallingRun, kWait};
  sobrimex::RecordSheet patientSheet_{&StallingRun, kLongWait};
};

std::string ServerReport() {
  return QStringLiteral("Le serveur d'impression « %1 » ne répond pas.").arg(sobrimex::PrintServerName()).toStdString();
}
const std::string kPrinterReport = "L'imprimante « PDF » ne répond pas.";

using Step = std::pair<SheetPrintStep, bool>;

TEST_F(PrintWait, AServerThatStopsAnsweringIsReportedWhileTheWindowRunsAndTheRunGivenUpSendsNothing) {
  struct Case {
    const char* what;
    Stall stall;
    std::string report;
    std::vector<Step> steps;  // once the server answers again
    bool drew;
    bool sent;
  };
  const std::vector<Case> cases = {
      {"looking the printer up", Stall::LookUp, ServerReport(), {{SheetPrintStep::PrinterFound, false}}, false, false},
      {"reading the printer's description",
       Stall::PrinterDescription,
       kPrinterReport,
       {{SheetPrintStep::PrinterFound, true}, {SheetPrintStep::Drawing, false}},
       false,
       false},
      // The page was already on its way: the run sends it when the server takes it, and
      // the sheet withdraws it from the queue then.
      {"handing the page over",
       Stall::Sending,
       kPrinterReport,
       {{SheetPrintStep::PrinterFound, true}, {SheetPrintStep::Drawing, true}, {SheetPrintStep::Sending, true}},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.Reset(c.stall);
    int ticks = 0;
    const std::optional<std::string> report = Print(&ticks);
    EXPECT_EQ(report.value_or("(no report)"), c.report);
    EXPECT_GT(ticks, 0) << "the window's thread ran no event while the server did not answer";
    EXPECT_FALSE(sheet_.IsPrinting());
    EXPECT_EQ(sheet_.Value(sobrimex::RecordField::Surname), kSurname);
    // The server answers again, long after the report.
    LetGo();
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_EQ(Steps(), c.steps);
    EXPECT_EQ(server_.drew, c.drew);
    EXPECT_EQ(server_.sent, c.sent);
    EXPECT_EQ(server_.runs, 1);
    // The run given up has come back: the next Print starts a run of its own.
    server_.Reset(Stall::None);
    EXPECT_EQ(Print(), std::nullopt);
    EXPECT_EQ(server_.runs, 1);
    EXPECT_TRUE(server_.sent);
  }
}

TEST_F(PrintWait, PrintWhileTheRunGivenUpIsStillOutWaitsForItAndStartsNoSecondRun) {
  server_.stallAt = Stall::LookUp;
  EXPECT_EQ(Print(), ServerReport());
  // The server still does not answer: the same report, and no second run meets it.
  int ticks = 0;
  EXPECT_EQ(Print(&ticks), ServerReport());
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(server_.runs, 1);
  EXPECT_EQ(sheet_.Value(sobrimex::RecordField::Surname), kSurname);

  // The server answers at last: the earlier run stops, and the next Print prints.
  LetGo();
  ASSERT_TRUE(WaitForRuns(1));
  EXPECT_EQ(Print(), std::nullopt);
  EXPECT_EQ(server_.runs, 2);
  EXPECT_EQ(Steps(), (std::vector<Step>{{SheetPrintStep::PrinterFound, false},
                                        {SheetPrintStep::PrinterFound, true},
                                        {SheetPrintStep::Drawing, true},
                                        {SheetPrintStep::Sending, true}}));
  EXPECT_TRUE(server_.sent);
}

TEST_F(PrintWait, AServerThatAnswersWithinTheWaitPrintsWithoutAReport) {
  // It answers while the sheet waits, each time at another step, once the window's thread
  // has run an event meanwhile.
  for (const Stall stall : {Stall::LookUp, Stall::PrinterDescription, Stall::Sending}) {
    SCOPED_TRACE(static_cast<int>(stall));
    server_.Reset(stall);
    int ticks = 0;
    EXPECT_EQ(Print(patientSheet_, &ticks, true), std::nullopt);
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(patientSheet_.IsPrinting());
    EXPECT_EQ(server_.runs, 1);
    EXPECT_TRUE(server_.drew);
    EXPECT_TRUE(server_.sent);
    ASSERT_TRUE(WaitForRuns(1));
  }
}

}  // namespace

namespace sobrimex {
void PrintTo(SheetPrintStep step, std::ostream* out) {
  *out << (step == SheetPrintStep::PrinterFound ? "PrinterFound"
           : step == SheetPrintStep::Drawing    ? "Drawing"
                                                : "Sending");
}
}  // namespace sobrimex

SOBRIMEX_GTEST_MAIN()
