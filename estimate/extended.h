// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Extended: the 80-bit extended format (sign, 15-bit exponent with bias 16383, 64-bit
// significand with its explicit integer bit) as a value of our own, computed with 64-bit
// integers so every processor and compiler gives the same bits.
//
// Every operation below gives what the x87 unit gives with its precision control at 64 bits,
// rounding to nearest with ties to even and every exception masked: the same finite values,
// the same subnormals, the same signs of zero, the same infinities, and the same NaN
// (payload and sign) as the hardware hands back.
//
//   Extended(1) / Extended(3)        -> 0xAAAAAAAAAAAAAAAB, biased exponent 3FFD
//   Extended(70) + Extended(1) / 2   -> 70.5 (exact)
//   Extended(5) - Extended(5)        -> +0;  -Extended(0) - Extended(0) -> -0
//   Extended(1) / Extended(0)        -> +infinity
//   Extended::Infinity() - Extended::Infinity() -> the default NaN (sign set, C000000000000000)
//   Extended::FromDouble(0.1)        -> exactly the double 0.1
//   Extended::Max().ToDouble()       -> +infinity (the caller decides what overflow means)
//
// The encodings the x87 unit refuses as operands (an unnormal, a pseudo-infinity, a
// pseudo-NaN) give the default NaN in every operation; a pseudo-denormal (exponent 0, integer
// bit set) is taken at its value, as the hardware does.
#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace sobrimex {

class Extended {
 public:
  // The raw fields: significand, and the sign (bit 15) with the biased exponent.
  struct Bits {
    std::uint64_t significand;
    std::uint16_t signExponent;
    constexpr bool operator==(const Bits&) const = default;
  };

  enum class Kind { Zero, Subnormal, Normal, Infinite, NaN };

  constexpr Extended() = default;
  // Every integer of up to 64 bits is exactly an extended value (a bool is no number here).
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) constexpr Extended(Integer value) {  // NOLINT: a number like any other
    if constexpr (std::is_signed_v<Integer>) {
      const bool negative = value < 0;
      const std::uint64_t magnitude =
          negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
      *this = FromMagnitude(negative, magnitude);
    } else {
      *this = FromMagnitude(false, static_cast<std::uint64_t>(value));
    }
  }

  static constexpr Extended FromBits(std::uint64_t significand, std::uint16_t signExponent) {
    Extended x;
    x.significand_ = significand;
    x.signExponent_ = signExponent;
    return x;
  }
  constexpr Bits ToBits() const { return {significand_, signExponent_}; }

  // Exact: every double is an extended value. A signalling NaN comes back quiet.
  static Extended FromDouble(double value);
  // Rounded once to the nearest double, ties to even; beyond the double range that gives an
  // infinity, below it a subnormal or zero, exactly as the x87 store does.
  double ToDouble() const;
  // Towards zero. Out of the 64-bit range, and for NaN, the x87 "integer indefinite"
  // 0x8000000000000000, as its store does.
  std::int64_t ToInt64() const;
  // Towards zero, for 0 <= value < 2^64 (the caller checks).
  std::uint64_t ToUint64() const;

  static constexpr Extended Infinity() { return FromBits(0x8000000000000000u, 0x7FFF); }
  // The largest finite value, about 1.19E4932.
  static constexpr Extended Max() { return FromBits(0xFFFFFFFFFFFFFFFFu, 0x7FFE); }
  // The smallest normal value, about 3.36E-4932.
  static constexpr Extended MinNormal() { return FromBits(0x8000000000000000u, 0x0001); }
  // The smallest subnormal value, 2^-16445.
  static constexpr Extended MinSubnormal() { return FromBits(1, 0x0000); }
  // The NaN the x87 unit makes from an invalid operation with no NaN operand.
  static constexpr Extended DefaultNaN() { return FromBits(0xC000000000000000u, 0xFFFF); }
  static constexpr Extended QuietNaN() { return FromBits(0xC000000000000000u, 0x7FFF); }

  Kind Classify() const;
  bool IsNaN() const { return Classify() == Kind::NaN; }
  constexpr bool IsInfinite() const {
    return (signExponent_ & 0x7FFFu) == 0x7FFFu && significand_ == 0x8000000000000000u;
  }
  constexpr bool SignBit() const { return (signExponent_ & 0x8000u) != 0; }

  // Sign changes and clearing only touch the sign bit, NaN included, as FCHS and FABS do.
  constexpr Extended operator-() const { return FromBits(significand_, signExponent_ ^ 0x8000u); }
  constexpr Extended Abs() const { return FromBits(significand_, signExponent_ & 0x7FFFu); }

  // Sums and differences are formed exactly (the smaller operand shifted into a 128-bit
  // field, the bits beyond it folded into one sticky bit, which never changes the rounding
  // since 64 guard bits lie above it) and rounded once to 64 bits. An exact zero is +0 unless
  // both operands are -0 (for a difference: -0 minus +0).
  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  // The 128-bit product of the significands holds the exact result; it is rounded once.
  friend Extended operator*(Extended a, Extended b);
  // 64 quotient bits from a 128-by-64 division; the remainder compared with half the divisor
  // gives the next bit and whether anything follows, which is all one rounding needs.
  friend Extended operator/(Extended a, Extended b);

  Extended& operator+=(Extended b) { return *this = *this + b; }
  Extended& operator-=(Extended b) { return *this = *this - b; }
  Extended& operator*=(Extended b) { return *this = *this * b; }
  Extended& operator/=(Extended b) { return *this = *this / b; }

  // IEEE comparison: NaN (and a refused encoding) is unordered, +0 equals -0.
  friend std::partial_ordering operator<=>(Extended a, Extended b);
  friend bool operator==(Extended a, Extended b) { return (a <=> b) == 0; }

 private:
  static constexpr Extended FromMagnitude(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) return FromBits(0, negative ? 0x8000 : 0);
    const int shift = std::countl_zero(magnitude);
    magnitude <<= shift;
    const auto exponent = static_cast<std::uint16_t>(16383 + 63 - shift);
    return FromBits(magnitude, static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0)));
  }

  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

// x rounded to a whole number, halves away from zero (as std::round); NaN and infinities
// stay as they are.
Extended RoundHalfAwayFromZero(Extended x);

}  // namespace sobrimex
