#pragma once
// The print server's answer to the job the sheet has just handed over. Qt's print
// support sends the job without looking at that answer; each platform reads it in its
// own way (window_base/platform/).
#include <QString>
#include <optional>

namespace sobrimex {

// The server's message when it refused the last job sent from this thread, or nothing
// when it took it (or when its answer cannot be read).
std::optional<QString> LastPrintJobRefusal();

}  // namespace sobrimex
