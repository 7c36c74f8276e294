// The plot of a known fit, read back: marks at the pixels the axes put them at, the boxes
// where no data are, the SVG's marks one per pair, and the files written whole or not at all.
#include "plot/plot.h"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <numbers>

#include "plot/plot_style.h"
#include "plot/tests/picture_support.h"
#include "plot/tests/plot_support.h"

namespace pumpfit {
namespace {

using namespace pumpfit::fixtures;

// One well at 30 m, pairs from 2 s to 500 s: times on [1, 1000] s, drawdowns and their
// derivative (0.03 to 0.8 m) on [0.01, 1] m, decades an engineer would pick by hand.
struct KnownFit {
  TheisCase c;
  pumpfit::Test test = theisTest(c, {theisWell(c, "OW-1", 30.0, logTimes(2.0, 500.0, 25))});
  FitResult result = theisResult(c, test, {0, 1, 24});
  PlotData data = makePlotData(test, result, theisModel(c, test), {});
};

std::string png(const PlotData& data, int width = 1600, int height = 1000) {
  std::string bytes, error;
  EXPECT_TRUE(renderPlot(data, PlotFormat::png, width, height, bytes, error)) << error;
  return bytes;
}

// The pixel of (t, s) by the axes chosen above: log10 t from 0 to 3 across the panel,
// log10 s from -2 at the bottom to 0 at the top.
struct Expected {
  double x, y;
};
Expected byHand(const PlotLayout& l, double t, double s) {
  return {l.main.x + std::log10(t) / 3.0 * l.main.width,
          l.main.y + (1.0 - (std::log10(s) + 2.0) / 2.0) * l.main.height};
}

int marksFound(const Picture& picture, const PlotData& data, const PlotLayout& layout,
               const std::function<Expected(const PlotMark&)>& where) {
  int found = 0;
  for (const PlotMark& m : data.wells[0].drawdown) {
    const Expected e = where(m);
    if (near(picture.at(e.x, e.y), m.used ? wellColour(0) : unusedGrey, 30)) ++found;
  }
  (void)layout;
  return found;
}

TEST(PlotPictureTest, MarksSitAtThePixelsOfTheAxes) {
  const KnownFit fit;
  const PlotLayout layout = plotLayout(fit.data, 1600, 1000);
  ASSERT_DOUBLE_EQ(layout.time.lo, 1.0);
  ASSERT_DOUBLE_EQ(layout.time.hi, 1000.0);
  ASSERT_DOUBLE_EQ(layout.value.lo, 0.01);
  ASSERT_DOUBLE_EQ(layout.value.hi, 1.0);
  const Picture picture(png(fit.data));
  ASSERT_TRUE(picture.ok());
  ASSERT_EQ(picture.width(), 1600);
  ASSERT_EQ(picture.height(), 1000);

  const int n = static_cast<int>(fit.data.wells[0].drawdown.size());
  ASSERT_EQ(n, 25);
  EXPECT_EQ(marksFound(picture, fit.data, layout,
                       [&](const PlotMark& m) { return byHand(layout, m.time, m.value); }),
            n);
  // The same search on a flipped or shifted axis must come up (nearly) empty: the check sees
  // where the marks are.
  const auto flipped = [&](const PlotMark& m) {
    const Expected e = byHand(layout, m.time, m.value);
    return Expected{e.x, 2.0 * layout.main.y + layout.main.height - e.y};
  };
  const auto shifted = [&](const PlotMark& m) { return byHand(layout, m.time * 1.5, m.value); };
  const auto lowered = [&](const PlotMark& m) { return byHand(layout, m.time, m.value / 1.5); };
  EXPECT_LT(marksFound(picture, fit.data, layout, flipped), n / 5);
  EXPECT_LT(marksFound(picture, fit.data, layout, shifted), n / 5);
  EXPECT_LT(marksFound(picture, fit.data, layout, lowered), n / 5);
}

// The brightest of `rows` pixels down a column: a grid line is dark all the way, an empty
// column is white somewhere between the horizontal lines.
int brightest(const Picture& picture, double x, double top, int rows) {
  int best = 0;
  for (int i = 0; i < rows; ++i) best = std::max(best, picture.at(x, top + i).g);
  return best;
}

TEST(PlotPictureTest, TheResidualPanelSharesTheTimeAxis) {
  const KnownFit fit;
  const PlotLayout layout = plotLayout(fit.data, 1600, 1000);
  EXPECT_DOUBLE_EQ(layout.residual.x, layout.main.x);
  EXPECT_DOUBLE_EQ(layout.residual.width, layout.main.width);
  EXPECT_GT(layout.residual.y, layout.main.y + layout.main.height);
  const Picture picture(png(fit.data));
  const double top = layout.residual.y + 0.1 * layout.residual.height;
  for (double t : {10.0, 100.0}) {
    const double x = layout.main.x + std::log10(t) / 3.0 * layout.main.width;
    EXPECT_LT(brightest(picture, x, top, 20), 240) << "no grid line at t = " << t;
    EXPECT_GT(brightest(picture, x + 0.02 * layout.main.width, top, 20), 250) << t;
  }
  // Every residual of this perfect fit is zero: its marks sit on the zero line.
  const double zero = layout.residual.y + layout.residual.height / 2.0;
  EXPECT_NEAR(residualY(layout, 0.0), zero, 1e-9);
  for (const PlotMark& m : fit.data.wells[0].residual) {
    const double x = layout.main.x + std::log10(m.time) / 3.0 * layout.main.width;
    EXPECT_TRUE(near(picture.at(x, zero), m.used ? wellColour(0) : unusedGrey, 30)) << m.time;
  }
}

TEST(PlotPictureTest, PairsLeftOutAreGreyNotHidden) {
  const KnownFit fit;
  const PlotLayout layout = plotLayout(fit.data, 1600, 1000);
  const Picture picture(png(fit.data));
  int grey = 0;
  for (const PlotMark& m : fit.data.wells[0].drawdown) {
    const Expected e = byHand(layout, m.time, m.value);
    if (!m.used) {
      EXPECT_TRUE(near(picture.at(e.x, e.y), unusedGrey, 12)) << m.time;
      ++grey;
    }
  }
  EXPECT_EQ(grey, 3);
}

// ---- the boxes ----

void expectBoxesFree(const PlotData& data, const PlotLayout& layout, const char* name) {
  SCOPED_TRACE(name);
  const double r = markRadius(layout.em);
  const auto hit = [&](const Rect& box, double x, double y) {
    return x > box.x - r && x < box.x + box.width + r && y > box.y - r &&
           y < box.y + box.height + r;
  };
  for (const Rect* box : {&layout.parameterBox, &layout.legend}) {
    EXPECT_GT(box->width, 0.0);
    EXPECT_GE(box->x, layout.main.x);
    EXPECT_LE(box->x + box->width, layout.main.x + layout.main.width);
    EXPECT_GE(box->y, layout.main.y);
    EXPECT_LE(box->y + box->height, layout.main.y + layout.main.height);
    for (const PlotWell& well : data.wells) {
      for (const auto* marks : {&well.drawdown, &well.derivative}) {
        for (const PlotMark& m : *marks) {
          EXPECT_FALSE(hit(*box, plotX(layout, m.time), plotY(layout, m.value)))
              << "mark at t = " << m.time;
        }
      }
      for (const PlotLine* line : {&well.fitted, &well.fittedDerivative}) {
        for (size_t i = 0; i < line->time.size(); ++i) {
          if (line->value[i] <= 0.0) continue;
          EXPECT_FALSE(hit(*box, plotX(layout, line->time[i]), plotY(layout, line->value[i])))
              << "curve at t = " << line->time[i];
        }
      }
    }
  }
  const Rect& a = layout.parameterBox;
  const Rect& b = layout.legend;
  EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height)
      << "legend and parameters overlap";
}

// Data that fill the top left corner, where the box goes first: falling drawdowns, as of a
// recovery, from the top left to the bottom right, with a flat line across the top.
PlotData fallingData() {
  PlotData data;
  data.title = "falling";
  data.model = "Theis (confined)";
  data.timeUnit = "min";
  data.lengthUnit = "m";
  data.parameters = {{"T", "864.0", "838.1 \u2013 889.9", "m2/d"}, {"S", "1.000e-4", "", ""}};
  PlotWell well;
  well.name = "falling";
  for (int i = 0; i <= 40; ++i) {
    const double t = std::pow(10.0, i / 10.0);
    well.drawdown.push_back({t, 8.0 / std::pow(t, 0.45), true});
    well.derivative.push_back({t, 9.0, true});
    well.fitted.time.push_back(t);
    well.fitted.value.push_back(8.0 / std::pow(t, 0.45));
  }
  data.wells.push_back(well);
  return data;
}

TEST(PlotBoxTest, TheBoxesGoWhereNoDataAre) {
  const KnownFit one;
  const TheisCase c;
  const pumpfit::Test two = theisTest(c, {theisWell(c, "near", 20.0, logTimes(5.0, 1e5, 40)),
                                          theisWell(c, "far", 200.0, logTimes(30.0, 1e5, 35))});
  const PlotData joint = makePlotData(two, theisResult(c, two), theisModel(c, two), {});
  const PlotData falling = fallingData();
  for (const auto& [name, data] : {std::pair<const char*, const PlotData*>{"one well", &one.data},
                                   {"joint fit", &joint},
                                   {"falling", &falling}}) {
    expectBoxesFree(*data, plotLayout(*data, 1600, 1000), name);
    expectBoxesFree(*data, plotLayout(*data, 800, 500), name);
    expectBoxesFree(*data, plotLayout(*data, 1000, 1000), name);
  }
  // Where the first choice is taken the box goes elsewhere or the axis makes room above the
  // data (which reach 9 m, so their own decades end at 10 m).
  const PlotLayout layout = plotLayout(falling, 1600, 1000);
  const bool topLeft = layout.parameterBox.x < layout.main.x + layout.main.width / 3.0 &&
                       layout.parameterBox.y < layout.main.y + layout.main.height / 3.0;
  EXPECT_TRUE(!topLeft || layout.value.hi > 10.0);
}

// ---- several wells: the value range, the legend, the marks ----

// A test like Grand Island's: five observation wells from 83 to 600 ft of a well pumped for two
// days, each read from the first minute once its drawdown passed what the gauge resolves
// (1.5 mm), the first four pairs of each left out.
struct FiveWells {
  TheisCase c{0.1076, 0.2, 0.034};
  pumpfit::Test test;
  FitResult result;
  PlotData data;

  FiveWells() {
    std::vector<Well> wells;
    for (double feet : {83.0, 100.0, 200.0, 400.0, 600.0}) {
      Well well =
          theisWell(c, fmt::format("{:g} ft", feet), feet * 0.3048, logTimes(60.0, 172800.0, 36));
      std::erase_if(well.points, [](const Point& p) { return p.drawdown < 0.0015; });
      for (size_t i = 0; i < well.points.size(); ++i) well.points[i].number = int(i) + 1;
      wells.push_back(well);
    }
    test = theisTest(c, wells);
    result = theisResult(c, test);
    for (WellFit& w : result.wells) {
      for (size_t i = 0; i < 4; ++i) w.use[i] = PointUse::excluded;
    }
    data = makePlotData(test, result, theisModel(c, test), {});
  }
};

// The smallest and largest datum a panel shows: drawdowns and the data's derivative.
std::pair<double, double> dataExtent(const PlotData& data) {
  double lo = 1e300, hi = 0.0;
  for (const PlotWell& well : data.wells) {
    for (const auto* marks : {&well.drawdown, &well.derivative}) {
      for (const PlotMark& m : *marks) {
        if (!(m.value > 0.0)) continue;
        lo = std::min(lo, m.value);
        hi = std::max(hi, m.value);
      }
    }
  }
  return {lo, hi};
}

// Read off the layout: every datum within the value axis, whose bottom lies at most at the
// first decade at or below a tenth of the smallest datum; every mark inside the panel and none
// under the legend, wherever the legend stands.
void expectRangeAndLegend(const PlotData& data, const PlotLayout& layout, const char* name) {
  SCOPED_TRACE(name);
  const auto [lo, hi] = dataExtent(data);
  EXPECT_LE(layout.value.lo, lo);
  EXPECT_GE(layout.value.hi, hi);
  EXPECT_GE(layout.value.lo, decadeRange(lo / 10.0, lo).lo * (1.0 - 1e-12));
  const double r = markRadius(layout.em);
  const Rect& key = layout.legend;
  for (const PlotWell& well : data.wells) {
    for (const auto* marks : {&well.drawdown, &well.derivative}) {
      for (const PlotMark& m : *marks) {
        const double x = plotX(layout, m.time), y = plotY(layout, m.value);
        EXPECT_TRUE(x >= layout.main.x && x <= layout.main.x + layout.main.width &&
                    y >= layout.main.y && y <= layout.main.y + layout.main.height)
            << well.name << " t = " << m.time << " outside the panel";
        EXPECT_FALSE(x > key.x - r && x < key.x + key.width + r && y > key.y - r &&
                     y < key.y + key.height + r)
            << well.name << " t = " << m.time << " under the legend";
      }
    }
  }
}

TEST(PlotRangeTest, TheDataFillTheAxisAndTheLegendCoversNoMark) {
  const FiveWells five;
  const KnownFit one;
  for (const auto& [name, data] :
       {std::pair<const char*, const PlotData*>{"five wells", &five.data},
        {"one well", &one.data}}) {
    for (const auto& [w, h] : {std::pair{1600, 1000}, {1000, 625}, {800, 800}, {600, 400}}) {
      expectRangeAndLegend(*data, plotLayout(*data, w, h), name);
    }
  }
  // The far wells' curves reach 10^-9 m and less at the first minute; the axis does not follow
  // them: from the decade of the smallest datum (1.5 mm) to the largest's.
  const PlotLayout layout = plotLayout(five.data, 1600, 1000);
  EXPECT_NEAR(std::log10(layout.value.lo), -3.0, 1e-9);
  // At 600 x 400 no corner of the panel is free for five wells' legend: it stands right of it.
  const PlotLayout small = plotLayout(five.data, 400, 300);
  EXPECT_GE(small.legend.x, small.main.x + small.main.width);
  EXPECT_LE(small.legend.x + small.legend.width, 400.0);
  expectRangeAndLegend(five.data, small, "five wells, small");
}

// Each well its shape and colour; a pair left out hollow in them: its centre paper, its outline
// the well's colour.
TEST(PlotRangeTest, LeftOutPairsAreHollowInTheirWellsColour) {
  FiveWells five;
  // The pairs left out lifted off the fitted curves, which would fill their centres.
  for (PlotWell& well : five.data.wells) {
    for (PlotMark& m : well.drawdown) m.value *= m.used ? 1.0 : 1.6;
  }
  const PlotLayout layout = plotLayout(five.data, 1600, 1000);
  const Picture picture(png(five.data));
  EXPECT_EQ(wellShape(0), MarkShape::disc);
  for (int w = 0; w < 5; ++w) {
    EXPECT_EQ(wellShape(w + 6), wellShape(w));
    for (int v = 0; v < w; ++v) EXPECT_NE(wellShape(w), wellShape(v));
  }
  int hollow = 0;
  for (size_t w = 0; w < five.data.wells.size(); ++w) {
    const Colour colour = wellColour(static_cast<int>(w));
    const PlotMark& left = five.data.wells[w].drawdown[1];
    ASSERT_FALSE(left.used);
    const double x = plotX(layout, left.time), y = plotY(layout, left.value);
    if (x - layout.main.x < 3.0 * markRadius(layout.em)) continue;
    EXPECT_FALSE(near(picture.at(x, y), colour, 40)) << w << ": the centre is not filled";
    // The outline: somewhere on a ring a little inside the mark's radius.
    bool outline = false;
    for (int k = 0; k < 32 && !outline; ++k) {
      for (double f : {0.8, 0.9, 1.0, 1.1}) {
        const double a = 2.0 * std::numbers::pi * k / 32.0;
        const double rr = f * markRadius(layout.em);
        outline =
            outline || near(picture.at(x + rr * std::cos(a), y + rr * std::sin(a)), colour, 60);
      }
    }
    EXPECT_TRUE(outline) << w;
    ++hollow;
  }
  EXPECT_GE(hollow, 4);
}

// ---- SVG ----

struct SvgPath {
  std::string fill, stroke;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the first point, the end of the first segment
};

std::string styleValue(const std::string& style, const std::string& key) {
  const size_t at = style.find(key + ":");
  if (at == std::string::npos) return "";
  const size_t end = style.find(';', at);
  return style.substr(at + key.size() + 1, end - at - key.size() - 1);
}

void collectPaths(xmlNode* node, bool inDefs, std::vector<SvgPath>& out) {
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const std::string name = reinterpret_cast<const char*>(n->name);
    if (name == "path" && !inDefs) {
      xmlChar* style = xmlGetProp(n, BAD_CAST "style");
      xmlChar* d = xmlGetProp(n, BAD_CAST "d");
      SvgPath p;
      if (style != nullptr) {
        p.fill = styleValue(reinterpret_cast<char*>(style), "fill");
        p.stroke = styleValue(reinterpret_cast<char*>(style), "stroke");
      }
      if (d != nullptr) {
        char op1 = 0, op2 = 0;
        double c[6] = {};
        std::sscanf(reinterpret_cast<char*>(d), " %c %lf %lf %c %lf %lf %lf %lf %lf %lf", &op1,
                    &p.x0, &p.y0, &op2, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
        if (op2 == 'C') {
          p.x1 = c[4];
          p.y1 = c[5];
        } else if (op2 == 'L') {
          p.x1 = c[0];
          p.y1 = c[1];
        }
      }
      xmlFree(style);
      xmlFree(d);
      out.push_back(p);
    }
    collectPaths(n->children, inDefs || name == "defs", out);
  }
}

// Cairo writes colours as percentages with one decimal.
std::string svgColour(const Colour& c) {
  char text[64];
  std::snprintf(text, sizeof text, "rgb(%g%%,%g%%,%g%%)", std::round(c.r * 1000.0) / 10.0,
                std::round(c.g * 1000.0) / 10.0, std::round(c.b * 1000.0) / 10.0);
  return text;
}

TEST(PlotSvgTest, WellFormedWithOneMarkPerPlottedPair) {
  const TheisCase c;
  const pumpfit::Test two = theisTest(c, {theisWell(c, "near", 20.0, logTimes(5.0, 1e5, 40)),
                                          theisWell(c, "far", 200.0, logTimes(30.0, 1e5, 35))});
  const PlotData data = makePlotData(two, theisResult(c, two, {0, 1}), theisModel(c, two), {});
  std::string svg, error;
  ASSERT_TRUE(renderPlot(data, PlotFormat::svg, 1600, 1000, svg, error)) << error;
  xmlDoc* doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "plot.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  ASSERT_NE(doc, nullptr) << "not well-formed";
  xmlNode* root = xmlDocGetRootElement(doc);
  EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "svg");
  std::vector<SvgPath> paths;
  collectPaths(root, false, paths);
  xmlFreeDoc(doc);

  const PlotLayout layout = plotLayout(data, 1600, 1000);
  const double scale = 72.0 / 160.0;  // the drawing's pixels in the SVG's points
  const double r = markRadius(layout.em) * scale;
  for (int w = 0; w < 2; ++w) {
    const std::string colour = svgColour(wellColour(w));
    // Marks of the drawdown's size in the well's colour: the first well's discs, a circle from
    // (cx + r, cy); the second's squares, corners 1.1 r from the centre, from the upper right
    // one down to the lower right.
    const double d = 1.1 * r / std::sqrt(2.0);
    const auto centre = [&](const SvgPath& p, double& cx, double& cy) {
      if (w == 0 && std::fabs((p.x0 - p.x1) / 2.0 - r) < 0.01) {
        cx = p.x0 - r, cy = p.y0;
        return true;
      }
      if (w == 1 && std::fabs(p.x1 - p.x0) < 0.01 && std::fabs(p.y1 - p.y0 - 2.0 * d) < 0.01) {
        cx = p.x0 - d, cy = p.y0 + d;
        return true;
      }
      return false;
    };
    std::vector<std::pair<double, double>> marks;
    for (const SvgPath& p : paths) {
      double cx = 0.0, cy = 0.0;
      if (p.fill == colour && centre(p, cx, cy)) marks.push_back({cx, cy});
    }
    int used = 0;
    for (const PlotMark& m : data.wells[w].drawdown) {
      if (!m.used) continue;
      ++used;
      const double cx = plotX(layout, m.time) * scale, cy = plotY(layout, m.value) * scale;
      const long matches = std::count_if(marks.begin(), marks.end(), [&](const auto& c) {
        return std::fabs(c.first - cx) < 0.01 && std::fabs(c.second - cy) < 0.01;
      });
      EXPECT_EQ(matches, 1) << "well " << w << " t = " << m.time;
    }
    EXPECT_EQ(static_cast<int>(marks.size()), used + 1) << "the pairs and the legend's mark";
    // Open triangles of the derivative, stroked in the well's colour, one a point (cairo
    // writes strokes in the drawing's own units, under a transform).
    const long triangles = std::count_if(paths.begin(), paths.end(), [&](const SvgPath& p) {
      return p.stroke == colour && std::fabs(p.x1 - p.x0 - 0.866 * 0.36 * layout.em) < 0.01;
    });
    long derivatives =
        std::count_if(data.wells[w].derivative.begin(), data.wells[w].derivative.end(),
                      [](const PlotMark& m) { return m.used; });
    EXPECT_EQ(triangles, derivatives);
  }
  EXPECT_EQ(data.wells[0].drawdown.size(), 40u);
}

}  // namespace
}  // namespace pumpfit
