// The backend's state is the one keyboard, printer and display of the process.
#include "memory_platform.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <deque>
#include <utility>

#include "ascii_case.h"
#include "unconfit/library_folder.h"

using unconfit::KeyPress;
using unconfit::kKeyBackspace;
using unconfit::kKeyCtrlC;
using unconfit::kKeyEnter;
using unconfit::kKeyEscape;
using unconfit::kScanAltD;
using unconfit::kScanAltE;
using unconfit::kScanAltS;
using unconfit::kScanAltX;
using unconfit::kScanCtrlEnd;
using unconfit::kScanDelete;
using unconfit::kScanDown;
using unconfit::kScanEnd;
using unconfit::kScanF1;
using unconfit::kScanHome;
using unconfit::kScanInsert;
using unconfit::kScanLeft;
using unconfit::kScanRight;
using unconfit::kScanUp;
using unconfit::kScreenHeight;
using unconfit::kScreenWidth;
using unconfit::Screen;
using unconfit::screenText;

namespace {

struct MemoryMachine {
  std::deque<ScriptStep> steps;
  Screen lastShown;
  std::string transcript;
  int snapshots = 0;
  bool pngFailed = false;
  std::string pngPrefix;
  int beeps = 0;
  std::vector<std::string> printed;
  std::string printerFault;
  std::string curveFolder;
  std::time_t stoppedTime = 0;
};

MemoryMachine& machine() {
  static MemoryMachine state;
  return state;
}

struct NamedKey {
  const char* name;
  unsigned char character;
  unsigned char scanCode;
};

constexpr std::array<NamedKey, 28> kNamedKeys = {{
    {"Enter", kKeyEnter, 0},    {"Esc", kKeyEscape, 0},        {"Backspace", kKeyBackspace, 0},
    {"Delete", 0, kScanDelete}, {"Insert", 0, kScanInsert},    {"Home", 0, kScanHome},
    {"End", 0, kScanEnd},       {"Ctrl-End", 0, kScanCtrlEnd}, {"Up", 0, kScanUp},
    {"Down", 0, kScanDown},     {"Left", 0, kScanLeft},        {"Right", 0, kScanRight},
    {"Alt-E", 0, kScanAltE},    {"Alt-X", 0, kScanAltX},       {"Alt-S", 0, kScanAltS},
    {"Alt-D", 0, kScanAltD},    {"Ctrl-C", kKeyCtrlC, 0},      {"lt", '<', 0},
    {"F1", 0, kScanF1},         {"F2", 0, kScanF1 + 1},        {"F3", 0, kScanF1 + 2},
    {"F4", 0, kScanF1 + 3},     {"F5", 0, kScanF1 + 4},        {"F6", 0, kScanF1 + 5},
    {"F7", 0, kScanF1 + 6},     {"F8", 0, kScanF1 + 7},        {"F9", 0, kScanF1 + 8},
    {"F10", 0, kScanF1 + 9},
}};

// Writes the screen as a one-bit grey PNG, a set bit white: the screen's pixel rows are already
// in that layout. False when the file cannot be written; a file begun is then removed.
bool writeScreenPng(const Screen& screen, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  volatile bool written = false;  // read after a long jump
  // libpng reports a fault by a long jump back here; nothing on the way owns a resource.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeight; ++y) {
      png_write_row(png, &screen.pixels[static_cast<std::size_t>(y * kScreenWidth / 8)]);
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(file) == 0;
  if (!(closed && written)) std::remove(path.c_str());
  return closed && written;
}

}  // namespace

bool parseKeyScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& error) {
  std::vector<ScriptStep> parsed;
  for (std::size_t at = 0; at < script.size(); ++at) {
    const char c = script[at];
    if (c == '\n' || c == '\r') continue;
    ScriptStep step;
    if (c != '<') {
      step.key.character = static_cast<unsigned char>(c);
      parsed.push_back(step);
      continue;
    }
    const std::size_t close = script.find('>', at);
    if (close == std::string_view::npos) {
      error = "unclosed key token at character " + std::to_string(at + 1);
      return false;
    }
    const std::string_view name = script.substr(at + 1, close - at - 1);
    bool known = false;
    if (asciicase::equalsIgnoringCase(name, "snap")) {
      step.snapshot = true;
      known = true;
    }
    for (const NamedKey& named : kNamedKeys) {
      if (!known && asciicase::equalsIgnoringCase(name, named.name)) {
        step.key.character = named.character;
        step.key.scanCode = named.scanCode;
        known = true;
      }
    }
    if (!known) {
      error = "unknown key token <" + std::string(name) + ">";
      return false;
    }
    parsed.push_back(step);
    at = close;
  }
  steps = std::move(parsed);
  return true;
}

void memoryReset() {
  MemoryMachine& m = machine();
  m.steps.clear();
  m.lastShown = Screen{};
  m.transcript.clear();
  m.snapshots = 0;
  m.pngFailed = false;
  m.pngPrefix.clear();
  m.beeps = 0;
  m.printed.clear();
  m.printerFault.clear();
  m.curveFolder.clear();
  m.stoppedTime = 0;
}

bool memoryPushScript(std::string_view script, std::string& error) {
  std::vector<ScriptStep> steps;
  if (!parseKeyScript(script, steps, error)) return false;
  machine().steps.insert(machine().steps.end(), steps.begin(), steps.end());
  return true;
}

int memoryKeysLeft() {
  int keys = 0;
  for (const ScriptStep& step : machine().steps) keys += step.snapshot ? 0 : 1;
  return keys;
}

void memorySetPngPrefix(const std::string& prefix) {
  machine().pngPrefix = prefix;
}

void memorySnapshot(const Screen& screen) {
  MemoryMachine& m = machine();
  ++m.snapshots;
  m.transcript += "--- screen " + std::to_string(m.snapshots) + " ---\n";
  m.transcript += screenText(screen);
  if (!m.pngPrefix.empty() &&
      !writeScreenPng(screen, m.pngPrefix + "-" + std::to_string(m.snapshots) + ".png")) {
    m.pngFailed = true;
  }
}

const std::string& memoryTranscript() {
  return machine().transcript;
}
int memorySnapshotCount() {
  return machine().snapshots;
}
bool memoryPngFailed() {
  return machine().pngFailed;
}
int memoryBeepCount() {
  return machine().beeps;
}
const std::vector<std::string>& memoryPrintedLines() {
  return machine().printed;
}
void memorySetPrinterFault(const std::string& message) {
  machine().printerFault = message;
}
void memorySetCurveFolder(const std::string& folder) {
  machine().curveFolder = folder;
}
void memorySetTime(std::time_t when) {
  machine().stoppedTime = when;
}

// ---- platform.h -------------------------------------------------------------------------

// The seam is declared in namespace unconfit; every backend defines it there.
namespace unconfit {

void platformShowScreen(const Screen& screen) {
  machine().lastShown = screen;
}

bool platformNextKey(KeyPress& key) {
  MemoryMachine& m = machine();
  while (!m.steps.empty()) {
    const ScriptStep step = m.steps.front();
    m.steps.pop_front();
    if (step.snapshot) {
      memorySnapshot(m.lastShown);
      continue;
    }
    key = step.key;
    return true;
  }
  return false;
}

void platformBeep() {
  ++machine().beeps;
}

bool platformPrintLines(const std::vector<std::string>& lines, std::string& message) {
  MemoryMachine& m = machine();
  if (!m.printerFault.empty()) {
    message = m.printerFault;
    return false;
  }
  m.transcript += "--- printer ---\n";
  for (const std::string& line : lines) {
    m.transcript += line;
    m.transcript += '\n';
    m.printed.push_back(line);
  }
  return true;
}

std::string platformCurveLibraryFolder() {
  const MemoryMachine& m = machine();
  return m.curveFolder.empty() ? curveLibraryBesideProgram() : m.curveFolder;
}

std::time_t platformTime() {
  const std::time_t stopped = machine().stoppedTime;
  return stopped != 0 ? stopped : std::time(nullptr);
}

}  // namespace unconfit
