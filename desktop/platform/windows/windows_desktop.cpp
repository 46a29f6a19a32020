// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop services on Windows: the system beep, links through the system shell, the
// system's HTML Help viewer for the help file, and the system's announcement that the
// regional settings changed.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <string>

// windows.h first: the other Windows headers need its types.
#include <windows.h>

#include <shellapi.h>

#include "desktop/desktop_services.h"
#include "desktop/error_report.h"
#include "desktop/platform/windows/html_help.h"
#include "desktop/platform/windows/windows_desktop.h"

namespace sobrimex {

namespace windows {

HWND__* ProgramWindow() {
  QWidget* window = QApplication::activeWindow();
  if (window == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return nullptr;
  return reinterpret_cast<HWND>(window->winId());
}

bool IsLinkTarget(const QString& target) {
  const QUrl url(target, QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool IsRegionalSettingsChange(unsigned message, const wchar_t* area) {
  if (message != WM_SETTINGCHANGE || area == nullptr) return false;
  return lstrcmpiW(area, L"intl") == 0;
}

namespace {

// Windows tells every top-level window that the regional settings changed with
// WM_SETTINGCHANGE and the area "intl"; Qt passes it on to nobody. The program hears it
// as Qt's own locale-change event, which the regional settings already follow.
class RegionalSettingsFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (!IsRegionalSettingsChange(msg->message, reinterpret_cast<const wchar_t*>(msg->lParam))) return false;
    // Every top-level window gets the same broadcast: one event is enough.
    if (!pending_) {
      pending_ = true;
      QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LocaleChange));
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [this] { pending_ = false; }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool pending_ = false;
};

void WatchSystemRegionalSettings() {
  static RegionalSettingsFilter filter;
  QCoreApplication::instance()->installNativeEventFilter(&filter);
}

class WindowsDesktop : public StandardDesktopServices {
 public:
  void Beep() override { MessageBeep(MB_OK); }

  void OpenLink(const QString& target) override {
    // Only a web address or a mail address: a link never starts a program or opens a file.
    if (!IsLinkTarget(target)) return;
    const std::wstring file = target.toStdWString();
    ShellExecuteW(ProgramWindow(), L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }

  // The viewer's outcome is not looked at; a system without the viewer is said.
  void DisplayHelpIndex(const QString& file) override {
    if (!help_.Call(ProgramWindow(), QDir::toNativeSeparators(file), HtmlHelpViewer::DisplayIndex, 0))
      ReportHelpViewerMissing(QStringLiteral("hhctrl.ocx"));
  }
  void DisplayHelpContext(const QString& file, quint32 context) override {
    if (!help_.Call(ProgramWindow(), QDir::toNativeSeparators(file), HtmlHelpViewer::HelpContext, context))
      ReportHelpViewerMissing(QStringLiteral("hhctrl.ocx"));
  }
  void CloseAllHelp() override { help_.Call(nullptr, QString(), HtmlHelpViewer::CloseAll, 0); }

 private:
  HtmlHelpViewer help_;
};

}  // namespace

// Runs as the application object is made, before any window exists.
Q_COREAPP_STARTUP_FUNCTION(WatchSystemRegionalSettings)

}  // namespace windows

DesktopServices& PlatformDesktop() {
  static windows::WindowsDesktop desktop;
  return desktop;
}

}  // namespace sobrimex
