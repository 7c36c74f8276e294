// Tests' support: the geometry of a partially penetrating pumped well, written out.
#pragma once

#include "neuman.h"

namespace typecurves {

// The pumped screen from d to l and an observation screen from z1 to z2, or a piezometer at z1.
inline WellGeometry partial(double d, double l, Observation kind, double z1, double z2) {
  WellGeometry g;
  g.fullPenetration = false;
  g.pumpTop = d;
  g.pumpBottom = l;
  g.observation = kind;
  g.obsTop = z1;
  g.obsBottom = kind == Observation::piezometer ? z1 : z2;
  return g;
}

}  // namespace typecurves
