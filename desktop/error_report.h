// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error report and the question dialog: the two conventions every command of the
// program relies on. A failure that leaves a command's handler is caught where Qt
// delivers the event (the application object) and shown in one message box; yes-or-no
// questions go through AskQuestion, and callers act only on Yes.
#include <QString>
#include <stdexcept>

#include "desktop/desktop_services.h"

class QWidget;

namespace sobrimex {

inline constexpr const char* kApplicationTitle = "SOBRIMEX 2.2";

// The silent abort: a failure that ends the running command without any message.
// Its text is "Opération abandonnée"; the error report drops it.
class AbortError : public std::runtime_error {
 public:
  AbortError();
};

// The error report's text rule: a "." is appended when the message is not empty and its
// last character comes after "." in character-code order ("Valeur" -> "Valeur.",
// "Fin?" -> "Fin?.", "Fin." and "Fin " unchanged).
QString CompleteErrorMessage(const QString& message);

// Releases the mouse and shows the completed message in the desktop's error box
// (captioned "SOBRIMEX 2.2", stop icon, one OK button, modal over every window of the
// program). Returns when it is dismissed.
void ShowErrorReport(const QString& message);
// The error report for a help that cannot be shown at all: `viewer`, the help viewer
// the platform opens the help file in, is not installed.
void ReportHelpViewerMissing(const QString& viewer);
// What Ctrl+C on the box puts on the clipboard: the caption, the text and the button,
// between rules of dashes.
QString ErrorReportClipboardText(const QString& completedText);

// The question dialog: caption "Confirmation", question icon, "&Oui" (default) and
// "&Non" (escape); the close box answers Cancel. The text is shown unchanged. Asked
// through the desktop in force; the window that asked takes the keyboard back.
Answer AskQuestion(const QString& text, QWidget* parent = nullptr);

// The error report for the failure being handled, to be called from a catch (...)
// block: a silent abort only releases the mouse, any other failure is shown. A window
// that runs its commands from mouse and key handlers can catch there and call this:
// Qt's widget code is built without exception support, so a failure that crossed it on
// its way to Application::notify would skip its clean-up.
void ReportCurrentFailure();

}  // namespace sobrimex
