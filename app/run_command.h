// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a command of a window and hands a failure that leaves it to the error report
// (the silent abort ends it without a word), so that no failure travels back through
// the toolkit's event delivery.
#include <functional>

namespace sobrimex {

void RunCommand(const std::function<void()>& command);

}  // namespace sobrimex
