// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print run of the sheet on the default printer: the only code of the program that
// needs Qt's print support. On Linux it is built as a module of its own, loaded at the
// first print, so the program starts without Qt's print support (a third of a megabyte
// of it is touched just by loading it); on Windows it is linked in.
//
// The run talks to the print server, which may not answer for minutes: the sheet runs it
// off the window's thread and stops waiting for it after a while. The run says when it
// reaches each step, and stops there when the wait for it has been given up.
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
  GivenUp,             // the wait for the run was given up: it stopped before any job was opened
};

// The steps of a run that the sheet is told of, in this order.
enum class SheetPrintStep {
  PrinterFound,  // printerName is known
  Drawing,       // the server has answered every question; the page is drawn, locally
  Sending,       // the page is handed to the print server
};

struct SheetPrintJob {
  QString documentName;
  // Draws the page; false abandons the job.
  std::function<bool(QPainter&)> draw;
  // Told when the run reaches a step; false: the wait for the run was given up, and the
  // run stops there (GivenUp), before it opens or sends anything. Always true when empty.
  std::function<bool(SheetPrintStep)> reach;
  // Filled in by the run once the default printer is known.
  QString printerName;

  bool Reach(SheetPrintStep step) const { return !reach || reach(step); }
};

using SheetPrintRun = SheetPrintOutcome (*)(SheetPrintJob& job);

}  // namespace sobrimex

// The module's entry, by this name.
#define SOBRIMEX_SHEET_PRINT_ENTRY "sobrimex_print_sheet"
// NOLINTNEXTLINE(readability-identifier-naming): a C symbol, found by the name above
extern "C" sobrimex::SheetPrintOutcome sobrimex_print_sheet(sobrimex::SheetPrintJob& job);
