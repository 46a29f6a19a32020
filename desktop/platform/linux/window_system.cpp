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
#include <vector>

#include "desktop/window_system.h"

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

// Composed characters come as text of their own from the input method.
void TakeComposedCharactersAsTyped() {}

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

namespace {

// A property of 32-bit values of a window; empty when it has none.
std::vector<uint32_t> Values(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
  std::unique_ptr<xcb_get_property_reply_t, void (*)(void*)> reply(xcb_get_property_reply(connection, cookie, nullptr),
                                                                   std::free);
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window) {
  std::unique_ptr<xcb_query_tree_reply_t, void (*)(void*)> reply(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), std::free);
  if (!reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(reply.get());
  return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(reply.get()));
}

bool Viewable(xcb_connection_t* connection, xcb_window_t window) {
  std::unique_ptr<xcb_get_window_attributes_reply_t, void (*)(void*)> reply(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), std::free);
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

bool BringWindowsOfProcessForward(long long processId) {
  xcb_connection_t* connection = XConnection();
  if (connection == nullptr || processId <= 0) return false;
  const xcb_atom_t pidAtom = Atom(connection, "_NET_WM_PID");
  const xcb_atom_t clientList = Atom(connection, "_NET_CLIENT_LIST");
  const xcb_atom_t activeWindow = Atom(connection, "_NET_ACTIVE_WINDOW");
  const xcb_atom_t managerCheck = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  bool found = false;
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it)) {
    const xcb_window_t root = it.data->root;
    const bool managed = !Values(connection, root, managerCheck).empty();
    // The window manager's list of its clients; without one, the top-level windows and
    // the windows one level down (inside a frame).
    std::vector<xcb_window_t> candidates;
    for (uint32_t client : Values(connection, root, clientList)) candidates.push_back(client);
    if (candidates.empty()) {
      for (xcb_window_t top : Children(connection, root)) {
        candidates.push_back(top);
        for (xcb_window_t inner : Children(connection, top)) candidates.push_back(inner);
      }
    }
    for (xcb_window_t window : candidates) {
      const std::vector<uint32_t> pid = Values(connection, window, pidAtom);
      if (pid.empty() || pid.front() != static_cast<uint32_t>(processId) || !Viewable(connection, window)) continue;
      found = true;
      if (managed) {
        // Asked as a pager asks, so that focus-stealing rules let it through.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = activeWindow;
        message.data.data32[0] = 2;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
      } else {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
      }
    }
  }
  xcb_flush(connection);
  return found;
}

}  // namespace sobrimex
