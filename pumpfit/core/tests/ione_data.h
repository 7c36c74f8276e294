// The Ione, Colorado test (Lohman 1972, U.S. Geological Survey Professional Paper 708): 1170
// gpm from a fully penetrating well in 39.4 ft of saturated alluvium, observed at a point
// 19.7 ft below the water table, 63 ft away. Time in minutes, drawdown in feet, as published.
#pragma once

namespace pumpfit::ione {

constexpr double kRateGpm = 1170.0;
constexpr double kThicknessFt = 39.4;
constexpr double kRadiusFt = 63.0;
constexpr double kPiezometerDepth = 0.5;  // of the thickness

struct Pair {
  double minutes;
  double feet;
};

constexpr Pair kPairs[72] = {
    {1, 0.28},    {2, 0.38},    {3, 0.38},    {4, 0.44},    {5, 0.48},    {6, 0.50},
    {7, 0.52},    {8, 0.53},    {9, 0.56},    {10, 0.56},   {12, 0.61},   {14, 0.65},
    {16, 0.67},   {18, 0.70},   {20, 0.72},   {24, 0.79},   {28, 0.82},   {36, 0.92},
    {40, 0.96},   {50, 1.00},   {60, 1.15},   {70, 1.24},   {80, 1.30},   {90, 1.38},
    {100, 1.42},  {120, 1.55},  {140, 1.67},  {160, 1.74},  {180, 1.84},  {200, 1.93},
    {240, 2.05},  {280, 2.17},  {320, 2.27},  {360, 2.36},  {400, 2.48},  {460, 2.55},
    {520, 2.66},  {580, 2.74},  {700, 2.91},  {820, 3.02},  {940, 3.17},  {1060, 3.22},
    {1300, 3.41}, {1360, 3.44}, {1420, 3.48}, {1480, 3.48}, {1540, 3.51}, {1600, 3.56},
    {1660, 3.57}, {1720, 3.59}, {1810, 3.64}, {1900, 3.67}, {1960, 3.70}, {2020, 3.73},
    {2380, 3.84}, {2740, 3.94}, {2800, 3.96}, {2860, 3.97}, {2920, 3.98}, {2980, 3.99},
    {3040, 4.00}, {3100, 4.01}, {3160, 4.02}, {3220, 4.04}, {3280, 4.03}, {3340, 4.05},
    {3400, 4.05}, {3460, 4.07}, {3820, 4.14}, {4180, 4.20}, {4240, 4.21}, {4270, 4.20},
};

}  // namespace pumpfit::ione
