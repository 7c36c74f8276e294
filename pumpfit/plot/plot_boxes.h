// The two boxes on the drawdown panel: the legend (a line per well, then the key of marks and
// lines) and the parameters (model, values, 95 % intervals, units, rms residual).
#pragma once

#include <cairo.h>

#include "plot/plot_data.h"
#include "plot/text.h"

namespace pumpfit {

struct Rect;

TextSize legendSize(cairo_t* cr, const PlotData& data, double em);
TextSize parameterBoxSize(cairo_t* cr, const PlotData& data, double em);

// Each draws its box with the size above, its top left corner at the box's.
void drawLegend(cairo_t* cr, const PlotData& data, const Rect& box, double em);
void drawParameterBox(cairo_t* cr, const PlotData& data, const Rect& box, double em);

}  // namespace pumpfit
