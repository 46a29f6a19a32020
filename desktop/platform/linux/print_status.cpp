// SPDX-License-Identifier: GPL-3.0-or-later
// The print server's answer on Linux: Qt hands the job to CUPS without looking at its
// answer, which the CUPS library keeps as the last status of the thread
// (cupsLastError, cupsLastErrorString). The library is the one Qt's print support has
// already loaded for the job, resolved at the first print so the program does not load
// it and its dependencies at start-up. When no printer is found, the same library says
// whether the print server answers at all; and it withdraws a sheet the server took after
// the program had stopped waiting for it.
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringView>
#include <ctime>

#include "desktop/print_status.h"

namespace sobrimex {

namespace {

// Statuses up to "successful-ok-events-complete" are successes.
constexpr int kIppStatusOkEventsComplete = 0x0007;

// A job as the library lists it (cups_job_t).
struct CupsJob {
  int id;
  char* dest;
  char* title;
  char* user;
  char* format;
  int state;
  int size;
  int priority;
  time_t completedTime;
  time_t creationTime;
  time_t processingTime;
};

// The thread's default connection, and the jobs not yet completed.
void* const kDefaultConnection = nullptr;
constexpr int kActiveJobs = 0;

struct Cups {
  int (*lastError)() = nullptr;
  const char* (*lastErrorString)() = nullptr;
  const char* (*server)() = nullptr;
  int (*port)() = nullptr;
  // httpConnect2(host, port, addresses, family, encryption, blocking, msec, cancel)
  void* (*connect)(const char*, int, void*, int, int, int, int, int*) = nullptr;
  void (*close)(void*) = nullptr;
  // cupsGetJobs2(http, jobs, name, myjobs, whichjobs), cupsFreeJobs, cupsCancelJob2
  int (*getJobs)(void*, CupsJob**, const char*, int, int) = nullptr;
  void (*freeJobs)(int, CupsJob*) = nullptr;
  int (*cancelJob)(void*, const char*, int, int) = nullptr;
};

const Cups& Library() {
  static const Cups cups = [] {
    Cups c;
    QLibrary library(QStringLiteral("cups"), 2);
    if (library.load()) {
      c.lastError = reinterpret_cast<int (*)()>(library.resolve("cupsLastError"));
      c.lastErrorString = reinterpret_cast<const char* (*)()>(library.resolve("cupsLastErrorString"));
      c.server = reinterpret_cast<const char* (*)()>(library.resolve("cupsServer"));
      c.port = reinterpret_cast<int (*)()>(library.resolve("ippPort"));
      c.connect = reinterpret_cast<void* (*)(const char*, int, void*, int, int, int, int, int*)>(
          library.resolve("httpConnect2"));
      c.close = reinterpret_cast<void (*)(void*)>(library.resolve("httpClose"));
      c.getJobs = reinterpret_cast<int (*)(void*, CupsJob**, const char*, int, int)>(library.resolve("cupsGetJobs2"));
      c.freeJobs = reinterpret_cast<void (*)(int, CupsJob*)>(library.resolve("cupsFreeJobs"));
      c.cancelJob = reinterpret_cast<int (*)(void*, const char*, int, int)>(library.resolve("cupsCancelJob2"));
    }
    return c;
  }();
  return cups;
}

// How long the program waits for the print server to take the connection.
constexpr int kConnectMilliseconds = 5000;

// Whether a print server is set up where the settings point when it does not answer: a
// socket in a folder that exists (a stopped server leaves its folder), a named host, or
// the local server when its configuration is installed. A socket in a folder that does
// not exist, or the default local server with no print server installed, is no server.
bool ServerIsSetUp(const QString& server) {
  if (server.startsWith(QLatin1Char('/'))) return QFileInfo(server).dir().exists();
  if (server != QLatin1String("localhost")) return true;
  QString root = qEnvironmentVariable("CUPS_SERVERROOT");
  if (root.isEmpty()) root = QStringLiteral("/etc/cups");
  return QFileInfo::exists(QDir(root).filePath(QStringLiteral("cupsd.conf")));
}

}  // namespace

// The CUPS library keeps the server's answer itself: nothing to listen to.
PrintJobWatch::PrintJobWatch() = default;
PrintJobWatch::~PrintJobWatch() = default;

std::optional<QString> LastPrintJobRefusal() {
  const Cups& cups = Library();
  if (cups.lastError == nullptr || cups.lastError() <= kIppStatusOkEventsComplete) return std::nullopt;
  return QString::fromUtf8(cups.lastErrorString ? cups.lastErrorString() : "");
}

std::optional<QString> UnreachablePrintServer() {
  const Cups& cups = Library();
  if (cups.server == nullptr || cups.connect == nullptr || cups.close == nullptr) return std::nullopt;
  const QString server = QString::fromUtf8(cups.server());
  const int port = cups.port != nullptr ? cups.port() : 631;
  // Any address family, encryption only when asked for, blocking.
  if (void* connection = cups.connect(cups.server(), port, nullptr, 0, 0, 1, kConnectMilliseconds, nullptr)) {
    cups.close(connection);
    return std::nullopt;
  }
  if (!ServerIsSetUp(server)) return std::nullopt;
  return server;
}

QString PrintServerName() {
  const Cups& cups = Library();
  if (cups.server == nullptr) return QStringLiteral("localhost");
  return QString::fromUtf8(cups.server());
}

void WithdrawPrintJob(const QString& printerName, const QString& documentName) {
  const Cups& cups = Library();
  if (cups.getJobs == nullptr || cups.freeJobs == nullptr || cups.cancelJob == nullptr) return;
  // The queue's name, without the instance Qt may add after a slash.
  const QByteArray queue = QStringView(printerName).split(u'/').front().toUtf8();
  CupsJob* jobs = nullptr;
  const int count = cups.getJobs(kDefaultConnection, &jobs, queue.constData(), 1, kActiveJobs);
  int newest = 0;
  for (int i = 0; i < count; ++i) {
    if (QString::fromUtf8(jobs[i].title ? jobs[i].title : "") == documentName && jobs[i].id > newest)
      newest = jobs[i].id;
  }
  if (jobs != nullptr) cups.freeJobs(count, jobs);
  if (newest > 0) cups.cancelJob(kDefaultConnection, queue.constData(), newest, 0);
}

}  // namespace sobrimex
