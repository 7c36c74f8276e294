// The dialogues of the type-curve family: the choice of its file and its loading.
#pragma once

#include <string>

#include "unconfit/screen.h"
#include "unconfit/type_curves.h"

namespace unconfit {

// The choice of the file on a cleared screen: "1" gives "B:SN0001.DAT", "2" asks
// "TYPE CURVE FILE NAME  " and returns the name as typed. Other keys are ignored.
std::string chooseTypeCurveFile(Screen& screen);

// Clears the screen, writes "READING TYPE CURVE DATA" at row 10, column 20, reads the file
// (the prefix "B:" names the bundled library) into `family` and sets `fileName` to the name as
// given. A file that cannot be read or taken ends the run with its message.
void loadTypeCurveFamily(Screen& screen, TypeCurveFamily& family, const std::string& fileName);

}  // namespace unconfit
