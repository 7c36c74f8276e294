// typecurves: writes a family of Neuman type curves for unconfit (or a table of its values).
#include <cstdio>
#include <string>

#include "family.h"
#include "file_replace.h"
#include "program_info.h"

namespace {

// The one place where the command reports a failure.
int fail(const std::string& message, int status) {
  std::fprintf(stderr, "typecurves: %s\n", message.c_str());
  if (status == 2) std::fprintf(stderr, "Try 'typecurves --help'.\n");
  return status;
}

bool writeAll(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") return printVersion("typecurves");
  typecurves::Options options;
  std::string error;
  if (!typecurves::parseOptions(argc - 1, argv + 1, options, error)) return fail(error, 2);
  if (options.help) return printInfo(typecurves::usageText().c_str());
  static typecurves::Family family;  // about 70 kB: kept off the stack
  typecurves::computeFamily(options.request, family);
  const std::string text =
      options.values ? typecurves::formatValues(family) : typecurves::formatFamily(family);
  if (options.outputPath.empty()) {
    if (!writeAll(stdout, text) || std::fflush(stdout) != 0)
      return fail("cannot write to the standard output", 1);
    return 0;
  }
  // Written beside the target and renamed over it when complete, as every output file of the
  // programs: a full disk leaves the earlier file as it was.
  filereplace::WriteFault fault;
  if (!filereplace::replaceFileSet({{options.outputPath, text}}, ".typecurves-out",
                                   ".typecurves-old", fault)) {
    return fail("cannot write " + options.outputPath + ": " + fault.why, 1);
  }
  return 0;
}
