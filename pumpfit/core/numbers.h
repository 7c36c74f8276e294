// How pumpfit writes a fitted number for people: the text report, the plots and the PDF
// report show each value, interval and residual the same way.
#pragma once

#include <string>

namespace pumpfit {

// A number with four significant digits: fixed from 0.001 to below 1e6, else with an exponent
// of at least two digits ("8.166e-05"); "0" for zero, "-" for NaN and the infinities.
std::string formatNumber(double value);

}  // namespace pumpfit
