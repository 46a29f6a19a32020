// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print server's answer to the job the sheet has just handed over, and whether it
// answers at all. Qt's print
// support sends the job without looking at that answer; each platform reads it in its
// own way (desktop/platform/).
#include <QString>
#include <optional>

namespace sobrimex {

// Listens, for its lifetime, to what Qt's print support says while the sheet is handed
// over. On Windows a document the spooler does not take (EndDoc failing: under wine, a
// queue that rejects jobs) is said only as a message of Qt's, and leaves no job behind to
// read; the watch keeps it for LastPrintJobRefusal. Elsewhere it does nothing.
class PrintJobWatch {
 public:
  PrintJobWatch();
  ~PrintJobWatch();
  PrintJobWatch(const PrintJobWatch&) = delete;
  PrintJobWatch& operator=(const PrintJobWatch&) = delete;
};

// The server's message when it refused the last job sent from this thread (while a
// PrintJobWatch listened), or nothing when it took it (or when its answer cannot be read).
std::optional<QString> LastPrintJobRefusal();

// The print server the program is set to print through when it does not answer (the
// server's name as the settings give it), or nothing when it answers, and when no print
// server is set up at all: no printer can be installed then, and that is no error.
std::optional<QString> UnreachablePrintServer();

// The print server the program is set to print through, as the settings name it, for a
// report that it does not answer. Asks the server nothing.
QString PrintServerName();

// Withdraws the sheet a run was handing over when the wait for it was given up, should the
// server have taken it late: this user's newest job of that document name on that
// printer that is not yet printed is cancelled. Called on the thread that sent it; it
// waits for the server like any of its calls.
void WithdrawPrintJob(const QString& printerName, const QString& documentName);

}  // namespace sobrimex
