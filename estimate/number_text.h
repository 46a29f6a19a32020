// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number texts: how the program reads a field text as a number and writes a number back.
//
// Contract, with const NumberFormat comma(U','):
//   ParseReal("70,5", comma)                 -> 70.5
//   ParseReal(" 12,5 ", comma)               -> 12.5
//   ParseReal("-,", comma)                   -> -0.0
//   ParseReal("1E", comma)                   -> 1
//   ParseReal("1e+3", comma)                 -> 1000
//   ParseReal("70.5", comma)                 -> ConversionError "'70.5' n'est pas une valeur en virgule flottante correcte"
//   ParseReal("1E5000", comma)               -> ConversionError (a digit is left once the exponent reached 500)
//   ParseInteger(" 250")                     -> 250
//   ParseInteger("$FFFFFFFF")                -> -1
//   ParseInteger("250 ")                     -> ConversionError "'250 ' n'est pas une valeur entière correcte"
//   FormatReal(Extended(2) / 3, 15, comma)   -> "0,666666666666667"
//   FormatReal(Extended(1000000000000000), 15, comma) -> "1E15"
//   FormatReal(Extended(2) / 30000, 15, comma) -> "6,66666666666667E-5"
//   FormatReal(1234567890, 9, comma)         -> "1,23456789E9"
//   FormatInteger(-250)                      -> "-250"
//
// Every text FormatReal writes (other than INF and NAN) is accepted by ParseReal with the
// same NumberFormat. All arithmetic is done in the 80-bit extended format (estimate/extended.h),
// each step rounded to nearest (ties to even), so results are the same to the last bit on
// every processor and compiler.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "estimate/extended.h"

namespace sobrimex {

// Base of the program's own errors; what() is the French message in UTF-8.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A text that is no number: "'%s' n'est pas une valeur en virgule flottante correcte" or
// "'%s' n'est pas une valeur entière correcte".
class ConversionError : public Exception {
 public:
  using Exception::Exception;
};
// A value too large for a double: "Débordement en virgule flottante".
class OverflowError : public Exception {
 public:
  using Exception::Exception;
};

// How number texts are written and read: the decimal separator, one character (a Unicode
// code point), kept with its UTF-8 bytes so texts are matched and written as they are. A
// small value handed to every call, as the regional settings give it; '.' by default. A code
// point that is no character (0, a surrogate, above U+10FFFF) counts as unreadable and
// gives '.'.
class NumberFormat {
 public:
  constexpr NumberFormat() = default;
  explicit NumberFormat(char32_t decimalSeparator);
  char32_t DecimalSeparator() const { return separator_; }
  std::string_view SeparatorBytes() const { return {bytes_, length_}; }
  bool operator==(const NumberFormat& other) const { return separator_ == other.separator_; }

 private:
  char32_t separator_ = U'.';
  char bytes_[4] = {'.', 0, 0, 0};
  std::size_t length_ = 1;
};

// UTF-8 text to extended: leading and trailing spaces, one sign, digits with at most one
// decimal separator, an optional exponent "E"/"e" (an "E" without digits means 0). A value
// beyond the extended range is an error; one below it becomes subnormal or zero.
Extended ParseReal(std::string_view text, const NumberFormat& format);
// Decimal (optional sign) or hexadecimal ("$", "x", "X", "0x", "0X" then up to eight
// significant digits, read as a signed 32-bit pattern); leading spaces only.
std::int32_t ParseInteger(std::string_view text);
// General format with `precision` significant digits (2 to 18; values outside are clamped),
// exponent form from 10^precision upward and below 0.0001, trailing zeros dropped. Zero and
// magnitudes below the smallest normal extended give "0"; infinities "INF"/"-INF", NaN "NAN".
std::string FormatReal(Extended value, int precision, const NumberFormat& format);
// Plain decimal digits, "-" before a negative number.
std::string FormatInteger(std::int64_t value);

// Scales x by 10^n from the power tables: multiply (or divide, for n < 0) by 10^a, then
// 10^(32*b), then 10^(512*c), with |n| = a + 32*b + 512*c; |n| >= 5120 gives +infinity for
// n > 0 and 0 for n < 0. Each step is rounded to extended.
Extended ScaleByPowerOfTen(Extended x, std::int64_t n);

}  // namespace sobrimex
