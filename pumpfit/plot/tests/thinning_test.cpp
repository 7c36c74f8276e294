// The marks a picture keeps of a long record: short series whole, long ones one mark a cell
// with no gap the eye could see, used and left-out marks each, the axes' extremes, every pair
// still in the reports.
#include "plot/thinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "plot/pdf_report.h"
#include "plot/tests/plot_support.h"

namespace pumpfit {
namespace {

using namespace pumpfit::fixtures;

const AxisRange fiveDecades{1.0, 1e5, true, 0.0};

// n marks evenly in log time over five decades on a smooth curve, every `greyEvery`th left
// out (0: none), with `noise` log10 cycles of scatter.
std::vector<PlotMark> curveMarks(size_t n, int greyEvery, double noise = 0.0) {
  std::mt19937 random(7);
  std::normal_distribution<double> scatter(0.0, 1.0);
  std::vector<PlotMark> marks;
  for (size_t i = 0; i < n; ++i) {
    const double t = std::pow(10.0, 5.0 * static_cast<double>(i) / static_cast<double>(n));
    const double s = 0.1 * std::log(1.0 + t) * std::pow(10.0, noise * scatter(random));
    const bool grey = greyEvery > 0 && i % static_cast<size_t>(greyEvery) == 0;
    marks.push_back({t, s, !grey});
  }
  return marks;
}

bool sameMark(const PlotMark& a, const PlotMark& b) {
  return a.time == b.time && a.value == b.value && a.used == b.used;
}

// Whether every mark of `all` has a kept mark of its kind within dx of the log-time span and
// dy of the log-value span: no gap wider than that on the picture.
bool covered(const std::vector<PlotMark>& all, const std::vector<PlotMark>& kept, double dx,
             double dy) {
  double lo = 1e300, hi = -1e300;
  for (const PlotMark& m : all) {
    lo = std::min(lo, std::log10(m.value));
    hi = std::max(hi, std::log10(m.value));
  }
  // The kept marks in order of time, searched from the mark's time on both sides.
  size_t k = 0;
  for (const PlotMark& m : all) {
    const double x = std::log10(m.time) / 5.0, y = (std::log10(m.value) - lo) / (hi - lo);
    while (k < kept.size() && std::log10(kept[k].time) / 5.0 < x - dx) ++k;
    bool near = false;
    for (size_t j = k; j < kept.size() && std::log10(kept[j].time) / 5.0 <= x + dx; ++j) {
      const double ky = (std::log10(kept[j].value) - lo) / (hi - lo);
      if (kept[j].used == m.used && std::fabs(ky - y) <= dy) near = true;
    }
    if (!near) return false;
  }
  return true;
}

TEST(ThinningTest, SeriesUpToTheLimitComeBackWhole) {
  for (size_t n : {size_t{0}, size_t{1}, size_t{72}, maxMarksPerSeries}) {
    // Identical marks on one spot: a series this short is not thinned even where they meet.
    std::vector<PlotMark> marks(n, PlotMark{10.0, 1.0, true});
    const std::vector<PlotMark> kept = thinMarks(marks, fiveDecades, true);
    ASSERT_EQ(kept.size(), n);
  }
}

TEST(ThinningTest, ASmoothCurveKeepsAMarkInEveryPixelItCrosses) {
  const std::vector<PlotMark> all = curveMarks(500000, 0);
  const std::vector<PlotMark> kept = thinMarks(all, fiveDecades, true);
  // A monotone curve crosses at most 1024 + 512 cells of the finest grid.
  EXPECT_LE(kept.size(), 1024u + 512u + 6u);
  EXPECT_GE(kept.size(), 1024u / 2);
  // A subsequence of the marks, in their order.
  size_t j = 0;
  for (const PlotMark& m : kept) {
    while (j < all.size() && !sameMark(all[j], m)) ++j;
    ASSERT_LT(j, all.size()) << "a mark that was not in the series, or out of order";
  }
  EXPECT_TRUE(covered(all, kept, 1.0 / 1024, 1.0 / 512));
}

TEST(ThinningTest, ANoisyCloudIsCappedAndStillCoveredWithoutGaps) {
  const std::vector<PlotMark> all = curveMarks(300000, 0, 0.05);
  const std::vector<PlotMark> kept = thinMarks(all, fiveDecades, true);
  EXPECT_LE(kept.size(), maxMarksPerSeries + 6);
  // Coarser cells, but no more than four halvings: far from one dot per column.
  EXPECT_GE(kept.size(), maxMarksPerSeries / 4);
  EXPECT_TRUE(covered(all, kept, 16.0 / 1024, 16.0 / 512));
}

TEST(ThinningTest, LeftOutMarksKeepTheirOwnCells) {
  // One pair in ten left out: on their own they would fit, the grey must stay visible.
  const std::vector<PlotMark> all = curveMarks(200000, 10);
  const std::vector<PlotMark> kept = thinMarks(all, fiveDecades, true);
  const auto grey =
      std::count_if(kept.begin(), kept.end(), [](const PlotMark& m) { return !m.used; });
  EXPECT_GT(grey, 500);
  EXPECT_TRUE(covered(all, kept, 1.0 / 1024, 1.0 / 512));
}

TEST(ThinningTest, TheExtremesOfEachKindStaySoTheAxesDoNotMove) {
  std::vector<PlotMark> all = curveMarks(100000, 0, 0.01);
  // Lone extremes among dense marks, where a cell's first mark would win over them.
  all[50000] = {all[50000].time, 1e-9, true};    // least positive
  all[50001] = {all[50001].time, -3.0, true};    // least and largest in magnitude
  all[50002] = {all[50002].time, 500.0, false};  // greatest, left out
  all[50003] = {all[50003].time, std::numeric_limits<double>::quiet_NaN(), true};
  const std::vector<PlotMark> kept = thinMarks(all, fiveDecades, true);
  for (size_t i : {size_t{0}, all.size() - 1, size_t{50000}, size_t{50001}, size_t{50002}}) {
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
                            [&](const PlotMark& m) { return sameMark(m, all[i]); }))
        << "mark " << i;
  }
  // A mark that cannot be drawn on a log axis, and no extreme, goes.
  EXPECT_FALSE(
      std::any_of(kept.begin(), kept.end(), [](const PlotMark& m) { return std::isnan(m.value); }));
}

TEST(ThinningTest, ALoggersPictureIsThinnedAndItsReportKeepsEveryPair) {
  const TheisCase c;
  std::vector<double> times;
  for (int i = 1; i <= 100000; ++i) times.push_back(i);
  const pumpfit::Test test = theisTest(c, {theisWell(c, "logger", 30.0, times)});
  const FitResult result = theisResult(c, test, {5, 6, 7});
  const PdfReport report = makePdfReport(test, result, theisModel(c, test), {}, "2026-12-22");
  EXPECT_EQ(report.rows.size(), times.size());
  const PlotWell& well = report.plot.wells[0];
  for (const auto* marks : {&well.drawdown, &well.derivative, &well.residual}) {
    EXPECT_LE(marks->size(), maxMarksPerSeries + 12);
    EXPECT_GT(marks->size(), 100u);
  }
  // The pairs left out are early, where the logger's pairs are apart: each keeps its mark.
  const auto grey = std::count_if(well.drawdown.begin(), well.drawdown.end(),
                                  [](const PlotMark& m) { return !m.used; });
  EXPECT_EQ(grey, 3);
}

}  // namespace
}  // namespace pumpfit
