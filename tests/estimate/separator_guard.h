#pragma once
// Sets the decimal separator for one test and puts the previous one back afterwards.
#include "estimate/number_text.h"

namespace sobrimex::testing {

class SeparatorGuard {
 public:
  explicit SeparatorGuard(char32_t separator) : previous_(DecimalSeparator()) {
    SetDecimalSeparator(separator);
  }
  ~SeparatorGuard() { SetDecimalSeparator(previous_); }
  SeparatorGuard(const SeparatorGuard&) = delete;
  SeparatorGuard& operator=(const SeparatorGuard&) = delete;

 private:
  char32_t previous_;
};

// The raw 80-bit pattern of an extended value: significand and sign/exponent word.
struct Bits {
  unsigned long long significand;
  unsigned sign_exponent;
  bool operator==(const Bits&) const = default;
};
Bits BitsOf(Extended value);
Extended FromBits(unsigned long long significand, unsigned sign_exponent);

}  // namespace sobrimex::testing
