// SPDX-License-Identifier: GPL-3.0-or-later
// The window system on Windows is the system itself: its connection cannot be lost, and
// a close request for the main window is its WM_CLOSE message.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>

#include <windows.h>

#include "desktop/window_system.h"

namespace sobrimex {

namespace {

// Takes the window's WM_CLOSE while a modal window is open, before Qt drops it.
class CloseRequestFilter : public QAbstractNativeEventFilter {
 public:
  CloseRequestFilter(QWidget* window, std::function<void()> onClose) : window_(window), onClose_(std::move(onClose)) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
    if (type != "windows_generic_MSG" || window_ == nullptr) return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_CLOSE || msg->hwnd != reinterpret_cast<HWND>(window_->winId())) return false;
    if (QApplication::activeModalWidget() == nullptr) return false;
    onClose_();
    if (result != nullptr) *result = 0;
    return true;
  }

 private:
  QPointer<QWidget> window_;
  std::function<void()> onClose_;
};

// A key press with no key code of its own (VK_NONAME) carries a composed character and
// gets no release. Translated here, and never dispatched as a key press, it reaches the
// window as its character message alone: Qt keeps no key held for it, and the text is
// the character's.
class ComposedCharacterFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "windows_generic_MSG") return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_NONAME) return false;
    TranslateMessage(msg);
    return true;
  }
};

}  // namespace

bool WindowSystemConnectionLost() { return false; }

// Windows programs use no session bus.
void KeepToTheSessionBusProvided() {}

void WatchCloseRequestsUnderModal(QWidget* window, std::function<void()> onClose) {
  if (window == nullptr || QCoreApplication::instance() == nullptr) return;
  static std::unique_ptr<CloseRequestFilter> filter;
  if (filter) QCoreApplication::instance()->removeNativeEventFilter(filter.get());
  filter = std::make_unique<CloseRequestFilter>(window, std::move(onClose));
  QCoreApplication::instance()->installNativeEventFilter(filter.get());
}

void TakeComposedCharactersAsTyped() {
  if (QCoreApplication::instance() == nullptr) return;
  static ComposedCharacterFilter filter;
  QCoreApplication::instance()->installNativeEventFilter(&filter);
}

// The HTML Help viewer keeps one window of its own and brings it forward by itself.
bool BringWindowsOfProcessForward(long long) { return false; }

}  // namespace sobrimex
