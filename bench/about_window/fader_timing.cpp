// SPDX-License-Identifier: GPL-3.0-or-later
// The fading line's real timer, measured while it runs on a window system: the fade (24
// steps of 30 ms), the hold (1250 ms once fully shown) and the time from one line to the
// next (1970 ms), against the design. A figure, not a test: a busy machine moves it.
//
//   bench_fader_timing [-platform xcb] [--lines N]     (N periods, default 5, about 2 s each)
//
// A paint is only ever late, by however long the machine keeps the program from running,
// so each time is read from the earliest of several paints (the least held back), never
// from one, and the figures are medians over the lines; a timer that runs late on every
// interval still moves them.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "about_window/text_fader.h"

namespace {

constexpr double kFade = 720;
constexpr double kHold = 1250;
constexpr double kPeriod = 1970;

struct Seen {
  double at;  // ms, to the microsecond: a step is 30 ms
  int line;   // lines shown since the start, counting every pass
  int level;
};

// Notes the time and the state of each paint of the line.
class PaintClock : public QObject {
 public:
  explicit PaintClock(sobrimex::TextFader& fader) : fader_(fader) {
    clock_.start();
    fader.installEventFilter(this);
  }
  std::vector<Seen> seen;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && fader_.LineIndex() >= 0) {
      const int line = fader_.PassCount() * static_cast<int>(fader_.Lines().size()) + fader_.LineIndex();
      seen.push_back({double(clock_.nsecsElapsed()) / 1e6, line, fader_.Level()});
    }
    return false;
  }

 private:
  sobrimex::TextFader& fader_;
  QElapsedTimer clock_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// When `line` was first painted at `level`, -1 if never.
double FirstAt(const std::vector<Seen>& seen, int line, int level) {
  for (const Seen& s : seen)
    if (s.line == line && s.level == level) return s.at;
  return -1;
}

// Step k of a line is due at the line's start + 30 k: its paint comes at that time or
// later, so the earliest of (paint - 30 k) over a few steps gives the schedule's own time.
double Earliest(const std::vector<Seen>& seen, int line, int from, int to) {
  double best = 1e18;
  for (int k = from; k <= to; ++k) {
    const double at = FirstAt(seen, line, 4 + 4 * k);
    if (at >= 0) best = std::min(best, at - 30.0 * k);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int periods = 5;
  const QStringList arguments = QApplication::arguments();
  const qsizetype option = arguments.indexOf(QStringLiteral("--lines"));
  if (option >= 0 && option + 1 < arguments.size()) periods = std::max(1, arguments.at(option + 1).toInt());

  sobrimex::TextFader fader;
  fader.resize(349, 25);
  fader.SetLines({QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois"), QStringLiteral("quatre")});
  PaintClock clock(fader);
  fader.show();
  if (!QTest::qWaitForWindowExposed(&fader)) {
    std::fprintf(stderr, "the line's window was never shown\n");
    return 1;
  }
  fader.SetActive(true);
  const int deadline = static_cast<int>(kPeriod) * (periods + 1) + 10000;
  if (!QTest::qWaitFor([&] { return FirstAt(clock.seen, periods, 100) >= 0; }, deadline)) {
    std::fprintf(stderr, "line %d not fully shown within %d ms\n", periods, deadline);
    return 1;
  }

  std::vector<double> fades, holds, lines;
  for (int line = 0; line < periods; ++line) {
    if (FirstAt(clock.seen, line, 4) < 0 || FirstAt(clock.seen, line, 100) < 0) {
      std::fprintf(stderr, "line %d: its first or last step was never painted\n", line);
      return 1;
    }
    // A step longer than 30 ms moves the late steps' schedule away from the early ones'.
    const double drift = Earliest(clock.seen, line, 18, 24) - Earliest(clock.seen, line, 0, 6);
    const double fade = kFade + drift * 24 / 18;
    const double period = Earliest(clock.seen, line + 1, 0, 24) - Earliest(clock.seen, line, 0, 24);
    fades.push_back(fade);
    lines.push_back(period);
    holds.push_back(period - fade);
    std::printf("line %d: fade %.2f ms, hold %.2f ms, line %.2f ms\n", line, fade, period - fade, period);
  }
  const double fade = Median(fades);
  const double hold = Median(holds);
  const double period = Median(lines);
  std::printf("median over %d lines:\n", periods);
  std::printf("  fade   %8.2f ms  design %4.0f ms  ratio %.4f\n", fade, kFade, fade / kFade);
  std::printf("  hold   %8.2f ms  design %4.0f ms  ratio %.4f\n", hold, kHold, hold / kHold);
  std::printf("  line   %8.2f ms  design %4.0f ms  ratio %.4f\n", period, kPeriod, period / kPeriod);
  return 0;
}
