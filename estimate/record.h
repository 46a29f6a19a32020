// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One record as data: the text of every field of the record window, as the window shows
// it (UTF-8). The estimate reads and writes a record and the sheet prints one; the record
// window alone moves the texts between its fields and a record.
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace sobrimex {

// The fields of a record, in the record window's reading order; the distribution volume
// is the estimate's scratch text, which the window keeps in a field never seen. It stays
// the last one: the count of the fields is taken from it.
enum class RecordField {
  Surname,
  FirstName,
  BirthDate,
  ExamDate,
  Sex,
  Height,
  Weight,
  Drink,
  Strength,
  Volume,
  Density,
  AlcoholMass,
  Energy,
  BloodAlcohol,
  DistributionVolume,
};
constexpr std::size_t IndexOf(RecordField field) { return static_cast<std::size_t>(field); }
inline constexpr std::size_t kRecordFieldCount = IndexOf(RecordField::DistributionVolume) + 1;

class Record {
 public:
  using Texts = std::array<std::string, kRecordFieldCount>;

  // Every text empty.
  Record() = default;
  // The texts as read from the fields, by IndexOf; nothing written yet.
  explicit Record(Texts texts) : texts_(std::move(texts)) {}

  const std::string& Text(RecordField field) const { return texts_[IndexOf(field)]; }
  // Writes a field's text; the write is noted, so that the window shows what was written,
  // in the order it was written, even when the run that wrote it ends in an error.
  void SetText(RecordField field, std::string text);

  // The fields written since the record was made, in the order of the writes.
  const std::vector<RecordField>& Written() const { return written_; }

 private:
  Texts texts_{};
  std::vector<RecordField> written_;
};

}  // namespace sobrimex
