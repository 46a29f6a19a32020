// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the record window's own kinds of control read to a screen reader: the picture
// buttons as push buttons named by their caption, the lists by their caption with the
// chosen entry as value, the spin arrows as the two buttons they are, the text fields
// edited by the rules of their kind.

namespace sobrimex {
// Installs them (and the shared ones); later calls do nothing.
void InstallRecordWindowAccessibility();
}  // namespace sobrimex
