// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startup.h"

#include <cxxabi.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "desktop/message_filter.h"
#include "desktop/window_system.h"

namespace sobrimex {

namespace {

// The kind of a failure as a person reads it: the class name without namespaces.
QString FailureKind(const std::exception& failure) {
  const char* mangled = typeid(failure).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
  const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
  return colon >= 0 ? name.mid(colon + 2) : name;
}

void ShowStartupFailure(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur d'application"), text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};

bool guarding = false;
QtMessageHandler previousHandler = nullptr;
QList<HeldMessage>& HeldMessages() {
  static QList<HeldMessage> held;
  return held;
}

void WriteLine(const QString& text) {
  const QByteArray line = text.toUtf8() + '\n';
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::fflush(stderr);
}

#ifdef Q_OS_UNIX
// What the window system's libraries write straight on standard error while Qt opens it
// (libwayland's complaint about the runtime folder, say) is held in a file of its own:
// passed on when the application object exists, dropped for the French line when it
// cannot be made.
struct HeldStandardError {
  int saved = -1;
  std::FILE* file = nullptr;

  void Start() {
    std::fflush(stderr);
    file = std::tmpfile();
    if (file == nullptr) return;
    saved = ::dup(STDERR_FILENO);
    if (saved < 0 || ::dup2(::fileno(file), STDERR_FILENO) < 0) {
      if (saved >= 0) ::close(saved);
      saved = -1;
      std::fclose(file);
      file = nullptr;
    }
  }
  // Puts standard error back; with passOn, writes on it what was held.
  void Stop(bool passOn) {
    if (file == nullptr) return;
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    saved = -1;
    if (passOn) {
      std::rewind(file);
      char buffer[4096];
      std::size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) std::fwrite(buffer, 1, n, stderr);
      std::fflush(stderr);
    }
    std::fclose(file);
    file = nullptr;
  }
};
#else
// A Windows program has no console to write on: nothing to hold.
struct HeldStandardError {
  void Start() {}
  void Stop(bool) {}
};
#endif
HeldStandardError heldStandardError;

// The platform modules Qt tried, in order, as its plugin loader named them: whether each
// was found (and then failed to open its display) or does not exist.
struct PlatformAttempt {
  QString name;
  bool exists;
};

QList<PlatformAttempt> PlatformAttempts(const QList<HeldMessage>& held) {
  QList<PlatformAttempt> attempts;
  for (const HeldMessage& m : held) {
    if (m.category != "qt.qpa.plugin") continue;
    const qsizetype open = m.text.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : m.text.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0) continue;
    const QString name = m.text.mid(open + 1, close - open - 1);
    if (m.text.startsWith(QLatin1String("Could not find")))
      attempts.append({name, false});
    else if (m.text.startsWith(QLatin1String("Could not load")))
      attempts.append({name, true});
  }
  return attempts;
}

QString XDisplayProblem(const QString& display) {
  if (display.isEmpty())
    return QStringLiteral("aucun affichage graphique n'est disponible (la variable DISPLAY n'est pas définie)");
  return QStringLiteral("l'affichage graphique « %1 » ne peut pas être ouvert").arg(display);
}

// What is wrong with one platform that could not be started, in the user's terms.
QString PlatformProblem(const PlatformAttempt& attempt) {
  if (!attempt.exists) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
      return QStringLiteral("le module d'affichage « %1 » demandé par QT_QPA_PLATFORM n'existe pas").arg(attempt.name);
    return QStringLiteral("le module d'affichage « %1 » n'est pas installé").arg(attempt.name);
  }
  if (attempt.name == QLatin1String("xcb")) return XDisplayProblem(qEnvironmentVariable("DISPLAY"));
  if (attempt.name.startsWith(QLatin1String("wayland"))) {
    QString socket = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (socket.isEmpty()) socket = QStringLiteral("wayland-0");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(socket) && (runtime.isEmpty() || !QFileInfo(runtime).isDir()))
      return QStringLiteral(
          "l'affichage Wayland ne peut pas être ouvert (la variable XDG_RUNTIME_DIR ne désigne aucun dossier)");
    return QStringLiteral("l'affichage Wayland « %1 » ne peut pas être ouvert").arg(socket);
  }
  return QStringLiteral("le module d'affichage « %1 » ne peut pas être ouvert").arg(attempt.name);
}

QString NoWindowSystemText(const QList<HeldMessage>& held) {
  QStringList problems;
  for (const PlatformAttempt& attempt : PlatformAttempts(held)) problems.append(PlatformProblem(attempt));
  if (problems.isEmpty()) problems.append(XDisplayProblem(qEnvironmentVariable("DISPLAY")));
  problems.removeDuplicates();
  return QStringLiteral("SOBRIMEX 2.2 ne peut pas démarrer : %1.").arg(problems.join(QLatin1String(" ; ")));
}

void GuardHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt cannot go on without its window system; the only end that can be shown here
    // is a line on the terminal.
    heldStandardError.Stop(false);
    WriteLine(NoWindowSystemText(HeldMessages()));
    std::_Exit(kStartupFailureExitCode);
  }
  HeldMessages().append(
      {type, QByteArray(context.file), QByteArray(context.function), QByteArray(context.category), context.line, text});
}

// While the program runs: Qt says the display connection broke, in English, and ends.
// The line is said in French instead, and the program ends with exit code 1.
bool TakeLostConnection(QtMsgType type, const QMessageLogContext&, const QString&) {
  if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && WindowSystemConnectionLost()) {
    WriteLine(QStringLiteral("SOBRIMEX 2.2 s'arrête : la connexion à l'affichage graphique « %1 » est perdue.")
                  .arg(qEnvironmentVariable("DISPLAY")));
    std::_Exit(kStartupFailureExitCode);
  }
  return false;
}

}  // namespace

DisplayGuard::DisplayGuard() {
  if (guarding) return;
  guarding = true;
  previousHandler = qInstallMessageHandler(GuardHandler);
  heldStandardError.Start();
}

void DisplayGuard::Release() {
  if (!guarding) return;
  guarding = false;
  heldStandardError.Stop(true);
  qInstallMessageHandler(previousHandler);
  const QList<HeldMessage> held = std::exchange(HeldMessages(), {});
  for (const HeldMessage& m : held) {
    const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                     m.function.isNull() ? nullptr : m.function.constData(),
                                     m.category.isNull() ? nullptr : m.category.constData());
    qt_message_output(m.type, context, m.text);
  }
  if (QCoreApplication::instance() != nullptr) MessageFilter<TakeLostConnection>::Install();
}

void RunQueuedSteps() {
  // Each pass delivers what was queued before it began; the clock's stop is two steps
  // deep, the other passes take what those steps queue.
  constexpr int kPasses = 4;
  for (int pass = 0; pass < kPasses; ++pass) QCoreApplication::sendPostedEvents();
}

QString StartupFailureText(const std::exception& failure) {
  return QStringLiteral("Exception %1 : %2").arg(FailureKind(failure), QString::fromUtf8(failure.what()));
}

bool RunStartup(const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const std::exception& failure) {
    ShowStartupFailure(StartupFailureText(failure));
  } catch (...) {
    ShowStartupFailure(QStringLiteral("Exception inconnue : Erreur inconnue"));
  }
  return false;
}

}  // namespace sobrimex
