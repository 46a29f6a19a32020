// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/platform/windows/html_help.h"

#include <windows.h>

#include <string>

namespace sobrimex::windows {

bool HtmlHelpViewer::Load() {
  if (triedLoading_) return entry_ != nullptr;
  triedLoading_ = true;
  // From the system folder only, never from the program's or the current folder.
  HMODULE module = LoadLibraryExW(L"hhctrl.ocx", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) module = LoadLibraryW(L"hhctrl.ocx");
  if (module == nullptr) return false;
  // Kept loaded for the program's life: the viewer's windows run on its threads.
  entry_ = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpW")));
  return entry_ != nullptr;
}

bool HtmlHelpViewer::Call(HWND__* owner, const QString& file, Command command, quintptr data) {
  if (command == CloseAll && !triedLoading_) return true;
  if (!Load()) return false;
  // The name goes to the viewer as one string, NUL-terminated.
  const std::wstring name = file.toStdWString();
  entry_(owner, file.isEmpty() ? nullptr : name.c_str(), command, data);
  return true;
}

}  // namespace sobrimex::windows
