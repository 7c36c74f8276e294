// The test data set of one pumping test and its data file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace unconfit {

// A pumping test holds at most 50 time-reading pairs, in slots 1 to 50; slot 0 is never used.
constexpr int kMaxPairs = 50;
// The most of a data file that is read: more than its format can hold (a header of 16 fields
// and 50 pairs of 2, each field at most 255 characters; 116 fields of 512 bytes with blanks in
// front and a line end fill 58 KiB). Bytes past it are not read: the data end there.
inline constexpr std::size_t kDataFileReadLimit = 65536;
constexpr int kPairSlots = kMaxPairs + 1;

// The two kinds of reading a test can hold.
inline constexpr std::string_view kDepth = "DEPTH";
inline constexpr std::string_view kElevation = "ELEVATION";

// One unit of measure: its name as shown and printed, and the factor to the working unit.
struct MeasureUnit {
  std::string label;
  float factor = 0.0f;
};

// The five units of a test.
struct UnitSet {
  MeasureUnit time;            // factor: minutes per unit
  MeasureUnit length;          // readings, static level, drawdowns; factor: feet per unit
  MeasureUnit transmissivity;  // output unit; factor: output units per square foot per minute
  MeasureUnit radius;          // radius and thickness; factor: feet per unit
  MeasureUnit discharge;       // pumping rate; factor: cubic feet per minute per unit
};

// The test data set of the run. First as entered (the state that is reviewed and saved), then,
// after `convertToWorkingUnits`, with times in minutes, drawdowns, radius and thickness in feet
// and the pumping rate in cubic feet per minute. Overwritten field by field, never cleared.
struct PumpingTest {
  std::int16_t pairCount = 0;  // 0 to 50
  UnitSet units;
  std::string measurementType;  // "DEPTH" or "ELEVATION"
  float staticLevel = 0.0f;
  float radius = 0.0f;
  float thickness = 0.0f;
  float dischargeRate = 0.0f;
  std::array<float, kPairSlots> time{};
  std::array<float, kPairSlots> reading{};
  std::array<float, kPairSlots> drawdown{};  // derived from the reading; never in the file
  // Slots whose time was typed in this data set (pair entry, corrections) and not yet turned
  // from a clock time into days; times read from a file are never marked.
  std::array<bool, kPairSlots> timeTyped{};
  std::string dataFileName;
};

// ---- The data file: pure text in and out -------------------------------------------------

// Reads the fields of a data file one after another, without regard to lines.
struct DataFieldReader {
  std::string_view text;
  std::size_t position = 0;
};

// The fatal message of a field asked for after the end of the data.
inline constexpr std::string_view kInputPastEnd = "Input past end";
// The message of a file whose kind of reading is neither of the two.
inline constexpr std::string_view kMeasurementTypeRefused =
    "TYPE OF MEASUREMENT IN FILE IS NOT DEPTH OR ELEVATION";

// Reads the 16 header fields into `test`. False with the message ("Input past end", "Overflow",
// or a refusal above) when they cannot be read or taken; `test` may then be partly written.
bool parseTestHeader(DataFieldReader& reader, PumpingTest& test, std::string& error);

// Reads pairs 1 to `test.pairCount` (which the header has checked to be 0 to 50).
bool parseTestPairs(DataFieldReader& reader, PumpingTest& test, std::string& error);

// Reads a whole data file. On failure `test` is left as it was. Pair marks are cleared: a
// file holds its times in the unit of its time label.
bool parseTestData(std::string_view text, PumpingTest& test, std::string& error);

// The data file of `test` as entered, byte for byte: a header line, one line per pair, CR LF
// line ends and a closing byte 26.
std::string formatTestData(const PumpingTest& test);

// Sets `drawdown[k]` from `reading[k]` and the static level by the measurement type; a slot
// outside 1..50 or a type other than "DEPTH" or "ELEVATION" changes nothing.
void deriveDrawdown(PumpingTest& test, int k);

}  // namespace unconfit
