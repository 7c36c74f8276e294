#pragma once
// The platform side of the record console: standard input and output as a text console. One
// backend per platform (terminal_posix.cpp here); the console logic never calls the system.
#include <cstdint>

namespace recordconsole {

// Prepares the process for console use: a closed output must not end the run by a signal.
void terminalPrepare();

// True when standard input and standard output are both terminals: the terminal then echoes the
// typed line and its Return itself, with its own line editing.
bool terminalIsInteractive();

// The next byte of standard input; waits (blocking, no polling) until one is there. False at the
// end of the input or on a read error.
bool terminalReadByte(char& byte);

// Writes `count` bytes to standard output; false when the output failed (a closed pipe, a full
// disk), which has nowhere to be reported.
bool terminalWrite(const char* bytes, int32_t count);

}  // namespace recordconsole
