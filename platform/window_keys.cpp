#include "window_keys.h"

#include <SDL_keyboard.h>

using unconfit::KeyPress;
using unconfit::kKeyBackspace;
using unconfit::kKeyCtrlC;
using unconfit::kKeyEnter;
using unconfit::kKeyEscape;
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

namespace {

// Scan codes of the original keyboard for keys that platform.h does not name; the program
// ignores them, but they are reported as that keyboard reported them.
constexpr unsigned char kScanShiftTab = 15;
constexpr unsigned char kScanPageUp = 73;
constexpr unsigned char kScanPageDown = 81;
constexpr unsigned char kScanShiftF1 = 84;
constexpr unsigned char kScanCtrlF1 = 94;
constexpr unsigned char kScanAltF1 = 104;
constexpr unsigned char kScanCtrlLeft = 115;
constexpr unsigned char kScanCtrlRight = 116;
constexpr unsigned char kScanCtrlPageDown = 118;
constexpr unsigned char kScanCtrlHome = 119;
constexpr unsigned char kScanCtrlPageUp = 132;

KeyDownResult character(unsigned char c) {
  KeyDownResult result;
  result.deliver = true;
  result.key.character = c;
  result.suppressText = true;
  return result;
}

KeyDownResult extended(unsigned char scanCode) {
  KeyDownResult result;
  result.deliver = true;
  result.key.scanCode = scanCode;
  result.suppressText = true;
  return result;
}

KeyDownResult nothing(bool suppressText) {
  KeyDownResult result;
  result.suppressText = suppressText;
  return result;
}

// The letter of a physical letter key, 0 for other keys.
char scancodeLetter(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<char>('A' + (scancode - SDL_SCANCODE_A));
  }
  return 0;
}

// The editing and cursor keys, by physical key. With Num Lock off the keypad keys are the
// same keys; with it on they type digits through text input.
enum class EditKey { none, up, down, left, right, home, end, pageUp, pageDown, insert, del };

EditKey editKeyOf(SDL_Scancode scancode, bool numLock) {
  switch (scancode) {
    case SDL_SCANCODE_UP:
      return EditKey::up;
    case SDL_SCANCODE_DOWN:
      return EditKey::down;
    case SDL_SCANCODE_LEFT:
      return EditKey::left;
    case SDL_SCANCODE_RIGHT:
      return EditKey::right;
    case SDL_SCANCODE_HOME:
      return EditKey::home;
    case SDL_SCANCODE_END:
      return EditKey::end;
    case SDL_SCANCODE_PAGEUP:
      return EditKey::pageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return EditKey::pageDown;
    case SDL_SCANCODE_INSERT:
      return EditKey::insert;
    case SDL_SCANCODE_DELETE:
      return EditKey::del;
    default:
      break;
  }
  if (numLock) return EditKey::none;
  switch (scancode) {
    case SDL_SCANCODE_KP_8:
      return EditKey::up;
    case SDL_SCANCODE_KP_2:
      return EditKey::down;
    case SDL_SCANCODE_KP_4:
      return EditKey::left;
    case SDL_SCANCODE_KP_6:
      return EditKey::right;
    case SDL_SCANCODE_KP_7:
      return EditKey::home;
    case SDL_SCANCODE_KP_1:
      return EditKey::end;
    case SDL_SCANCODE_KP_9:
      return EditKey::pageUp;
    case SDL_SCANCODE_KP_3:
      return EditKey::pageDown;
    case SDL_SCANCODE_KP_0:
      return EditKey::insert;
    case SDL_SCANCODE_KP_PERIOD:
      return EditKey::del;
    default:
      return EditKey::none;
  }
}

unsigned char plainScanCode(EditKey key) {
  switch (key) {
    case EditKey::up:
      return kScanUp;
    case EditKey::down:
      return kScanDown;
    case EditKey::left:
      return kScanLeft;
    case EditKey::right:
      return kScanRight;
    case EditKey::home:
      return kScanHome;
    case EditKey::end:
      return kScanEnd;
    case EditKey::pageUp:
      return kScanPageUp;
    case EditKey::pageDown:
      return kScanPageDown;
    case EditKey::insert:
      return kScanInsert;
    case EditKey::del:
      return kScanDelete;
    case EditKey::none:
      break;
  }
  return 0;
}

// With Ctrl held the original keyboard reports only some of these keys, with codes of their own.
unsigned char ctrlScanCode(EditKey key) {
  switch (key) {
    case EditKey::end:
      return kScanCtrlEnd;
    case EditKey::home:
      return kScanCtrlHome;
    case EditKey::left:
      return kScanCtrlLeft;
    case EditKey::right:
      return kScanCtrlRight;
    case EditKey::pageUp:
      return kScanCtrlPageUp;
    case EditKey::pageDown:
      return kScanCtrlPageDown;
    default:
      return 0;
  }
}

// Ctrl+C is the letter C of the layout; a layout without Latin letters (whose keys SDL names
// by their symbol of that layout) falls back to the physical C key.
bool isCtrlC(SDL_Scancode scancode, SDL_Keycode keycode) {
  if (keycode == SDLK_c) return true;
  bool latinLetter = keycode >= SDLK_a && keycode <= SDLK_z;
  return !latinLetter && scancode == SDL_SCANCODE_C;
}

KeyDownResult functionKey(int index, bool shift, bool ctrl, bool alt) {
  auto offset = static_cast<unsigned char>(index);
  if (alt) return extended(static_cast<unsigned char>(kScanAltF1 + offset));
  if (ctrl) return extended(static_cast<unsigned char>(kScanCtrlF1 + offset));
  if (shift) return extended(static_cast<unsigned char>(kScanShiftF1 + offset));
  return extended(static_cast<unsigned char>(kScanF1 + offset));
}

}  // namespace

unsigned char letterScanCode(char letter) {
  // Scan codes of the letter keys, A to Z, of the original keyboard.
  static constexpr unsigned char kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                    36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                    31, 20, 22, 47, 17, 45, 21, 44};
  if (letter < 'A' || letter > 'Z') return 0;
  return kLetterScan[letter - 'A'];
}

KeyDownResult mapKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool leftAlt = (modifiers & KMOD_LALT) != 0;
  const bool rightAlt = (modifiers & KMOD_RALT) != 0;
  const bool numLock = (modifiers & KMOD_NUM) != 0;

  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return functionKey(scancode - SDL_SCANCODE_F1, shift, ctrl, leftAlt || rightAlt);
  }

  // Alt with a letter is a key without a character. Right Alt is AltGr on many layouts, where
  // it types characters of its own ('@' on AltGr+Q of a German layout), so with Right Alt only
  // the four letters of the match's decade steps count as Alt keys. Ctrl with Right Alt is AltGr
  // as some systems report it, and types text.
  const char letter = scancodeLetter(scancode);
  if (!ctrl && leftAlt) {
    if (letter != 0) return extended(letterScanCode(letter));
    return nothing(true);
  }
  if (!ctrl && rightAlt && (letter == 'E' || letter == 'X' || letter == 'S' || letter == 'D')) {
    return extended(letterScanCode(letter));
  }

  const EditKey edit = editKeyOf(scancode, numLock);
  if (ctrl && !leftAlt && !rightAlt) {
    if (isCtrlC(scancode, keycode) || scancode == SDL_SCANCODE_PAUSE) {
      return character(kKeyCtrlC);
    }
    if (edit != EditKey::none) {
      unsigned char code = ctrlScanCode(edit);
      return code != 0 ? extended(code) : nothing(true);
    }
    // Other Ctrl combinations are not keys of the program and type no text.
    return nothing(true);
  }
  if (ctrl) return nothing(false);  // AltGr reported as Ctrl+Alt: its text is the character

  if (edit != EditKey::none) return extended(plainScanCode(edit));
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return character(kKeyEnter);
    case SDL_SCANCODE_BACKSPACE:
      return character(kKeyBackspace);
    case SDL_SCANCODE_ESCAPE:
      return character(kKeyEscape);
    case SDL_SCANCODE_TAB:
      return shift ? extended(kScanShiftTab) : character('\t');
    default:
      break;
  }
  // A character key (or a modifier alone): its character, if any, comes as text.
  return nothing(false);
}

int mapTextInput(const char* utf8, KeyPress* keys, int capacity) {
  int count = 0;
  for (const char* p = utf8; *p != '\0' && count < capacity; ++p) {
    auto byte = static_cast<unsigned char>(*p);
    // Bytes of a multi-byte character are all 0x80 or above, so skipping them skips it whole.
    if (byte < 0x20 || byte > 0x7E) continue;
    keys[count].character = byte;
    keys[count].scanCode = 0;
    ++count;
  }
  return count;
}
