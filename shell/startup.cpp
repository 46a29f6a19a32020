#include "shell/startup.h"

#include <QMessageBox>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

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

}  // namespace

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
