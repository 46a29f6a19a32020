// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/platform/linux/help_viewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "desktop/error_report.h"
#include "desktop/window_system.h"

namespace sobrimex {

namespace {

constexpr int kEndWaitMilliseconds = 2000;

// The viewers this program started and that have not ended yet.
QList<QPointer<QProcess>>& Viewers() {
  static QList<QPointer<QProcess>> viewers;
  return viewers;
}

void Forget(QProcess* process) {
  Viewers().removeIf([process](const QPointer<QProcess>& p) { return p.isNull() || p.data() == process; });
}

// A file name is one argument; a relative name that looks like an option is made
// unmistakably a file.
QString FileArgument(const QString& file) {
  return file.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + file : file;
}

void StartViewer(const QString& file, const QStringList& options) {
  const QString viewer = QStandardPaths::findExecutable(QStringLiteral("xchm"));
  if (viewer.isEmpty()) {
    // The desktop's own handler for the file, where it has one.
    // Said when there is none either: the user would see nothing happen.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath())))
      ReportHelpViewerMissing(QStringLiteral("xchm"));
    return;
  }
  // Owned by the application object, so a viewer still running at the very end is not
  // left behind by a missing close-all.
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(viewer);
  process->setArguments(QStringList(options) << FileArgument(file));
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process, [process] {
    Forget(process);
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    Forget(process);
    process->deleteLater();
    // After the request that started it has returned: the box is modal.
    QTimer::singleShot(0, [] { ShowErrorReport(QStringLiteral("Le lecteur d'aide « xchm » ne peut pas être lancé")); });
  });
  Viewers().append(process);
  process->start();
}

}  // namespace

void OpenHelpViewer(const QString& file, const QStringList& options) {
  if (file.isEmpty()) return;
  // One viewer: another request brings the open one forward.
  for (const QPointer<QProcess>& process : Viewers()) {
    if (process.isNull() || process->state() == QProcess::NotRunning) continue;
    BringWindowsOfProcessForward(process->processId());
    return;
  }
  StartViewer(file, options);
}

void EndHelpViewers() {
  const QList<QPointer<QProcess>> viewers = Viewers();
  Viewers().clear();
  for (const QPointer<QProcess>& process : viewers) {
    if (process.isNull()) continue;
    QObject::disconnect(process.data(), nullptr, nullptr, nullptr);
    if (process->state() != QProcess::NotRunning) {
      process->terminate();
      if (!process->waitForFinished(kEndWaitMilliseconds)) {
        process->kill();
        process->waitForFinished(kEndWaitMilliseconds);
      }
    }
    delete process.data();
  }
}

int RunningHelpViewers() {
  int running = 0;
  for (const QPointer<QProcess>& process : Viewers())
    if (!process.isNull() && process->state() != QProcess::NotRunning) ++running;
  return running;
}

}  // namespace sobrimex
