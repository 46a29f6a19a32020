// SPDX-License-Identifier: GPL-3.0-or-later
#include "estimate/record.h"

#include <utility>

namespace sobrimex {

// Replaces a field's text, then logs the field; rewriting one logs it again.
void Record::SetText(RecordField field, std::string text) {
  texts_[IndexOf(field)] = std::move(text);
  written_.push_back(field);
}

}  // namespace sobrimex
