// The interactive match: the split of the data into early and late points, the key loop that
// slides the data picture over the type curves, the misfit against the current curve, the
// choice of a curve, the change between type A and type B curves, and the option menu.
#pragma once

#include "unconfit/match_context.h"
#include "unconfit/match_position.h"
#include "unconfit/parameters.h"
#include "unconfit/platform.h"
#include "unconfit/plot.h"
#include "unconfit/screen.h"
#include "unconfit/test_data.h"
#include "unconfit/type_curves.h"

namespace unconfit {

// How the match ended: option "5 = EXIT PROGRAM" or option "6 = DO ANOTHER DATA SET".
enum class MatchOutcome { exitProgram, anotherDataSet };

// The misfit that stands for "no value".
constexpr float kNoMisfit = -999.0f;

// Runs the match on the first picture (drawn by `drawFirstPicture`): asks the two split
// questions (lastEarlyPoint and firstLatePoint: any whole number is taken, the misfit uses only
// the points of its part that lie within 1..pairCount), then handles keys until option 5 or 6
// of the option menu is chosen.
MatchOutcome runMatch(Screen& screen, const MatchContext& match);

// The key loop: handles keys until option 5 or 6 of the option menu is chosen. The option menu
// (key 5) is shown again after each report until an option leaves it: 1 redraws the picture,
// 2 switches the curve type, 3 and 4 are the reports, 5 and 6 end the match.
MatchOutcome runKeyLoop(Screen& screen, const MatchContext& match);

// The log mean squared error, in pixel rows, of the data points of the part that belongs to the
// curve type (late: firstLatePoint..N; early: 1..lastEarlyPoint, both within 1..N) against the
// current curve; kNoMisfit when no point lies in columns 99..638, when the mean is above
// 40000, or when the current curve is not one of 1..20. Pure: changes nothing.
float misfitOf(const MatchContext& match);

// Stores misfitOf in `position.misfit` and rewrites the status lines.
void computeMisfit(Screen& screen, const MatchContext& match);

// Option 1: the whole picture drawn anew on a cleared screen, then misfit and parameters.
void redrawPicture(Screen& screen, const MatchContext& match);

// The step of a key of the key loop: dx columns to the right, dy rows upwards.
struct MatchStep {
  int dx = 0;
  int dy = 0;
};

// What a key press of the key loop asks for.
enum class KeyAction { ignored, step, chooseCurve, optionMenu };

// Classifies one key press (two-code keys first, then "5", then the other characters) and,
// for a step key, sets `step`.
KeyAction classifyMatchKey(const KeyPress& key, MatchStep& step);

// Handles one key press of the key loop: a step moves the data, recomputes the misfit and the
// parameters; B asks for a curve number (again while it is outside 1..20) and draws that curve
// as a line. Returns the action so that the loop can open the option menu.
KeyAction handleMatchKey(Screen& screen, const MatchContext& match, const KeyPress& key);

}  // namespace unconfit
