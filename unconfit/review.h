// Entry of the pairs of a new data set, the review screen of the test's parameters, and the
// paged list of the pairs with corrections and additions.
#pragma once

#include "unconfit/test_data.h"
#include "unconfit/units.h"

namespace unconfit {

struct Screen;

// Asks time and reading pair by pair into slots 1.., until a time of zero or less (or Enter
// alone) or the 50th pair; a reading of zero or less is refused and the pair asked again.
// Sets `pairCount` and marks every typed time.
void enterDataPairs(Screen& screen, PumpingTest& test, const UnitAnswers& answers);

// The review screen: shows the parameters and runs the unit dialogue of each key typed, until
// "N" or "n".
void reviewParameters(Screen& screen, PumpingTest& test, UnitAnswers& answers);

// Lists the pairs ten to a page with their drawdowns and takes corrections and added points,
// until the last page is accepted. A point number outside 1..min(pairCount + 1, 50) is refused
// with a message and the page is shown again.
void listAndCorrectData(Screen& screen, PumpingTest& test, const UnitAnswers& answers);

}  // namespace unconfit
