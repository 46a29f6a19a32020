// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the number text conversions.
//
// Input layout: byte 0 picks the decimal separator, byte 1 the precision, bytes 2..11 are the
// 80-bit pattern of an extended value for FormatReal, the rest is a text for ParseReal and
// ParseInteger. Besides crashes and sanitizer reports, it stops on any text FormatReal writes
// that ParseReal refuses, and on any text at precision 9 or 15 that does not come back the
// same once read and written again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "estimate/number_text.h"

using sobrimex::Extended;

namespace {

// 1.1E4932: above it, rounding up may name a value beyond the range.
constexpr Extended kNearTheTop = Extended::FromBits(0xECB12AED7F5875E1u, 0x7FFE);

constexpr char32_t kSeparators[] = {U',', U'.', U'\u066B', U'\u00B7', U'\U0001D7CE'};

[[noreturn]] void Fail(const char* what, const std::string& text, int precision, const sobrimex::NumberFormat& format) {
  std::fprintf(stderr, "%s: \"%s\" at precision %d (separator U+%04X)\n", what, text.c_str(), precision,
               static_cast<unsigned>(format.DecimalSeparator()));
  std::abort();
}

// Writes `value` at `precision` and checks that the text reads back.
void CheckFormat(Extended value, int precision, const sobrimex::NumberFormat& format) {
  const std::string text = sobrimex::FormatReal(value, precision, format);
  if (text == "INF" || text == "-INF" || text == "NAN") return;
  Extended back = 0;
  try {
    back = sobrimex::ParseReal(text, format);
  } catch (const sobrimex::ConversionError&) {
    // Only at the very top of the range can rounding up name a value beyond it.
    if (!(value.Abs() > kNearTheTop)) Fail("written text refused", text, precision, format);
    return;
  }
  const int clamped = precision < 2 ? 2 : (precision > 18 ? 18 : precision);
  if ((clamped == 9 || clamped == 15) && !(back.Abs() < Extended::MinNormal())) {
    const std::string again = sobrimex::FormatReal(back, precision, format);
    if (again != text) Fail(("re-written as \"" + again + "\"").c_str(), text, precision, format);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  const sobrimex::NumberFormat format(kSeparators[data[0] % std::size(kSeparators)]);
  const int precision = static_cast<int>(data[1] % 24) - 2;  // -2 .. 21: clamping too

  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  std::memcpy(&significand, data + 2, 8);
  std::memcpy(&signExponent, data + 10, 2);
  const Extended value = Extended::FromBits(significand, signExponent);
  CheckFormat(value, precision, format);
  CheckFormat(value, 15, format);
  CheckFormat(value, 9, format);

  const std::string_view text(reinterpret_cast<const char*>(data + 12), size - 12);
  try {
    const Extended parsed = sobrimex::ParseReal(text, format);
    CheckFormat(parsed, precision, format);
    CheckFormat(parsed, 15, format);
  } catch (const sobrimex::ConversionError& error) {
    // what() is a C string: a text with a NUL byte is carried up to that byte.
    const std::string message = error.what();
    const std::string_view carried = text.substr(0, text.find('\0'));
    if (message.compare(0, 1, "'") != 0 || message.compare(1, carried.size(), carried) != 0) {
      Fail("message does not carry the text", std::string(text), precision, format);
    }
  }
  try {
    const std::int32_t whole = sobrimex::ParseInteger(text);
    // A plain decimal text reads back from its own writing.
    if (sobrimex::ParseInteger(sobrimex::FormatInteger(whole)) != whole) {
      Fail("integer does not read back", std::string(text), precision, format);
    }
  } catch (const sobrimex::ConversionError&) {
  }
  return 0;
}
