#include "exact_decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace decimal {

namespace {

void trimTrailingZeros(ExactDecimal& number) {
  while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
  if (number.digits.empty()) number.exponent = 0;
}

}  // namespace

ExactDecimal exactDecimal(float value) {
  ExactDecimal number;
  if (value == 0.0f || !std::isfinite(value)) return number;
  // A float has at most 112 significant decimal digits (the smallest subnormal), so 120 places
  // after the first digit are always exact.
  char text[160];
  std::snprintf(text, sizeof text, "%.120e", std::fabs(static_cast<double>(value)));
  const char* mark = text;
  for (; *mark != 'e'; ++mark) {
    if (*mark != '.') number.digits.push_back(*mark);
  }
  number.exponent = std::atoi(mark + 1) + 1;
  trimTrailingZeros(number);
  return number;
}

ExactDecimal exactDecimal(int value) {
  ExactDecimal number;
  const long long magnitude = std::llabs(static_cast<long long>(value));
  if (magnitude == 0) return number;
  number.digits = std::to_string(magnitude);
  number.exponent = static_cast<int>(number.digits.size());
  trimTrailingZeros(number);
  return number;
}

void roundToSignificant(ExactDecimal& number, int count) {
  if (number.digits.empty() || static_cast<int>(number.digits.size()) <= count) return;
  if (count < 0) {
    number = ExactDecimal{};
    return;
  }
  const bool up = number.digits[static_cast<std::size_t>(count)] >= '5';
  number.digits.resize(static_cast<std::size_t>(count));
  if (up) {
    int i = count - 1;
    while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') {
      number.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++number.digits[static_cast<std::size_t>(i)];
    } else {
      number.digits.insert(number.digits.begin(), '1');
      ++number.exponent;
    }
  }
  trimTrailingZeros(number);
}

void roundToPlaces(ExactDecimal& number, int decimals) {
  roundToSignificant(number, number.exponent + decimals);
}

char digitAt(const ExactDecimal& number, int n) {
  if (n < 1 || n > static_cast<int>(number.digits.size())) return '0';
  return number.digits[static_cast<std::size_t>(n - 1)];
}

char digitAtPlace(const ExactDecimal& number, int place) {
  return digitAt(number, number.exponent + place);
}

}  // namespace decimal
