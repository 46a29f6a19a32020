// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The x87 unit as the judge of the extended arithmetic, for the tests, the fuzzer and the
// benchmark on x86-64: our values moved bit for bit into the hardware's long double and
// back.
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "estimate/extended.h"

#if !defined(__x86_64__) || LDBL_MANT_DIG != 64
#error "the judge is the x87 unit: include this on x86-64 only"
#endif

namespace sobrimex::x87 {

inline long double ToX87(Extended x) {
  const Extended::Bits bits = x.ToBits();
  long double value = 0;
  std::memcpy(&value, &bits.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &bits.signExponent, 2);
  return value;
}

inline Extended FromX87(long double value) {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return Extended::FromBits(significand, signExponent);
}

// Out of range the x87 store gives the "integer indefinite": no C++ value, so the sanitizer
// is told this cast is the judge.
__attribute__((no_sanitize("float-cast-overflow"))) inline long long X87ToInt64(long double x) {
  return static_cast<long long>(x);
}

}  // namespace sobrimex::x87
