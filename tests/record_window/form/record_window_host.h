// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record window as the program builds it, for the tests of the window: the regional
// settings, the About window and the sheet it is handed live for the whole test run, a new window for each
// test function, shown and active with the results of its first activation.
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTest>
#include <memory>

#include "about_window/about_window.h"
#include "desktop/regional.h"
#include "record_sheet/record_sheet.h"
#include "record_window/flat_edit.h"
#include "record_window/record_window.h"
#include "window_base/fonts.h"

using sobrimex::AboutWindow;
using sobrimex::FlatEdit;
using sobrimex::RecordSheet;
using sobrimex::RecordWindow;

namespace windowtest {

class RecordWindowHost {
 public:
  // The day every window of the tests is opened on: one-digit day and month, so that the
  // blank marks of a short date format show.
  static inline const QDate kExamDay{2024, 3, 5};

  // French regional settings, the program's fonts; the window never ends the run.
  RecordWindowHost() {
    sobrimex::InstallFontSubstitutes();
    QApplication::setQuitOnLastWindowClosed(false);
    about = std::make_unique<AboutWindow>();
    sheet = std::make_unique<RecordSheet>();
  }
  ~RecordWindowHost() {
    window.reset();
    sheet.reset();
    about.reset();
  }
  RecordWindowHost(const RecordWindowHost&) = delete;
  RecordWindowHost& operator=(const RecordWindowHost&) = delete;

  // Opens a new window; true once it is active and its first estimate has written the
  // alcohol mass.
  bool Open() {
    window = std::make_unique<RecordWindow>(*about, *sheet, regional, kExamDay);
    window->show();
    if (!QTest::qWaitForWindowActive(window.get())) return false;
    const auto* alcoholMass = window->findChild<FlatEdit*>(QStringLiteral("FlatEdit"));
    return alcoholMass != nullptr && QTest::qWaitFor([&] { return !alcoholMass->Text().isEmpty(); });
  }
  void Close() { window.reset(); }

  // The settings the windows are handed; a test may change them in place, as the
  // program's owner does when the system announces new ones.
  sobrimex::RegionalSettings regional = sobrimex::RegionalSettingsOf(QLocale(QLocale::French, QLocale::France));
  std::unique_ptr<AboutWindow> about;
  std::unique_ptr<RecordSheet> sheet;
  std::unique_ptr<RecordWindow> window;
};

}  // namespace windowtest
