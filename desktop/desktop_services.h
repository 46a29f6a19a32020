// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the windows ask of the desktop they run on: the beep, opening a link, the help
// viewer, the program's message boxes, and the few modal pieces of the fields (the edit
// menu, a drag) and the clock of the lists' typed prefix.
//
// One object answers for the whole program. At start it is the platform's own (one
// implementation a platform, under desktop/platform/); tests put a recording one in
// its place so no modal box, menu, drag or outside program stops them.
#include <QString>
#include <QtGlobal>

class QMenu;
class QPoint;
class QWidget;

namespace sobrimex {

enum class Answer { Yes, No, Cancel };

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // The system's default beep.
  virtual void Beep() = 0;
  // Opens a link target (a web address, or "mailto:" and an address, already trimmed)
  // with the desktop's handler, never through a shell; the outcome is not looked at.
  virtual void OpenLink(const QString& target) = 0;

  // The help viewer's three commands, on the help file `file` (a bare name or a full
  // path). What the viewer shows is not looked at; only a help that cannot be shown at
  // all (no viewer installed) is reported.
  virtual void DisplayHelpIndex(const QString& file) = 0;
  virtual void DisplayHelpContext(const QString& file, quint32 context) = 0;
  // Ends every help viewer this program opened.
  virtual void CloseAllHelp() = 0;

  // The error report's box: caption "SOBRIMEX 2.2", stop icon, one OK button, modal
  // over every window, the completed text shown as plain text. Returns when dismissed.
  virtual void ShowErrorBox(const QString& completedText) = 0;
  // The question dialog (caption "Confirmation", "&Oui" and "&Non"); the text unchanged.
  virtual Answer AskQuestion(const QString& text, QWidget* parent) = 0;

  // Opens a field's edit menu at a screen position; the menu is the caller's no more.
  virtual void ShowEditMenu(QWidget* field, QMenu* menu, const QPoint& globalPos) = 0;
  // The drag a field that is dragged rather than typed in starts on a left press.
  virtual void StartDrag(QWidget* field) = 0;
  // A steady milliseconds clock (the pause that starts a new typed prefix in a list).
  virtual qint64 Milliseconds() = 0;
};

// The Qt ways of the parts every platform shares: the message boxes, the edit menu,
// the drag and the clock. The platform classes add the beep, the links and the help.
class StandardDesktopServices : public DesktopServices {
 public:
  void ShowErrorBox(const QString& completedText) override;
  Answer AskQuestion(const QString& text, QWidget* parent) override;
  void ShowEditMenu(QWidget* field, QMenu* menu, const QPoint& globalPos) override;
  void StartDrag(QWidget* field) override;
  qint64 Milliseconds() override;
};

// The desktop in force: the replacement installed last, else the platform's own.
DesktopServices& Desktop();
// The platform's own, whatever is in force.
DesktopServices& PlatformDesktop();
// Puts `services` in force (nullptr: the platform's own again); returns the one it
// replaces, or nullptr when that was the platform's. The caller keeps ownership.
DesktopServices* ReplaceDesktop(DesktopServices* services);

// The beep, through the desktop in force.
void Beep();
// Opens a link target through the desktop in force, trimmed of blanks first.
void OpenLinkTarget(const QString& target);

}  // namespace sobrimex
