// SPDX-License-Identifier: GPL-3.0-or-later
// The fading line's schedule, on a clock the test sets and with the timer's timeouts run by
// the test: each step of a fade is due 30 ms after the previous one was due, each line is
// held 1250 ms once fully shown, so a line every 1970 ms, however late the ticks run; a
// tick held up longer than its interval starts the count again from when it ran; while
// hidden the line wakes the program once a line and runs the ticks due by then. How close
// the real timer keeps to this is measured by bench/about_window (bench_fader_timing).
#include <QMetaType>
#include <QString>
#include <QtTest>
#include <vector>

#include "about_window/text_fader.h"

using sobrimex::TextFader;

namespace {

constexpr int kStep = 30;    // ms between two steps of a fade
constexpr int kHold = 1250;  // ms a fully shown line is held
constexpr int kSteps = 25;   // ticks of a fade, level 4 to 100

// A fader on a clock the test moves; the timer never goes off by itself (the test runs
// no event loop), the test runs its timeouts.
struct ClockedFader {
  ClockedFader(bool shown, int repeatCount, qint64 start) : now(start) {
    fader.resize(349, 25);
    fader.SetLines({QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois")});
    fader.SetRepeatCount(repeatCount);
    fader.SetClock([this] { return now; });
    if (shown) fader.show();
  }
  // The clock time the timer is set to go off at, -1 when it is not running.
  qint64 TimerAt() const { return fader.Timer().isActive() ? now + fader.Timer().interval() : -1; }
  QString State() const {
    const qint64 at = TimerAt();
    return (at < 0 ? QStringLiteral("no timer") : QStringLiteral("timer at %1").arg(at)) +
           QStringLiteral(", line %1 at level %2").arg(fader.LineIndex()).arg(fader.Level());
  }

  TextFader fader;
  qint64 now;
};

enum class Action {
  Start,     // SetActive(true)
  Stop,      // SetActive(false)
  Fire,      // the timer goes off
  OnTimeTo,  // the timer goes off at each time it is set for, up to this time
  Show,
  Hide,
};

struct Step {
  Action action;
  qint64 at;     // clock time of the action
  qint64 timer;  // then: the clock time the timer is set for, -1 for none
  int index;
  int level;
};
using Script = std::vector<Step>;

QString Expected(const Step& step) {
  return (step.timer < 0 ? QStringLiteral("no timer") : QStringLiteral("timer at %1").arg(step.timer)) +
         QStringLiteral(", line %1 at level %2").arg(step.index).arg(step.level);
}

}  // namespace

Q_DECLARE_METATYPE(Script)

class FaderTimingTest : public QObject {
  Q_OBJECT

 private slots:
  // Every tick running late by the same few ms, over three lines and the start of the
  // fourth: each due time is still the design's, counted from the previous due time. The
  // first tick, 5 ms after the start, runs on time (held up longer, it starts the count
  // from when it ran; see the next table).
  void cycleKeepsItsPeriodsWhenTicksRunLate_data() {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("late");
    QTest::newRow("on time") << qint64(0) << 0;
    QTest::newRow("1 ms late") << qint64(0) << 1;
    QTest::newRow("3 ms late") << qint64(0) << 3;
    QTest::newRow("29 ms late") << qint64(0) << 29;
    QTest::newRow("late by a whole step") << qint64(0) << kStep;
    // Past 2^31 ms: the due times do not fit an int.
    QTest::newRow("3 ms late, 35 days after the program started") << qint64(35) * 24 * 3600 * 1000 << 3;
  }
  void cycleKeepsItsPeriodsWhenTicksRunLate() {
    QFETCH(qint64, start);
    QFETCH(int, late);
    ClockedFader clocked(true, 0, start);
    TextFader& fader = clocked.fader;
    fader.SetActive(true);
    QVERIFY(fader.Timer().isSingleShot());
    QCOMPARE(fader.Timer().timerType(), Qt::PreciseTimer);

    qint64 previousDue = start;
    int previousLevel = fader.Level();
    std::vector<qint64> lineStarts;
    for (int tick = 0; tick < 3 * kSteps + 1; ++tick) {
      const qint64 due = clocked.TimerAt();
      const int interval = tick == 0 ? TextFader::kFirstInterval : previousLevel == 100 ? kHold : kStep;
      QVERIFY2(due - previousDue == interval,
               qPrintable(QStringLiteral("tick %1 due %2 ms after the one before, not %3")
                              .arg(tick)
                              .arg(due - previousDue)
                              .arg(interval)));
      clocked.now = tick == 0 ? due : due + late;
      fader.OnTimer();
      const int index = tick / kSteps % 3;
      const int level = 4 * (tick % kSteps + 1);
      QVERIFY2(fader.LineIndex() == index && fader.Level() == level,
               qPrintable(QStringLiteral("tick %1: %2, expected line %3 at level %4")
                              .arg(tick)
                              .arg(clocked.State())
                              .arg(index)
                              .arg(level)));
      if (level == 4) lineStarts.push_back(due);
      if (level == 100) QCOMPARE(due - lineStarts.back(), qint64(24 * kStep));  // the fade: 720 ms
      previousDue = due;
      previousLevel = fader.Level();
    }
    QCOMPARE(lineStarts.size(), std::size_t(4));
    for (std::size_t line = 1; line < lineStarts.size(); ++line)
      QCOMPARE(lineStarts[line] - lineStarts[line - 1], qint64(1970));
    QCOMPARE(lineStarts.front(), start + TextFader::kFirstInterval);
    QCOMPARE(lineStarts.back(), start + TextFader::kFirstInterval + 3 * 1970);
  }

  // What the timer is set for after each action; the clock starts at 0, so the tick that
  // brings line L to level 4 + 4 k is due at 5 + 1970 L + 30 k.
  void scheduleAfterLateTicksAndWhileHidden_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("repeatCount");
    QTest::addColumn<Script>("script");
    using enum Action;
    // clang-format off
    QTest::newRow("the first tick held up beyond its 5 ms: the count starts from then") << true << 0 << Script{
        {Start, 0, 5, -1, 100}, {Fire, 40, 70, 0, 4}, {Fire, 70, 100, 0, 8}};
    QTest::newRow("a step late by less than its 30 ms") << true << 0 << Script{
        {Start, 0, 5, -1, 100}, {Fire, 5, 35, 0, 4}, {Fire, 35, 65, 0, 8},
        {Fire, 94, 95, 0, 12}, {Fire, 95, 125, 0, 16}};
    QTest::newRow("a step late by its whole 30 ms") << true << 0 << Script{
        {Start, 0, 5, -1, 100}, {Fire, 5, 35, 0, 4}, {Fire, 35, 65, 0, 8},
        {Fire, 95, 95, 0, 12}, {Fire, 95, 125, 0, 16}};
    QTest::newRow("a step held up 31 ms: the count starts again from then") << true << 0 << Script{
        {Start, 0, 5, -1, 100}, {Fire, 5, 35, 0, 4}, {Fire, 35, 65, 0, 8},
        {Fire, 96, 126, 0, 12}, {Fire, 126, 156, 0, 16}};
    QTest::newRow("a step held up 500 ms: one tick, not the missed ones in a burst") << true << 0 << Script{
        {Start, 0, 5, -1, 100}, {Fire, 5, 35, 0, 4}, {Fire, 35, 65, 0, 8},
        {Fire, 565, 595, 0, 12}, {Fire, 595, 625, 0, 16}};
    QTest::newRow("the fade's last step held up: the hold counts from then") << true << 0 << Script{
        {Start, 0, 5, -1, 100}, {OnTimeTo, 695, 725, 0, 96},
        {Fire, 756, 2006, 0, 100}, {Fire, 2006, 2036, 1, 4}};
    QTest::newRow("a line late by less than the hold: its next step, 970 ms late, starts the count again")
        << true << 0 << Script{
        {Start, 0, 5, -1, 100}, {OnTimeTo, 725, 1975, 0, 100},
        {Fire, 2975, 2975, 1, 4}, {Fire, 2975, 3005, 1, 8}, {Fire, 3005, 3035, 1, 12}};
    QTest::newRow("a line late by the whole hold") << true << 0 << Script{
        {Start, 0, 5, -1, 100}, {OnTimeTo, 725, 1975, 0, 100},
        {Fire, 3225, 3225, 1, 4}, {Fire, 3225, 3255, 1, 8}};
    QTest::newRow("a line held up beyond the hold: the count starts again from then") << true << 0 << Script{
        {Start, 0, 5, -1, 100}, {OnTimeTo, 725, 1975, 0, 100},
        {Fire, 3275, 3305, 1, 4}, {Fire, 3305, 3335, 1, 8}};
    QTest::newRow("one pass: the last line stays and the timer stops") << true << 1 << Script{
        {Start, 0, 5, -1, 100}, {OnTimeTo, 4665, 5915, 2, 100}, {Fire, 5915, -1, 2, 100}};
    QTest::newRow("hidden: one wake-up a line, once it has faded in") << false << 0 << Script{
        {Start, 0, 725, -1, 100}, {Fire, 725, 2695, 0, 100}, {Fire, 2695, 4665, 1, 100},
        {Fire, 4665, 6635, 2, 100}, {Fire, 6635, 8605, 0, 100}};
    QTest::newRow("hidden, woken late: the next wake-up keeps its time") << false << 0 << Script{
        {Start, 0, 725, -1, 100}, {Fire, 825, 2695, 0, 100}, {Fire, 2700, 4665, 1, 100}};
    QTest::newRow("hidden, woken lines late: the ticks due by then are run") << false << 0 << Script{
        {Start, 0, 725, -1, 100}, {Fire, 5725, 6635, 2, 100}, {Fire, 6635, 8605, 0, 100}};
    QTest::newRow("shown mid-fade: the steps due are run, the next set for its time") << false << 0 << Script{
        {Start, 0, 725, -1, 100}, {Show, 300, 305, 0, 40}, {Fire, 305, 335, 0, 44}};
    QTest::newRow("hidden mid-fade, shown during the hold") << true << 0 << Script{
        {Start, 0, 5, -1, 100}, {OnTimeTo, 395, 425, 0, 56}, {Hide, 400, 725, 0, 56},
        {Fire, 725, 2695, 0, 100}, {Show, 1000, 1975, 0, 100}, {Fire, 1975, 2005, 1, 4}};
    QTest::newRow("stopped while hidden, then started again: the cycle goes on from there") << false << 0 << Script{
        {Start, 0, 725, -1, 100}, {Stop, 300, -1, 0, 40}, {Start, 10000, 10450, 0, 40},
        {Fire, 10450, 12420, 0, 100}};
    QTest::newRow("hidden, one pass: no wake-up once the last line stays") << false << 1 << Script{
        {Start, 0, 725, -1, 100}, {Fire, 725, 2695, 0, 100}, {Fire, 2695, 4665, 1, 100},
        {Fire, 4665, 6635, 2, 100}, {Fire, 6635, -1, 2, 100}};
    // clang-format on
  }
  void scheduleAfterLateTicksAndWhileHidden() {
    QFETCH(bool, shown);
    QFETCH(int, repeatCount);
    QFETCH(Script, script);
    ClockedFader clocked(shown, repeatCount, 0);
    TextFader& fader = clocked.fader;
    for (std::size_t i = 0; i < script.size(); ++i) {
      const Step& step = script[i];
      QVERIFY2(step.at >= clocked.now, "the script's clock goes forward");
      switch (step.action) {
        case Action::Start:
          clocked.now = step.at;
          fader.SetActive(true);
          break;
        case Action::Stop:
          clocked.now = step.at;
          fader.SetActive(false);
          break;
        case Action::Fire:
          QVERIFY2(fader.Timer().isActive() && step.at >= clocked.TimerAt(),
                   qPrintable(QStringLiteral("step %1 fires at %2: %3").arg(i).arg(step.at).arg(clocked.State())));
          clocked.now = step.at;
          fader.OnTimer();
          break;
        case Action::OnTimeTo:
          while (fader.Timer().isActive() && clocked.TimerAt() <= step.at) {
            clocked.now = clocked.TimerAt();
            fader.OnTimer();
          }
          break;
        case Action::Show:
          clocked.now = step.at;
          fader.show();
          break;
        case Action::Hide:
          clocked.now = step.at;
          fader.hide();
          break;
      }
      QVERIFY2(clocked.State() == Expected(step), qPrintable(QStringLiteral("step %1 at %2: %3, expected %4")
                                                                 .arg(i)
                                                                 .arg(step.at)
                                                                 .arg(clocked.State(), Expected(step))));
    }
  }
};

QTEST_MAIN(FaderTimingTest)
#include "fader_timing_test.moc"
