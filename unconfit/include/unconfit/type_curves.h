// The type-curve family: 20 precomputed dimensionless drawdown curves read from a text file,
// each stored as plot rows, 40 points to a decade of dimensionless time, latest time first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace unconfit {

constexpr int kCurveCount = 20;       // curves 1 to 20; slot 0 is never used
constexpr int kMaxCurvePoints = 281;  // points 1 to 281; slot 0 is never used
// The most of a type-curve file that is read: 20 records of at most 5 + 281 numbers, 256 bytes
// to each number with its separators, far more than numbers written in decimal need (the
// bundled families hold under 30 KB). Bytes past it are not read: the text ends there.
inline constexpr std::size_t kCurveFileReadLimit =
    std::size_t{kCurveCount} * (5 + kMaxCurvePoints) * 256;

// One curve: its point count, its beta = (Kz/Kr)*(r/b)^2, and the plot row of each point
// (row = 89 - 55*log10(sD)). Slots above pointCount keep what an earlier load left there.
struct TypeCurve {
  std::int16_t pointCount = 0;
  float beta = 0.0f;
  std::array<std::int16_t, kMaxCurvePoints + 1> rows{};
};

// The family of the run, reloaded for every data set and never cleared.
struct TypeCurveFamily {
  std::string fileName;  // as chosen or typed, e.g. "B:SN0001.DAT"
  std::array<TypeCurve, kCurveCount + 1> curves{};
};

// Reads the 20 records of a type-curve file (count, unused integer, beta, two unused reals,
// then `count` rows) into `family.curves`, keeping the slots above each new count. Numbers are
// separated by commas, blanks or line ends; a byte 26 ends the text. On failure `family` is
// left as it was and `error` holds the message: "Input past end" (fewer than 20 complete
// records), "Overflow" (an integer outside -32768..32767, a real beyond single precision) or,
// for a record whose count does not fit the 281 slots of a curve, e.g. "TYPE CURVE 3 HAS 300
// POINTS, MORE THAN 281". `fileName` is not touched.
bool parseTypeCurveFamily(std::string_view text, TypeCurveFamily& family, std::string& error);

}  // namespace unconfit
