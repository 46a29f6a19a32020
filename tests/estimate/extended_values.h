// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Extended values for the tests: their raw fields, and exact ways to write them down.
#include <cstdint>
#include <ostream>

#include "estimate/number_text.h"

namespace sobrimex {

// gtest shows an extended value by its raw fields.
inline void PrintTo(const Extended& value, std::ostream* out) {
  const Extended::Bits bits = value.ToBits();
  *out << std::hex << "{0x" << bits.significand << ", 0x" << bits.signExponent << "}" << std::dec;
}

}  // namespace sobrimex

namespace sobrimex::testing {

// The raw 80-bit pattern of an extended value: significand and sign/exponent word.
struct Bits {
  unsigned long long significand;
  unsigned signExponent;
  bool operator==(const Bits&) const = default;
};
inline Bits BitsOf(Extended value) {
  const Extended::Bits bits = value.ToBits();
  return {bits.significand, bits.signExponent};
}
inline Extended FromBits(unsigned long long significand, unsigned signExponent) {
  return Extended::FromBits(significand, static_cast<std::uint16_t>(signExponent));
}

// n / d rounded once: for whole n and d this is the extended value nearest to the decimal
// number they write, as a literal would give it.
inline Extended Ratio(std::int64_t n, std::int64_t d) { return Extended(n) / Extended(d); }
// 2^k exactly, for k in the normal range.
inline Extended PowerOfTwo(int k) {
  return Extended::FromBits(0x8000000000000000u, static_cast<std::uint16_t>(16383 + k));
}

}  // namespace sobrimex::testing
