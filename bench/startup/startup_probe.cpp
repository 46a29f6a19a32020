// SPDX-License-Identifier: GPL-3.0-or-later
// Times one start of a windowed program: from exec to the moment a window of the given
// size is mapped and a region of it shows what "ready" means for that program. Then
// reads the program's peak resident size and ends it.
//
//   bench_startup_probe --size WxH --region X,Y,W,H (--painted | --text-on R,G,B)
//                       [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]
//
//   --painted       ready when any pixel of the region is not black (the unpainted
//                   content of a new window on Xvfb);
//   --text-on RGB   ready when the region holds both a pixel of that colour (the field's
//                   background) and a pixel of another colour (its text).
//
// Prints one line: mapped_ms=... ready_ms=... cpu_ms=... hwm_kb=... (or timeout=1).
// cpu_ms is the time the program's main thread has run on a processor when it is found
// ready: less disturbed than the elapsed time by other work on the machine.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

struct Options {
  int width = 0, height = 0;
  int rx = 0, ry = 0, rw = 0, rh = 0;
  bool painted = false;
  unsigned long textOn = 0;
  bool hasTextOn = false;
  int settleMs = 500;
  int timeoutMs = 20000;
  char** command = nullptr;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr, "bench_startup_probe: %s\n", why);
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) Usage("missing value");
      return argv[++i];
    };
    if (a == "--size") {
      if (std::sscanf(next(), "%dx%d", &o.width, &o.height) != 2) Usage("bad --size");
    } else if (a == "--region") {
      if (std::sscanf(next(), "%d,%d,%d,%d", &o.rx, &o.ry, &o.rw, &o.rh) != 4) Usage("bad --region");
    } else if (a == "--painted") {
      o.painted = true;
    } else if (a == "--text-on") {
      unsigned r = 0, g = 0, b = 0;
      if (std::sscanf(next(), "%u,%u,%u", &r, &g, &b) != 3) Usage("bad --text-on");
      o.textOn = (r << 16) | (g << 8) | b;
      o.hasTextOn = true;
    } else if (a == "--settle-ms") {
      o.settleMs = std::atoi(next());
    } else if (a == "--timeout-ms") {
      o.timeoutMs = std::atoi(next());
    } else if (a == "--") {
      if (i + 1 >= argc) Usage("no program");
      o.command = argv + i + 1;
      break;
    } else {
      Usage("unknown option");
    }
  }
  if (!o.command || o.width <= 0 || o.rw <= 0 || o.rh <= 0 || o.painted == o.hasTextOn) Usage("see the header");
  return o;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

long WindowPid(Display* display, Window window, Atom pidAtom) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
          Success &&
      data && items == 1 && format == 32)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// The program's mapped window of the wanted size, or None.
Window FindWindow(Display* display, const Options& o, pid_t child, Atom pidAtom) {
  Window rootReturn = None, parentReturn = None;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = None;
  if (!XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parentReturn, &children, &count)) return None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable || attributes.width != o.width || attributes.height != o.height) continue;
    if (WindowPid(display, children[i], pidAtom) != child) continue;
    found = children[i];
  }
  if (children) XFree(children);
  return found;
}

unsigned long Rgb(const XImage* image, unsigned long pixel) {
  auto channel = [pixel](unsigned long mask) {
    if (!mask) return 0UL;
    unsigned long value = pixel & mask;
    while (!(mask & 1UL)) {
      mask >>= 1;
      value >>= 1;
    }
    return value & 0xffUL;
  };
  return (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8) | channel(image->blue_mask);
}

bool Ready(Display* display, Window window, const Options& o) {
  XImage* image = XGetImage(display, window, o.rx, o.ry, static_cast<unsigned>(o.rw), static_cast<unsigned>(o.rh),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  bool background = false, other = false, painted = false;
  for (int y = 0; y < o.rh; ++y)
    for (int x = 0; x < o.rw; ++x) {
      const unsigned long rgb = Rgb(image, XGetPixel(image, x, y));
      if (rgb != 0) painted = true;
      if (rgb == o.textOn)
        background = true;
      else
        other = true;
    }
  XDestroyImage(image);
  return o.painted ? painted : (background && other);
}

// On-processor time of the process's main thread so far (the first field of schedstat,
// in nanoseconds), or -1.
double MainThreadCpuMs(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  if (!(schedstat >> ns)) return -1;
  return static_cast<double>(ns) / 1e6;
}

long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

void End(pid_t child) {
  kill(child, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (waitpid(child, nullptr, WNOHANG) == child) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (!display) Usage("no X display");
  XSetErrorHandler(IgnoreErrors);
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) Usage("fork failed");
  if (child == 0) {
    execvp(o.command[0], o.command);
    std::perror("exec");
    _exit(127);
  }
  auto elapsedMs = [&start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };

  double mappedMs = -1, readyMs = -1, cpuMs = -1;
  while (elapsedMs() < o.timeoutMs) {
    if (waitpid(child, nullptr, WNOHANG) == child) {
      std::printf("exited=1\n");
      return 1;
    }
    const Window window = FindWindow(display, o, child, pidAtom);
    if (window != None) {
      if (mappedMs < 0) mappedMs = elapsedMs();
      if (Ready(display, window, o)) {
        readyMs = elapsedMs();
        cpuMs = MainThreadCpuMs(child);
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (readyMs < 0) {
    End(child);
    std::printf("timeout=1\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(o.settleMs));
  const long hwm = PeakResidentKb(child);
  End(child);
  XCloseDisplay(display);
  std::printf("mapped_ms=%.1f ready_ms=%.1f cpu_ms=%.1f hwm_kb=%ld\n", mappedMs, readyMs, cpuMs, hwm);
  return 0;
}
