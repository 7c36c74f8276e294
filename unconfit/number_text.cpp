// Free number text and the digits of the data file, from the exact decimal value of a float.
#include "unconfit/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exact_decimal.h"

namespace unconfit {

std::string numberDigits(float value) {
  if (std::isnan(value)) return "NAN";
  const std::string sign = value < 0.0f ? "-" : "";
  if (std::isinf(value)) return sign + "INF";
  // Seven significant digits of the exact value, a half away from zero: |value| = d x 10^e.
  decimal::ExactDecimal seven = decimal::exactDecimal(value);
  decimal::roundToSignificant(seven, 7);
  const bool zero = seven.digits.empty();
  const std::string d = zero ? "0" : seven.digits;
  const int n = static_cast<int>(d.size());
  const int e = zero ? 0 : seven.exponent - n;
  std::string text;
  if (e >= -7 && n + e <= 7) {
    if (e >= 0) {
      text = d + std::string(static_cast<std::size_t>(e), '0');
    } else if (n + e > 0) {
      text = d.substr(0, static_cast<std::size_t>(n + e)) + "." +
             d.substr(static_cast<std::size_t>(n + e));
    } else {
      text = "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + d;
    }
  } else {
    const int shown = e + n - 1;
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", shown < 0 ? '-' : '+', std::abs(shown));
    text = d.substr(0, 1) + (n > 1 ? "." + d.substr(1) : "") + exponent;
  }
  return sign + text;
}

std::string freeNumberText(float value) {
  const std::string digits = numberDigits(value);
  if (!digits.empty() && digits[0] == '-') return digits + " ";
  return " " + digits + " ";
}

std::string freeWholeText(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(std::abs(static_cast<long long>(value))) + " ";
}

}  // namespace unconfit
