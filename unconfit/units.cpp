// The units of a test: the labels and factors of each unit menu, and the two typed number
// forms, feet and inches (FFF.II) and clock times (DDHH.MMSS).
#include "unconfit/units.h"

#include <cmath>

namespace unconfit {

// The factors are used with exactly these digits; each says where it comes from.
const UnitChoice kTimeUnits[6] = {
    {"    1 = MINUTES", "MINUTES", 1.0f},
    {"    2 = SECONDS", "SECONDS", 0.0166667f},  // 1/60 to six significant digits
    {"    3 = HOURS", "HOURS", 60.0f},
    {"    4 = DAYS", "DAYS", 1440.0f},  // minutes per day
    // Clock times are saved as elapsed days, which the minutes per day turn into minutes.
    {"    5 = DAYS HOURS MINUTES SECONDS  SINCE START", "DDHH.MMSS", 1440.0f},
    {"    6 = TIME OF DAY ", "DDHH.MMSS", 1440.0f},
};

const UnitChoice kLengthUnits[4] = {
    {"        1 = FEET AND DECIMAL FEET", "DECIMAL FEET", 1.0f},
    // Typed as FFF.II and turned into decimal feet at once.
    {"        2 = FEET AND INCHES ( FORMAT IS FFF.II)", "FEET AND INCHES", 1.0f},
    {"        3 = METERS", "METERS", 3.28084f},                   // feet per meter
    {"        4 = PSI (POUNDS PER SQUARE INCH)", "PSI", 2.308f},  // feet of water per psi
};

const UnitChoice kTransmissivityUnits[5] = {
    {"        1 = FEET SQUARED PER MINUTE", "FEET SQUARED PER MINUTE", 1.0f},
    {"        2 = FEET SQUARED PER DAY", "FEET SQUARED PER DAY", 1440.0f},  // minutes per day
    // 1440 x 7.4805 US gallons per cubic foot, rounded; the label lacks its closing parenthesis.
    {"        3 = GALLONS PER DAY PER FOOT ( ' FIELD UNITS ' )", "GPD PER FOOT (FIELD UNITS",
     10772.0f},
    {"        4 = METERS SQUARED PER MINUTE", "METERS SQUARED PER MINUTE",
     0.092903f},  // square meters per square foot
    {"        5 = METERS SQUARED PER DAY", "METERS SQUARED PER DAY", 133.78f},  // 0.092903 x 1440
};

const UnitChoice kRadiusUnits[3] = {
    {"         1 = FEET AND DECIMAL FEET", "DECIMAL FEET", 1.0f},
    {"         2 = FEET AND INCHES", "FEET AND INCHES", 1.0f},
    {"         3 = METERS", "METERS", 3.28084f},  // feet per meter
};

const UnitChoice kDischargeUnits[6] = {
    {"        1 = FEET CUBED PER MINUTE", "CUBIC FEET PER MINUTE", 1.0f},
    {"        2 = FEET CUBED PER SECOND", "CUBIC FEET PER SECOND", 60.0f},  // seconds per minute
    {"        3 = GALLONS PER MINUTE", "GALLONS PER MINUTE", 0.1337f},  // cubic feet per US gallon
    // 43560 cubic feet per acre-foot / 1440 minutes per day
    {"        4 = ACRE - FEET PER DAY", "ACRE FEET PER DAY", 30.25f},
    // 0.0353147 cubic feet per liter x 60 seconds per minute
    {"        5 = LITERS PER SECOND", "LITERS PER SECOND", 2.11888f},
    {"        6 = CUBIC METERS PER MINUTE", "CUBIC METERS PER MINUTE",
     35.3147f},  // cubic feet per cubic meter
};

namespace {

// 100/1440, the minutes field (divided by 100) in days; 864 = 86400/100 does the same for the
// seconds. The constant is the single-precision value nearest to 100/1440 (0x3D8E38E4), not the
// one nearest to its seven digits 0.0694444, which lies six units in the last place below it.
constexpr float kMinutesToDays = 0.06944445f;
static_assert(kMinutesToDays == static_cast<float>(100.0 / 1440.0));
constexpr float kSecondsToDays = 864.0f;

}  // namespace

float feetAndInchesToFeet(float x) {
  float magnitude = std::fabs(x);
  float feet = std::floor(magnitude);
  float inches = (magnitude - feet) * 100.0f;
  float result = feet + inches / 12.0f;
  return x < 0.0f ? -result : result;
}

float clockTimeToDays(float x) {
  // The steps in this order, each rounded to single precision, as the clock form is defined.
  float seconds = x * 100.0f - std::floor(x * 100.0f);     // seconds / 100
  float minutes = (x - std::floor(x)) - seconds / 100.0f;  // minutes / 100
  float day = std::floor(x / 100.0f);
  float hours = std::floor(x) - day * 100.0f;
  return ((hours / 24.0f + minutes * kMinutesToDays) + seconds / kSecondsToDays) + day;
}

bool clockTimeFits(float x) {
  return std::isfinite(clockTimeToDays(x));
}

void convertClockTimes(PumpingTest& test, const UnitAnswers& answers) {
  bool clock = answers.timeChoice == kClockTimeChoice || answers.timeChoice == kTimeOfDayChoice;
  for (int k = 1; k <= test.pairCount && k <= kMaxPairs; ++k) {
    if (clock && test.timeTyped[k]) {
      test.time[k] = clockTimeToDays(test.time[k]);
      if (answers.timeChoice == kTimeOfDayChoice) test.time[k] = test.time[k] - answers.startTime;
    }
  }
  // Whatever was typed is now in the unit of the file; nothing of it may be converted again.
  test.timeTyped.fill(false);
}

}  // namespace unconfit
