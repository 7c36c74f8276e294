// The type-curve reader on any bytes. It must not crash, write past slot 281 or hang. A taken
// file gives counts the slots hold and keeps the slots above each count as they were; a refused
// one leaves the family as it was. A taken family written out again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "unconfit/type_curves.h"

using unconfit::kCurveCount;
using unconfit::kMaxCurvePoints;
using unconfit::parseTypeCurveFamily;
using unconfit::TypeCurve;
using unconfit::TypeCurveFamily;

namespace {

// A family that stands in memory before the load: every slot holds a value of its own.
TypeCurveFamily earlierFamily() {
  TypeCurveFamily family;
  family.fileName = "B:SN0001.DAT";
  for (int k = 1; k <= kCurveCount; ++k) {
    TypeCurve& curve = family.curves[static_cast<std::size_t>(k)];
    curve.pointCount = kMaxCurvePoints;
    curve.beta = static_cast<float>(k);
    for (int j = 1; j <= kMaxCurvePoints; ++j) {
      curve.rows[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(1000 * k + j);
    }
  }
  return family;
}

bool sameCurve(const TypeCurve& a, const TypeCurve& b) {
  // The bits of beta, so that a NaN would not pass.
  return a.pointCount == b.pointCount &&
         std::string_view(reinterpret_cast<const char*>(&a.beta), sizeof a.beta) ==
             std::string_view(reinterpret_cast<const char*>(&b.beta), sizeof b.beta) &&
         a.rows == b.rows;
}

bool sameFamily(const TypeCurveFamily& a, const TypeCurveFamily& b) {
  if (a.fileName != b.fileName) return false;
  for (int k = 0; k <= kCurveCount; ++k) {
    if (!sameCurve(a.curves[static_cast<std::size_t>(k)], b.curves[static_cast<std::size_t>(k)])) {
      return false;
    }
  }
  return true;
}

// The family as a file: one record a line, beta with the digits that bring back its bits.
std::string familyText(const TypeCurveFamily& family) {
  std::string text;
  for (int k = 1; k <= kCurveCount; ++k) {
    const TypeCurve& curve = family.curves[static_cast<std::size_t>(k)];
    char beta[32];
    std::snprintf(beta, sizeof beta, "%.17g", static_cast<double>(curve.beta));
    text += std::to_string(curve.pointCount) + ",0," + beta + ",0,0";
    for (int j = 1; j <= curve.pointCount; ++j) {
      text += " " + std::to_string(curve.rows[static_cast<std::size_t>(j)]);
    }
    text += "\r\n";
  }
  return text + '\x1a';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TypeCurveFamily before = earlierFamily();
  TypeCurveFamily family = before;
  std::string error;
  if (!parseTypeCurveFamily(text, family, error)) {
    fuzzCheck(!error.empty(), "a refused type-curve file has a message");
    fuzzCheck(sameFamily(family, before), "a refused type-curve file leaves the family as it was");
    return 0;
  }
  fuzzCheck(family.fileName == before.fileName, "the reader leaves the file name alone");
  fuzzCheck(sameCurve(family.curves[0], before.curves[0]), "slot 0 is never written");
  for (int k = 1; k <= kCurveCount; ++k) {
    const TypeCurve& curve = family.curves[static_cast<std::size_t>(k)];
    const TypeCurve& old = before.curves[static_cast<std::size_t>(k)];
    fuzzCheck(curve.pointCount <= kMaxCurvePoints, "a count fits the 281 slots");
    fuzzCheck(curve.rows[0] == old.rows[0], "slot 0 of a curve is never written");
    for (int j = curve.pointCount < 0 ? 1 : curve.pointCount + 1; j <= kMaxCurvePoints; ++j) {
      fuzzCheck(curve.rows[static_cast<std::size_t>(j)] == old.rows[static_cast<std::size_t>(j)],
                "the slots above a count keep the earlier values");
    }
  }
  // Written out and read again into the same earlier family.
  TypeCurveFamily again = before;
  fuzzCheck(parseTypeCurveFamily(familyText(family), again, error), "a written family reads back");
  fuzzCheck(sameFamily(again, family), "a written family reads back the same");
  return 0;
}
