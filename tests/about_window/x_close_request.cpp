// SPDX-License-Identifier: GPL-3.0-or-later
// Sends a window the window system's close request, as a window manager does for its
// close button or the system's close key: a WM_PROTOCOLS client message carrying
// WM_DELETE_WINDOW.
//   x_close_request NAME [SECONDS]
//   x_close_request --id WINDOW [SECONDS]
// waits (up to SECONDS, 5 by default) for a shown top-level window of that exact name (or
// takes the shown window of that X id),
// sends it the request the moment it is shown, then waits for it to go. Exit code 0: it
// closed (unmapped or destroyed); 3: it is still shown; 4: it was never shown.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A window that goes away while it is looked at is no error of ours.
int IgnoreGoneWindow(Display*, XErrorEvent*) { return 0; }

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

std::string NameOf(Display* display, Window window) {
  char* name = nullptr;
  std::string text;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) text = name;
  if (name != nullptr) XFree(name);
  return text;
}

// The shown top-level window of that name, or 0. Without a window manager the program's
// windows are children of the root.
Window ShownNamed(Display* display, const std::string& name) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i)
    if (Viewable(display, children[i]) && NameOf(display, children[i]) == name) found = children[i];
  if (children != nullptr) XFree(children);
  return found;
}

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: x_close_request NAME [SECONDS]\n");
    return 2;
  }
  // "--id WINDOW" names the window by its X id (decimal or 0x hex) instead.
  const bool byId = std::strcmp(argv[1], "--id") == 0;
  if (byId && argc < 3) {
    std::fprintf(stderr, "usage: x_close_request --id WINDOW [SECONDS]\n");
    return 2;
  }
  const std::string name = byId ? std::string() : argv[1];
  const int secondsArg = byId ? 3 : 2;
  const auto patience = std::chrono::duration<double>(argc > secondsArg ? std::atof(argv[secondsArg]) : 5.0);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreGoneWindow);

  // The request goes the moment the window is mapped: the root's map notices are watched,
  // and the windows already shown looked at once that watch is on.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  Window window = byId ? static_cast<Window>(std::strtoul(argv[2], nullptr, 0)) : ShownNamed(display, name);
  if (byId && !Viewable(display, window)) return 4;
  for (const auto deadline = Clock::now() + patience; window == 0;) {
    while (window == 0 && XPending(display) > 0) {
      XEvent notice;
      XNextEvent(display, &notice);
      if (notice.type == MapNotify && NameOf(display, notice.xmap.window) == name) window = notice.xmap.window;
    }
    if (window != 0) break;
    if (Clock::now() > deadline) return 4;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  if (XSendEvent(display, window, False, NoEventMask, &event) == 0) return 1;
  XSync(display, False);
  for (const auto deadline = Clock::now() + patience; Viewable(display, window);) {
    if (Clock::now() > deadline) return 3;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  XCloseDisplay(display);
  return 0;
}
