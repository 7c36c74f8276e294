// Reading a picture of the screen back, for the tests that check what unconfit-replay --png
// wrote: any 640 x 200 PNG, a pixel brighter than mid-grey taken as lit.
#pragma once

#include <string>

#include "unconfit/screen.h"

// Reads the picture into the screen's pixels (the text cells are left alone); false with the
// message when the file cannot be read or is not 640 x 200.
bool readScreenPng(const std::string& path, unconfit::Screen& screen, std::string& error);
