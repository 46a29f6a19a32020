// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print run of the sheet on the default printer: the only code of the program that
// needs Qt's print support. On Linux it is built as a module of its own, loaded at the
// first print, so the program starts without Qt's print support (a third of a megabyte
// of it is touched just by loading it); on Windows it is linked in.
#include <QString>
#include <functional>

class QPainter;

namespace sobrimex {

enum class SheetPrintOutcome {
  Sent,                // the page went to the print server
  NoPrinter,           // no printer is installed: nothing is printed, nothing said
  NoDefaultPrinter,    // printers, but none is the default
  PrinterUnavailable,  // the default printer cannot be opened for a job
  CannotOpen,          // no painter could be opened on it
  DrawingFailed,       // the drawing gave up: the job is abandoned
  SendFailed,          // the job could not be finished
};

struct SheetPrintJob {
  QString documentName;
  // Draws the page; false abandons the job.
  std::function<bool(QPainter&)> draw;
  // Filled in by the run once the default printer is known.
  QString printerName;
};

using SheetPrintRun = SheetPrintOutcome (*)(SheetPrintJob& job);

}  // namespace sobrimex

// The module's entry, by this name.
#define SOBRIMEX_SHEET_PRINT_ENTRY "sobrimex_print_sheet"
extern "C" sobrimex::SheetPrintOutcome sobrimex_print_sheet(sobrimex::SheetPrintJob& job);
