// The whole of unconfit on any key presses, in memory, in a folder of its own that holds a data
// file, a type-curve file and a bundled library. Each byte is one key: bytes 0 to 17 the keys
// without a character (Enter, Esc, the editing and arrow keys, Alt+E X S D, F1, Ctrl+C), the
// printable bytes themselves, the others a digit, a point, a comma or a menu letter. The run
// must end (the keys run out, or an ending of its own) without a crash, a hang or a sanitizer
// report, and a file may come or change only by a whole save, or as a recovery file that holds
// a whole data set.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "memory_platform.h"
#include "unconfit/program.h"
#include "unconfit/screen.h"
#include "unconfit/test_data.h"

using unconfit::DataFieldReader;
using unconfit::formatTestData;
using unconfit::kMeasurementTypeRefused;
using unconfit::parseTestData;
using unconfit::parseTestHeader;
using unconfit::parseTestPairs;
using unconfit::PumpingTest;
using unconfit::runUnconfit;
using unconfit::Screen;

namespace {

const std::string kTest3 =
    "3,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",25.5,1,"
    "\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500\r\n1,27.3\r\n2,28.1\r\n5,29.75\r\n"
    "\x1a";

// 20 curves of 281 points, falling rows, beta = k/1000.
std::string curveFamily() {
  std::string text;
  for (int k = 1; k <= 20; ++k) {
    text += "281,0," + std::to_string(k) + "E-3,0,0";
    for (int j = 1; j <= 281; ++j) text += "," + std::to_string(150 - (281 - j) / 3 - 2 * k);
    text += "\r\n";
  }
  return text + '\x1a';
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string& runFolderName() {
  static std::string name;
  return name;
}

void removeRunFolder() {
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  std::filesystem::remove_all(runFolderName(), ignored);
}

// The folder of the runs, made once and made the current folder; each run starts from the same
// files in it.
const std::filesystem::path& runFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-program-XXXXXX").string();
    fuzzCheck(::mkdtemp(pattern.data()) != nullptr, "a folder for the runs");
    std::filesystem::current_path(pattern);
    runFolderName() = pattern;
    std::atexit(removeRunFolder);
    return std::filesystem::path(pattern);
  }();
  return folder;
}

void resetFolder(const std::filesystem::path& folder, const std::string& curves) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  writeFile(folder / "TEST3.DAT", kTest3);
  writeFile(folder / "CURVES.DAT", curves);
  writeFile(folder / "SN0001.DAT", curves);
}

const char* const kSpecialKeys[] = {"<Enter>", "<Esc>",   "<Backspace>", "<Delete>", "<Insert>",
                                    "<Home>",  "<End>",   "<Ctrl-End>",  "<Up>",     "<Down>",
                                    "<Left>",  "<Right>", "<Alt-E>",     "<Alt-X>",  "<Alt-S>",
                                    "<Alt-D>", "<F1>",    "<Ctrl-C>"};
constexpr std::size_t kSpecialCount = sizeof kSpecialKeys / sizeof kSpecialKeys[0];
constexpr char kOtherKeys[] = "0123456789.,ONEYB5";

std::string keyScript(const std::uint8_t* data, std::size_t size) {
  std::string script;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    if (byte < kSpecialCount) {
      script += kSpecialKeys[byte];
    } else if (byte == '<') {
      script += "<lt>";
    } else if (byte >= 32 && byte <= 126) {
      script += static_cast<char>(byte);
    } else {
      script += kOtherKeys[byte % (sizeof kOtherKeys - 1)];
    }
  }
  return script;
}

bool isRecoveryFileName(const std::string& name) {
  return name.starts_with("unconfit-recovered-") && name.ends_with(".dat");
}

// A recovery file keeps a data set as it was typed, whole: its header and pairs read back (a
// kind of reading not yet chosen is allowed) and written again give the same bytes.
bool isWholeTypedDataSet(const std::string& text) {
  PumpingTest test;
  DataFieldReader reader{text};
  std::string error;
  if (!parseTestHeader(reader, test, error) && error != kMeasurementTypeRefused) return false;
  return parseTestPairs(reader, test, error) && formatTestData(test) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string curves = curveFamily();
  const std::filesystem::path& folder = runFolder();
  resetFolder(folder, curves);
  memoryReset();
  memorySetCurveFolder(folder.string() + "/");
  std::string error;
  fuzzCheck(memoryPushScript(keyScript(data, size), error), "the key script is well formed");
  Screen screen;
  std::string message;
  runUnconfit(screen, message);
  // Loads never write, and a save writes a whole data file or nothing: every file in the folder
  // is a seed as it was or a whole data file, whatever name the keys gave it.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const std::string now = readFile(entry.path());
    if ((name == "TEST3.DAT" && now == kTest3) ||
        ((name == "CURVES.DAT" || name == "SN0001.DAT") && now == curves)) {
      continue;
    }
    if (isRecoveryFileName(name)) {
      fuzzCheck(entry.is_regular_file() && isWholeTypedDataSet(now),
                "a recovery file holds a whole data set");
      continue;
    }
    PumpingTest saved;
    std::string refusal;
    fuzzCheck(
        entry.is_regular_file() && now.ends_with("\x1a") && parseTestData(now, saved, refusal),
        "a file is a seed as it was or a whole saved data set");
  }
  return 0;
}
