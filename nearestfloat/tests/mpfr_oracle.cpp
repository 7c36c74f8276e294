#include "mpfr_oracle.h"

#include <mpfr.h>

namespace nearestfloat {

namespace {

// A float's exponent range in MPFR's terms (significand in [1/2, 1)): the largest float is
// below 2^128, the smallest subnormal is 2^-149 = 1/2 * 2^-148. The range is per thread.
constexpr mpfr_exp_t kFloatEmin = -148;
constexpr mpfr_exp_t kFloatEmax = 128;
constexpr mpfr_prec_t kFloatBits = 24;

// One value of MPFR with a float's precision, for the life of one call.
struct FloatValue {
  mpfr_t value;
  FloatValue() { mpfr_init2(value, kFloatBits); }
  explicit FloatValue(float x) : FloatValue() { mpfr_set_flt(value, x, MPFR_RNDN); }
  ~FloatValue() { mpfr_clear(value); }
  FloatValue(const FloatValue&) = delete;
  FloatValue& operator=(const FloatValue&) = delete;
};

void useFloatRange() {
  mpfr_set_emin(kFloatEmin);
  mpfr_set_emax(kFloatEmax);
}

// The result rounded once: MPFR's ternary value lets subnormalize round the subnormal range
// without a second rounding.
float asFloat(FloatValue& result, int ternary) {
  ternary = mpfr_subnormalize(result.value, ternary, MPFR_RNDN);
  (void)ternary;
  return mpfr_get_flt(result.value, MPFR_RNDN);
}

}  // namespace

float mpfrLog10(float x) {
  useFloatRange();
  FloatValue argument(x);
  FloatValue result;
  return asFloat(result, mpfr_log10(result.value, argument.value, MPFR_RNDN));
}

float mpfrLog(float x) {
  useFloatRange();
  FloatValue argument(x);
  FloatValue result;
  return asFloat(result, mpfr_log(result.value, argument.value, MPFR_RNDN));
}

float mpfrPow(float x, float y) {
  useFloatRange();
  FloatValue base(x);
  FloatValue exponent(y);
  FloatValue result;
  return asFloat(result, mpfr_pow(result.value, base.value, exponent.value, MPFR_RNDN));
}

}  // namespace nearestfloat
