// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces of the Windows desktop services that are checked on their own.
#include <QString>

struct HWND__;

namespace sobrimex::windows {

// The program's active window, owner of the help viewer and of the shell's windows; none
// when no window of the program is active.
HWND__* ProgramWindow();

// Whether a link target is one the system shell may open: an http or https address with
// a host, or "mailto:" with an address. Anything else (a file, a program, another
// scheme) is never handed to the shell.
bool IsLinkTarget(const QString& target);

// Whether a window message is the system's announcement that the regional settings
// changed (WM_SETTINGCHANGE for the area "intl").
bool IsRegionalSettingsChange(unsigned message, const wchar_t* area);

}  // namespace sobrimex::windows
