// SPDX-License-Identifier: GPL-3.0-or-later
#include "estimate/extended.h"

#include <bit>
#include <cstring>
#include <limits>

// SOBRIMEX_PORTABLE_WIDE forces the 64x64->128 fallback where the compiler has a 128-bit
// integer, so that code path is built and tested on every machine.
#if defined(__SIZEOF_INT128__) && !defined(SOBRIMEX_PORTABLE_WIDE)
#define SOBRIMEX_HAVE_INT128 1
#else
#define SOBRIMEX_HAVE_INT128 0
#endif

namespace sobrimex {

namespace {

constexpr int kBias = 16383;
constexpr int kMaxBiased = 0x7FFF;
constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;
constexpr std::uint64_t kQuietBit = 0x4000000000000000u;
// Exponent given to a zero so that it sorts below every other magnitude.
constexpr int kZeroExponent = std::numeric_limits<int>::min() / 4;

// A 128-bit natural number as two words.
struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

inline Wide Multiply(std::uint64_t a, std::uint64_t b) {
#if SOBRIMEX_HAVE_INT128
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  const std::uint64_t a1 = a >> 32, a0 = a & 0xFFFFFFFFu;
  const std::uint64_t b1 = b >> 32, b0 = b & 0xFFFFFFFFu;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
#endif
}

// (hi:lo) / d for hi < d and d with its top bit set: the quotient fits in 64 bits.
inline std::uint64_t Divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& remainder) {
#if SOBRIMEX_HAVE_INT128
  const unsigned __int128 n = (static_cast<unsigned __int128>(hi) << 64) | lo;
  const auto q = static_cast<std::uint64_t>(n / d);
  remainder = lo - q * d;
  return q;
#else
  // Two steps of long division in base 2^32 (Knuth's algorithm D); d is already normalized.
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  const std::uint64_t n1 = lo >> 32, n0 = lo & 0xFFFFFFFFu;
  std::uint64_t q1 = hi / d1;
  std::uint64_t rest = hi - q1 * d1;
  while (q1 >= kBase || q1 * d0 > ((rest << 32) | n1)) {
    --q1;
    rest += d1;
    if (rest >= kBase) break;
  }
  const std::uint64_t middle = (hi << 32) + n1 - q1 * d;
  std::uint64_t q0 = middle / d1;
  rest = middle - q0 * d1;
  while (q0 >= kBase || q0 * d0 > ((rest << 32) | n0)) {
    --q0;
    rest += d1;
    if (rest >= kBase) break;
  }
  remainder = (middle << 32) + n0 - q0 * d;
  return (q1 << 32) | q0;
#endif
}

// x >> n, the bits shifted out folded into bit 0 (n >= 0, any size).
inline Wide ShiftRightSticky(Wide x, int n) {
  if (n == 0) return x;
  if (n >= 128) return {0, (x.hi | x.lo) != 0 ? 1u : 0u};
  if (n >= 64) {
    const std::uint64_t lost = (n == 64 ? 0 : (x.hi << (128 - n))) | x.lo;
    return {0, (n == 64 ? x.hi : x.hi >> (n - 64)) | (lost != 0 ? 1u : 0u)};
  }
  const std::uint64_t lost = x.lo << (64 - n);
  return {x.hi >> n, (x.hi << (64 - n)) | (x.lo >> n) | (lost != 0 ? 1u : 0u)};
}

inline Wide ShiftLeft(Wide x, int n) {
  if (n == 0) return x;
  if (n >= 64) return {x.lo << (n - 64), 0};
  return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
}

inline int LeadingZeros(Wide x) { return x.hi != 0 ? std::countl_zero(x.hi) : 64 + std::countl_zero(x.lo); }

// A finite value as sign, exponent and significand: |value| = significand * 2^(exponent - 63),
// the significand's top bit set (a zero has significand 0 and kZeroExponent).
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

enum class Encoding { Zero, Finite, Infinite, NaN, Refused };

Encoding EncodingOf(Extended::Bits bits) {
  const unsigned biased = bits.signExponent & 0x7FFFu;
  const bool integerBit = (bits.significand & kIntegerBit) != 0;
  if (biased == kMaxBiased) {
    if (!integerBit) return Encoding::Refused;  // pseudo-infinity or pseudo-NaN
    return (bits.significand << 1) == 0 ? Encoding::Infinite : Encoding::NaN;
  }
  if (biased == 0) return bits.significand == 0 ? Encoding::Zero : Encoding::Finite;
  return integerBit ? Encoding::Finite : Encoding::Refused;  // an unnormal
}

// For Zero and Finite encodings. Exponent 0 has the exponent of 1: that covers subnormals
// and pseudo-denormals alike.
Unpacked Unpack(Extended::Bits bits) {
  Unpacked u{(bits.signExponent & 0x8000u) != 0, 0, bits.significand};
  if (u.significand == 0) {
    u.exponent = kZeroExponent;
    return u;
  }
  const int biased = bits.signExponent & 0x7FFF;
  u.exponent = (biased == 0 ? 1 : biased) - kBias;
  const int shift = std::countl_zero(u.significand);
  u.significand <<= shift;
  u.exponent -= shift;
  return u;
}

// A normal finite value: exponent 1 to 7FFE and the integer bit set. The common case, which
// skips every special-value test.
inline bool IsNormalEncoding(Extended::Bits bits) {
  const unsigned biased = bits.signExponent & 0x7FFFu;
  return biased - 1u < 0x7FFEu && (bits.significand & kIntegerBit) != 0;
}

inline Unpacked UnpackNormal(Extended::Bits bits) {
  return {(bits.signExponent & 0x8000u) != 0, (bits.signExponent & 0x7FFF) - kBias, bits.significand};
}

constexpr std::uint16_t SignWord(bool negative) { return negative ? 0x8000 : 0; }

Extended Zero(bool negative) { return Extended::FromBits(0, SignWord(negative)); }
Extended SignedInfinity(bool negative) {
  return Extended::FromBits(kIntegerBit, static_cast<std::uint16_t>(kMaxBiased | SignWord(negative)));
}

// Rounds (hi + lo / 2^64) * 2^(exponent - 63), hi with its top bit set, once to the format:
// to nearest, ties to even, at 64 bits, or at the subnormal grid 2^-16445 below the normal
// range (denormalized first, then rounded: one rounding, as the x87 unit does with underflow
// masked). Beyond the range to nearest is an infinity.
Extended RoundAndPack(bool negative, int exponent, Wide x) {
  int biased = exponent + kBias;
  if (biased >= kMaxBiased) return SignedInfinity(negative);
  if (biased <= 0) {
    x = ShiftRightSticky(x, 1 - biased);
    biased = 0;
  }
  const bool half = (x.lo >> 63) != 0;
  const bool beyondHalf = (x.lo << 1) != 0;
  std::uint64_t significand = x.hi;
  if (half && (beyondHalf || (significand & 1u) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of the top: 2^64 is 2^63 one exponent up
      significand = kIntegerBit;
      ++biased;
      if (biased >= kMaxBiased) return SignedInfinity(negative);
    }
  }
  // A subnormal rounded up to 2^63 units is the smallest normal value.
  if (biased == 0 && (significand & kIntegerBit) != 0) biased = 1;
  return Extended::FromBits(significand, static_cast<std::uint16_t>(biased | SignWord(negative)));
}

Extended Quiet(Extended::Bits bits) { return Extended::FromBits(bits.significand | kQuietBit, bits.signExponent); }

// The result of an operation with a NaN or refused operand, as the x87 unit picks it: a
// refused encoding gives the default NaN; a quiet NaN is preferred to a signalling one;
// between two of the same kind the larger significand, and with equal significands the
// positive one; the chosen NaN comes back quiet. False when there is no such operand.
bool NaNResult(Extended::Bits a, Encoding ea, Extended::Bits b, Encoding eb, Extended& result) {
  if (ea == Encoding::Refused || eb == Encoding::Refused) {
    result = Extended::DefaultNaN();
    return true;
  }
  if (ea != Encoding::NaN && eb != Encoding::NaN) return false;
  if (ea != Encoding::NaN) {
    result = Quiet(b);
    return true;
  }
  if (eb != Encoding::NaN) {
    result = Quiet(a);
    return true;
  }
  const bool quietA = (a.significand & kQuietBit) != 0;
  const bool quietB = (b.significand & kQuietBit) != 0;
  bool takeA;
  if (quietA != quietB) {
    takeA = quietA;
  } else if (a.significand != b.significand) {
    takeA = a.significand > b.significand;
  } else {
    takeA = (a.signExponent & 0x8000u) == 0;
  }
  result = Quiet(takeA ? a : b);
  return true;
}

Extended Sum(Extended a, Extended b, bool subtract) {
  const Extended::Bits abits = a.ToBits();
  Extended::Bits bbits = b.ToBits();
  Unpacked x, y;
  if (IsNormalEncoding(abits) && IsNormalEncoding(bbits)) {
    if (subtract) bbits.signExponent ^= 0x8000u;
    x = UnpackNormal(abits);
    y = UnpackNormal(bbits);
  } else {
    const Encoding ea = EncodingOf(abits), eb = EncodingOf(bbits);
    Extended result;
    if (NaNResult(abits, ea, bbits, eb, result)) return result;
    if (subtract) bbits.signExponent ^= 0x8000u;
    const bool sa = (abits.signExponent & 0x8000u) != 0;
    const bool sb = (bbits.signExponent & 0x8000u) != 0;
    if (ea == Encoding::Infinite || eb == Encoding::Infinite) {
      if (ea == Encoding::Infinite && eb == Encoding::Infinite && sa != sb) {
        return Extended::DefaultNaN();
      }
      return SignedInfinity(ea == Encoding::Infinite ? sa : sb);
    }
    if (ea == Encoding::Zero && eb == Encoding::Zero) return Zero(sa && sb);
    x = Unpack(abits);
    y = Unpack(bbits);
  }
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
    const Unpacked t = x;
    x = y;
    y = t;
  }
  const Wide big{x.significand, 0};
  const Wide small = ShiftRightSticky(Wide{y.significand, 0}, x.exponent - y.exponent);
  int exponent = x.exponent;
  // big has no bits in its low word, so only the high words can carry or borrow.
  Wide r;
  if (x.negative == y.negative) {
    r = Wide{big.hi + small.hi, small.lo};
    if (r.hi < big.hi) {
      // The sum reached 2^128: one place down, the carried top bit put back.
      r = ShiftRightSticky(r, 1);
      r.hi |= kIntegerBit;
      ++exponent;
    }
  } else {
    r = Wide{big.hi - small.hi - (small.lo != 0 ? 1u : 0u), std::uint64_t{0} - small.lo};
    if (r.hi == 0 && r.lo == 0) return Zero(false);  // an exact zero is +0 to nearest
    const int shift = LeadingZeros(r);
    r = ShiftLeft(r, shift);
    exponent -= shift;
  }
  return RoundAndPack(x.negative, exponent, r);
}

int Compare(Unpacked a, Unpacked b) {
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  if (a.significand != b.significand) return a.significand < b.significand ? -1 : 1;
  return 0;
}

}  // namespace

Extended operator+(Extended a, Extended b) { return Sum(a, b, false); }
Extended operator-(Extended a, Extended b) { return Sum(a, b, true); }

Extended operator*(Extended a, Extended b) {
  const Extended::Bits abits = a.ToBits(), bbits = b.ToBits();
  const bool negative = ((abits.signExponent ^ bbits.signExponent) & 0x8000u) != 0;
  Unpacked x, y;
  if (IsNormalEncoding(abits) && IsNormalEncoding(bbits)) {
    x = UnpackNormal(abits);
    y = UnpackNormal(bbits);
  } else {
    const Encoding ea = EncodingOf(abits), eb = EncodingOf(bbits);
    Extended result;
    if (NaNResult(abits, ea, bbits, eb, result)) return result;
    if (ea == Encoding::Infinite || eb == Encoding::Infinite) {
      if (ea == Encoding::Zero || eb == Encoding::Zero) return Extended::DefaultNaN();
      return SignedInfinity(negative);
    }
    if (ea == Encoding::Zero || eb == Encoding::Zero) return Zero(negative);
    x = Unpack(abits);
    y = Unpack(bbits);
  }
  Wide p = Multiply(x.significand, y.significand);
  int exponent = x.exponent + y.exponent + 1;
  if ((p.hi & kIntegerBit) == 0) {
    p = ShiftLeft(p, 1);
    --exponent;
  }
  return RoundAndPack(negative, exponent, p);
}

Extended operator/(Extended a, Extended b) {
  const Extended::Bits abits = a.ToBits(), bbits = b.ToBits();
  const Encoding ea = EncodingOf(abits), eb = EncodingOf(bbits);
  Extended result;
  if (NaNResult(abits, ea, bbits, eb, result)) return result;
  const bool negative = ((abits.signExponent ^ bbits.signExponent) & 0x8000u) != 0;
  if (ea == Encoding::Infinite) {
    return eb == Encoding::Infinite ? Extended::DefaultNaN() : SignedInfinity(negative);
  }
  if (eb == Encoding::Infinite) return Zero(negative);
  if (eb == Encoding::Zero) return ea == Encoding::Zero ? Extended::DefaultNaN() : SignedInfinity(negative);
  if (ea == Encoding::Zero) return Zero(negative);
  const Unpacked x = Unpack(abits), y = Unpack(bbits);
  // The dividend placed so the quotient lands in [2^63, 2^64).
  std::uint64_t remainder = 0;
  std::uint64_t q;
  int exponent;
  if (x.significand < y.significand) {
    q = Divide(x.significand, 0, y.significand, remainder);
    exponent = x.exponent - y.exponent - 1;
  } else {
    q = Divide(x.significand >> 1, x.significand << 63, y.significand, remainder);
    exponent = x.exponent - y.exponent;
  }
  // The next quotient bit is 1 when the remainder is at least half the divisor; anything
  // beyond it shows as a non-zero remainder after that comparison.
  std::uint64_t below = 0;
  if (remainder != 0) {
    const std::uint64_t other = y.significand - remainder;  // 2r >= d  <=>  r >= d - r
    if (remainder >= other) {
      below = kIntegerBit | (remainder != other ? 1u : 0u);
    } else {
      below = 1;
    }
  }
  return RoundAndPack(negative, exponent, Wide{q, below});
}

std::partial_ordering operator<=>(Extended a, Extended b) {
  const Extended::Bits abits = a.ToBits(), bbits = b.ToBits();
  if (IsNormalEncoding(abits) && IsNormalEncoding(bbits)) {
    // Same sign: the sign-exponent words, then the significands, order the magnitudes.
    const bool sa = (abits.signExponent & 0x8000u) != 0;
    if (sa != ((bbits.signExponent & 0x8000u) != 0)) {
      return sa ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    if (abits.signExponent == bbits.signExponent && abits.significand == bbits.significand) {
      return std::partial_ordering::equivalent;
    }
    const bool aLarger = abits.signExponent != bbits.signExponent
                             ? (abits.signExponent & 0x7FFF) > (bbits.signExponent & 0x7FFF)
                             : abits.significand > bbits.significand;
    return aLarger != sa ? std::partial_ordering::greater : std::partial_ordering::less;
  }
  const Encoding ea = EncodingOf(abits), eb = EncodingOf(bbits);
  if (ea == Encoding::NaN || ea == Encoding::Refused || eb == Encoding::NaN || eb == Encoding::Refused) {
    return std::partial_ordering::unordered;
  }
  if (ea == Encoding::Zero && eb == Encoding::Zero) return std::partial_ordering::equivalent;
  const bool sa = a.SignBit() && ea != Encoding::Zero;
  const bool sb = b.SignBit() && eb != Encoding::Zero;
  if (sa != sb) return sa ? std::partial_ordering::less : std::partial_ordering::greater;
  int order;
  if (ea == Encoding::Infinite || eb == Encoding::Infinite) {
    order = (ea == Encoding::Infinite ? 1 : 0) - (eb == Encoding::Infinite ? 1 : 0);
  } else {
    order = Compare(Unpack(abits), Unpack(bbits));
  }
  if (sa) order = -order;
  if (order < 0) return std::partial_ordering::less;
  if (order > 0) return std::partial_ordering::greater;
  return std::partial_ordering::equivalent;
}

Extended::Kind Extended::Classify() const {
  switch (EncodingOf(ToBits())) {
    case Encoding::Zero: return Kind::Zero;
    case Encoding::Infinite: return Kind::Infinite;
    case Encoding::NaN:
    case Encoding::Refused: return Kind::NaN;
    case Encoding::Finite: break;
  }
  return (signExponent_ & 0x7FFFu) == 0 ? Kind::Subnormal : Kind::Normal;
}

Extended Extended::FromDouble(double value) {
  std::uint64_t raw = 0;
  std::memcpy(&raw, &value, sizeof raw);
  const bool negative = (raw >> 63) != 0;
  const int exponent = static_cast<int>((raw >> 52) & 0x7FF);
  const std::uint64_t fraction = raw & 0x000FFFFFFFFFFFFFu;
  if (exponent == 0x7FF) {
    if (fraction == 0) return SignedInfinity(negative);
    return FromBits(kIntegerBit | kQuietBit | (fraction << 11),
                    static_cast<std::uint16_t>(kMaxBiased | SignWord(negative)));
  }
  if (exponent == 0) {
    if (fraction == 0) return Zero(negative);
    // A subnormal double, fraction * 2^-1074, is a normal extended value.
    const int shift = std::countl_zero(fraction);
    return FromBits(fraction << shift, static_cast<std::uint16_t>((kBias - 1074 + 63 - shift) | SignWord(negative)));
  }
  return FromBits(kIntegerBit | (fraction << 11),
                  static_cast<std::uint16_t>((exponent - 1023 + kBias) | SignWord(negative)));
}

double Extended::ToDouble() const {
  const Bits bits = ToBits();
  const bool negative = SignBit();
  const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
  std::uint64_t raw = 0;
  switch (EncodingOf(bits)) {
    case Encoding::Refused: raw = 0xFFF8000000000000u; break;
    case Encoding::NaN: raw = sign | 0x7FF8000000000000u | ((bits.significand >> 11) & 0x000FFFFFFFFFFFFFu); break;
    case Encoding::Infinite: raw = sign | 0x7FF0000000000000u; break;
    case Encoding::Zero: raw = sign; break;
    case Encoding::Finite: {
      const Unpacked u = Unpack(bits);
      // Bits of the significand below the double's last place: 11 for a normal double,
      // more below 2^-1022 (the subnormal grid 2^-1074), all of them far below it.
      const int drop = u.exponent >= -1022 ? 11 : -1011 - u.exponent;
      std::uint64_t kept;
      bool half, beyond;
      if (drop >= 65) {
        kept = 0;
        half = false;
        beyond = true;
      } else if (drop == 64) {
        kept = 0;
        half = true;
        beyond = (u.significand << 1) != 0;
      } else {
        kept = u.significand >> drop;
        half = ((u.significand >> (drop - 1)) & 1u) != 0;
        beyond = (u.significand << (65 - drop)) != 0;
      }
      if (half && (beyond || (kept & 1u) != 0)) ++kept;
      if (u.exponent >= -1022) {
        // kept has its bit 52 set (or carried to 2^53, which the addition below absorbs
        // into the exponent field); beyond 2^1024 the exponent field reaches the infinity.
        const std::uint64_t biased = static_cast<std::uint64_t>(u.exponent + 1023 - 1);
        if (u.exponent + 1023 >= 0x7FF) {
          raw = sign | 0x7FF0000000000000u;
        } else {
          raw = (biased << 52) + kept;
          if (raw >= 0x7FF0000000000000u) raw = 0x7FF0000000000000u;
          raw |= sign;
        }
      } else {
        raw = sign | kept;  // a subnormal double; a carry into bit 52 is the smallest normal
      }
      break;
    }
  }
  double value;
  std::memcpy(&value, &raw, sizeof value);
  return value;
}

std::int64_t Extended::ToInt64() const {
  constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
  const Bits bits = ToBits();
  const Encoding encoding = EncodingOf(bits);
  if (encoding == Encoding::Zero) return 0;
  if (encoding != Encoding::Finite) return kIndefinite;
  const Unpacked u = Unpack(bits);
  if (u.exponent < 0) return 0;
  if (u.exponent >= 63) return kIndefinite;  // -2^63 itself is the indefinite value too
  const std::uint64_t magnitude = u.significand >> (63 - u.exponent);
  return u.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

std::uint64_t Extended::ToUint64() const {
  const Bits bits = ToBits();
  if (EncodingOf(bits) != Encoding::Finite) return 0;
  const Unpacked u = Unpack(bits);
  if (u.exponent < 0) return 0;
  if (u.exponent > 63) return 0;
  return u.significand >> (63 - u.exponent);
}

Extended RoundHalfAwayFromZero(Extended x) {
  const Extended::Bits bits = x.ToBits();
  if (EncodingOf(bits) != Encoding::Finite) return x;
  Unpacked u = Unpack(bits);
  if (u.exponent >= 63) return x;  // already whole
  if (u.exponent < -1) return Zero(u.negative);
  if (u.exponent == -1) return u.negative ? Extended(-1) : Extended(1);  // 0.5 <= |x| < 1
  // Add one half, then clear the fraction.
  const int fractionBits = 63 - u.exponent;
  std::uint64_t s = u.significand + (std::uint64_t{1} << (fractionBits - 1));
  if (s < u.significand) {
    s = kIntegerBit;
    ++u.exponent;
  } else {
    s &= ~((std::uint64_t{1} << fractionBits) - 1);
  }
  return RoundAndPack(u.negative, u.exponent, Wide{s, 0});
}

}  // namespace sobrimex
