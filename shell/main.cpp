// SPDX-License-Identifier: GPL-3.0-or-later
// SOBRIMEX 2.2: start-up, the three top-level objects, the message loop and the end.
#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "about_window/about_window.h"
#include "app/application.h"
#include "assets/artwork.h"
#include "desktop/regional.h"
#include "desktop/window_system.h"
#include "record_sheet/record_sheet.h"
#include "record_window/accessible_controls.h"
#include "record_window/record_window.h"
#include "shell/qt_texts.h"
#include "shell/startup.h"
#include "window_base/fonts.h"

using sobrimex::AboutWindow;
using sobrimex::RecordSheet;
using sobrimex::RecordWindow;

int main(int argc, char** argv) {
  sobrimex::KeepToTheSessionBusProvided();
  sobrimex::DisplayGuard displayGuard;
  sobrimex::Application app(argc, argv);
  displayGuard.Release();
  sobrimex::TakeComposedCharactersAsTyped();
  sobrimex::InstallQtTranslations(app);
  QCoreApplication::setApplicationName(QStringLiteral("sobrimex"));
  QCoreApplication::setApplicationVersion(QStringLiteral("2.2"));

  std::unique_ptr<sobrimex::SystemRegionalSettings> regional;
  std::unique_ptr<AboutWindow> aboutWindow;
  std::unique_ptr<RecordSheet> sheet;
  std::unique_ptr<RecordWindow> recordWindow;
  const bool started = sobrimex::RunStartup([&] {
    sobrimex::InstallRecordWindowAccessibility();
    sobrimex::InstallFontSubstitutes();
    QApplication::setWindowIcon(sobrimex::artwork::ProgramIcon());

    // The record window is handed the regional settings, the About window and the sheet,
    // so they exist before it does, and before the first command runs.
    regional = std::make_unique<sobrimex::SystemRegionalSettings>();
    aboutWindow = std::make_unique<AboutWindow>();
    sheet = std::make_unique<RecordSheet>();
    // The exam is today: the day the program started.
    recordWindow = std::make_unique<RecordWindow>(*aboutWindow, *sheet, regional->Settings(), QDate::currentDate());
    recordWindow->show();
    // A close request for the record window ends the program at once, also while the
    // About window, a question or the error report is open (the window's own close
    // handling covers the other times).
    sobrimex::WatchCloseRequestsUnderModal(recordWindow.get(), [] { QCoreApplication::exit(0); });
  });
  // The record window first, since it holds the others; it closes any help viewer it
  // opened. Then what the windows' ends queued, while Qt is whole.
  const auto destroyAll = [&] {
    recordWindow.reset();
    sheet.reset();
    aboutWindow.reset();
    regional.reset();
    sobrimex::RunQueuedSteps();
  };
  if (!started) {
    destroyAll();
    return sobrimex::kStartupFailureExitCode;
  }

  const int code = app.exec();
  destroyAll();
  // On Wayland, Qt 6.4 closing its display connection can wait for ever on its own event
  // thread, so a program whose windows are all gone would never end. Everything of the
  // program's own is destroyed by now: end the process without that last step.
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
