// The screen model: text cells and their pixels, scrolling, drawing and the image files.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "font.h"
#include "support.h"

namespace unconfit {

namespace {

// The 8 x 8 pixels of a text cell as 8 row bytes.
GlyphRows cellPixels(const Screen& screen, int row, int column) {
  GlyphRows rows{};
  for (int line = 0; line < 8; ++line) {
    std::uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
      if (pixelAt(screen, (column - 1) * 8 + x, (row - 1) * 8 + line) == kForeground) {
        bits = static_cast<std::uint8_t>(bits | (0x80 >> x));
      }
    }
    rows[static_cast<std::size_t>(line)] = bits;
  }
  return rows;
}

int setPixelCount(const Screen& screen) {
  int count = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) count += pixelAt(screen, x, y);
  }
  return count;
}

TEST(Font, EveryPrintableCharacterHasItsOwnVisibleGlyph) {
  std::set<GlyphRows> seen;
  for (int code = 33; code <= 126; ++code) {
    const GlyphRows& glyph = glyphOf(static_cast<char>(code));
    int bits = 0;
    for (std::uint8_t row : glyph) {
      bits += __builtin_popcount(row);
      // Columns 0, 6 and 7 stay clear so that neighbouring characters do not touch.
      EXPECT_EQ(row & 0x83, 0) << "character " << static_cast<char>(code);
    }
    EXPECT_GE(bits, 2) << "character " << static_cast<char>(code);
    EXPECT_TRUE(seen.insert(glyph).second)
        << "character " << static_cast<char>(code) << " looks like another one";
  }
  for (std::uint8_t row : glyphOf(' ')) EXPECT_EQ(row, 0);
  EXPECT_EQ(glyphOf('\x01'), glyphOf('?'));
  EXPECT_EQ(glyphOf('\xC4'), glyphOf('?'));
}

TEST(ScreenText, CharacterIsDrawnIntoItsCellBackgroundIncluded) {
  Screen screen = blankScreen();
  // Pixels already set in the cell must give way to the glyph's background.
  for (int x = 8; x < 16; ++x) {
    for (int y = 8; y < 16; ++y) setPixel(screen, x, y, kForeground);
  }
  setCursor(screen, 2, 2);
  putCharacter(screen, 'A');
  EXPECT_EQ(cellAt(screen, 2, 2), 'A');
  EXPECT_EQ(cellPixels(screen, 2, 2), glyphOf('A'));
  EXPECT_EQ(screen.cursorRow, 2);
  EXPECT_EQ(screen.cursorColumn, 3);
}

TEST(ScreenText, UnprintableCharacterShowsAsQuestionMark) {
  Screen screen = blankScreen();
  putCharacter(screen, '\x07');
  putCharacter(screen, '\xFF');
  EXPECT_EQ(screenRow(screen, 1), "??");
}

TEST(ScreenText, WritingPastColumn80GoesToNextRow) {
  Screen screen = blankScreen();
  for (int i = 0; i < 80; ++i) putCharacter(screen, 'x');
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorColumn, 81);
  putCharacter(screen, 'y');
  EXPECT_EQ(cellAt(screen, 2, 1), 'y');
  EXPECT_EQ(screen.cursorRow, 2);
  EXPECT_EQ(screen.cursorColumn, 2);
}

TEST(ScreenText, LineBreakOnRow24ScrollsRows2To24WithTheirPixels) {
  Screen screen = blankScreen();
  for (int row = 1; row <= 24; ++row) {
    setCursor(screen, row, 1);
    putCharacter(screen, static_cast<char>('A' + row - 1));
  }
  setCursor(screen, 25, 1);
  putCharacter(screen, 'Z');
  setPixel(screen, 300, 195, kForeground);  // row 25 stays where it is
  setPixel(screen, 300, 20, kForeground);   // a plot pixel on row 3 moves to row 2
  setCursor(screen, 24, 5);
  lineBreak(screen);
  EXPECT_EQ(screen.cursorRow, 24);
  EXPECT_EQ(screen.cursorColumn, 1);
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(cellAt(screen, row, 1), static_cast<char>('A' + row)) << "row " << row;
    EXPECT_EQ(cellPixels(screen, row, 1), glyphOf(static_cast<char>('A' + row)));
  }
  EXPECT_EQ(screenRow(screen, 24), "");
  EXPECT_EQ(cellPixels(screen, 24, 1), glyphOf(' '));
  EXPECT_EQ(cellAt(screen, 25, 1), 'Z');
  EXPECT_EQ(pixelAt(screen, 300, 195), kForeground);
  EXPECT_EQ(pixelAt(screen, 300, 12), kForeground);
  EXPECT_EQ(pixelAt(screen, 300, 20), kBackground);
}

TEST(ScreenText, LineBreakAboveRow24MovesDown) {
  Screen screen = blankScreen();
  setCursor(screen, 5, 40);
  lineBreak(screen);
  EXPECT_EQ(screen.cursorRow, 6);
  EXPECT_EQ(screen.cursorColumn, 1);
}

TEST(ScreenText, SetCursorClampsIntoTheTextArea) {
  struct Case {
    int row, column, wantRow, wantColumn;
  };
  for (const Case& c :
       {Case{0, 0, 1, 1}, Case{30, 99, 25, 80}, Case{-5, 40, 1, 40}, Case{12, 81, 12, 80}}) {
    Screen screen = blankScreen();
    setCursor(screen, c.row, c.column);
    EXPECT_EQ(screen.cursorRow, c.wantRow);
    EXPECT_EQ(screen.cursorColumn, c.wantColumn);
  }
}

TEST(ScreenText, ClearClearsTextPixelsAndCursor) {
  Screen screen = blankScreen();
  writeText(screen, "HELLO");
  drawLine(screen, 0, 0, 639, 199, kForeground);
  clearScreen(screen);
  EXPECT_EQ(setPixelCount(screen), 0);
  EXPECT_EQ(screenText(screen), std::string(25, '\n'));
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorColumn, 1);
}

TEST(ScreenText, UntouchedScreenReadsAsBlank) {
  Screen screen;
  EXPECT_EQ(cellAt(screen, 1, 1), ' ');
  EXPECT_EQ(screenText(screen), std::string(25, '\n'));
}

TEST(Drawing, PixelsOffTheScreenAreIgnored) {
  Screen screen = blankScreen();
  for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 200}, {-100000, 500000}}) {
    setPixel(screen, x, y, kForeground);
    EXPECT_EQ(pixelAt(screen, x, y), kBackground);
  }
  EXPECT_EQ(setPixelCount(screen), 0);
  setPixel(screen, 639, 199, kForeground);
  EXPECT_EQ(pixelAt(screen, 639, 199), kForeground);
  setPixel(screen, 639, 199, kBackground);
  EXPECT_EQ(pixelAt(screen, 639, 199), kBackground);
}

TEST(Drawing, LinesSetBothEndsAndOnePixelPerStep) {
  struct Case {
    int x0, y0, x1, y1, pixels;
  };
  for (const Case& c : {Case{10, 10, 10, 10, 1}, Case{10, 10, 30, 10, 21}, Case{5, 3, 5, 40, 38},
                        Case{0, 0, 20, 10, 21}, Case{20, 10, 0, 0, 21}, Case{3, 50, 8, 0, 51},
                        Case{149, 84, 169, 94, 21}}) {
    Screen screen = blankScreen();
    drawLine(screen, c.x0, c.y0, c.x1, c.y1, kForeground);
    EXPECT_EQ(pixelAt(screen, c.x0, c.y0), kForeground);
    EXPECT_EQ(pixelAt(screen, c.x1, c.y1), kForeground);
    EXPECT_EQ(setPixelCount(screen), c.pixels) << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
  }
}

TEST(Drawing, LineAndItsReverseSetTheSamePixels) {
  Screen forward = blankScreen();
  Screen backward = blankScreen();
  drawLine(forward, 3, 7, 200, 61, kForeground);
  drawLine(backward, 200, 61, 3, 7, kForeground);
  EXPECT_EQ(forward.pixels, backward.pixels);
}

TEST(Drawing, LinesAreClippedAtTheEdges) {
  Screen screen = blankScreen();
  drawLine(screen, -100, 100, 739, 100, kForeground);
  EXPECT_EQ(setPixelCount(screen), 640);
  Screen far = blankScreen();
  // End points far away cost no more than a line across the screen, and still rasterise
  // as the same straight line.
  drawLine(far, -2000000000, 50, 2000000000, 50, kForeground);
  EXPECT_EQ(setPixelCount(far), 640);
  Screen outside = blankScreen();
  drawLine(outside, -50, -50, -10, 300, kForeground);
  drawLine(outside, 700, 0, 900, 199, kForeground);
  EXPECT_EQ(setPixelCount(outside), 0);
  Screen diagonal = blankScreen();
  drawLine(diagonal, -10, -10, 10, 10, kForeground);
  EXPECT_EQ(setPixelCount(diagonal), 11);
  EXPECT_EQ(pixelAt(diagonal, 0, 0), kForeground);
}

TEST(Drawing, BackgroundLineErases) {
  Screen screen = blankScreen();
  drawLine(screen, 0, 5, 100, 5, kForeground);
  drawLine(screen, 0, 5, 100, 5, kBackground);
  EXPECT_EQ(setPixelCount(screen), 0);
}

TEST(Drawing, DataPointEllipseIsTheClosedSymmetricOutline) {
  Screen screen = blankScreen();
  drawEllipse(screen, 100, 100, 5, 2, kForeground);
  // The extreme points of the outline lie on the radii.
  for (auto [x, y] : {std::pair{105, 100}, {95, 100}, {100, 98}, {100, 102}}) {
    EXPECT_EQ(pixelAt(screen, x, y), kForeground) << x << "," << y;
  }
  EXPECT_EQ(pixelAt(screen, 100, 100), kBackground);
  for (int y = 95; y <= 105; ++y) {
    for (int x = 90; x <= 110; ++x) {
      // Mirror symmetric in both axes, and nothing outside the bounding box.
      EXPECT_EQ(pixelAt(screen, x, y), pixelAt(screen, 200 - x, y));
      EXPECT_EQ(pixelAt(screen, x, y), pixelAt(screen, x, 200 - y));
      if (x < 95 || x > 105 || y < 98 || y > 102) {
        EXPECT_EQ(pixelAt(screen, x, y), kBackground);
      }
    }
  }
  // Every row of the outline is closed: each of the 5 rows has set pixels on both sides.
  for (int y = 98; y <= 102; ++y) {
    EXPECT_EQ(pixelAt(screen, 100 + (y == 100 ? 5 : 0), y) + pixelAt(screen, 104, y) +
                      pixelAt(screen, 103, y) + pixelAt(screen, 105, y) + pixelAt(screen, 100, y) +
                      pixelAt(screen, 101, y) + pixelAt(screen, 102, y) >
                  0,
              true);
  }
}

TEST(Drawing, DataPointEllipsePicture) {
  // The small ellipse of a data point, pixel for pixel, around the centre (20, 10).
  const char* picture[] = {
      "...#######...", "..#.......#..", ".#.........#.", "..#.......#..", "...#######...",
  };
  Screen screen = blankScreen();
  drawEllipse(screen, 20, 10, 5, 2, kForeground);
  for (int row = 0; row < 5; ++row) {
    std::string line;
    for (int x = 14; x <= 26; ++x) line += pixelAt(screen, x, 8 + row) ? '#' : '.';
    EXPECT_EQ(line, picture[row]) << "row " << 8 + row;
  }
  EXPECT_EQ(setPixelCount(screen), 20);
}

TEST(Drawing, EllipseClippedAndFarAwayIsNoError) {
  Screen screen = blankScreen();
  drawEllipse(screen, 0, 0, 5, 2, kForeground);
  EXPECT_EQ(pixelAt(screen, 5, 0), kForeground);
  EXPECT_EQ(pixelAt(screen, 0, 2), kForeground);
  Screen corner = blankScreen();
  drawEllipse(corner, 639, 199, 5, 2, kForeground);
  EXPECT_EQ(pixelAt(corner, 634, 199), kForeground);
  Screen gone = blankScreen();
  drawEllipse(gone, -32768, 32767, 5, 2, kForeground);
  drawEllipse(gone, 2000000000, -2000000000, 2000000000, 5, kForeground);
  EXPECT_EQ(setPixelCount(gone), 0);
  Screen flat = blankScreen();
  drawEllipse(flat, 50, 50, 4, 0, kForeground);
  EXPECT_EQ(setPixelCount(flat), 9);
}

}  // namespace

}  // namespace unconfit
