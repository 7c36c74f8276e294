// float_sweep: checks every float argument of the single-precision logarithms and powers of
// nearestfloat/ against the correctly rounded value, in parallel threads, and prints per
// function the arguments checked, those whose result is not the nearest float, the worst
// error in units of the float's last place, and the seconds taken. With --before it checks the
// routines the programs used before instead (the C library's log10f, logf and powf, and the
// double e^(y ln x) of the step-test powers).
//
//   float_sweep [--threads N] [--before] [FUNCTION...]
//   FUNCTION: log10 | log | pow10 (10^y, every finite y) | pow:Y (x^Y, every positive x)
//
// The reference value of each argument comes from long double routines when they leave no
// doubt (the value is farther than 2^-40 of itself from a float midpoint, while their error is
// below 2^-55), and from MPFR for the rest.
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "mpfr_oracle.h"
#include "nearest_float.h"

namespace {

enum class Kind { log10, log, pow10, pow };

struct Function {
  Kind kind = Kind::log10;
  float exponent = 0.0f;  // Y of pow:Y
  std::string name;
};

// The result of one function for one argument, new or as before.
float evaluate(const Function& f, float x, bool before) {
  switch (f.kind) {
    case Kind::log10:
      return before ? std::log10(x) : nearestfloat::nearestLog10(x);
    case Kind::log:
      return before ? std::log(x) : nearestfloat::nearestLog(x);
    case Kind::pow10:
      return before ? std::pow(10.0f, x) : nearestfloat::nearestPow(10.0f, x);
    case Kind::pow:
      if (!before) return nearestfloat::nearestPow(x, f.exponent);
      return static_cast<float>(
          std::exp(static_cast<double>(f.exponent) * std::log(static_cast<double>(x))));
  }
  return 0.0f;
}

// An independent wider value: the long double logarithms, and for the powers 2^(y log2 x) in
// long double (the C library's powl is some ten times slower); its error, about 2^-55 of the
// value with |y log2 x| up to 150, is far inside the 2^-40 that clearRounding asks for.
long double wide(const Function& f, float x) {
  constexpr long double kLog2Of10 = 3.321928094887362347870319429489390175865L;
  const auto lx = static_cast<long double>(x);
  switch (f.kind) {
    case Kind::log10:
      return std::log10(lx);
    case Kind::log:
      return std::log(lx);
    case Kind::pow10:
      return std::exp2(kLog2Of10 * lx);
    case Kind::pow:
      return std::exp2(static_cast<long double>(f.exponent) * std::log2(lx));
  }
  return 0.0L;
}

float oracle(const Function& f, float x) {
  switch (f.kind) {
    case Kind::log10:
      return nearestfloat::mpfrLog10(x);
    case Kind::log:
      return nearestfloat::mpfrLog(x);
    case Kind::pow10:
      return nearestfloat::mpfrPow(10.0f, x);
    case Kind::pow:
      return nearestfloat::mpfrPow(x, f.exponent);
  }
  return 0.0f;
}

// The nearest float to the value that `approx` stands for, when every number within 2^-40 of
// it rounds to the same float; the caller asks MPFR otherwise.
bool clearRounding(long double approx, float& result) {
  if (approx == 0 || !std::isfinite(approx)) {
    result = static_cast<float>(approx);
    return true;
  }
  const long double width = std::ldexp(1.0L, std::ilogb(approx) - 40);
  result = static_cast<float>(approx - width);
  return result == static_cast<float>(approx + width);
}

// The argument of index i: the positive finite floats upwards, and for 10^y the negative ones
// after them.
constexpr uint32_t kPositiveFinite = 0x7f800000u;  // bit patterns 0 .. 0x7f7fffff

uint64_t argumentCount(const Function& f) {
  return f.kind == Kind::pow10 ? 2 * uint64_t{kPositiveFinite} : kPositiveFinite - 1;
}

float argument(const Function& f, uint64_t i) {
  if (f.kind == Kind::pow10) {
    const auto low = static_cast<uint32_t>(i % kPositiveFinite);
    return std::bit_cast<float>(i < kPositiveFinite ? low : (0x80000000u | low));
  }
  return std::bit_cast<float>(static_cast<uint32_t>(i + 1));
}

struct Tally {
  uint64_t checked = 0;
  uint64_t notNearest = 0;
  uint64_t askedMpfr = 0;
  double worstUlps = 0.0;
  float worstArgument = 0.0f;
  float firstWrong = 0.0f;
};

// |result - exact| in units of the last place of the float `result` (0 for infinities).
double errorInUlps(float result, long double exact) {
  if (!std::isfinite(result) || !std::isfinite(exact)) return 0.0;
  const float magnitude = std::fabs(result);
  const auto unit = static_cast<long double>(std::nextafter(magnitude, INFINITY)) -
                    static_cast<long double>(magnitude);
  return static_cast<double>(std::fabs(static_cast<long double>(result) - exact) / unit);
}

void checkOne(const Function& f, float x, bool before, Tally& tally) {
  const float result = evaluate(f, x, before);
  const long double approx = wide(f, x);
  float nearest = 0.0f;
  if (!clearRounding(approx, nearest)) {
    nearest = oracle(f, x);
    ++tally.askedMpfr;
  }
  ++tally.checked;
  if (std::bit_cast<uint32_t>(result) != std::bit_cast<uint32_t>(nearest)) {
    if (tally.notNearest == 0) tally.firstWrong = x;
    ++tally.notNearest;
  }
  const double ulps = errorInUlps(result, approx);
  if (ulps > tally.worstUlps) {
    tally.worstUlps = ulps;
    tally.worstArgument = x;
  }
}

void merge(Tally& into, const Tally& part) {
  if (into.notNearest == 0 && part.notNearest > 0) into.firstWrong = part.firstWrong;
  into.checked += part.checked;
  into.notNearest += part.notNearest;
  into.askedMpfr += part.askedMpfr;
  if (part.worstUlps > into.worstUlps) {
    into.worstUlps = part.worstUlps;
    into.worstArgument = part.worstArgument;
  }
}

// Every argument of `f`, in blocks that the threads take in turn.
Tally sweep(const Function& f, bool before, unsigned threads) {
  constexpr uint64_t kBlock = uint64_t{1} << 20;
  const uint64_t count = argumentCount(f);
  std::atomic<uint64_t> next{0};
  std::vector<Tally> parts(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (uint64_t start = next.fetch_add(kBlock); start < count; start = next.fetch_add(kBlock)) {
        const uint64_t end = std::min(count, start + kBlock);
        for (uint64_t i = start; i < end; ++i) checkOne(f, argument(f, i), before, parts[t]);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  Tally total;
  for (const Tally& part : parts) merge(total, part);
  return total;
}

bool parseFunction(const char* text, Function& f) {
  f.name = text;
  if (std::strcmp(text, "log10") == 0)
    f.kind = Kind::log10;
  else if (std::strcmp(text, "log") == 0)
    f.kind = Kind::log;
  else if (std::strcmp(text, "pow10") == 0)
    f.kind = Kind::pow10;
  else if (std::strncmp(text, "pow:", 4) == 0) {
    char* end = nullptr;
    f.kind = Kind::pow;
    f.exponent = std::strtof(text + 4, &end);
    return *end == '\0' && end != text + 4 && std::isfinite(f.exponent);
  } else {
    return false;
  }
  return true;
}

int usage() {
  std::fputs("usage: float_sweep [--threads N] [--before] [log10|log|pow10|pow:Y ...]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = 8;
  bool before = false;
  std::vector<Function> functions;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--before") == 0) {
      before = true;
    } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
      if (threads == 0) return usage();
    } else {
      Function f;
      if (!parseFunction(argv[i], f)) return usage();
      functions.push_back(f);
    }
  }
  if (functions.empty()) {
    for (const char* name : {"log10", "log", "pow10", "pow:2", "pow:0.5", "pow:2.24", "pow:3.24"}) {
      Function f;
      parseFunction(name, f);
      functions.push_back(f);
    }
  }
  std::printf("%-10s %12s %12s %12s %-18s %10s %8s\n", "function", "checked", "not nearest",
              "worst ulp", "at", "mpfr", "seconds");
  for (const Function& f : functions) {
    const auto start = std::chrono::steady_clock::now();
    const Tally tally = sweep(f, before, threads);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    std::printf("%-10s %12llu %12llu %12.9f %-18a %10llu %8.1f\n", f.name.c_str(),
                static_cast<unsigned long long>(tally.checked),
                static_cast<unsigned long long>(tally.notNearest), tally.worstUlps,
                static_cast<double>(tally.worstArgument),
                static_cast<unsigned long long>(tally.askedMpfr), taken.count());
    if (tally.notNearest > 0) {
      std::printf("%-10s first argument not nearest: %a\n", "",
                  static_cast<double>(tally.firstWrong));
    }
    std::fflush(stdout);
  }
  return 0;
}
