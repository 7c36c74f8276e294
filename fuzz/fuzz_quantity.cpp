// pumpfit's quantity parser (parseQuantity, parseNumber) on any bytes, of the kind and the
// assumed unit chosen by the first byte. It must not crash, hang or read past its input. A
// taken quantity is finite, in one of its kind's units, its SI value the written value times
// that unit's factor, and written again as "VALUE UNIT" with every digit it reads the same; a
// refused one says why. A number taken alone is finite and reads back from its digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/units.h"
#include "fuzz_check.h"
#include "read/quantity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto kind = static_cast<pumpfit::QuantityKind>(data[0] % 3);
  const char* assumed[] = {"", "m", "s", "gpm"};
  const std::string_view unit = (data[0] & 4) ? assumed[1 + data[0] % 3] : assumed[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  double number = 0.0;
  if (pumpfit::parseNumber(text, number, (data[0] & 8) != 0)) {
    fuzzCheck(std::isfinite(number), "a number is finite");
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.17g", number);
    double again = 0.0;
    fuzzCheck(pumpfit::parseNumber(digits, again) && again == number, "a number reads back");
  }

  pumpfit::Quantity q;
  std::string why;
  if (!pumpfit::parseQuantity(text, kind, unit, q, why)) {
    fuzzCheck(!why.empty(), "a refusal says why");
    return 0;
  }
  fuzzCheck(std::isfinite(q.value) && std::isfinite(q.si), "a quantity is finite");
  fuzzCheck(!q.unit.empty(), "a quantity has its unit");
  double factor = 0.0;
  fuzzCheck(pumpfit::unitToSI(q.unit, kind, factor), "its unit is one of its kind");
  fuzzCheck(q.si == q.value * factor, "the SI value is the value times the unit's factor");
  char written[128];
  std::snprintf(written, sizeof written, "%.17g %s", q.value, q.unit.c_str());
  pumpfit::Quantity again;
  fuzzCheck(pumpfit::parseQuantity(written, kind, "", again, why) && again == q,
            "the quantity written out reads the same");
  return 0;
}
