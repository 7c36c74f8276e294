// A dense record thinned for the search of a fit: a logger's 10^5 readings say little more
// about the parameters than a few thousand spread evenly in log time, and cost far more to
// fit. The statistics, the plots and the residual table keep every reading.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace pumpfit {

// Records of more than this many pairs in use are thinned for the search ...
inline constexpr std::size_t kThinAbove = 4000;
// ... to at most this many.
inline constexpr std::size_t kThinnedPairs = 2000;

// The indexes of at most `most` of `times` (positive, ascending), spread evenly in log time:
// the first of each of `most` equal intervals of log time that holds one. All of them when
// there are no more than `most`.
std::vector<int> logUniformSubset(std::span<const double> times, std::size_t most);

}  // namespace pumpfit
