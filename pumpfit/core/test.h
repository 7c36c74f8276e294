// The pumping test that pumpfit analyses, in SI units, whatever the input was: the record that
// the readers (tables, test descriptions, unconfit data files) fill and that the fit, the
// reports and the plots read. Times in seconds since pumping started, lengths in metres, the
// rate in cubic metres per second.
#pragma once

#include <string>
#include <vector>

namespace pumpfit {

// How the drawdown of a well is observed, in the words of typecurves: averaged over the whole
// saturated thickness, over a screen from z1 to z2, or at one depth z1 (depths below the
// initial water table as fractions of the thickness).
enum class ObservationKind { wholeThickness, screen, piezometer };

// One time-drawdown pair as read.
struct Point {
  double time = 0.0;      // s since the start of pumping
  double drawdown = 0.0;  // m
  int line = 0;           // line of the source file, for messages
  int number = 0;         // 1-based number of the pair in its well's table (--exclude)
};

// Units of the input, kept to write results back in them (--unconfit, plot axes, reports).
enum class LengthUnit { m, ft };
enum class TimeUnit { s, min, h, d };

struct Well {
  std::string name;
  std::string source;   // the file the pairs came from, as named
  double radius = 0.0;  // m, from the pumped well's axis
  ObservationKind observation = ObservationKind::wholeThickness;
  double z1 = 0.0;  // screen top or piezometer depth, fraction of the thickness
  double z2 = 1.0;  // screen bottom
  LengthUnit lengthUnit = LengthUnit::m;
  TimeUnit timeUnit = TimeUnit::min;
  // Every pair read, in file order; pairs the fit may not use (non-positive drawdown, time at
  // or before the start) are already left out by the reader, with a warning.
  std::vector<Point> points;
  // The smallest drawdown (m) its gauge resolves; 0: not given. Pairs below it are left out
  // by the reader, with a warning.
  double resolution = 0.0;
  // The drawdown in the pumped well itself: radius is then the well's radius and the screen
  // the pumped one (moench fits its skin and well-bore storage).
  bool inPumpedWell = false;
  // What reading found and the text report tells, a line each: where the header of a logger's
  // export stood, the static level taken from the rows before pumping.
  std::vector<std::string> notes;
  // The points hold the rise of the level since the pump stopped, s(stop) - s(t), not the
  // drawdown: a recovery record whose drawdown at the stop was not kept.
  bool riseSinceStop = false;
};

// One step of a rate schedule: from start (s since pumping began) the rate is rate (m3/s, 0
// once the pump stopped), until the next step's start.
struct RateStep {
  double start = 0.0;
  double rate = 0.0;
  int line = 0;  // of the TOML or the rate table, for messages
  bool operator==(const RateStep&) const = default;
};

struct Test {
  std::string name;             // shown in reports; the data file's name when the input names none
  std::string source;           // the input file as named on the command line
  double rate = 0.0;            // m3/s, positive
  double thickness = 0.0;       // m, saturated thickness b
  bool fullPenetration = true;  // pumped well screened over the whole thickness
  double pumpTop = 0.0;         // d/b
  double pumpBottom = 1.0;      // l/b
  std::vector<Well> wells;      // one or more
  std::vector<std::string> warnings;  // from reading: points left out and why
  // The rate schedule, when the rate changed: its first step starts at 0 with `rate`; a last
  // rate of 0 is the recovery. Empty, or one step: the constant `rate`.
  std::vector<RateStep> rates;
};

}  // namespace pumpfit
