// The window's picture: where the 640 x 200 screen lies in the window and which window pixels
// each screen pixel covers.
#include "window_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "unconfit/screen.h"

using unconfit::kScreenHeight;
using unconfit::kScreenWidth;
using unconfit::Screen;

namespace {

struct RectCase {
  int windowWidth, windowHeight;
  int x, y, width, height;
};

TEST(ViewRect, IsAWholeScaleOrTheLargest4To3RectangleCentred) {
  const RectCase cases[] = {
      {640, 480, 0, 0, 640, 480},        // scale 1
      {1280, 960, 0, 0, 1280, 960},      // scale 2
      {1279, 960, 319, 240, 640, 480},   // one pixel short of scale 2: scale 1, centred
      {1920, 1080, 320, 60, 1280, 960},  // a wide window: bars left and right
      {640, 1000, 0, 260, 640, 480},     // a tall window: bars above and below
      {320, 240, 0, 0, 320, 240},        // too small for scale 1: the largest 4:3 that fits
      {400, 100, 133, 0, 133, 100},
      {100, 400, 0, 162, 100, 75},
      {1, 1, 0, 0, 1, 1},
      {0, 480, 0, 0, 0, 0},  // no window area: no picture
  };
  for (const RectCase& c : cases) {
    const ViewRect rect = viewRectInWindow(c.windowWidth, c.windowHeight);
    EXPECT_EQ(rect.x, c.x) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(rect.y, c.y) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(rect.width, c.width) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(rect.height, c.height) << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(StartScale, IsTheLargestThatFitsWithItsMargin) {
  EXPECT_EQ(startScale(1920, 1080, 64), 2);
  EXPECT_EQ(startScale(1280, 1024, 64), 1);  // no room for the frame beside 1280
  EXPECT_EQ(startScale(3840, 2160, 64), 4);
  EXPECT_EQ(startScale(1280, 1000, 64), 1);  // 960 + 64 does not fit in 1000
  EXPECT_EQ(startScale(800, 600, 64), 1);
  EXPECT_EQ(startScale(320, 200, 64), 1);  // never below 1
}

// How many picture rows show each screen row, and picture columns each screen column.
std::vector<int> coverage(int size, int screenSize, int (*at)(int, int)) {
  std::vector<int> counts(static_cast<std::size_t>(screenSize), 0);
  int last = 0;
  for (int d = 0; d < size; ++d) {
    const int s = at(d, size);
    EXPECT_GE(s, last) << "picture pixel " << d << " goes back";
    last = s;
    ++counts[static_cast<std::size_t>(s)];
  }
  return counts;
}

TEST(ScreenPixelAt, EveryScreenPixelIsShownWithTheTallShapeOfTheOriginal) {
  for (int scale = 1; scale <= 5; ++scale) {
    const std::vector<int> columns = coverage(640 * scale, kScreenWidth, screenColumnAt);
    for (int count : columns) EXPECT_EQ(count, scale);
    // 2.4 rows each on average: 2 or 3 at scale 1, and so on; five rows take exactly 12 * scale.
    const std::vector<int> rows = coverage(480 * scale, kScreenHeight, screenRowAt);
    for (int row = 0; row < kScreenHeight; ++row) {
      EXPECT_GE(rows[static_cast<std::size_t>(row)], (24 * scale) / 10) << row;
      EXPECT_LE(rows[static_cast<std::size_t>(row)], (24 * scale + 9) / 10) << row;
    }
    for (int row = 0; row < kScreenHeight; row += 5) {
      int five = 0;
      for (int k = 0; k < 5; ++k) five += rows[static_cast<std::size_t>(row + k)];
      EXPECT_EQ(five, 12 * scale) << row;
    }
  }
  // A picture smaller than the screen leaves out pixels but never reads past the screen.
  const std::vector<int> small = coverage(75, kScreenHeight, screenRowAt);
  EXPECT_EQ(small.size(), static_cast<std::size_t>(kScreenHeight));
}

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kUnpainted = 0x123456;

TEST(PaintView, PaintsEachScreenPixelOverItsAreaAndBlackBars) {
  static Screen screen;
  // Three lit pixels: the top left corner, one in the middle, the bottom right corner.
  auto light = [](int x, int y) {
    const int index = y * kScreenWidth + x;
    screen.pixels[static_cast<std::size_t>(index / 8)] |=
        static_cast<std::uint8_t>(0x80 >> (index % 8));
  };
  light(0, 0);
  light(321, 100);
  light(639, 199);

  // A wide window at scale 1 with a pitch longer than its width.
  const int width = 700, height = 480, pitch = 704;
  std::vector<std::uint32_t> image(static_cast<std::size_t>(pitch * height), kUnpainted);
  paintView(screen, image.data(), width, height, pitch, kWhite, kBlack);
  auto at = [&](int x, int y) { return image[static_cast<std::size_t>(y * pitch + x)]; };

  int lit = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ASSERT_NE(at(x, y), kUnpainted) << x << "," << y;
      if (at(x, y) == kWhite) ++lit;
    }
    for (int x = width; x < pitch; ++x) EXPECT_EQ(at(x, y), kUnpainted) << "beyond the width";
  }
  // The picture starts 30 pixels in; row 0 covers picture rows 0..2, row 100 rows 240..242,
  // row 199 rows 478..479.
  EXPECT_EQ(at(29, 0), kBlack);
  EXPECT_EQ(at(30, 0), kWhite);
  EXPECT_EQ(at(30, 2), kWhite);
  EXPECT_EQ(at(30, 3), kBlack);
  EXPECT_EQ(at(31, 0), kBlack);
  EXPECT_EQ(at(30 + 321, 240), kWhite);
  EXPECT_EQ(at(30 + 321, 242), kWhite);
  EXPECT_EQ(at(30 + 321, 239), kBlack);
  EXPECT_EQ(at(30 + 321, 243), kBlack);
  EXPECT_EQ(at(30 + 639, 478), kWhite);
  EXPECT_EQ(at(30 + 639, 479), kWhite);
  EXPECT_EQ(at(30 + 640, 479), kBlack);
  EXPECT_EQ(lit, 3 + 3 + 2);
}

}  // namespace
