// SOBRIMEX 2.2: start-up, the three top-level objects, the message loop and the end.
#include <QCoreApplication>
#include <QString>
#include <memory>

#include "about_window/propos.h"
#include "assets/artwork.h"
#include "record_sheet/impression.h"
#include "record_window/accessible_controls.h"
#include "record_window/principal.h"
#include "shell/qt_texts.h"
#include "shell/startup.h"
#include "window_base/error_report.h"
#include "window_base/fonts.h"
#include "window_base/regional.h"

int main(int argc, char** argv) {
  sobrimex::TDisplayGuard displayGuard;
  sobrimex::TApplication app(argc, argv);
  displayGuard.Release();
  sobrimex::InstallQtTranslations(app);
  QCoreApplication::setApplicationName(QStringLiteral("sobrimex"));
  QCoreApplication::setApplicationVersion(QStringLiteral("2.2"));

  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TProposForm> proposForm;
  std::unique_ptr<TQuickReportImage> quickReportImage;
  const bool started = sobrimex::RunStartup([&] {
    sobrimex::InstallRecordWindowAccessibility();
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
  });
  // Destroyed last-created first; the record window closes any help viewer it opened.
  const auto destroyAll = [&] {
    QuickReportImage = nullptr;
    quickReportImage.reset();
    ProposForm = nullptr;
    proposForm.reset();
    Form1 = nullptr;
    form1.reset();
  };
  if (!started) {
    destroyAll();
    return sobrimex::kStartupFailureExitCode;
  }

  const int code = app.exec();
  destroyAll();
  return code;
}
