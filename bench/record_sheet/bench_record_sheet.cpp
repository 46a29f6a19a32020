// SPDX-License-Identifier: GPL-3.0-or-later
// How long the Print command takes from the Yes answer until the job is in the print
// server's hands (the painter on the printer has ended), and how large one sheet is as a
// PDF. Run with QT_QPA_PLATFORM=offscreen under tests/support/with_servers.py --cupsd PDF --default PDF.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <vector>

#include "desktop/error_report.h"
#include "desktop/regional.h"
#include "record_sheet/record_sheet.h"
#include "window_base/fonts.h"

using sobrimex::RecordField;
using sobrimex::RecordSheet;

namespace {

const std::vector<QString> kRecord = {QStringLiteral("DUPONT"),
                                      QStringLiteral("Jean"),
                                      QStringLiteral("01/01/1970"),
                                      QStringLiteral("20/12/2026"),
                                      QStringLiteral("Masculin"),
                                      QStringLiteral("75"),
                                      QStringLiteral("Vin rosé"),
                                      QStringLiteral("12"),
                                      QStringLiteral("250"),
                                      QStringLiteral("24"),
                                      QStringLiteral("180"),
                                      QStringLiteral("168"),
                                      QStringLiteral("0,457142857142857")};

// The fields of kRecord's texts, in its order.
constexpr RecordField kFields[] = {RecordField::Surname,     RecordField::FirstName, RecordField::BirthDate,
                                   RecordField::ExamDate,    RecordField::Sex,       RecordField::Weight,
                                   RecordField::Drink,       RecordField::Strength,  RecordField::Volume,
                                   RecordField::AlcoholMass, RecordField::Height,    RecordField::Energy,
                                   RecordField::BloodAlcohol};

// The record of those texts, as the sheet takes it.
sobrimex::Record Record() {
  sobrimex::Record::Texts texts;
  for (std::size_t i = 0; i < kRecord.size(); ++i) texts[sobrimex::IndexOf(kFields[i])] = kRecord[i].toStdString();
  return sobrimex::Record(texts);
}

// What follows the Yes answer: the copy of the thirteen texts and the print run up to
// QPainter::end() on the default printer.
void BM_PrintCommandFromYesToJobHandedOver(benchmark::State& state) {
  if (QPrinterInfo::defaultPrinter().isNull()) {
    state.SkipWithError("no default printer: run under tests/support/with_servers.py --cupsd PDF --default PDF");
    return;
  }
  RecordSheet sheet;
  const sobrimex::Record record = Record();
  for (auto _ : state) sheet.Print(record);
}
BENCHMARK(BM_PrintCommandFromYesToJobHandedOver)->Unit(benchmark::kMillisecond)->Iterations(20);

// The sheet as the PDF that Qt hands to the print server (A4, 1200 dpi), in memory.
void BM_SheetToPdf(benchmark::State& state) {
  RecordSheet sheet;
  for (std::size_t i = 0; i < kRecord.size(); ++i) sheet.SetValue(kFields[i], kRecord[i]);
  qint64 bytes = 0;
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setPageLayout(
          QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
      writer.setResolution(1200);
      sheet.Render(writer);
    }
    bytes = buffer.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SheetToPdf)->Unit(benchmark::kMillisecond);

// The sheet drawn into an A4 image at 96 dpi (the screen's resolution).
void BM_SheetToImage96(benchmark::State& state) {
  RecordSheet sheet;
  for (std::size_t i = 0; i < kRecord.size(); ++i) sheet.SetValue(kFields[i], kRecord[i]);
  QImage page(794, 1123, QImage::Format_RGB32);
  page.setDotsPerMeterX(3780);
  page.setDotsPerMeterY(3780);
  for (auto _ : state) {
    page.fill(Qt::white);
    sheet.Render(page);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SheetToImage96)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
#ifdef SOBRIMEX_PRINT_MODULE_FOLDER
  // The print run is a module beside the program, not beside this benchmark.
  QCoreApplication::addLibraryPath(QStringLiteral(SOBRIMEX_PRINT_MODULE_FOLDER));
#endif
  sobrimex::InstallFontSubstitutes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
