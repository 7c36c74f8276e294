#include "unconfit/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "font.h"

namespace unconfit {

namespace {

constexpr int kBytesPerPixelRow = kScreenWidth / 8;
constexpr int kCellPixels = 8;

std::size_t cellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kTextColumns + (column - 1));
}

// Draws the glyph of `character` into the 8 x 8 pixels of the cell, background included, so
// that a character always replaces whatever the cell showed before.
void drawGlyph(Screen& screen, int row, int column, char character) {
  const GlyphRows& glyph = glyphOf(character);
  for (int line = 0; line < kCellPixels; ++line) {
    const int y = (row - 1) * kCellPixels + line;
    screen.pixels[static_cast<std::size_t>(y * kBytesPerPixelRow + (column - 1))] =
        glyph[static_cast<std::size_t>(line)];
  }
}

// Moves text rows 2..24 and their pixels up by one row and clears row 24; row 25 stays.
void scrollUp(Screen& screen) {
  auto cells = screen.cells.begin();
  std::copy(cells + kTextColumns, cells + kScrollRows * kTextColumns, cells);
  std::fill(cells + (kScrollRows - 1) * kTextColumns, cells + kScrollRows * kTextColumns, ' ');
  const int rowBytes = kCellPixels * kBytesPerPixelRow;
  auto pixels = screen.pixels.begin();
  std::copy(pixels + rowBytes, pixels + kScrollRows * rowBytes, pixels);
  std::fill(pixels + (kScrollRows - 1) * rowBytes, pixels + kScrollRows * rowBytes, 0);
}

bool onScreen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// Rounds num / den to the nearest whole number, a half away from zero; den > 0.
long long roundedQuotient(long long num, long long den) {
  if (num >= 0) return (2 * num + den) / (2 * den);
  return -((-2 * num + den) / (2 * den));
}

}  // namespace

void clearScreen(Screen& screen) {
  screen.pixels.fill(0);
  screen.cells.fill(' ');
  screen.cursorRow = 1;
  screen.cursorColumn = 1;
}

void setCursor(Screen& screen, int row, int column) {
  screen.cursorRow = std::clamp(row, 1, kTextRows);
  screen.cursorColumn = std::clamp(column, 1, kTextColumns);
}

void lineBreak(Screen& screen) {
  if (screen.cursorRow >= kScrollRows) {
    scrollUp(screen);
    screen.cursorRow = kScrollRows;
  } else {
    ++screen.cursorRow;
  }
  screen.cursorColumn = 1;
}

void putCharacter(Screen& screen, char character) {
  if (screen.cursorColumn > kTextColumns) lineBreak(screen);
  // The cells hold only what the font can show, so the screen always reads back as text.
  const char shown = isPrintableCharacter(character) ? character : '?';
  screen.cells[cellIndex(screen.cursorRow, screen.cursorColumn)] = shown;
  drawGlyph(screen, screen.cursorRow, screen.cursorColumn, shown);
  ++screen.cursorColumn;
}

void setPixel(Screen& screen, int x, int y, int colour) {
  if (!onScreen(x, y)) return;
  std::uint8_t& byte = screen.pixels[static_cast<std::size_t>(y * kBytesPerPixelRow + x / 8)];
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  byte = static_cast<std::uint8_t>(colour == kBackground ? (byte & ~bit) : (byte | bit));
}

int pixelAt(const Screen& screen, int x, int y) {
  if (!onScreen(x, y)) return kBackground;
  const std::uint8_t byte = screen.pixels[static_cast<std::size_t>(y * kBytesPerPixelRow + x / 8)];
  return (byte & (0x80 >> (x % 8))) != 0 ? kForeground : kBackground;
}

// Each step along the longer axis sets one pixel whose other coordinate is the nearest to the
// exact line. Only the steps that can fall on the screen are taken, so a line with far-away
// end points costs no more than one across the screen. The end points are always ordered the
// same way, so a line and its reverse set the same pixels.
void drawLine(Screen& screen, int x0, int y0, int x1, int y1, int colour) {
  const long long dx = static_cast<long long>(x1) - x0;
  const long long dy = static_cast<long long>(y1) - y0;
  if (std::llabs(dx) >= std::llabs(dy)) {
    if (dx < 0) return drawLine(screen, x1, y1, x0, y0, colour);
    if (dx == 0) return setPixel(screen, x0, y0, colour);
    const long long from = std::max<long long>(x0, 0);
    const long long to = std::min<long long>(x1, kScreenWidth - 1);
    for (long long x = from; x <= to; ++x) {
      const long long y = y0 + roundedQuotient((x - x0) * dy, dx);
      if (y >= 0 && y < kScreenHeight)
        setPixel(screen, static_cast<int>(x), static_cast<int>(y), colour);
    }
  } else {
    if (dy < 0) return drawLine(screen, x1, y1, x0, y0, colour);
    const long long from = std::max<long long>(y0, 0);
    const long long to = std::min<long long>(y1, kScreenHeight - 1);
    for (long long y = from; y <= to; ++y) {
      const long long x = x0 + roundedQuotient((y - y0) * dx, dy);
      if (x >= 0 && x < kScreenWidth)
        setPixel(screen, static_cast<int>(x), static_cast<int>(y), colour);
    }
  }
}

namespace {

void setPixelFar(Screen& screen, long long x, long long y, int colour) {
  if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
    setPixel(screen, static_cast<int>(x), static_cast<int>(y), colour);
  }
}

// The offsets 0..radius from `centre` along one axis whose points can fall on the screen,
// on the side `side` (-1 or +1) of the centre; `size` is the screen's extent on that axis.
void visibleOffsets(long long centre, long long radius, long long side, int size, long long& first,
                    long long& last) {
  first = std::max(0LL, side > 0 ? -centre : centre - (size - 1));
  last = std::min(radius, side > 0 ? (size - 1) - centre : centre);
}

// The nearest whole distance from the axis at `offset` along the other: the ellipse of
// radius `along` (the axis of the offset) and `across`.
long long ellipseDistance(long long offset, long long along, long long across) {
  const double ratio = static_cast<double>(offset) / static_cast<double>(along);
  return std::llround(static_cast<double>(across) * std::sqrt(std::max(0.0, 1.0 - ratio * ratio)));
}

}  // namespace

// The outline is traced once along each axis: for every column offset the nearest row on the
// ellipse, and for every row offset the nearest column, so that both the flat and the steep
// parts are closed. Only offsets that can land on the screen are visited, so far-away or huge
// ellipses cost no more than one across the screen.
void drawEllipse(Screen& screen, int centreX, int centreY, int radiusX, int radiusY, int colour) {
  const long long rx = std::llabs(static_cast<long long>(radiusX));
  const long long ry = std::llabs(static_cast<long long>(radiusY));
  const long long cx = centreX;
  const long long cy = centreY;
  for (long long side : {-1LL, 1LL}) {
    long long first = 0;
    long long last = 0;
    visibleOffsets(cx, rx, side, kScreenWidth, first, last);
    for (long long offset = first; offset <= last; ++offset) {
      const long long rise = rx == 0 ? 0 : ellipseDistance(offset, rx, ry);
      setPixelFar(screen, cx + side * offset, cy - rise, colour);
      setPixelFar(screen, cx + side * offset, cy + rise, colour);
    }
    visibleOffsets(cy, ry, side, kScreenHeight, first, last);
    for (long long offset = first; offset <= last; ++offset) {
      const long long run = ry == 0 ? 0 : ellipseDistance(offset, ry, rx);
      setPixelFar(screen, cx - run, cy + side * offset, colour);
      setPixelFar(screen, cx + run, cy + side * offset, colour);
    }
  }
}

char cellAt(const Screen& screen, int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return ' ';
  const char c = screen.cells[cellIndex(row, column)];
  return c == '\0' ? ' ' : c;
}

std::string screenText(const Screen& screen) {
  std::string text;
  text.reserve(kTextRows * (kTextColumns + 1));
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) line += cellAt(screen, row, column);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace unconfit
