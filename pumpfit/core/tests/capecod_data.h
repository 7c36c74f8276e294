// The Cape Cod test of 1994 (Moench, Garabedian and LeBlanc 2001, U.S. Geological Survey
// Professional Paper 1629): 320 gpm for 72 hours from a well screened 13.2 to 60.2 ft below the
// water table in a glacial outwash deposit, saturated thickness 170 ft; piezometer F377-037,
// 85.1 ft from the pumped well, screened 13.3 to 15.3 ft below the water table, the shallow
// kind in which drainage from above the water table shows most. Time in minutes, drawdown in
// feet, as recorded (the test's data as kept in github.com/klkuhlm/unconfined,
// cape_cod/F377037.dat; the screens from its cape-cod-moench.in).
#pragma once

namespace pumpfit::capecod {

constexpr double kRateGpm = 320.0;
constexpr double kThicknessFt = 170.0;
constexpr double kPumpTopFt = 13.2, kPumpBottomFt = 60.2;
constexpr double kRadiusFt = 85.1;
constexpr double kScreenTopFt = 13.3, kScreenBottomFt = 15.3;

// The estimates of Moench et al. (2001) from all 20 observation points: Kr 0.23 ft/min, Kz 0.14
// ft/min, Ss 1.3e-5 1/ft, Sy 0.26; and three drainage constants, 3.64e-4, 1.81e-2 and 4.12e-1
// 1/min (as in cape-cod-moench.in).
constexpr double kKrFtPerMin = 0.23, kKzFtPerMin = 0.14, kSsPerFt = 1.3e-5, kSy = 0.26;
constexpr double kAlphaPerMin[3] = {3.64e-4, 1.81e-2, 4.12e-1};

struct Pair {
  double minutes;
  double feet;
};

constexpr Pair kPairs[30] = {
    {0.072, 0.003},    {0.105, 0.006},    {0.155, 0.012},    {0.222, 0.020},    {0.322, 0.026},
    {0.472, 0.030},    {0.688, 0.034},    {1.005, 0.037},    {1.472, 0.041},    {2.238, 0.047},
    {3.238, 0.052},    {4.738, 0.062},    {6.738, 0.072},    {10.072, 0.087},   {15.905, 0.107},
    {21.905, 0.116},   {31.905, 0.129},   {46.905, 0.149},   {67.905, 0.171},   {100.905, 0.203},
    {150.905, 0.239},  {220.905, 0.276},  {351.900, 0.330},  {500.900, 0.360},  {687.900, 0.390},
    {1001.900, 0.430}, {1481.900, 0.460}, {2202.900, 0.490}, {3103.900, 0.510}, {4336.900, 0.540},
};

}  // namespace pumpfit::capecod
