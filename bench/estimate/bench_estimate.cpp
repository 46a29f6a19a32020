// SPDX-License-Identifier: GPL-3.0-or-later
// The number text conversions against the C library's own on the same inputs, one whole
// estimate run, and the estimate's own arithmetic (products, quotients, sums of extended
// values) against the same operations on the x87 unit, the values handed over bit for bit
// by the tests' judge. strtold and snprintf read and write the point, so the point is in
// force.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "estimate/estimate.h"
#include "estimate/number_text.h"
#include "tests/estimate/x87_judge.h"

using sobrimex::Extended;

namespace {

// Texts of the kind the record window holds: typed inputs and written results.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {
      "70.5",
      "2.5",
      "250",
      "49.35",
      "0.101317122593718",
      "12.5",
      "87.5",
      "56",
      "0.223214285714286",
      "1142.85714285714",
      "2.85714285714286E-5",
      "0.000666666666666667",
      "42949672.94",
      "300647710.58",
      "870307.455724417",
      "7E15",
      "-0.118203309692671",
      "25.344",
      "177.408",
      "0.8",
  };
  return texts;
}

// Values on both sides, the same bits: the field values of 64 random records (weight,
// strength, volume, in that order), and the values the estimate writes from them.
struct Values {
  std::vector<long double> hardware;
  std::vector<Extended> portable;

  void Add(long double x) {
    hardware.push_back(x);
    portable.push_back(sobrimex::x87::FromX87(x));
  }
};

const Values& TheRecords() {
  static const Values records = [] {
    Values r;
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> weight(30, 150), strength(0.5, 60), volume(10, 1000);
    for (int i = 0; i < 64; ++i) {
      r.Add(weight(random));
      r.Add(strength(random));
      r.Add(volume(random));
    }
    return r;
  }();
  return records;
}

// Alcohol masses, levels, energies and distribution volumes.
const Values& TheValues() {
  static const Values values = [] {
    Values v;
    const std::vector<long double>& records = TheRecords().hardware;
    for (std::size_t i = 0; i < records.size(); i += 3) {
      const long double alcohol = records[i + 2] * records[i + 1] * 8 / 1000;
      const long double distribution = records[i] * 7 / 10;
      for (long double x : {alcohol, alcohol / distribution, alcohol * 7, distribution}) v.Add(x);
    }
    return v;
  }();
  return values;
}

void BM_ParseReal(benchmark::State& state) {
  const sobrimex::NumberFormat point(U'.');
  const auto& texts = Texts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sobrimex::ParseReal(texts[i], point));
    if (++i == texts.size()) i = 0;
  }
}
BENCHMARK(BM_ParseReal);

void BM_strtold(benchmark::State& state) {
  const auto& texts = Texts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtold(texts[i].c_str(), nullptr));
    if (++i == texts.size()) i = 0;
  }
}
BENCHMARK(BM_strtold);

void BM_FormatReal15(benchmark::State& state) {
  const sobrimex::NumberFormat point(U'.');
  const auto& values = TheValues().portable;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sobrimex::FormatReal(values[i], 15, point));
    if (++i == values.size()) i = 0;
  }
}
BENCHMARK(BM_FormatReal15);

// snprintf into a buffer, then the same std::string FormatReal returns.
void BM_snprintf15(benchmark::State& state) {
  const auto& values = TheValues().hardware;
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    const int length = std::snprintf(buffer, sizeof buffer, "%.15Lg", values[i]);
    benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(length)));
    if (++i == values.size()) i = 0;
  }
}
BENCHMARK(BM_snprintf15);

// One complete run: 70,5 kg, 9,6 degrees, 330 ml, Masculin, on a record of its own as
// the window reads one for each run.
void BM_RunEstimate(benchmark::State& state) {
  using F = sobrimex::RecordField;
  const sobrimex::NumberFormat comma(U',');
  sobrimex::Record::Texts texts;
  texts[sobrimex::IndexOf(F::Weight)] = "70,5";
  texts[sobrimex::IndexOf(F::Strength)] = "9,6";
  texts[sobrimex::IndexOf(F::Volume)] = "330";
  texts[sobrimex::IndexOf(F::Sex)] = "Masculin";
  for (auto _ : state) {
    sobrimex::Record record(texts);
    sobrimex::RunEstimate(record, comma);
    benchmark::DoNotOptimize(record.Text(F::BloodAlcohol));
  }
}
BENCHMARK(BM_RunEstimate);

// The estimate's steps on one record: the alcohol mass, the distribution volume, the
// level and the energy, from a weight, a strength and a volume.
template <typename Number>
Number EstimateSteps(Number weight, Number strength, Number volume) {
  const Number alcohol = volume * strength * Number(8) / Number(1000);
  const Number distribution = weight * Number(7) / Number(10);
  return alcohol / distribution + alcohol * Number(7);
}

template <typename Number>
void ArithmeticOn(benchmark::State& state, const std::vector<Number>& values) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EstimateSteps(values[i], values[i + 1], values[i + 2]));
    i += 3;
    if (i == values.size()) i = 0;
  }
}

void BM_Arithmetic(benchmark::State& state) { ArithmeticOn(state, TheRecords().portable); }
BENCHMARK(BM_Arithmetic);

void BM_Arithmetic_x87(benchmark::State& state) { ArithmeticOn(state, TheRecords().hardware); }
BENCHMARK(BM_Arithmetic_x87);

}  // namespace

BENCHMARK_MAIN();
