// The whole run of unconfit: start-up screen, data-set menu, the use, edit and new paths,
// and the common tail of type-curve choice, plot, match and reports.
#pragma once

#include <string>

#include "unconfit/console.h"

namespace unconfit {

// Runs the program on `screen` until the run ends; returns how it ended and, for an end with
// a message (fatal error, "*Break*", a drawdown that is not positive), that message. A run
// that ends while a new or edited data set holds typed changes not yet saved first writes it
// to a recovery file; `recovery` then holds the file's path (or why it could not be written),
// also shown on the line below the message. Otherwise `recovery` is empty.
RunEnd runUnconfit(Screen& screen, std::string& message, std::string& recovery);
RunEnd runUnconfit(Screen& screen, std::string& message);

}  // namespace unconfit
