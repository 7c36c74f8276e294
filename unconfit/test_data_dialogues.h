// The dialogues of the data file (load by a typed name, save) and the test data set brought to
// working units.
#pragma once

#include "unconfit/screen.h"
#include "unconfit/test_data.h"

namespace unconfit {

enum class LoadForm { use, edit };

// Asks the file name ("READ FROM WHAT FILE FOR TEST DATA  " or "NAME OF FILE TO BE EDITED  "),
// reads the file into `test` and sets `dataFileName`; the use form writes the pair count.
// A file that cannot be read or taken ends the run with its message.
void loadTestData(Screen& screen, PumpingTest& test, LoadForm form);

// Asks "FILE NAME TO STORE DATA ON DISC  ", writes `test` as entered to that file and sets
// `dataFileName`. A failed save ends the run and leaves any earlier file of the name as it was.
void saveTestData(Screen& screen, PumpingTest& test);

// Derives and checks each drawdown and brings times, drawdowns, radius, thickness and pumping
// rate to working units. A drawdown of zero or less ends the run ("DRAWDOWN  k  IS NOT
// POSITIVE"), with the pairs before it already converted.
void convertToWorkingUnits(Screen& screen, PumpingTest& test);

}  // namespace unconfit
