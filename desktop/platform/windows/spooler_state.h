// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the spooler's state words of a printer and of a job read as the reason a sheet was
// refused; nothing when they tell of no refusal.
#include <QString>
#include <optional>

namespace sobrimex::windows {

std::optional<QString> PrinterRefusal(unsigned long printerStatus);
// spoolerText: the spooler's own status text of the job, preferred when not blank.
std::optional<QString> JobRefusal(unsigned long jobStatus, const QString& spoolerText);

}  // namespace sobrimex::windows
