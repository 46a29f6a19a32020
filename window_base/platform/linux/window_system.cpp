// SPDX-License-Identifier: GPL-3.0-or-later
// The window system on Linux: on X11 the connection Qt's xcb platform holds, whose error
// state says the server has gone, and the WM_DELETE_WINDOW requests it receives. Other
// platforms (Wayland, offscreen) report neither.
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <utility>

#include "window_base/window_system.h"

namespace sobrimex {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                  std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Takes the window's WM_PROTOCOLS / WM_DELETE_WINDOW client message while a modal window
// is open, before Qt drops it.
class CloseRequestFilter : public QAbstractNativeEventFilter {
 public:
  CloseRequestFilter(QWidget* window, xcb_atom_t protocols, xcb_atom_t deleteWindow, std::function<void()> onClose)
      : window_(window), protocols_(protocols), deleteWindow_(deleteWindow), onClose_(std::move(onClose)) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || window_ == nullptr) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != protocols_ || client->data.data32[0] != deleteWindow_) return false;
    if (client->window != static_cast<xcb_window_t>(window_->winId())) return false;
    if (QApplication::activeModalWidget() == nullptr) return false;
    onClose_();
    return true;
  }

 private:
  QPointer<QWidget> window_;
  xcb_atom_t protocols_;
  xcb_atom_t deleteWindow_;
  std::function<void()> onClose_;
};

xcb_connection_t* XConnection() {
  const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr) return nullptr;
  const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

void WatchCloseRequestsUnderModal(QWidget* window, std::function<void()> onClose) {
  xcb_connection_t* connection = XConnection();
  if (connection == nullptr || window == nullptr) return;
  const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
  if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) return;
  // Lives as long as the application; removed with it.
  static std::unique_ptr<CloseRequestFilter> filter;
  if (filter) QCoreApplication::instance()->removeNativeEventFilter(filter.get());
  filter = std::make_unique<CloseRequestFilter>(window, protocols, deleteWindow, std::move(onClose));
  QCoreApplication::instance()->installNativeEventFilter(filter.get());
}

void KeepToTheSessionBusProvided() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
  // The user's bus of a systemd session, which the bus library finds by itself.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(QDir(runtime).filePath(QStringLiteral("bus"))).exists()) return;
  // Neither libdbus (an unknown address type) nor GLib starts a bus for this address.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

bool WindowSystemConnectionLost() {
  xcb_connection_t* connection = XConnection();
  return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

}  // namespace sobrimex
