// The output files of a run, written whole or not at all: each goes first to a new file
// beside its target and takes the target's place only when all of them are complete, so that
// a failure leaves every earlier file as it was and no half-written one.
#pragma once

#include <string>
#include <vector>

namespace pumpfit {

struct OutputFile {
  std::string option;  // "--json", for messages
  std::string path;
  std::string contents;
};

// Before any work: each target's folder exists and may be written, no target is a folder,
// no two outputs name the same file, and none names one of `inputs` (a result written over
// its data would lose them). False with a message naming the option and path.
bool checkOutputPaths(const std::vector<OutputFile>& files, std::string& error,
                      const std::vector<std::string>& inputs = {});

// Writes every file as above. False with a message; a failure before the files take their
// places (a full disk, a folder that cannot be written) changes no target.
bool writeOutputFiles(const std::vector<OutputFile>& files, std::string& error);

}  // namespace pumpfit
