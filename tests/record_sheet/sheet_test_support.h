// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the sheet's tests share: reading a PDF back (words with their boxes, pages, page
// size), the sheet's layout as it must come out on paper, and the print server's record
// of jobs and the files cups-pdf writes.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/regional.h"
#include "record_sheet/record_sheet.h"

using sobrimex::IndexOf;
using sobrimex::RecordField;
using sobrimex::RecordSheet;

namespace sheet_test {

// Runs a program without a shell; its standard output, or nullopt when it could not
// start, failed or took more than a minute.
std::optional<QString> RunTool(const QString& program, const QStringList& arguments);
// A CUPS administration tool (lpadmin, cupsreject...) by its full path when it lies in
// an sbin folder that PATH may lack.
QString AdminTool(const QString& name);

// A word of a PDF page, its box in millimetres from the paper's top-left corner.
struct Word {
  QString text;
  QRectF box;
};
std::vector<Word> PdfWords(const QString& pdfPath);
int PdfPageCount(const QString& pdfPath);
// Page size in PostScript points, as pdfinfo reports it ("595 x 842 pts").
QSizeF PdfPageSize(const QString& pdfPath);
// The whole text of the PDF, as pdftotext extracts it.
QString PdfText(const QString& pdfPath);

// The words whose middle lies in `box` (mm), top to bottom then left to right, joined by
// one blank; and the box that bounds them.
QString TextIn(const std::vector<Word>& words, const QRectF& box, QRectF* bounds = nullptr);

// The sheet written to a PDF file: A4, no margins, 1200 dots per inch.
void RenderToPdf(const RecordSheet& sheet, const QString& pdfPath);

enum class Align { Left, Right, Centre };
enum class Face { Caption, Value, Title, Heading };

// A label of the sheet as it must be printed: its box from the paper's corner in mm,
// its font, its alignment, and its fixed caption or the number of the record-window
// value it shows.
struct ExpectedLabel {
  const char* name;
  double left, top, width, height;
  Face face;
  Align align;
  QString caption;  // empty for a value label
  int order;        // 1..13 for a value label, else 0
  QRectF Box() const { return QRectF(left, top, width, height); }
};
const std::vector<ExpectedLabel>& ExpectedLabels();
const ExpectedLabel& ExpectedValue(int order);

// The settings the sheet is printed in: the program's fonts.
void UseProgramSettings();
// The French regional settings a record window of these tests is handed.
const sobrimex::RegionalSettings& FrenchRegion();

// The record field a print order 1..13 stands for.
RecordField ValueOfOrder(int order);
// A record whose thirteen fields on the sheet hold these texts, by print order.
template <typename Texts>
sobrimex::Record ValuesOf(const Texts& texts) {
  sobrimex::Record::Texts values;
  for (int order = 1; order <= 13; ++order)
    values[IndexOf(ValueOfOrder(order))] = QString(texts[static_cast<std::size_t>(order - 1)]).toStdString();
  return sobrimex::Record(std::move(values));
}

// --- The print server -------------------------------------------------------------

struct Job {
  int id = 0;
  QString name;
};

// The server this process prints to: CUPS_SERVER, else the default local socket.
QString PrintServer();
// The printer-uri of a queue on a server (a socket path or host[:port]).
QString QueueUri(const QString& queue, const QString& server = PrintServer());
// The queue's jobs as ipptool reads them with Get-Jobs (which: "completed",
// "not-completed" or "all"); nullopt when the server does not answer.
std::optional<std::vector<Job>> Jobs(const QString& queue, const QString& which, const QString& server = PrintServer());
// One job's name, asked for that job alone (Get-Jobs can leave out the name of a job that
// has just completed); nullopt when the server does not answer.
std::optional<QString> JobName(const QString& queue, int id, const QString& server = PrintServer());
int HighestJobId(const std::vector<Job>& jobs);

// Waits (generously, for a loaded machine) until the queue has a completed job with a
// number above `after`; nullopt on time-out.
std::optional<Job> WaitForCompletedJob(const QString& queue, int after);
// Waits until the queue holds no pending job (what was sent has been dealt with).
bool WaitUntilIdle(const QString& queue);
// The file cups-pdf wrote for a job ("...-job_ID.pdf" in SOBRIMEX_TEST_PDF_DIR, the
// private print server's folder, else the submitting user's ~/PDF), once it is complete;
// empty on time-out.
QString WaitForCupsPdf(int jobId);

}  // namespace sheet_test
