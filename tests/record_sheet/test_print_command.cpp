// The Print command without a printer: the question, the copy of the thirteen field
// texts, and a print run that finds no printer (this test's CUPS_SERVER leads nowhere).
#include <optional>
#include <gtest/gtest.h>

#include <QLocale>
#include <QPrinterInfo>
#include <QStringList>
#include <vector>

#include "record_sheet/impression.h"
#include "sheet_test_support.h"
#include "tests/support/desktop_stand_in.h"
#include "window_base/error_report.h"
#include "window_base/fonts.h"
#include "window_base/regional.h"

using sobrimex::Answer;

namespace {

const QString kQuestion = QStringLiteral("Imprimer le contenu de la fiche en cours ?         ");

// Answers every question with `answer` and keeps the texts asked; keeps every error
// report shown. Both are removed at the end of the test.
class PrintCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_.emplace(answer_, &questions_, reports_);
  }
  void TearDown() override { desktop_.reset(); }

  // The field texts, each read at most once per order, in the order they were read.
  std::function<QString(int)> Fields(const std::vector<QString>& texts) {
    return [this, texts](int order) {
      reads_.push_back(order);
      return texts.at(static_cast<std::size_t>(order - 1));
    };
  }

  Answer answer_ = Answer::Yes;
  QStringList questions_;
  QStringList reports_;
  std::optional<testsupport::AnsweringDesktop> desktop_;
  std::vector<int> reads_;
};

const std::vector<QString> kFields = {
    QStringLiteral(" Durand "),   QStringLiteral("Élodie"), QStringLiteral("  /  /    "), QStringLiteral("20/12/2026"),
    QStringLiteral("Féminin"),    QStringLiteral("abc"),    QStringLiteral("Vin rosé"),   QStringLiteral("12,5"),
    QStringLiteral("250"),        QStringLiteral("24,65"),  QStringLiteral("165"),        QStringLiteral("172,55"),
    QStringLiteral("0,586904761904762")};

TEST_F(PrintCommand, AnyAnswerButYesCopiesAndPrintsNothing) {
  for (Answer answer : {Answer::No, Answer::Cancel}) {
    SCOPED_TRACE(static_cast<int>(answer));
    TQuickReportImage sheet;
    sheet.SetValue(1, QStringLiteral("ancien"));
    answer_ = answer;
    questions_.clear();
    reads_.clear();
    RunPrintCommand(sheet, Fields(kFields));
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_EQ(questions_.front(), kQuestion);
    EXPECT_EQ(questions_.front().size(), 51);
    EXPECT_TRUE(reads_.empty()) << "no field is read";
    EXPECT_EQ(sheet.Value(1), QStringLiteral("ancien"));
    EXPECT_EQ(sheet.Value(2), QStringLiteral("Nom"));
  }
  EXPECT_TRUE(reports_.isEmpty());
}

TEST_F(PrintCommand, YesCopiesTheThirteenTextsVerbatimInOrderThenFindsNoPrinter) {
  // This test's print server does not exist: no printer is installed.
  ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty())
      << "CUPS_SERVER must lead nowhere for this test (set by its ctest entry)";
  TQuickReportImage sheet;
  EXPECT_NO_THROW(RunPrintCommand(sheet, Fields(kFields)));
  EXPECT_EQ(questions_, QStringList{kQuestion});
  EXPECT_EQ(reads_, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  for (int order = 1; order <= 13; ++order)
    EXPECT_EQ(sheet.Value(order), kFields[static_cast<std::size_t>(order - 1)]) << order;
  EXPECT_FALSE(sheet.IsPrinting());
  EXPECT_TRUE(reports_.isEmpty()) << "no printer: no message";
}

TEST_F(PrintCommand, NoPrinterSendsNoJobToTheServerThatExists) {
  // The shared print server, when one runs, gets nothing from a command that found no
  // printer through this process's settings.
  const QString shared = QStringLiteral("/run/cups/cups.sock");
  const auto before = sheet_test::Jobs(QStringLiteral("PDF"), QStringLiteral("all"), shared);
  if (!before) GTEST_SKIP() << "no shared print server with a queue PDF answers (scripts/cups-start.sh starts one)";
  TQuickReportImage sheet;
  RunPrintCommand(sheet, Fields(kFields));
  const auto after = sheet_test::Jobs(QStringLiteral("PDF"), QStringLiteral("all"), shared);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(sheet_test::HighestJobId(*after), sheet_test::HighestJobId(*before));
  EXPECT_TRUE(reports_.isEmpty());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  sobrimex::TApplication app(argc, argv);
  sobrimex::InstallFontSubstitutes();
  sobrimex::ReadRegionalSettings(QLocale(QLocale::French, QLocale::France));
  return RUN_ALL_TESTS();
}
