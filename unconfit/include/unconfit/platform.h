// The seam between the program and the machine it runs on. Each backend in platform/ provides
// these functions and the build links exactly one of them: the window for `unconfit`, the
// in-memory one for the tests and `unconfit-replay`. Nothing else in unconfit/ touches the
// machine's keyboard, display or printer.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace unconfit {

struct Screen;

// One key press as the program sees it: a character, or (character 0) a key without a
// character, named by its keyboard scan code.
struct KeyPress {
  unsigned char character = 0;
  unsigned char scanCode = 0;
};

// Scan codes of the keys without a character that the program reacts to.
constexpr unsigned char kScanAltE = 18;
constexpr unsigned char kScanAltS = 31;
constexpr unsigned char kScanAltD = 32;
constexpr unsigned char kScanAltX = 45;
constexpr unsigned char kScanF1 = 59;  // F1 to F10 are 59 to 68
constexpr unsigned char kScanHome = 71;
constexpr unsigned char kScanUp = 72;
constexpr unsigned char kScanLeft = 75;
constexpr unsigned char kScanRight = 77;
constexpr unsigned char kScanEnd = 79;
constexpr unsigned char kScanDown = 80;
constexpr unsigned char kScanInsert = 82;
constexpr unsigned char kScanDelete = 83;
constexpr unsigned char kScanCtrlEnd = 117;

// Characters of keys that have one but are not printable.
constexpr unsigned char kKeyBackspace = 8;
constexpr unsigned char kKeyEnter = 13;
constexpr unsigned char kKeyEscape = 27;
constexpr unsigned char kKeyCtrlC = 3;

// Shows the screen as it stands now. The console calls it before every wait for a key.
void platformShowScreen(const Screen& screen);

// Blocks until the next key press; no CPU is used while waiting. Returns false when no key
// can come any more (the window was closed, the key script ran out): the run then ends.
bool platformNextKey(KeyPress& key);

// Sounds the beep of the line input.
void platformBeep();

// Sends one report to the printer, each line without its line end. Returns false and sets
// `message` to the fatal message of the fault when the printer cannot take the report.
bool platformPrintLines(const std::vector<std::string>& lines, std::string& message);

// The folder of the bundled type-curve library, which the prefix "B:" names, ending in '/'.
std::string platformCurveLibraryFolder();

// The time now, for the names of the files that record when they were written.
std::time_t platformTime();

}  // namespace unconfit
