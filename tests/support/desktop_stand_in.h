// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stand-in for the desktop services, put in force for its lifetime. By default every
// request goes on to the services that were in force before it (in the end the
// platform's own); a test overrides the requests it wants to see or answer, so that no
// modal box, menu, drag or outside program stops it. Stand-ins nest: the last one made
// answers first, and each must end before the one made before it.
#include <QString>
#include <QStringList>

#include "desktop/desktop_services.h"

namespace testsupport {

class DesktopStandIn : public sobrimex::DesktopServices {
 public:
  DesktopStandIn() : previous_(sobrimex::ReplaceDesktop(this)) {}
  ~DesktopStandIn() override { sobrimex::ReplaceDesktop(previous_); }
  DesktopStandIn(const DesktopStandIn&) = delete;
  DesktopStandIn& operator=(const DesktopStandIn&) = delete;

  void Beep() override { Next().Beep(); }
  void OpenLink(const QString& target) override { Next().OpenLink(target); }
  void DisplayHelpIndex(const QString& file) override { Next().DisplayHelpIndex(file); }
  void DisplayHelpContext(const QString& file, quint32 context) override { Next().DisplayHelpContext(file, context); }
  void CloseAllHelp() override { Next().CloseAllHelp(); }
  void ShowErrorBox(const QString& completedText) override { Next().ShowErrorBox(completedText); }
  sobrimex::Answer AskQuestion(const QString& text, QWidget* parent) override {
    return Next().AskQuestion(text, parent);
  }
  void ShowEditMenu(QWidget* field, QMenu* menu, const QPoint& globalPos) override {
    Next().ShowEditMenu(field, menu, globalPos);
  }
  void StartDrag(QWidget* field) override { Next().StartDrag(field); }
  qint64 Milliseconds() override { return Next().Milliseconds(); }

 protected:
  sobrimex::DesktopServices& Next() { return previous_ ? *previous_ : sobrimex::PlatformDesktop(); }

 private:
  sobrimex::DesktopServices* previous_;
};

// Answers every question with the answer of the moment and keeps the questions asked
// (when given a list for them) and the error reports, in lists the test owns.
class AnsweringDesktop : public DesktopStandIn {
 public:
  AnsweringDesktop(const sobrimex::Answer& answer, QStringList* questions, QStringList& reports)
      : answer_(answer), questions_(questions), reports_(reports) {}
  sobrimex::Answer AskQuestion(const QString& text, QWidget*) override {
    if (questions_ != nullptr) *questions_ << text;
    return answer_;
  }
  void ShowErrorBox(const QString& completedText) override { reports_ << completedText; }

 private:
  const sobrimex::Answer& answer_;
  QStringList* questions_;
  QStringList& reports_;
};

}  // namespace testsupport
