// The marks a picture can show. A logger's table of a week holds half a million pairs where a
// panel is some fifteen hundred pixels wide and a dot some twelve across: drawing them all
// takes seconds and, in SVG and PDF, hundreds of megabytes, for a picture the eye cannot tell
// from one of a few thousand dots. The fit, the reports and the residual table keep every pair;
// only the picture's record is thinned.
#pragma once

#include <cstddef>
#include <vector>

#include "plot/axis.h"
#include "plot/plot_data.h"

namespace pumpfit {

// The most marks a well keeps in each of its series (drawdowns, derivatives, residuals): a
// series of at most this many is drawn whole, so a short record's picture is every pair.
constexpr size_t maxMarksPerSeries = 4000;

// The marks of one series thinned to at most `limit` (and the few extremes below): at most one
// used and one left-out mark per cell of a grid over the time axis `time` (log) and the
// series' own extent of values (log10 of the positive ones when logValues, else linear). The
// grid starts at 1024 x 512 cells, about a pixel each on a picture of the default size, and
// halves each way until at most `limit` cells are taken. A cell keeps its first mark in the
// series' order; the marks at the extremes (first and last time, least and greatest value,
// least positive value, greatest magnitude, of the used and of the left-out marks) stay
// besides, so that the axes come out as from every mark. Marks that cannot be drawn (not
// finite, or not positive on a log axis) go unless they are such an extreme. The order is
// kept. A series of at most `limit` marks comes back unchanged.
std::vector<PlotMark> thinMarks(const std::vector<PlotMark>& marks, const AxisRange& time,
                                bool logValues, size_t limit = maxMarksPerSeries);

// Every well's drawdowns, derivatives and residuals thinned by thinMarks on the record's time
// axis (timeRangeOf), log values on a log-log plot, linear residuals always. The curves, sampled
// on a fixed grid already, are left as they are.
void thinPlotData(PlotData& data);

}  // namespace pumpfit
