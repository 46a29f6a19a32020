// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About window's fading qualification line: one line at a time, each cross-fading
// in over the previous one, then held, cycling through the lines.
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace sobrimex {

class TextFader : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFirstInterval = 5;  // ms before the first line starts fading in

  explicit TextFader(QWidget* parent = nullptr);

  void SetLines(const QStringList& lines) {
    lines_ = lines;
    if (sleeping_ && !timer_.isActive()) ScheduleWake();
  }
  QStringList Lines() const { return lines_; }
  // What lies behind the line area (the window's gradient there); the box's size.
  void SetBackground(const QImage& background);
  // What lies behind the line area, drawn for a device pixel ratio: on a high-density
  // screen the line, its blend and its background are composed in the screen's own
  // pixels. Takes the place of a picture set by SetBackground.
  using BackgroundSource = std::function<QImage(qreal ratio)>;
  void SetBackgroundSource(BackgroundSource source);
  void SetTextColor(QColor c) {
    textColor_ = c;
    ForgetRenderedLines();
  }

  // Times in ms, step in level points (0..100). RepeatCount 0 repeats without end;
  // above 0 the cycle stops on the last line once that many passes are complete.
  void SetLineDelay(int ms) { lineDelay_ = ms; }
  void SetFadeDelay(int ms) { fadeDelay_ = ms; }
  void SetFadeStep(int step) { fadeStep_ = step; }
  void SetRepeatCount(int count) { repeatCount_ = count; }

  // Starts the component's timer (first tick after kFirstInterval) or stops it. The
  // state is kept either way: starting again continues the cycle.
  void SetActive(bool active);
  bool Active() const { return timer_.isActive() || sleeping_; }

  // One timer tick. Called by the timer; tests call it directly with the timer stopped.
  void Tick();

  // What the timer runs when it goes off: the ticks due, then the timer set for the next.
  // A test calls it at the clock times it chooses, with a clock of its own, and reads what
  // the timer was set to.
  void OnTimer();
  const QTimer& Timer() const { return timer_; }
  // The clock the ticks are scheduled on, in ms; by default the time since the fader was
  // made. Set before the fader is started.
  using Clock = std::function<qint64()>;
  void SetClock(Clock clock) { now_ = std::move(clock); }

  // The state the next paint shows and the interval until the next tick. While the line
  // is hidden the timer does not wake the program for each tick: it wakes once a line
  // has faded in and runs the ticks due by then, each at the time it was due, so the
  // cycle is the same; showing the line runs those due since.
  int Interval() const { return interval_; }
  int Level() const { return level_; }
  int LineIndex() const { return index_; }
  int PassCount() const { return passes_; }
  QString PreviousText() const { return previous_; }
  QString CurrentText() const { return current_; }
  bool Finished() const { return finished_; }

  // The line area as it is shown in the current state, composed off-screen in device
  // pixels (the picture carries the widget's device pixel ratio).
  QImage Compose() const;
  // Per pixel and channel: current * level / 100 + previous * (100 - level) / 100, each
  // term rounded down. Both pictures the same size; the result is opaque RGB32.
  static QImage Blend(const QImage& previous, const QImage& current, int level);

  // How many times the line has been composed for the screen.
  int PaintCount() const { return paintCount_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DrawLine(QImage& onto, const QString& text) const;
  QImage Background() const;
  QImage LineOnBackground(const QString& text, const QString& keep) const;
  void ForgetRenderedLines();
  void SetInterval(int ms);
  qint64 Now() const { return now_ ? now_() : clock_.elapsed(); }
  // Sets the timer for dueAt_.
  void Schedule();
  // While hidden: sets the timer for the tick that ends the fade in progress, or the
  // next fade.
  void ScheduleWake();
  // Runs the ticks that fell due while the line was hidden.
  void CatchUp();

  QTimer timer_;
  QElapsedTimer clock_;
  Clock now_;              // a test's clock, when one is set
  qint64 dueAt_ = 0;       // clock time of the next tick
  bool sleeping_ = false;  // active, but hidden: one wake-up a line
  QStringList lines_;
  QImage background_;
  BackgroundSource backgroundSource_;
  mutable QImage sourcedBackground_;  // from the source, at the ratio it was drawn for
  QColor textColor_ = Qt::white;
  int lineDelay_ = 1250;
  int fadeDelay_ = 30;
  int fadeStep_ = 4;
  int repeatCount_ = 0;

  int index_ = -1;
  QString previous_;
  QString current_;
  int level_ = 100;
  int passes_ = 0;
  int interval_ = kFirstInterval;
  bool finished_ = false;
  int paintCount_ = 0;

  // The previous and current lines drawn on the background, kept for the fade.
  struct Rendered {
    QString text;
    QImage image;
    bool valid = false;
  };
  mutable Rendered rendered_[2];
};

}  // namespace sobrimex
