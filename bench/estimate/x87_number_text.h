#pragma once
// The number texts and the estimate as they were built on the x87 unit's long double, kept
// only so bench_estimate can set the portable extended arithmetic against them. Same rules,
// same texts; the program itself never links this.
#include <cstdint>
#include <string>
#include <string_view>

#include "estimate/estimate.h"
#include "estimate/number_text.h"

namespace sobrimex::x87 {

using Extended = long double;

Extended ParseReal(std::string_view text);
std::int32_t ParseInteger(std::string_view text);
std::string FormatReal(Extended value, int precision);
std::string FormatInteger(std::int64_t value);
char32_t DecimalSeparator();
void SetDecimalSeparator(char32_t separator);
Extended ScaleByPowerOfTen(Extended x, std::int64_t n);

double RoundToDouble(Extended x);
void RunEstimate(EstimateFields& fields);

}  // namespace sobrimex::x87
