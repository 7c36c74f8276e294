// Where the files installed with the programs are found: beside the running program, in the
// build tree as in an installed tree (<prefix>/bin/PROGRAM and <prefix>/share/unconfit/).
#pragma once

#include <string>

namespace unconfit {

// <prefix>/share/unconfit/curves/ for the running program at <prefix>/bin/; the relative
// "share/unconfit/curves/" when the program's own path cannot be read.
std::string curveLibraryBesideProgram();

}  // namespace unconfit
