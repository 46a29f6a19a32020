// SPDX-License-Identifier: GPL-3.0-or-later
// The record window's Print command without a printer: the question, the copy of the
// thirteen field texts, and a print run that finds no printer (this test's CUPS_SERVER
// leads nowhere).
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QPrinterInfo>
#include <QStringList>
#include <optional>
#include <vector>

#include "about_window/about_window.h"
#include "app/application.h"
#include "desktop/error_report.h"
#include "desktop/regional.h"
#include "record_sheet/record_sheet.h"
#include "record_window/flat_field.h"
#include "record_window/record_window.h"
#include "sheet_test_support.h"
#include "tests/support/desktop_stand_in.h"
#include "tests/support/gtest_main.h"
#include "window_base/fonts.h"

using sobrimex::AboutWindow;
using sobrimex::RecordSheet;
using sobrimex::RecordWindow;

using sobrimex::Answer;

namespace {

const QString kQuestion = QStringLiteral("Imprimer le contenu de la fiche en cours ?         ");

const std::vector<QString> kFields = {QStringLiteral(" Durand "),
                                      QStringLiteral("Élodie"),
                                      QStringLiteral("  /  /    "),
                                      QStringLiteral("20/12/2026"),
                                      QStringLiteral("Féminin"),
                                      QStringLiteral("abc"),
                                      QStringLiteral("Vin rosé"),
                                      QStringLiteral("12,5"),
                                      QStringLiteral("250"),
                                      QStringLiteral("24,65"),
                                      QStringLiteral("165"),
                                      QStringLiteral("172,55"),
                                      QStringLiteral("0,586904761904762")};

// The record window's field of each print order, by component name.
const char* const kFieldNames[] = {
    "Edit3",         "Edit4",     "MaskEdit1", "MaskEdit2", "FlatComboBox1",        "Edit5",
    "FlatComboBox2", "EditFloat", "Edit1",     "FlatEdit",  "FlatSpinEditInteger1", "Edit12",
    "FlatEdit3"};

// A record window (never shown, so it calculates nothing) holding kFields, on its own
// sheet. Every question is answered with `answer`; the texts asked and every error
// report shown are kept.
class PrintCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_.emplace(answer_, &questions_, reports_);
    window_.emplace(about_, sheet_, sheet_test::FrenchRegion(), QDate(2024, 3, 5));
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      auto* field = window_->findChild<QWidget*>(QString::fromLatin1(kFieldNames[i]));
      ASSERT_NE(field, nullptr) << kFieldNames[i];
      // As the program writes a field of any kind.
      sobrimex::FlatFieldOf(field)->SetText(kFields[i]);
    }
  }
  void TearDown() override {
    window_.reset();
    desktop_.reset();
  }

  Answer answer_ = Answer::Yes;
  QStringList questions_;
  QStringList reports_;
  std::optional<testsupport::AnsweringDesktop> desktop_;
  AboutWindow about_;
  RecordSheet sheet_;
  std::optional<RecordWindow> window_;
};

TEST_F(PrintCommand, AnyAnswerButYesCopiesAndPrintsNothing) {
  for (Answer answer : {Answer::No, Answer::Cancel}) {
    SCOPED_TRACE(static_cast<int>(answer));
    sheet_.SetValue(sheet_test::ValueOfOrder(1), QStringLiteral("ancien"));
    answer_ = answer;
    questions_.clear();
    window_->Print();
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_EQ(questions_.front(), kQuestion);
    EXPECT_EQ(questions_.front().size(), 51);
    EXPECT_EQ(sheet_.Value(sheet_test::ValueOfOrder(1)), QStringLiteral("ancien"));
    EXPECT_EQ(sheet_.Value(sheet_test::ValueOfOrder(2)), QStringLiteral("Nom"));
  }
  EXPECT_TRUE(reports_.isEmpty());
}

TEST_F(PrintCommand, YesCopiesTheThirteenTextsVerbatimInOrderThenFindsNoPrinter) {
  // This test's print server does not exist: no printer is installed.
  ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty())
      << "CUPS_SERVER must lead nowhere for this test (set by its ctest entry)";
  EXPECT_NO_THROW(window_->Print());
  EXPECT_EQ(questions_, QStringList{kQuestion});
  for (int order = 1; order <= 13; ++order)
    EXPECT_EQ(sheet_.Value(sheet_test::ValueOfOrder(order)), kFields[static_cast<std::size_t>(order - 1)]) << order;
  EXPECT_FALSE(sheet_.IsPrinting());
  EXPECT_TRUE(reports_.isEmpty()) << "no printer: no message";
}

TEST_F(PrintCommand, NoPrinterSendsNoJobToTheServerThatExists) {
  // A print server that runs (the test's own, with a default queue PDF) gets nothing
  // from a command that found no printer through this process's settings.
  const QString running = qEnvironmentVariable("SOBRIMEX_TEST_CUPS_SOCKET");
  const auto before = sheet_test::Jobs(QStringLiteral("PDF"), QStringLiteral("all"), running);
  if (running.isEmpty() || !before)
    GTEST_SKIP() << "no print server with a queue PDF answers (tests/support/with_servers.py starts one)";
  window_->Print();
  const auto after = sheet_test::Jobs(QStringLiteral("PDF"), QStringLiteral("all"), running);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(sheet_test::HighestJobId(*after), sheet_test::HighestJobId(*before));
  EXPECT_TRUE(reports_.isEmpty());
}

}  // namespace

SOBRIMEX_GTEST_MAIN(sheet_test::UseProgramSettings())
