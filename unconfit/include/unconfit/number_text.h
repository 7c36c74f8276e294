// Numbers as text, as the screen shows them in free form and as the data file holds them.
#pragma once

#include <string>

namespace unconfit {

// Free number text: a sign character (blank or "-"), up to seven significant digits in
// fixed or exponent form, and a trailing blank. 0.5 -> " .5 ", 1e7 -> " 1E+07 ".
std::string freeNumberText(float value);
// The digits alone, with "-" for a negative value: the form of numbers in the data file.
std::string numberDigits(float value);
// A whole number: " 12 ", "-3 ".
std::string freeWholeText(int value);

}  // namespace unconfit
