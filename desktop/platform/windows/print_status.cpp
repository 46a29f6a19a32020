// SPDX-License-Identifier: GPL-3.0-or-later
// The print server's answer on Windows: Qt hands the sheet to the spooler (StartDoc ...
// EndDoc) and does not look at the outcome. The spooler keeps it in the default
// printer's state and in the job's own state in the printer's queue: a printer that is in
// error, offline or out of paper, or a job marked in error, deleted or blocked, means the
// sheet was refused. A job no longer in the queue has been printed, unless the spooler
// did not take the document at all: Qt only says that in a message, which the watch
// keeps. A sheet the spooler took after the program had stopped waiting for it is
// deleted from the queue.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <winspool.h>

#include "desktop/message_filter.h"
#include "desktop/platform/windows/spooler_state.h"
#include "desktop/print_status.h"

namespace sobrimex {

namespace windows {

std::optional<QString> PrinterRefusal(unsigned long printerStatus) {
  if (printerStatus & PRINTER_STATUS_OFFLINE) return QStringLiteral("l'imprimante est hors ligne");
  if (printerStatus & PRINTER_STATUS_PAPER_OUT) return QStringLiteral("l'imprimante n'a plus de papier");
  if (printerStatus & PRINTER_STATUS_PAPER_JAM) return QStringLiteral("le papier est coincé");
  if (printerStatus & PRINTER_STATUS_NOT_AVAILABLE) return QStringLiteral("l'imprimante n'est pas disponible");
  if (printerStatus & PRINTER_STATUS_DOOR_OPEN) return QStringLiteral("un capot de l'imprimante est ouvert");
  if (printerStatus & PRINTER_STATUS_NO_TONER) return QStringLiteral("l'imprimante n'a plus d'encre");
  if (printerStatus & PRINTER_STATUS_USER_INTERVENTION) return QStringLiteral("l'imprimante attend une intervention");
  if (printerStatus & PRINTER_STATUS_ERROR) return QStringLiteral("l'imprimante est en erreur");
  return std::nullopt;
}

std::optional<QString> JobRefusal(unsigned long jobStatus, const QString& spoolerText) {
  const unsigned long refused = JOB_STATUS_ERROR | JOB_STATUS_DELETING | JOB_STATUS_DELETED | JOB_STATUS_BLOCKED_DEVQ |
                                JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT | JOB_STATUS_USER_INTERVENTION;
  if ((jobStatus & refused) == 0) return std::nullopt;
  // The spooler's own words when it gives some, else ours.
  if (!spoolerText.trimmed().isEmpty()) return spoolerText.trimmed();
  if (jobStatus & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) return QStringLiteral("le travail a été supprimé");
  if (jobStatus & JOB_STATUS_OFFLINE) return QStringLiteral("l'imprimante est hors ligne");
  if (jobStatus & JOB_STATUS_PAPEROUT) return QStringLiteral("l'imprimante n'a plus de papier");
  if (jobStatus & JOB_STATUS_USER_INTERVENTION) return QStringLiteral("l'imprimante attend une intervention");
  return QStringLiteral("le travail est en erreur");
}

namespace {

class Printer {
 public:
  explicit Printer(const std::wstring& name) {
    if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &handle_, nullptr)) handle_ = nullptr;
  }
  ~Printer() {
    if (handle_) ClosePrinter(handle_);
  }
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  HANDLE Handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

std::wstring DefaultPrinterName() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return {};
  std::vector<wchar_t> name(size);
  if (!GetDefaultPrinterW(name.data(), &size)) return {};
  return std::wstring(name.data());
}

std::vector<BYTE> PrinterInfo2(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
  return buffer;
}

std::vector<BYTE> Jobs(HANDLE printer, DWORD* returned) {
  *returned = 0;
  DWORD needed = 0;
  EnumJobsW(printer, 0, 0xFFFF, 1, nullptr, 0, &needed, returned);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!EnumJobsW(printer, 0, 0xFFFF, 1, buffer.data(), needed, &needed, returned)) {
    *returned = 0;
    return {};
  }
  return buffer;
}

QString UserName() {
  wchar_t name[257] = {};
  DWORD size = 257;
  return GetUserNameW(name, &size) ? QString::fromWCharArray(name) : QString();
}

QString Text(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }

}  // namespace

}  // namespace windows

namespace {

// What the watch heard: the spooler did not take the document.
bool& DocumentNotTaken() {
  static bool notTaken = false;
  return notTaken;
}

// Qt's Windows print engine ends the document with EndDoc and says only this when the
// spooler does not take it; the error report says it in the user's terms instead.
bool TakeDocumentNotTaken(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtCriticalMsg || !text.startsWith(QLatin1String("QWin32PrintEngine::end: EndDoc failed"))) return false;
  DocumentNotTaken() = true;
  return true;
}

}  // namespace

PrintJobWatch::PrintJobWatch() {
  DocumentNotTaken() = false;
  MessageFilter<TakeDocumentNotTaken>::Install();
}

PrintJobWatch::~PrintJobWatch() { MessageFilter<TakeDocumentNotTaken>::Remove(); }

std::optional<QString> LastPrintJobRefusal() {
  using namespace windows;
  // A document the spooler did not take left no job to read.
  if (DocumentNotTaken()) return QStringLiteral("le spouleur d'impression n'a pas pris le document");
  const std::wstring name = DefaultPrinterName();
  if (name.empty()) return std::nullopt;
  Printer printer(name);
  if (printer.Handle() == nullptr) return std::nullopt;

  const std::vector<BYTE> info = PrinterInfo2(printer.Handle());
  if (!info.empty()) {
    const auto* printerInfo = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    if (std::optional<QString> refusal = PrinterRefusal(printerInfo->Status)) return refusal;
  }

  // This user's newest job in the queue is the sheet just sent.
  DWORD returned = 0;
  const std::vector<BYTE> jobs = Jobs(printer.Handle(), &returned);
  const QString user = UserName();
  const JOB_INFO_1W* newest = nullptr;
  const auto* list = reinterpret_cast<const JOB_INFO_1W*>(jobs.data());
  for (DWORD i = 0; i < returned; ++i) {
    if (!user.isEmpty() && Text(list[i].pUserName).compare(user, Qt::CaseInsensitive) != 0) continue;
    if (newest == nullptr || list[i].JobId > newest->JobId) newest = &list[i];
  }
  if (newest == nullptr) return std::nullopt;
  return JobRefusal(newest->Status, Text(newest->pStatus));
}

// The spooler answers unless its service is stopped: the list of printers cannot be read
// then.
std::optional<QString> UnreachablePrintServer() {
  DWORD needed = 0, returned = 0;
  if (EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &returned))
    return std::nullopt;
  const DWORD error = GetLastError();
  if (error == ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  return PrintServerName();
}

QString PrintServerName() { return QStringLiteral("Spouleur d'impression"); }

void WithdrawPrintJob(const QString& printerName, const QString& documentName) {
  using namespace windows;
  Printer printer(printerName.toStdWString());
  if (printer.Handle() == nullptr) return;
  // This user's newest job of the sheet's name still in the queue.
  DWORD returned = 0;
  const std::vector<BYTE> jobs = Jobs(printer.Handle(), &returned);
  const QString user = UserName();
  const auto* list = reinterpret_cast<const JOB_INFO_1W*>(jobs.data());
  DWORD newest = 0;
  for (DWORD i = 0; i < returned; ++i) {
    if (!user.isEmpty() && Text(list[i].pUserName).compare(user, Qt::CaseInsensitive) != 0) continue;
    if (Text(list[i].pDocument) != documentName) continue;
    if (list[i].JobId > newest) newest = list[i].JobId;
  }
  if (newest != 0) SetJobW(printer.Handle(), newest, 0, nullptr, JOB_CONTROL_DELETE);
}

}  // namespace sobrimex
