// window_shot_compare SHOT.xwd SCREEN.png
// Compares a screenshot of the unconfit window (xwd's format) with a 640 x 200 picture of the
// screen (unconfit-replay --png): the window must show exactly the picture as the window paints
// it at the screenshot's size, letterbox bars included. Exit status 0 when every pixel agrees,
// 1 when some differ (the first few are listed), 2 when a file cannot be read or the picture
// is blank.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen_png.h"
#include "unconfit/screen.h"
#include "window_view.h"

namespace {

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xFFFFFF white, 0 black, anything else as read
};

std::uint32_t readCard32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// Reads a 24- or 32-bit ZPixmap dump of xwd; each pixel becomes 0xRRGGBB by the dump's masks.
bool readXwd(const std::string& path, Shot& shot, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (bytes.size() < 100) return error = path + ": not an xwd dump", false;
  const std::uint32_t headerSize = readCard32(bytes, 0);
  const std::uint32_t version = readCard32(bytes, 4);
  const std::uint32_t format = readCard32(bytes, 8);
  const std::uint32_t width = readCard32(bytes, 16);
  const std::uint32_t height = readCard32(bytes, 20);
  const std::uint32_t byteOrder = readCard32(bytes, 28);
  const std::uint32_t bitsPerPixel = readCard32(bytes, 44);
  const std::uint32_t bytesPerLine = readCard32(bytes, 48);
  const std::uint32_t masks[3] = {readCard32(bytes, 56), readCard32(bytes, 60),
                                  readCard32(bytes, 64)};
  const std::uint32_t colours = readCard32(bytes, 76);
  if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) {
    return error = path + ": only 24- and 32-bit ZPixmap xwd dumps are read", false;
  }
  const std::size_t start = headerSize + std::size_t{colours} * 12;
  if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
      bytes.size() < start + std::size_t{bytesPerLine} * height) {
    return error = path + ": the xwd dump is cut short", false;
  }
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  shot.pixels.assign(std::size_t{width} * height, 0);
  const std::uint32_t step = bitsPerPixel / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = start + std::size_t{y} * bytesPerLine + std::size_t{x} * step;
      std::uint32_t value = 0;
      for (std::uint32_t b = 0; b < step; ++b) {
        const std::uint32_t byte = bytes[at + b];
        value |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (step - 1 - b));
      }
      std::uint32_t rgb = 0;
      for (int c = 0; c < 3; ++c) {
        std::uint32_t mask = masks[c];
        if (mask == 0) continue;
        int shift = 0;
        while (((mask >> shift) & 1) == 0) ++shift;
        const std::uint32_t full = mask >> shift;
        const std::uint32_t level = ((value & mask) >> shift) * 255 / full;
        rgb |= level << (16 - 8 * c);
      }
      shot.pixels[std::size_t{y} * width + x] = rgb;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_shot_compare SHOT.xwd SCREEN.png\n");
    return 2;
  }
  Shot shot;
  static unconfit::Screen screen;
  std::string error;
  if (!readXwd(argv[1], shot, error) || !readScreenPng(argv[2], screen, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // A blank picture would match a window that shows nothing at all.
  bool anyLit = false;
  for (std::uint8_t byte : screen.pixels) anyLit = anyLit || byte != 0;
  if (!anyLit) {
    std::fprintf(stderr, "%s: the picture is blank, nothing to compare\n", argv[2]);
    return 2;
  }
  std::vector<std::uint32_t> expected(shot.pixels.size());
  paintView(screen, expected.data(), shot.width, shot.height, shot.width, 0xFFFFFF, 0);
  long differing = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) +
                             static_cast<std::size_t>(x);
      if (shot.pixels[at] == expected[at]) continue;
      if (++differing <= 10) {
        std::fprintf(stderr, "window pixel %d,%d is %06x, the screen shows %06x there\n", x, y,
                     shot.pixels[at], expected[at]);
      }
    }
  }
  if (differing > 0) {
    std::fprintf(stderr, "%ld of %d x %d window pixels differ\n", differing, shot.width,
                 shot.height);
    return 1;
  }
  std::printf("the %d x %d window shows the screen exactly\n", shot.width, shot.height);
  return 0;
}
