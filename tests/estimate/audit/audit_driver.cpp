// SPDX-License-Identifier: GPL-3.0-or-later
// Reads number-text cases on stdin, one a line, and prints what the library gives for each,
// so that a separate exact model can check the results bit for bit.
//
//   P <sep> <text>        ParseReal             -> OK <20 hex digits: sign/exponent, significand>
//   I <text>              ParseInteger          -> OK <decimal>
//   F <sep> <bits> <prec> FormatReal            -> OK <text>
//   S <bits> <n>          ScaleByPowerOfTen     -> OK <bits>
//   D <bits>              RoundToDouble         -> OK <16 hex digits>
//   G <decimal>           FormatInteger         -> OK <text>
//   R <sep> <weight> <strength> <volume> <sex> <hidden> <level>
//                         RunEstimate           -> OK <field>=<text>,... (the writes in order)
// <sep> is a code point in hex; texts are their UTF-8 bytes in hex, "_" for the empty text.
// An error prints "ERR C|O|X <message in hex>" after the output (R lists its writes first).
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "estimate/estimate.h"
#include "estimate/number_text.h"

namespace {

std::string FromHex(const std::string& hex) {
  if (hex == "_") return {};
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

std::string ToHex(const std::string& text) {
  if (text.empty()) return "_";
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string BitsText(sobrimex::Extended value) {
  const sobrimex::Extended::Bits bits = value.ToBits();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04x%016llx", static_cast<unsigned>(bits.signExponent),
                static_cast<unsigned long long>(bits.significand));
  return buffer;
}

sobrimex::Extended FromBitsText(const std::string& hex) {
  const auto se = static_cast<std::uint16_t>(std::stoul(hex.substr(0, 4), nullptr, 16));
  const std::uint64_t significand = std::stoull(hex.substr(4), nullptr, 16);
  return sobrimex::Extended::FromBits(significand, se);
}

// The separator of a case: a code point in hex.
sobrimex::NumberFormat FormatOf(const std::string& hex) {
  return sobrimex::NumberFormat(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
}

// The name of a field of the estimate in the audit's lines: its component's.
std::string Name(sobrimex::RecordField field) {
  switch (field) {
    case sobrimex::RecordField::Weight: return "Edit5";
    case sobrimex::RecordField::Strength: return "EditFloat";
    case sobrimex::RecordField::Volume: return "Edit1";
    case sobrimex::RecordField::Sex: return "FlatComboBox1";
    case sobrimex::RecordField::AlcoholMass: return "FlatEdit";
    case sobrimex::RecordField::Energy: return "Edit12";
    case sobrimex::RecordField::DistributionVolume: return "FlatEdit2";
    case sobrimex::RecordField::BloodAlcohol: return "FlatEdit3";
    default: return "?";
  }
}

// The record's writes, in order, each with its text (the estimate writes a field once);
// "_" for none.
std::string Writes(const sobrimex::Record& record) {
  std::string writes;
  for (const sobrimex::RecordField field : record.Written()) {
    if (!writes.empty()) writes += ',';
    writes += Name(field) + "=" + ToHex(record.Text(field));
  }
  return writes.empty() ? "_" : writes;
}

void RunOne(const std::string& line) {
  std::istringstream in(line);
  std::string op;
  in >> op;
  std::string out = "OK ";
  sobrimex::Record record;
  try {
    if (op == "P") {
      std::string sep, text;
      in >> sep >> text;
      out += BitsText(sobrimex::ParseReal(FromHex(text), FormatOf(sep)));
    } else if (op == "I") {
      std::string text;
      in >> text;
      out += std::to_string(sobrimex::ParseInteger(FromHex(text)));
    } else if (op == "F") {
      std::string sep, bits;
      int precision = 0;
      in >> sep >> bits >> precision;
      out += ToHex(sobrimex::FormatReal(FromBitsText(bits), precision, FormatOf(sep)));
    } else if (op == "S") {
      std::string bits;
      long long n = 0;
      in >> bits >> n;
      out += BitsText(sobrimex::ScaleByPowerOfTen(FromBitsText(bits), n));
    } else if (op == "D") {
      std::string bits;
      in >> bits;
      double d = sobrimex::RoundToDouble(FromBitsText(bits));
      std::uint64_t raw = 0;
      std::memcpy(&raw, &d, 8);
      char buffer[24];
      std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(raw));
      out += buffer;
    } else if (op == "G") {
      long long v = 0;
      in >> v;
      out += sobrimex::FormatInteger(v);
    } else if (op == "R") {
      std::string sep, w, s, v, x, hidden, level;
      in >> sep >> w >> s >> v >> x >> hidden >> level;
      using F = sobrimex::RecordField;
      sobrimex::Record::Texts texts;
      texts[sobrimex::IndexOf(F::Weight)] = FromHex(w);
      texts[sobrimex::IndexOf(F::Strength)] = FromHex(s);
      texts[sobrimex::IndexOf(F::Volume)] = FromHex(v);
      texts[sobrimex::IndexOf(F::Sex)] = FromHex(x);
      texts[sobrimex::IndexOf(F::DistributionVolume)] = FromHex(hidden);
      texts[sobrimex::IndexOf(F::BloodAlcohol)] = FromHex(level);
      record = sobrimex::Record(std::move(texts));
      sobrimex::RunEstimate(record, FormatOf(sep));
      out += Writes(record);
    } else {
      out = "BAD";
    }
  } catch (const sobrimex::ConversionError& e) {
    out = (op == "R" ? "OK " + Writes(record) + " " : "") + "ERR C " + ToHex(e.what());
  } catch (const sobrimex::OverflowError& e) {
    out = (op == "R" ? "OK " + Writes(record) + " " : "") + "ERR O " + ToHex(e.what());
  } catch (const std::exception& e) {
    out = "ERR X " + ToHex(e.what());
  }
  std::cout << out << '\n';
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty()) RunOne(line);
  }
  return 0;
}
