#include "screen_png.h"

#include <png.h>

#include <cstdint>
#include <vector>

using unconfit::kScreenHeight;
using unconfit::kScreenWidth;
using unconfit::Screen;

bool readScreenPng(const std::string& path, Screen& screen, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return error = path + ": " + image.message, false;
  }
  image.format = PNG_FORMAT_GRAY;
  if (image.width != kScreenWidth || image.height != kScreenHeight) {
    png_image_free(&image);
    return error = path + ": not a 640 x 200 picture", false;
  }
  std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr) == 0) {
    return error = path + ": " + image.message, false;
  }
  screen.pixels.fill(0);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (grey[static_cast<std::size_t>(y * kScreenWidth + x)] < 128) continue;
      const int index = y * kScreenWidth + x;
      screen.pixels[static_cast<std::size_t>(index / 8)] |=
          static_cast<std::uint8_t>(0x80 >> (index % 8));
    }
  }
  return true;
}
