// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop services on Linux: Qt's beep, links through the desktop's handlers, the
// CHM viewer for the help file.
#include <QApplication>
#include <QDesktopServices>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "desktop/desktop_services.h"
#include "desktop/platform/linux/help_viewer.h"

namespace sobrimex {

namespace {

class LinuxDesktop : public StandardDesktopServices {
 public:
  void Beep() override { QApplication::beep(); }

  void OpenLink(const QString& target) override {
    // The desktop picks the browser or the mail program; nothing is reported on failure.
    QDesktopServices::openUrl(QUrl(target, QUrl::TolerantMode));
  }

  void DisplayHelpIndex(const QString& file) override { OpenHelpViewer(file, {}); }
  void DisplayHelpContext(const QString& file, quint32 context) override {
    OpenHelpViewer(file, {QStringLiteral("-c"), QString::number(context)});
  }
  void CloseAllHelp() override { EndHelpViewers(); }
};

}  // namespace

DesktopServices& PlatformDesktop() {
  static LinuxDesktop desktop;
  return desktop;
}

}  // namespace sobrimex
