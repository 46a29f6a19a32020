// The print server's answer on Linux: Qt hands the job to CUPS without looking at its
// answer, which the CUPS library keeps as the last status of the thread
// (cupsLastError, cupsLastErrorString). The library is the one Qt's print support has
// already loaded for the job, resolved at the first print so the program does not load
// it and its dependencies at start-up.
#include <QLibrary>

#include "window_base/print_status.h"

namespace sobrimex {

namespace {

// Statuses up to "successful-ok-events-complete" are successes.
constexpr int kIppStatusOkEventsComplete = 0x0007;

struct CupsLastAnswer {
  int (*status)() = nullptr;
  const char* (*message)() = nullptr;
};

const CupsLastAnswer& LastAnswer() {
  static const CupsLastAnswer answer = [] {
    CupsLastAnswer a;
    QLibrary cups(QStringLiteral("cups"), 2);
    if (cups.load()) {
      a.status = reinterpret_cast<int (*)()>(cups.resolve("cupsLastError"));
      a.message = reinterpret_cast<const char* (*)()>(cups.resolve("cupsLastErrorString"));
    }
    return a;
  }();
  return answer;
}

}  // namespace

std::optional<QString> LastPrintJobRefusal() {
  const CupsLastAnswer& answer = LastAnswer();
  if (answer.status == nullptr || answer.status() <= kIppStatusOkEventsComplete) return std::nullopt;
  return QString::fromUtf8(answer.message ? answer.message() : "");
}

}  // namespace sobrimex
