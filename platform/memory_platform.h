// The in-memory backend of platform.h, for the tests and for unconfit-replay: key presses
// come from a key script, the screen is captured as text (and PNG files) at each snapshot,
// and printed reports are collected in the same transcript.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "unconfit/platform.h"
#include "unconfit/screen.h"

// One entry of a key script: a key press, or a request for a snapshot.
struct ScriptStep {
  bool snapshot = false;
  unconfit::KeyPress key;
};

// Parses the key script syntax: each character is one key press of that character, CR and LF
// are ignored, and "<" starts a token (<Enter>, <Esc>, <Backspace>, <Delete>, <Insert>,
// <Home>, <End>, <Ctrl-End>, <Up>, <Down>, <Left>, <Right>, <Alt-E>, <Alt-X>, <Alt-S>,
// <Alt-D>, <Ctrl-C>, <F1>..<F10>, <lt> for "<", <snap> for a snapshot). False, with the
// message, for an unknown or unclosed token.
bool parseKeyScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& error);

// Forgets everything of an earlier run: keys, transcript, snapshots, beeps, printer fault.
void memoryReset();

// Queues the steps of a key script after those already queued; false on a syntax error.
bool memoryPushScript(std::string_view script, std::string& error);

// The number of key presses still queued.
int memoryKeysLeft();

// With a prefix, each snapshot also writes PREFIX-N.png; an empty prefix writes none.
void memorySetPngPrefix(const std::string& prefix);

// Appends "--- screen N ---" and the 25 text rows of `screen` to the transcript (and writes
// its PNG file). Snapshots in the script use the screen last shown.
void memorySnapshot(const unconfit::Screen& screen);

// Everything recorded since the last reset: snapshots and printed reports, in order.
const std::string& memoryTranscript();

// The number of snapshots taken since the last reset.
int memorySnapshotCount();

// Whether a PNG file of a snapshot could not be written.
bool memoryPngFailed();

// The number of beeps sounded since the last reset.
int memoryBeepCount();

// The lines of every report printed since the last reset.
const std::vector<std::string>& memoryPrintedLines();

// Makes the printer refuse the next reports with this fatal message; empty: it takes them.
void memorySetPrinterFault(const std::string& message);

// Names the folder of the bundled type-curve library (ending in '/'); empty: the default,
// <exe dir>/../share/unconfit/curves/.
void memorySetCurveFolder(const std::string& folder);

// Stops the clock of platformTime at `when`, for names that tests can know; 0: the real clock.
void memorySetTime(std::time_t when);
