// The picture sizes that --size accepts and the plots draw, in pixels: the option's reader
// and the drawing check the same bounds.
#pragma once

namespace pumpfit {

constexpr int minPlotWidth = 400;
constexpr int minPlotHeight = 300;
constexpr int maxPlotSide = 10000;

}  // namespace pumpfit
