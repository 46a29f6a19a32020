#pragma once
// Number texts: how the program reads a field text as a number and writes a number back.
// (Contract examples are added with the implementation.)
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sobrimex {

using Extended = long double;

// Base of the program's own errors; what() is the French message in UTF-8.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A text that is no number: "'%s' n'est pas une valeur en virgule flottante correcte" or
// "'%s' n'est pas une valeur entière correcte".
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};
// A value too large for a double: "Débordement en virgule flottante".
class EOverflow : public Exception {
 public:
  using Exception::Exception;
};

Extended ParseReal(std::string_view text);
std::int32_t ParseInteger(std::string_view text);
std::string FormatReal(Extended value, int precision);
// Plain decimal digits, "-" before a negative number.
std::string FormatInteger(std::int64_t value);

// The decimal separator in force (one character, a Unicode code point).
char32_t DecimalSeparator();
void SetDecimalSeparator(char32_t separator);

}  // namespace sobrimex
