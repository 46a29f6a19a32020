// SOBRIMEX 2.2: start-up, the three top-level objects, the message loop and the end.
#include <QMessageBox>
#include <QString>
#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "about_window/propos.h"
#include "assets/artwork.h"
#include "record_sheet/impression.h"
#include "record_window/principal.h"
#include "shell/error_report.h"
#include "shell/fonts.h"
#include "shell/regional.h"

namespace {

// The kind of a start-up failure as a person reads it: the class name without namespaces.
QString FailureKind(const std::exception& failure) {
  const char* mangled = typeid(failure).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
  const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
  return colon >= 0 ? name.mid(colon + 2) : name;
}

void ReportStartupFailure(const QString& kind, const QString& message) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur d'application"),
                  QStringLiteral("Exception %1 : %2").arg(kind, message), QMessageBox::Ok);
  box.exec();
}

}  // namespace

int main(int argc, char** argv) {
  sobrimex::TApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("sobrimex"));
  QCoreApplication::setApplicationVersion(QStringLiteral("2.2"));

  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TProposForm> proposForm;
  std::unique_ptr<TQuickReportImage> quickReportImage;
  try {
    sobrimex::InstallFontSubstitutes();
    QApplication::setWindowIcon(sobrimex::artwork::ProgramIcon());
    sobrimex::ReadRegionalSettings();
    sobrimex::WatchRegionalSettings();

    // The order is fixed: the record window first, so it is the main window; the About
    // window and the sheet exist before the first command runs.
    form1 = std::make_unique<TForm1>();
    Form1 = form1.get();
    proposForm = std::make_unique<TProposForm>();
    ProposForm = proposForm.get();
    quickReportImage = std::make_unique<TQuickReportImage>();
    QuickReportImage = quickReportImage.get();

    Form1->show();
  } catch (const std::exception& failure) {
    ReportStartupFailure(FailureKind(failure), QString::fromUtf8(failure.what()));
    return 1;
  } catch (...) {
    ReportStartupFailure(QStringLiteral("Exception"), QStringLiteral("Erreur inconnue"));
    return 1;
  }

  const int code = app.exec();

  // Destroyed last-created first; the record window closes any help viewer it opened.
  QuickReportImage = nullptr;
  quickReportImage.reset();
  ProposForm = nullptr;
  proposForm.reset();
  Form1 = nullptr;
  form1.reset();
  return code;
}
