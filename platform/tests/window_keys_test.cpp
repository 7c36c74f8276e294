// The window's keyboard: which key presses the program gets from SDL's key and text events.
#include "window_keys.h"

#include <gtest/gtest.h>

#include <string>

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

namespace {

struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  std::uint16_t modifiers;
  bool deliver;
  unsigned char character;
  unsigned char scanCode;
  bool suppressText;
};

// The keys the program reacts to, and the keys that must give it nothing.
const KeyCase kKeyCases[] = {
    // Keys without a character: zero and the original keyboard's scan code.
    {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, true, 0, kScanUp, true},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, true, 0, kScanDown, true},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, true, 0, kScanLeft, true},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, true, 0, kScanRight, true},
    {"ShiftRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LSHIFT, true, 0, kScanRight, true},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, true, 0, kScanHome, true},
    {"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, true, 0, kScanEnd, true},
    {"CtrlEnd", SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL, true, 0, kScanCtrlEnd, true},
    {"RightCtrlEnd", SDL_SCANCODE_END, SDLK_END, KMOD_RCTRL, true, 0, kScanCtrlEnd, true},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, true, 0, kScanInsert, true},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, true, 0, kScanDelete, true},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, true, 0, kScanF1, true},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, true, 0, 68, true},
    {"ShiftF1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, true, 0, 84, true},
    {"AltF4", SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, true, 0, 107, true},
    {"F11NotOnTheKeyboard", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, false, 0, 0, false},
    // The keypad is the same keys with Num Lock off; with it on it types digits as text.
    {"KeypadUpNumLockOff", SDL_SCANCODE_KP_8, SDLK_UP, KMOD_NONE, true, 0, kScanUp, true},
    {"KeypadEndNumLockOff", SDL_SCANCODE_KP_1, SDLK_END, KMOD_NONE, true, 0, kScanEnd, true},
    {"KeypadCtrlEnd", SDL_SCANCODE_KP_1, SDLK_END, KMOD_LCTRL, true, 0, kScanCtrlEnd, true},
    {"KeypadDeleteNumLockOff", SDL_SCANCODE_KP_PERIOD, SDLK_DELETE, KMOD_NONE, true, 0, kScanDelete,
     true},
    {"Keypad8NumLockOn", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, false, 0, 0, false},
    // Alt with a letter, by physical key, whatever letter the layout puts there.
    {"AltE", SDL_SCANCODE_E, SDLK_e, KMOD_LALT, true, 0, kScanAltE, true},
    {"AltX", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, true, 0, kScanAltX, true},
    {"AltS", SDL_SCANCODE_S, SDLK_s, KMOD_LALT, true, 0, kScanAltS, true},
    {"AltD", SDL_SCANCODE_D, SDLK_d, KMOD_LALT, true, 0, kScanAltD, true},
    {"AltShiftE", SDL_SCANCODE_E, SDLK_e, KMOD_LALT | KMOD_LSHIFT, true, 0, kScanAltE, true},
    {"AltDWithCapsAndNumLock", SDL_SCANCODE_D, SDLK_d, KMOD_LALT | KMOD_CAPS | KMOD_NUM, true, 0,
     kScanAltD, true},
    {"AltOnDvorakPeriodKey", SDL_SCANCODE_E, SDLK_PERIOD, KMOD_LALT, true, 0, kScanAltE, true},
    {"AltOnAzertyAKey", SDL_SCANCODE_Q, SDLK_a, KMOD_LALT, true, 0, 16, true},
    {"RightAltE", SDL_SCANCODE_E, SDLK_e, KMOD_RALT, true, 0, kScanAltE, true},
    {"AltGrQTypesItsCharacter", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, false, 0, 0, false},
    {"AltGrAsCtrlAltTypesItsCharacter", SDL_SCANCODE_E, SDLK_e, KMOD_LCTRL | KMOD_RALT, false, 0, 0,
     false},
    {"AltDigitIsNoCharacter", SDL_SCANCODE_5, SDLK_5, KMOD_LALT, false, 0, 0, true},
    {"AltAloneIsNoCharacter", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, false, 0, 0, true},
    // Keys whose character is not printable come as that character.
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, true, kKeyEnter, 0, true},
    {"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, true, kKeyEnter, 0, true},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, true, kKeyBackspace, 0, true},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, true, kKeyEscape, 0, true},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, true, '\t', 0, true},
    {"CtrlC", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, true, kKeyCtrlC, 0, true},
    {"CtrlCOnDvorak", SDL_SCANCODE_I, SDLK_c, KMOD_RCTRL, true, kKeyCtrlC, 0, true},
    {"CtrlOnDvorakPhysicalCIsJ", SDL_SCANCODE_C, SDLK_j, KMOD_LCTRL, false, 0, 0, true},
    {"CtrlCOnCyrillicLayout", SDL_SCANCODE_C, 0x441, KMOD_LCTRL, true, kKeyCtrlC, 0, true},
    {"CtrlBreak", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, true, kKeyCtrlC, 0, true},
    {"CtrlA", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, false, 0, 0, true},
    // Character keys give nothing here: their text event carries the character.
    {"LetterE", SDL_SCANCODE_E, SDLK_e, KMOD_NONE, false, 0, 0, false},
    {"ShiftLetterE", SDL_SCANCODE_E, SDLK_e, KMOD_LSHIFT, false, 0, 0, false},
    {"Digit5", SDL_SCANCODE_5, SDLK_5, KMOD_NONE, false, 0, 0, false},
    {"ShiftAlone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, false, 0, 0, false},
};

class KeyDownTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownTest, GivesTheKeyOfTheOriginalKeyboard) {
  const KeyCase& c = GetParam();
  const KeyDownResult result = mapKeyDown(c.scancode, c.keycode, c.modifiers);
  EXPECT_EQ(result.deliver, c.deliver);
  if (c.deliver) {
    EXPECT_EQ(result.key.character, c.character);
    EXPECT_EQ(result.key.scanCode, c.scanCode);
  }
  EXPECT_EQ(result.suppressText, c.suppressText);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDownTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LetterScanCode, IsThePositionOfTheLetterOnTheOriginalKeyboard) {
  // The top letter row counts on from Q = 16, the home row from A = 30, the bottom from Z = 44.
  const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const int firsts[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; rows[r][i] != '\0'; ++i) {
      EXPECT_EQ(letterScanCode(rows[r][i]), firsts[r] + i) << rows[r][i];
    }
  }
  EXPECT_EQ(letterScanCode('a'), 0);
  EXPECT_EQ(letterScanCode('@'), 0);
  EXPECT_EQ(letterScanCode('['), 0);
}

std::string typed(const char* utf8, int capacity = kMaxTextKeys) {
  KeyPress keys[kMaxTextKeys];
  const int count = mapTextInput(utf8, keys, capacity);
  std::string text;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(keys[i].scanCode, 0);
    text += static_cast<char>(keys[i].character);
  }
  return text;
}

TEST(TextInput, EachPrintableCharacterIsOnePress) {
  EXPECT_EQ(typed("e"), "e");
  EXPECT_EQ(typed("E"), "E");
  EXPECT_EQ(typed(" "), " ");
  EXPECT_EQ(typed("~"), "~");
  EXPECT_EQ(typed("B:SN0001.DAT"), "B:SN0001.DAT");
  EXPECT_EQ(typed("\"a,b\""), "\"a,b\"");
}

TEST(TextInput, CharactersWithoutAGlyphAreNotTaken) {
  EXPECT_EQ(typed(""), "");
  EXPECT_EQ(typed("\x7f"), "");
  EXPECT_EQ(typed("\t\r"), "");
  EXPECT_EQ(typed("\xc3\xa9"), "");  // e acute: two bytes, one character
  EXPECT_EQ(typed("a\xe2\x82\xac"
                  "b"),
            "ab");  // the euro sign between two letters
  EXPECT_EQ(typed("\xf0\x9f\x98\x80"
                  "1"),
            "1");  // four bytes
}

TEST(TextInput, WritesNoMorePressesThanItsCapacity) {
  KeyPress keys[4];
  keys[3].character = '#';
  EXPECT_EQ(mapTextInput("abcdef", keys, 3), 3);
  EXPECT_EQ(keys[2].character, 'c');
  EXPECT_EQ(keys[3].character, '#');
}

}  // namespace
