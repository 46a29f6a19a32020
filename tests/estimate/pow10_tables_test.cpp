// SPDX-License-Identifier: GPL-3.0-or-later
// The power tables are recomputed here from the exact decimal powers with a small big-integer
// routine, and the scaling order is checked against the tables step by step.
#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "estimate/number_text.h"
#include "estimate/pow10_tables.h"
#include "extended_values.h"

namespace sobrimex::testing {
namespace {

// Little-endian base-2^32 natural number, just enough to write 10^k.
class BigNatural {
 public:
  explicit BigNatural(std::uint32_t value) : words_{value} {}
  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& word : words_) {
      const std::uint64_t product = std::uint64_t{word} * factor + carry;
      word = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) words_.push_back(static_cast<std::uint32_t>(carry));
  }
  int BitLength() const {
    const int topBits = static_cast<int>(std::bit_width(words_.back()));
    return static_cast<int>(words_.size() - 1) * 32 + topBits;
  }
  bool Bit(int index) const {
    if (index < 0) return false;
    return ((words_[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1u) != 0;
  }
  bool AnyBitBelow(int index) const {
    for (int i = 0; i < index; ++i) {
      if (Bit(i)) return true;
    }
    return false;
  }

 private:
  std::vector<std::uint32_t> words_;
};

struct Nearest {
  std::uint64_t significand;  // with the leading bit at bit 63
  int exponent;               // value = significand * 2^exponent
};

// 10^k rounded to a 64-bit significand, to nearest with ties to even.
Nearest NearestExtended(int k) {
  BigNatural n(1);
  for (int i = 0; i < k; ++i) n.MultiplyBy(10);
  const int length = n.BitLength();
  const int low = length - 64;  // index of the lowest kept bit
  std::uint64_t significand = 0;
  for (int i = length - 1; i >= low; --i) significand = (significand << 1) | (n.Bit(i) ? 1u : 0u);
  if (low > 0) {
    const bool half = n.Bit(low - 1);
    const bool rest = n.AnyBitBelow(low - 1);
    if (half && (rest || (significand & 1u) != 0)) {
      ++significand;
      if (significand == 0) return {0x8000000000000000u, low + 1};
    }
  }
  return {significand, low};
}

void ExpectEntry(Extended entry, int k) {
  SCOPED_TRACE(k);
  const Nearest want = NearestExtended(k);
  const Bits got = BitsOf(entry);
  EXPECT_EQ(got.significand, want.significand);
  EXPECT_EQ(static_cast<int>(got.signExponent) - 16383 - 63, want.exponent);
}

TEST(PowerTables, EveryEntryIsTheNearestExtendedValue) {
  for (int i = 0; i < 32; ++i) ExpectEntry(pow10::kUnits[i], i);
  for (int i = 0; i < 15; ++i) ExpectEntry(pow10::kThirtySeconds[i], 32 * (i + 1));
  for (int i = 0; i < 9; ++i) ExpectEntry(pow10::kFiveHundredTwelfths[i], 512 * (i + 1));
}

TEST(PowerTables, EntriesUpToTenTo27AreExact) {
  Extended exact = 1;
  for (int i = 0; i <= 27; ++i) {
    EXPECT_EQ(pow10::kUnits[i], exact) << i;
    exact *= 10;
  }
  // 10^28 = 5^28 * 2^28 needs 65 bits and is a tie, rounded to even.
  EXPECT_EQ(BitsOf(pow10::kUnits[28]).significand, 0x813F3978F8940984u);
}

TEST(ScaleByPowerOfTen, MultipliesInTheOrderUnitsThirtySecondsFiveHundredTwelfths) {
  const Extended x = Extended(1) / 3;
  for (int n : {1, 31, 32, 33, 500, 511, 512, 4949, 5119}) {
    SCOPED_TRACE(n);
    const int a = n % 32, b = (n / 32) % 16, c = n / 512;
    Extended up = x * pow10::kUnits[a];
    if (b != 0) up = up * pow10::kThirtySeconds[b - 1];
    if (c != 0) up = up * pow10::kFiveHundredTwelfths[c - 1];
    EXPECT_EQ(BitsOf(ScaleByPowerOfTen(x, n)), BitsOf(up));
    Extended down = x / pow10::kUnits[a];
    if (b != 0) down = down / pow10::kThirtySeconds[b - 1];
    if (c != 0) down = down / pow10::kFiveHundredTwelfths[c - 1];
    EXPECT_EQ(BitsOf(ScaleByPowerOfTen(x, -n)), BitsOf(down));
  }
}

TEST(ScaleByPowerOfTen, FiveThousandOneHundredTwentyAndBeyond) {
  EXPECT_EQ(ScaleByPowerOfTen(3, 0), 3);
  const Extended tiny = FromBits(0x9C3D73864F3805C0u, 0x0C17);  // 1E-4000
  const Extended huge = FromBits(0xD1BA8323FE558C61u, 0x73E6);  // 1E4000
  EXPECT_EQ(ScaleByPowerOfTen(tiny, 5120), Extended::Infinity());
  EXPECT_EQ(ScaleByPowerOfTen(huge, -5120), 0);
  EXPECT_EQ(ScaleByPowerOfTen(huge, -std::int64_t{1} << 40), 0);
  // Just inside the rule the tables still apply, down into the subnormals.
  EXPECT_EQ(ScaleByPowerOfTen(1, -4940).Classify(), Extended::Kind::Subnormal);
}

}  // namespace
}  // namespace sobrimex::testing
