#include "window_view.h"

#include <algorithm>
#include <array>

#include "unconfit/screen.h"

using unconfit::kScreenHeight;
using unconfit::kScreenWidth;
using unconfit::Screen;

namespace {

// One pixel of the screen, read from its packed rows (8 pixels a byte, bit 7 left).
bool isLit(const Screen& screen, int column, int row) {
  const int index = row * kScreenWidth + column;
  return ((screen.pixels[static_cast<std::size_t>(index / 8)] >> (7 - index % 8)) & 1) != 0;
}

}  // namespace

ViewRect viewRectInWindow(int windowWidth, int windowHeight) {
  ViewRect rect;
  if (windowWidth <= 0 || windowHeight <= 0) return rect;
  const int scale = std::min(windowWidth / kViewWidth, windowHeight / kViewHeight);
  if (scale >= 1) {
    rect.width = kViewWidth * scale;
    rect.height = kViewHeight * scale;
  } else if (static_cast<long>(windowWidth) * 3 <= static_cast<long>(windowHeight) * 4) {
    // Narrower than 4:3: the width decides.
    rect.width = windowWidth;
    rect.height = std::max(1, windowWidth * 3 / 4);
  } else {
    rect.height = windowHeight;
    rect.width = std::max(1, windowHeight * 4 / 3);
  }
  rect.x = (windowWidth - rect.width) / 2;
  rect.y = (windowHeight - rect.height) / 2;
  return rect;
}

int startScale(int displayWidth, int displayHeight, int margin) {
  const int scale =
      std::min((displayWidth - margin) / kViewWidth, (displayHeight - margin) / kViewHeight);
  return std::max(1, scale);
}

int screenColumnAt(int dx, int width) {
  return static_cast<int>(static_cast<long>(dx) * kScreenWidth / width);
}

int screenRowAt(int dy, int height) {
  return static_cast<int>(static_cast<long>(dy) * kScreenHeight / height);
}

void paintView(const Screen& screen, std::uint32_t* image, int imageWidth, int imageHeight,
               int pitch, std::uint32_t white, std::uint32_t black) {
  const ViewRect rect = viewRectInWindow(imageWidth, imageHeight);
  // The screen column of every picture column, worked out once for all rows.
  static std::array<int, 1 << 15> columnOf;
  const int width = std::min(rect.width, static_cast<int>(columnOf.size()));
  for (int dx = 0; dx < width; ++dx)
    columnOf[static_cast<std::size_t>(dx)] = screenColumnAt(dx, rect.width);

  int lastRow = -1;  // the screen row painted on the line above
  for (int y = 0; y < imageHeight; ++y) {
    std::uint32_t* line = image + static_cast<long>(y) * pitch;
    const int dy = y - rect.y;
    if (dy < 0 || dy >= rect.height) {
      std::fill(line, line + imageWidth, black);
      lastRow = -1;
      continue;
    }
    const int row = screenRowAt(dy, rect.height);
    if (row == lastRow) {
      // A screen row shown on several window lines: the line above is this one.
      std::copy(line - pitch, line - pitch + imageWidth, line);
      continue;
    }
    lastRow = row;
    std::fill(line, line + rect.x, black);
    for (int dx = 0; dx < width; ++dx) {
      line[rect.x + dx] =
          isLit(screen, columnOf[static_cast<std::size_t>(dx)], row) ? white : black;
    }
    std::fill(line + rect.x + width, line + imageWidth, black);
  }
}
