// Reading the pictures back for the plot tests: PNG pixels through cairo, temporary folders,
// and the output of poppler's tools, run as child processes without a shell.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/plot_style.h"
#include "run_program.h"
#include "test_files.h"

namespace pumpfit::fixtures {

struct Pixel {
  int r = 0, g = 0, b = 0;
};

// A decoded PNG, kept as cairo's ARGB32 words.
class Picture {
 public:
  explicit Picture(const std::string& png) {
    struct Reader {
      const std::string* bytes;
      size_t at;
    } reader{&png, 0};
    surface_ = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
          auto* r = static_cast<Reader*>(closure);
          if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
          r->bytes->copy(reinterpret_cast<char*>(data), length, r->at);
          r->at += length;
          return CAIRO_STATUS_SUCCESS;
        },
        &reader);
  }
  ~Picture() { cairo_surface_destroy(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }
  Pixel at(double x, double y) const {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (px < 0 || py < 0 || px >= width() || py >= height()) return {255, 255, 255};
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + py * cairo_image_surface_get_stride(surface_);
    const uint32_t word = reinterpret_cast<const uint32_t*>(row)[px];
    return {static_cast<int>((word >> 16) & 255), static_cast<int>((word >> 8) & 255),
            static_cast<int>(word & 255)};
  }

 private:
  cairo_surface_t* surface_ = nullptr;
};

inline bool near(const Pixel& p, const Colour& c, int tolerance = 40) {
  const auto close = [&](int v, double want) {
    return std::abs(v - static_cast<int>(want * 255.0 + 0.5)) <= tolerance;
  };
  return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

// The standard output of `program` run on `arguments` (no shell between, so a path is passed
// as it is); a run that fails is reported with what the program wrote to standard error.
inline std::string programOutput(const std::string& program,
                                 const std::vector<std::string>& arguments) {
  ChildSetup setup;
  setup.arguments = arguments;
  const ChildRun run = runChild(program, "", setup);
  EXPECT_TRUE(run.exited && run.status == 0) << program << " failed: " << run.errors;
  return run.output;
}

// The text of a PDF file in the order it was drawn, a form feed after each page.
inline std::string pdfText(const std::string& pdf) {
  return programOutput(PDFTOTEXT, {"-raw", pdf, "-"});
}

// Text without any white space: poppler breaks lines where superscripts stand.
inline std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

}  // namespace pumpfit::fixtures
