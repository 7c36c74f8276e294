// The six unit dialogues of a new data set.
#pragma once

#include "unconfit/screen.h"
#include "unconfit/test_data.h"
#include "unconfit/units.h"

namespace unconfit {

// The six dialogues. Each writes its unit of `test.units`, its held answer, and the values it
// asks. Menus take one key; other keys are ignored.
void chooseTimeUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers);
void chooseLengthUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers);
void chooseTransmissivityUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers);
// The kind of reading, then the static water level (feet and inches with length choice 2).
void chooseMeasurementType(Screen& screen, PumpingTest& test, UnitAnswers& answers);
// The unit of radius and thickness, then both values (feet and inches with radius choice 2).
void chooseRadiusUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers);
// The discharge unit, then the pumping rate.
void chooseDischargeUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers);

}  // namespace unconfit
