#include "transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "compare_bytes.h"
#include "run_program.h"

namespace recordconsole {

std::vector<std::string> transcriptCases(const std::string& casesDir) {
  std::vector<std::string> names;
  std::error_code unreadable;  // a folder that cannot be listed gives no cases
  for (const auto& entry : std::filesystem::directory_iterator(casesDir, unreadable)) {
    const std::filesystem::path file = entry.path().filename();
    if (file.extension() == ".in" || file.extension() == ".out")
      names.push_back(file.stem().string());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void expectTranscript(const std::string& binary, const std::string& casesDir,
                      const std::string& name) {
  ASSERT_TRUE(std::filesystem::is_regular_file(casesDir + "/" + name + ".in"))
      << "no typed input " << casesDir << "/" << name << ".in";
  const std::string expected = readBytes(casesDir + "/" + name + ".out");
  ASSERT_FALSE(expected.empty()) << "no golden transcript " << casesDir << "/" << name << ".out";
  const ChildRun run = runChild(binary, readBytes(casesDir + "/" + name + ".in"));
  EXPECT_TRUE(run.exited) << name << " did not end by itself";
  EXPECT_EQ(run.status, 0) << name;
  if (run.output != expected) {
    std::ofstream(name + ".actual", std::ios::binary) << run.output;
    ADD_FAILURE() << name << ": output differs from the golden transcript (saved as " << name
                  << ".actual)\n"
                  << firstDifference(expected, run.output);
  }
}

}  // namespace recordconsole
