// The output files of a run, replaced as a set: each goes first to its fixed temporary file
// beside its target (".NAME.pumpfit-out", locked while it is written) and takes the target's
// place only when all of them are complete on the disk; a failure leaves every earlier file as
// it was and no file of the run's own, and a run killed leaves each target whole, earlier or
// new, and at most the fixed names, which the next run takes over.
#pragma once

#include <string>
#include <vector>

namespace pumpfit {

// The fixed names beside a target: its new text until the rename, and its earlier file until
// the whole set is in place.
inline constexpr const char* kTemporarySuffix = ".pumpfit-out";
inline constexpr const char* kKeptSuffix = ".pumpfit-old";

struct OutputFile {
  std::string option;  // "--json", for messages
  std::string path;
  std::string contents;
};

// Before any work: each target's folder exists and may be written (for a link, the folder of
// the file it leads to), no target is a folder, a device, a pipe or a socket,
// no two outputs name the same file, and none names one of `inputs` (a result written over
// its data would lose them). False with a message naming the option and path.
bool checkOutputPaths(const std::vector<OutputFile>& files, std::string& error,
                      const std::vector<std::string>& inputs = {});

// Writes every file as above. False with a message naming the option and path; every target is
// then as it was (a full disk, a folder that cannot be written, a failed rename, another
// pumpfit writing the same target).
bool writeOutputFiles(const std::vector<OutputFile>& files, std::string& error);

}  // namespace pumpfit
