// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run_command.h"

#include "desktop/error_report.h"

namespace sobrimex {

// Runs the command synchronously, inside a catch-all handler.
void RunCommand(const std::function<void()>& command) {
  // Calling an empty std::function would throw std::bad_function_call, which would then be
  // reported.
  if (!command) return;
  try {
    command();
  } catch (...) {
    ReportCurrentFailure();
  }
}

}  // namespace sobrimex
