// The program's own screen: 640 x 200 pixels of two colours, carrying 80 x 25 text cells of
// 8 x 8 pixels. Text rows and columns count from 1 (row 1 at the top); pixels from 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace unconfit {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 200;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kScrollRows = 24;  // text scrolls within rows 1 to 24; row 25 is not used

constexpr int kBackground = 0;
constexpr int kForeground = 1;

struct Screen {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight / 8>
      pixels{};                                        // 8 pixels a byte, bit 7 left
  std::array<char, kTextColumns * kTextRows> cells{};  // character of each cell
  int cursorRow = 1;
  int cursorColumn = 1;  // may stand at 81: the next character goes to the next row
};

// Clears text and pixels and puts the cursor at row 1, column 1.
void clearScreen(Screen& screen);

// Moves the cursor; values outside the text area are clamped into it.
void setCursor(Screen& screen, int row, int column);

// Writes one character at the cursor (wrapping to the next row past column 80, scrolling
// past row 24) and draws its glyph into the pixels of its cell.
void putCharacter(Screen& screen, char character);

// Moves the cursor to column 1 of the next row, scrolling rows 2..24 up on row 24.
void lineBreak(Screen& screen);

// Sets one pixel; a pixel outside the screen is not drawn and is no error.
void setPixel(Screen& screen, int x, int y, int colour);

// The colour of a pixel; kBackground outside the screen.
int pixelAt(const Screen& screen, int x, int y);

// A straight line with both end points set.
void drawLine(Screen& screen, int x0, int y0, int x1, int y1, int colour);

// The outline of an ellipse by centre and horizontal and vertical radii.
void drawEllipse(Screen& screen, int centreX, int centreY, int radiusX, int radiusY, int colour);

// The character of a text cell (' ' for an empty one).
char cellAt(const Screen& screen, int row, int column);

// The 25 text rows, each with trailing blanks removed and ended by '\n'.
std::string screenText(const Screen& screen);

}  // namespace unconfit
