// SPDX-License-Identifier: GPL-3.0-or-later
#include "estimate/number_text.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "estimate/pow10_tables.h"

namespace sobrimex {

namespace {

// The UTF-8 bytes of a character; false for a code point that is no character.
bool EncodeUtf8(char32_t c, char (&bytes)[4], std::size_t& length) {
  if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
  if (c < 0x80) {
    bytes[0] = static_cast<char>(c);
    length = 1;
  } else if (c < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    length = 2;
  } else if (c < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    length = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (c >> 18));
    bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
    length = 4;
  }
  return true;
}

[[noreturn]] void RejectReal(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 64);
  message += '\'';
  message += text;
  message += "' n'est pas une valeur en virgule flottante correcte";
  throw ConversionError(message);
}

[[noreturn]] void RejectInteger(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 48);
  message += '\'';
  message += text;
  message += "' n'est pas une valeur entière correcte";
  throw ConversionError(message);
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// x rounded to a whole number, ties to even, for 0 <= x < 2^64. From 2^63 up every extended
// value is already whole; below, adding and removing 2^63 leaves exactly the rounded value.
inline Extended RoundToWhole(Extended x) {
  constexpr Extended kTwo63 = Extended::FromBits(0x8000000000000000u, 16383 + 63);
  if (x >= kTwo63) return x;
  const Extended shifted = x + kTwo63;
  return shifted - kTwo63;
}

}  // namespace

NumberFormat::NumberFormat(char32_t decimalSeparator) {
  if (EncodeUtf8(decimalSeparator, bytes_, length_)) separator_ = decimalSeparator;
}

Extended ScaleByPowerOfTen(Extended x, std::int64_t n) {
  if (n == 0) return x;
  const std::uint64_t magnitude =
      n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  if (magnitude >= 5120) return n > 0 ? Extended::Infinity() : Extended(0);
  // Below 5120: each index is small, whatever the width of std::size_t.
  const auto a = static_cast<std::size_t>(magnitude % 32);
  const auto b = static_cast<std::size_t>((magnitude / 32) % 16);
  const auto c = static_cast<std::size_t>(magnitude / 512);
  if (n > 0) {
    x *= pow10::kUnits[a];
    if (b != 0) x *= pow10::kThirtySeconds[b - 1];
    if (c != 0) x *= pow10::kFiveHundredTwelfths[c - 1];
  } else {
    x /= pow10::kUnits[a];
    if (b != 0) x /= pow10::kThirtySeconds[b - 1];
    if (c != 0) x /= pow10::kFiveHundredTwelfths[c - 1];
  }
  return x;
}

namespace {

// Accumulates digits as m = m * 10 + d, each operation rounded to extended. While the value
// stays below 2^64 every step is exact, so it is kept as an integer until then.
class DigitAccumulator {
 public:
  void Add(unsigned digit) {
    if (exact_) {
      if (whole_ <= (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        whole_ = whole_ * 10 + digit;
        return;
      }
      value_ = Extended(whole_);
      exact_ = false;
    }
    value_ = value_ * 10;
    value_ = value_ + Extended(digit);
  }
  Extended Value() const { return exact_ ? Extended(whole_) : value_; }

 private:
  bool exact_ = true;
  std::uint64_t whole_ = 0;
  Extended value_ = 0;
};

}  // namespace

Extended ParseReal(std::string_view text, const NumberFormat& format) {
  const std::string_view separator = format.SeparatorBytes();
  const char* p = text.data();
  const char* const end = p + text.size();

  while (p != end && *p == ' ') ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }

  DigitAccumulator m;
  bool consumed = false;
  while (p != end && IsDigit(*p)) {
    m.Add(static_cast<unsigned>(*p - '0'));
    ++p;
    consumed = true;
  }
  std::int64_t fractionDigits = 0;
  if (static_cast<std::size_t>(end - p) >= separator.size() &&
      std::memcmp(p, separator.data(), separator.size()) == 0) {
    p += separator.size();
    consumed = true;
    while (p != end && IsDigit(*p)) {
      m.Add(static_cast<unsigned>(*p - '0'));
      ++p;
      ++fractionDigits;
    }
  }
  if (!consumed) RejectReal(text);

  // The exponent is read digit by digit only while it is below 500, so it never exceeds 4999
  // and a digit left over makes the text invalid below.
  std::int64_t exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponentNegative = false;
    if (p != end && (*p == '+' || *p == '-')) {
      exponentNegative = *p == '-';
      ++p;
    }
    while (exponent < 500 && p != end && IsDigit(*p)) {
      exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    if (exponentNegative) exponent = -exponent;
  }

  while (p != end && *p == ' ') ++p;
  if (p != end) RejectReal(text);

  Extended value = m.Value();
  if (value.IsInfinite()) RejectReal(text);
  value = ScaleByPowerOfTen(value, exponent - fractionDigits);
  if (value.IsInfinite()) RejectReal(text);
  return negative ? -value : value;
}

std::int32_t ParseInteger(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  if (p == end) RejectInteger(text);

  std::size_t prefix = 0;
  if (*p == '$' || *p == 'x' || *p == 'X') {
    prefix = 1;
  } else if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
    prefix = 2;
  }

  if (prefix != 0) {
    p += prefix;
    if (p == end) RejectInteger(text);
    std::uint32_t pattern = 0;
    int significant = 0;
    for (; p != end; ++p) {
      unsigned digit;
      const char c = *p;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else {
        RejectInteger(text);
      }
      if (significant != 0 || digit != 0) {
        if (++significant > 8) RejectInteger(text);
      }
      pattern = (pattern << 4) | digit;
    }
    return static_cast<std::int32_t>(pattern);
  }

  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (p == end) RejectInteger(text);
  const std::int64_t limit = negative ? std::int64_t{2147483648} : std::int64_t{2147483647};
  std::int64_t magnitude = 0;
  for (; p != end; ++p) {
    if (!IsDigit(*p)) RejectInteger(text);
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) RejectInteger(text);
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// std::to_chars writes exactly these digits: "-" then the magnitude, no leading zeros, no
// grouping, whatever the locale.
std::string FormatInteger(std::int64_t value) {
  char buffer[24];
  const char* const end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, static_cast<std::size_t>(end - buffer));
}

std::string FormatReal(Extended value, int precision, const NumberFormat& format) {
  const int digitsWanted = precision < 2 ? 2 : (precision > 18 ? 18 : precision);

  const Extended::Bits bits = value.ToBits();
  const bool negative = (bits.signExponent & 0x8000) != 0;
  unsigned biased = bits.signExponent & 0x7FFFu;
  const bool integerBit = (bits.significand >> 63) != 0;
  if (biased == 0x7FFF) {
    if (bits.significand == 0x8000000000000000u) return negative ? "-INF" : "INF";
    return "NAN";
  }
  if (biased == 0) {
    // Zero and subnormals are written "0". An integer bit set here (a pseudo-denormal) has
    // the value of the same significand with the smallest normal exponent.
    if (!integerBit) return "0";
    biased = 1;
  } else if (!integerBit) {
    return "NAN";  // an unnormal: the FPU refuses it as an operand
  }

  // |v| with the sign cleared, and e with 2^e <= |v| < 2^(e+1).
  const Extended magnitude = Extended::FromBits(bits.significand, static_cast<std::uint16_t>(biased));
  const int e = static_cast<int>(biased) - 16383;
  int x = ((e * 19728) >> 16) + 1;  // arithmetic shift: floor, also for negative e

  constexpr Extended kTenTo17 = Extended(std::uint64_t{100000000000000000});
  constexpr Extended kTenTo18 = Extended(std::uint64_t{1000000000000000000});
  Extended n = RoundToWhole(ScaleByPowerOfTen(magnitude, 18 - x));
  if (n < kTenTo17) {
    --x;
    n = RoundToWhole(ScaleByPowerOfTen(magnitude, 18 - x));
  }
  if (n >= kTenTo18) {
    n = RoundToWhole(n / 10);
    ++x;
  }

  // The eighteen digits d1 ... d18 of N. These, and the rounding to P digits below, are our
  // own: std::to_chars on a floating value rounds the exact binary value (or gives the
  // shortest text), while the rules round the eighteen-digit N, so a (P+1)-th digit of 5 goes
  // away from zero whatever the binary value holds beyond it.
  unsigned char digit[18];
  std::uint64_t whole = n.ToUint64();
  for (int i = 17; i >= 0; --i) {
    digit[i] = static_cast<unsigned char>(whole % 10);
    whole /= 10;
  }

  int count = digitsWanted;
  if (count < 18 && digit[count] >= 5) {
    int i = count - 1;
    while (i >= 0 && digit[i] == 9) {
      digit[i] = 0;
      --i;
    }
    if (i < 0) {
      digit[0] = 1;
      count = 1;
      ++x;
    } else {
      ++digit[i];
    }
  }
  while (count > 0 && digit[count - 1] == 0) --count;

  char buffer[64];
  char* out = buffer;
  if (negative) *out++ = '-';
  const std::string_view separator = format.SeparatorBytes();
  auto putSeparator = [&] {
    std::memcpy(out, separator.data(), separator.size());
    out += separator.size();
  };

  if (x > digitsWanted || x < -3) {
    *out++ = static_cast<char>('0' + (count > 0 ? digit[0] : 0));
    if (count > 1) {
      putSeparator();
      for (int i = 1; i < count; ++i) *out++ = static_cast<char>('0' + digit[i]);
    }
    *out++ = 'E';
    // X - 1 as std::to_chars writes it: "-" when negative, no "+", no leading zeros.
    out = std::to_chars(out, buffer + sizeof buffer, x - 1).ptr;
  } else if (x <= 0) {
    *out++ = '0';
    if (count > 0) {
      putSeparator();
      for (int i = 0; i < -x; ++i) *out++ = '0';
      for (int i = 0; i < count; ++i) *out++ = static_cast<char>('0' + digit[i]);
    }
  } else {
    for (int i = 0; i < x; ++i) *out++ = static_cast<char>('0' + (i < count ? digit[i] : 0));
    if (count > x) {
      putSeparator();
      for (int i = x; i < count; ++i) *out++ = static_cast<char>('0' + digit[i]);
    }
  }
  return std::string(buffer, static_cast<std::size_t>(out - buffer));
}

}  // namespace sobrimex
