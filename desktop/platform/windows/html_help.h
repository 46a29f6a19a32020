// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's HTML Help viewer: HtmlHelpW of hhctrl.ocx, loaded at the first call that
// opens help, so a program that never shows help never loads it.
#include <QString>
#include <QtGlobal>

struct HWND__;

namespace sobrimex::windows {

class HtmlHelpViewer {
 public:
  // The viewer's command numbers.
  enum Command : unsigned {
    DisplayIndex = 0x0002,
    HelpContext = 0x000F,
    CloseAll = 0x0012,
  };

  // Calls the viewer with an owner window (or none), the help file, a command and its
  // data value. Returns false when the viewer is not installed; the viewer's own
  // outcome is not looked at. Close-all does nothing while the viewer was never loaded:
  // no help window can be open then.
  bool Call(HWND__* owner, const QString& file, Command command, quintptr data);

  // Whether hhctrl.ocx has been loaded by this object.
  bool Loaded() const { return entry_ != nullptr; }

 private:
  using Entry = HWND__*(__stdcall*)(HWND__*, const wchar_t*, unsigned, quintptr);
  bool Load();

  Entry entry_ = nullptr;
  bool triedLoading_ = false;
};

}  // namespace sobrimex::windows
