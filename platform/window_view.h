// How the 640 x 200 screen is laid into the window: the tall pixels of the original monitor
// (each 2.4 times as tall as wide, so that 640 x 200 fills a 4:3 picture and the data ellipses
// look round), sharp pixels, a whole-number scale where the window allows one, and black bars
// round the picture when the window has another shape. Pure functions, tested without a display.
#pragma once

#include <cstdint>

namespace unconfit {
struct Screen;
}

// The picture's width and height at scale 1: 640 x 200 screen pixels shown 1 wide, 2.4 tall.
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;

// Where the picture lies in the window, in window pixels.
struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The picture in a window of the given size: the largest whole multiple of 640 x 480 that
// fits, centred; in a window too small for scale 1, the largest 4:3 rectangle that fits.
ViewRect viewRectInWindow(int windowWidth, int windowHeight);

// The window's starting scale: the largest whole scale whose window, with `margin` pixels
// spare each way for the window's frame and the desktop's panels, fits the display; at least 1.
int startScale(int displayWidth, int displayHeight, int margin);

// The screen column shown at picture column `dx` (0 <= dx < width): floor(dx * 640 / width);
// and the screen row at picture row `dy`: floor(dy * 200 / height).
int screenColumnAt(int dx, int width);
int screenRowAt(int dy, int height);

// Paints the window image: every pixel of the picture takes the colour of the screen pixel it
// shows (`white` for the foreground, `black` for the background), the bars round it `black`.
// `image` holds `imageHeight` rows of `pitch` 32-bit pixels, of which the first `imageWidth` are
// used.
void paintView(const unconfit::Screen& screen, std::uint32_t* image, int imageWidth,
               int imageHeight, int pitch, std::uint32_t white, std::uint32_t black);
