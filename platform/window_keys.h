// The keyboard of the window: SDL key and text events turned into the key presses of
// platform.h. Pure functions of the event fields, so they are tested without a display.
//
// Characters come from text input events, so every keyboard layout types its own characters.
// Keys without a character (arrows, editing keys, function keys, Alt with a letter) come from
// key-down events by physical position (SDL scancode), so the same physical key gives the same
// scan code on every layout. An Alt+letter is one key press: its text event is dropped.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

#include "unconfit/platform.h"

// What one key-down event gives the program.
struct KeyDownResult {
  bool deliver = false;       // `key` is a key press for the program
  unconfit::KeyPress key{};   // valid when `deliver`
  bool suppressText = false;  // text input that follows this key-down is not a character
};

// Maps one key-down event (physical key, layout key, SDL modifier bits) to a key press.
// Keys that type a character give nothing here: their text event carries the character.
KeyDownResult mapKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers);

// The capacity of the key presses of one text event (SDL's text field is 32 bytes).
constexpr int kMaxTextKeys = 32;

// Maps the UTF-8 text of one text input event to key presses: each printable ASCII character
// is one press of that character; other characters (control, non-ASCII) are not taken, since
// the screen's font has glyphs for ASCII only. Writes at most `capacity` presses into `keys`
// and returns their count.
int mapTextInput(const char* utf8, unconfit::KeyPress* keys, int capacity);

// The scan code of the key at the position of `letter` ('A'..'Z') on the original keyboard,
// which is what Alt with that letter reports; 0 for anything else.
unsigned char letterScanCode(char letter);
