// Filling output templates: one table per field kind, one row per case, with rounding edges,
// negative zero and values whose single-precision form differs from the decimal literal.
#include "templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "unconfit/screen.h"

namespace unconfit {

namespace {

struct RealCase {
  const char* field;
  float value;
  const char* expected;
};

struct WholeCase {
  const char* field;
  int value;
  const char* expected;
};

void checkReals(const std::vector<RealCase>& cases) {
  for (const RealCase& c : cases) {
    EXPECT_EQ(formatNumberField(c.field, c.value), c.expected)
        << "field " << c.field << " value " << c.value;
  }
}

TEST(TemplateExponentField, FillsMantissaAndExponent) {
  checkReals({
      {".####^^^^", 1234.5f, ".1235E+04"},
      {".####^^^^", 100.0f, ".1000E+03"},
      {".###^^^^", 1234.5f, ".123E+04"},
      {".###^^^^", 0.000123f, ".123E-03"},
      {".###^^^^", 0.0795775f, ".796E-01"},
      {".###^^^^", 0.0f, ".000E+00"},
      {".###^^^^", 1.0f, ".100E+01"},
      {".###^^^^", 0.1f, ".100E+00"},
      {".###^^^^", 3.4e38f, ".340E+39"},
      {".###^^^^", 1.0e-40f, ".100E-39"},  // subnormal
      {".###^^^^", 1.4e-45f, ".140E-44"},  // smallest subnormal
  });
}

TEST(TemplateExponentField, RoundsAwayFromZeroAndCarries) {
  checkReals({
      {".###^^^^", 9.9996f, ".100E+02"},  // carry across a power of ten
      {".###^^^^", 0.9995f, ".999E+00"},  // held as 0.99949998 to eight digits: below the tie
      {".###^^^^", 0.9994f, ".999E+00"},
      {".###^^^^", 1234.4999f, ".123E+04"},
      {".###^^^^", 1235.0f, ".124E+04"},        // an exact 5 rounds up
      {".###^^^^", 1225.0f, ".123E+04"},        // not to even
      {".####^^^^", 0.00012345f, ".1234E-03"},  // held as 1.2344999E-4: below the tie
      {".###^^^^", 999.5f, ".100E+04"},
  });
}

TEST(TemplateExponentField, MarksNegativeValuesAndNegativeZero) {
  checkReals({
      {".###^^^^", -1234.5f, "%-.123E+04"},  // no place for the sign
      {".###^^^^", -0.0795775f, "%-.796E-01"},
      {".###^^^^", -0.0f, ".000E+00"},  // negative zero is zero, no sign
  });
}

TEST(TemplateExponentField, WiderFieldsKeepASignPosition) {
  checkReals({
      {"#.###^^^^", 1234.5f, "0.123E+04"},   // P = 0: a 0 before the point
      {"#.###^^^^", -1234.5f, "-.123E+04"},  // the sign takes the one position
      {"##.##^^^^", 1234.5f, " 1.23E+03"},
      {"##.##^^^^", -1234.5f, "-1.23E+03"},
      {"###.#^^^^", 0.0f, "  0.0E+00"},  // zero: a single 0
      {"#^^^^", 1234.5f, "1E+03"},       // P + R = 0 becomes one digit, no point
      {"##^^^^", 1234.5f, " 1E+03"},
  });
}

TEST(TemplateFixedField, FillsWithBlanksAndFractionDigits) {
  checkReals({
      {"#####.###", 12.5f, "   12.500"},
      {"#####.###", -12.5f, "  -12.500"},
      {"#####.###", 0.0f, "    0.000"},
      {"#####.##", 0.006f, "    0.01"},
      {"#####.##", 12345.678f, "12345.68"},  // held as 12345.677734
      {"####.##", 50.0f, "  50.00"},
      {"##.###", 7.0f, " 7.000"},
      {"##.###", 0.1f, " 0.100"},
      {"#.###", 0.001f, "0.001"},
      {"#.###", 0.5f, "0.500"},
      {"##", 0.3f, " 0"},
      {"##", 12.5f, "13"},
      {"##.", 3.7f, " 4."},  // a point after the #s belongs to the field
      {".##", 0.25f, ".25"},
      {"#####.###", 25.5f, "   25.500"},
  });
}

TEST(TemplateFixedField, NegativeValuesBelowOne) {
  checkReals({
      {"##.###", -0.5f, "-0.500"},
      {"###.##", -0.5f, " -0.50"},
      {"#.###", -0.5f, "-.500"},          // no free position for the 0
      {"#####.##", -0.001f, "   -0.00"},  // rounds to zero, keeps its sign
      {"#####.##", -0.0f, "    0.00"},    // negative zero shows no sign
      {"#####.##", -0.004999f, "   -0.00"},
      {".###", -0.5f, "%-.500"},  // no position for the sign at all
  });
}

TEST(TemplateFixedField, RoundingBoundaries) {
  checkReals({
      // Exact binary values at a tie round away from zero, never to even.
      {"#.##", 0.125f, "0.13"},
      {"#.##", 0.375f, "0.38"},
      {"#.##", -0.125f, "-.13"},
      {"####.##", 2.5f, "   2.50"},
      {"##", 2.5f, " 3"},
      {"##", -2.5f, "-3"},
      // Values held a little below their literal round on eight significant digits of the
      // single-precision value: where those reach the tie (2.6749999523 -> 2.6750000) the
      // literal's rounding results, where they stay below it the value rounds down.
      {"##.##", 2.675f, " 2.68"},
      {"#.##", 1.005f, "1.01"},     // held as 1.00499999523
      {"#.###", 1.0005f, "1.001"},  // held as 1.00049996376
      {"#.##", 0.005f, "0.00"},     // held as 0.00499999988: eight digits 4.9999999E-3
      {"##.#", 0.35f, " 0.3"},      // held as 0.349999994
      {"#.##", 0.0049f, "0.00"},
      // Held a little above the literal.
      {"#.#", 0.15f, "0.2"},  // held as 0.150000006
      // A field that shows more than eight digits works on all of them.
      {"#########.##", 123456792.0f, "123456792.00"},
      {"#####.###", 9.9996f, "   10.000"},  // held as 9.99960041
      {"#####.##", 9.996f, "   10.00"},     // carry adds an integer digit
  });
}

TEST(TemplateFixedField, OverflowMarks) {
  checkReals({
      {"#.###", 12.5f, "%12.500"},
      {"#.###", 9.9996f, "%10.000"},
      {"#####.##", 123456.789f, "%123456.79"},        // held as 123456.7890625
      {"###.##", 999.996f, "%1000.00"},               // the carry makes it too wide
      {"#####.##", -12345.0f, "%-12345.00"},          // the sign needs the sixth position
      {"#####.##", 1.0e8f, "%100000000.00"},          // four positions too wide: still fixed
      {"#####.##", 1.0e9f, "% 1000.00E+06"},          // five: exponent form
      {"#####.##", 10000000000.0f, "% 1000.00E+07"},  // five or more: exponent form
      {"#####.##", -10000000000.0f, "%-1000.00E+07"},
      {"##.###", 1.0e12f, "% 1.000E+12"},
      {"#####.##", 3.4e38f, "% 3400.00E+35"},
  });
}

TEST(TemplateFixedField, NonFiniteValuesShowUndefined) {
  checkReals({
      {"#####.##", std::numeric_limits<float>::quiet_NaN(), "UNDEFINED"},
      {".###^^^^", std::numeric_limits<float>::infinity(), "UNDEFINED"},
      {".###^^^^", -std::numeric_limits<float>::infinity(), "UNDEFINED"},
  });
}

TEST(TemplateWholeField, IntegersNeedNoRounding) {
  const std::vector<WholeCase> cases = {
      {"##", 3, " 3"},
      {"##", 20, "20"},
      {"##", -5, "-5"},
      {"##", 123, "%123"},
      {"##", 0, " 0"},
      {"##", -10, "%-10"},
      {"##.#", 7, " 7.0"},
      {"##", 32767, "%32767"},
      {"##", -32768, "%-32768"},
      {"#", 123456, "%1E+05"},
      {".###^^^^", 20, ".200E+02"},
  };
  for (const WholeCase& c : cases) {
    EXPECT_EQ(formatNumberField(c.field, c.value), c.expected)
        << "field " << c.field << " value " << c.value;
  }
}

TEST(TemplateFieldText, OnlyNumberFieldsAreFields) {
  EXPECT_EQ(formatNumberField("&", 1.0f), "");
  EXPECT_EQ(formatNumberField("#.# ", 1.0f), "");
  EXPECT_EQ(formatNumberField("", 1.0f), "");
}

TEST(TemplateLine, FillsFieldsLeftToRight) {
  EXPECT_EQ(fillTemplate(kStatusMisfitTemplate, {0.0123f, 5, 0.06f}),
            "LOG MEAN SQUARED ERROR =     0.01    CURENT BETA IS NUMBER  5 =  0.060");
  EXPECT_EQ(fillTemplate(kStatusMisfitTemplate, {0.0123f, 5, 0.06f}).size(), 70u);
  EXPECT_EQ(fillTemplate(kReviewRadiusTemplate, {100.0f, "DECIMAL FEET"}),
            " 7 RADIUS TO OBSERVATION POINT  .1000E+03 DECIMAL FEET");
  EXPECT_EQ(fillTemplate(kStatusMisfitTemplate, {-999.0f, 20, 1.5f}),
            "LOG MEAN SQUARED ERROR =  -999.00    CURENT BETA IS NUMBER 20 =  1.500");
  EXPECT_EQ(fillTemplate(kReviewStaticLevelTemplate, {25.5f, "DECIMAL FEET"}),
            " 5 STATIC WATER LEVEL              25.500 DECIMAL FEET");
  EXPECT_EQ(fillTemplate(kReviewThicknessTemplate, {50.0f, "METERS"}),
            " 8 AQUIFER THICKNESS                50.00 METERS");
  EXPECT_EQ(fillTemplate(kReviewPumpingRateTemplate, {500.0f, "GALLONS PER MINUTE"}),
            " 0 PUMPING RATE                 .5000E+03 GALLONS PER MINUTE");
}

TEST(TemplateLine, LiteralTextAfterTheLastField) {
  // Trailing blanks are output after the unit name.
  EXPECT_EQ(fillTemplate(kStatusTransmissivityTemplate, {1234.5f, "FEET SQUARED PER DAY"}),
            "TRANSMISSIVITY         = .123E+04   FEET SQUARED PER DAY             ");
  // Nothing after the closing parenthesis; an empty text outputs nothing.
  EXPECT_EQ(fillTemplate(kReportCurveFileTemplate, {"B:SN0001.DAT"}),
            "     USING NEUMAN UNCONFINED TYPE CURVES (B:SN0001.DAT)");
  EXPECT_EQ(fillTemplate(kReportCurveFileTemplate, {""}),
            "     USING NEUMAN UNCONFINED TYPE CURVES ()");
  EXPECT_EQ(fillTemplate(kReportDataFileTemplate, {"TEST.DAT"}),
            "     COMPUTED RESULTS FROM DATA FILE TEST.DAT ");
  EXPECT_EQ(fillTemplate(kReportSpecificYieldTemplate, {0.25f}),
            "          SPECIFIC YIELD      = .250E+00  ");
  // One field only: the ^ and the single * of the formula are literal.
  EXPECT_EQ(fillTemplate(kReportBetaTemplate, {0.5f}),
            "            BETA = (Kz/Kr)*(R/B)^2  = 0.500");
  EXPECT_EQ(fillTemplate(kReportBetaTemplate, {-0.5f}),
            "            BETA = (Kz/Kr)*(R/B)^2  = -.500");
}

TEST(TemplateLine, WideValuesMoveTheRestRight) {
  // The blanks between two fields are kept whatever the width of the value before them.
  EXPECT_EQ(fillTemplate(kStatusStorageTemplate, {-0.5f, 0.25f}),
            "STORAGE COEFFICIENT    = %-.500E+00    SPECIFIC YIELD = .250E+00");
  EXPECT_EQ(fillTemplate(kStatusMisfitTemplate, {123456.0f, 123, 12.5f}),
            "LOG MEAN SQUARED ERROR = %123456.00    CURENT BETA IS NUMBER %123 = 12.500");
}

TEST(TemplateLine, FewerValuesStopAtTheNextField) {
  EXPECT_EQ(fillTemplate(kStatusStorageTemplate, {0.5f}),
            "STORAGE COEFFICIENT    = .500E+00    SPECIFIC YIELD = ");
  EXPECT_EQ(fillTemplate(kStatusStorageTemplate, {}), "STORAGE COEFFICIENT    = ");
}

TEST(TemplateLine, LeftOverValuesStartTheTemplateAgain) {
  EXPECT_EQ(fillTemplate(OutputTemplate{"A=## "}, {1, 2, 3}), "A= 1 A= 2 A= 3 ");
  EXPECT_EQ(fillTemplate(OutputTemplate{"<&>"}, {"x", "y"}), "<x><y>");
}

TEST(TemplateLine, MismatchedValuesAndTemplatesWithoutFields) {
  // A template without fields gives its text once and drops the values: no endless repeat.
  EXPECT_EQ(fillTemplate(OutputTemplate{"NO FIELDS HERE"}, {1, 2}), "NO FIELDS HERE");
  EXPECT_EQ(fillTemplate(OutputTemplate{"NO FIELDS HERE"}, {}), "NO FIELDS HERE");
  // A text in a number field is output whole; a number in a text field in free digits.
  EXPECT_EQ(fillTemplate(OutputTemplate{"[##.#]"}, {"ABC"}), "[ABC]");
  EXPECT_EQ(fillTemplate(OutputTemplate{"[&]"}, {0.5f}), "[.5]");
  EXPECT_EQ(fillTemplate(OutputTemplate{"[&]"}, {-12}), "[-12]");
}

TEST(TemplateLine, TemplatesOfTheProgramFitSeventyCharacters) {
  for (const OutputTemplate& t : {kReviewTimeUnitTemplate,
                                  kReviewLengthUnitTemplate,
                                  kReviewTransmissivityUnitTemplate,
                                  kReviewMeasurementTypeTemplate,
                                  kReviewStaticLevelTemplate,
                                  kReviewRadiusUnitTemplate,
                                  kReviewRadiusTemplate,
                                  kReviewThicknessTemplate,
                                  kReviewDischargeUnitTemplate,
                                  kReviewPumpingRateTemplate,
                                  kStatusTransmissivityTemplate,
                                  kStatusStorageTemplate,
                                  kStatusMisfitTemplate,
                                  kReportDataFileTemplate,
                                  kReportCurveFileTemplate,
                                  kReportTransmissivityTemplate,
                                  kReportSpecificYieldTemplate,
                                  kReportStorageTemplate,
                                  kReportEarlyTimeTemplate,
                                  kReportLateTimeTemplate,
                                  kReportDrawdownTemplate,
                                  kReportBetaTemplate,
                                  kReportHorizontalTemplate,
                                  kReportVerticalTemplate,
                                  kReportSigmaTemplate,
                                  kReportSpecificStorageTemplate}) {
    EXPECT_LE(t.text.size(), kMaxTemplateLength) << t.text;
  }
}

TEST(TemplateDestination, ScreenKeepsTheRestOfTheRow) {
  Screen screen;
  clearScreen(screen);
  for (int column = 1; column <= 80; ++column) putCharacter(screen, 'x');
  setCursor(screen, 1, 1);
  renderTemplate(screen, kStatusStorageTemplate, {0.5f, 0.25f});
  const std::string text = screenText(screen);
  const std::string row1 = text.substr(0, text.find('\n'));
  EXPECT_EQ(row1, "STORAGE COEFFICIENT    = .500E+00    SPECIFIC YIELD = .250E+00" +
                      std::string(80 - 62, 'x'));
  EXPECT_EQ(screen.cursorRow, 2);
  EXPECT_EQ(screen.cursorColumn, 1);
}

TEST(TemplateDestination, PrinterGetsTheSameLine) {
  std::vector<std::string> lines;
  renderTemplate(lines, kStatusMisfitTemplate, {0.0123f, 5, 0.06f});
  renderTemplate(lines, kReportCurveFileTemplate, {"B:SN0001.DAT"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], fillTemplate(kStatusMisfitTemplate, {0.0123f, 5, 0.06f}));
  EXPECT_EQ(lines[1], "     USING NEUMAN UNCONFINED TYPE CURVES (B:SN0001.DAT)");
}

}  // namespace

namespace {

// A second opinion from the C library: the value to eight significant digits ("%.7e"), or
// exact when the field shows eight digits or more, printed with R fraction digits. Values at
// or near a tie at the field's last digit are left out, since printf breaks ties its own way.
bool oracleFixed(float value, int after, std::string& text) {
  const double exact = static_cast<double>(value);
  char eight[32];
  std::snprintf(eight, sizeof eight, "%.7e", exact);
  const double magnitude = std::fabs(exact);
  const int integerDigits = magnitude < 1.0 ? 0 : static_cast<int>(std::log10(magnitude)) + 1;
  const double decimal = integerDigits + after >= 8 ? exact : std::strtod(eight, nullptr);
  char wide[64];
  std::snprintf(wide, sizeof wide, "%.*f", after + 4, std::fabs(decimal));
  const std::string digits = wide;
  if (digits[digits.find('.') + 1 + static_cast<std::size_t>(after)] == '5') return false;
  char out[64];
  std::snprintf(out, sizeof out, "%.*f", after, decimal);
  text = out;
  return true;
}

TEST(TemplateOracle, FixedFieldsAgreeWithPrintf) {
  std::uint32_t seed = 12345u;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    // Magnitudes from 1e-4 to 1e5, both signs, with a random fraction count of 0 to 4.
    const float mantissa = static_cast<float>(next() % 10000000u) / 1000000.0f;
    const int power = static_cast<int>(next() % 10u) - 5;
    float value = mantissa * std::pow(10.0f, static_cast<float>(power));
    if (next() % 2u) value = -value;
    const int after = static_cast<int>(next() % 5u);
    std::string expected;
    if (!oracleFixed(value, after, expected)) continue;
    const std::string field =
        "########" + (after > 0 ? "." + std::string(static_cast<std::size_t>(after), '#') : "");
    std::string got = formatNumberField(field, value);
    got.erase(0, got.find_first_not_of(' '));
    EXPECT_EQ(got, expected) << "value " << value << " field " << field;
    ++compared;
  }
  EXPECT_GT(compared, 15000);
}

TEST(TemplateOracle, ExponentFieldsAgreeWithPrintf) {
  std::uint32_t seed = 777u;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  for (int i = 0; i < 20000; ++i) {
    const float mantissa = static_cast<float>(next() % 10000000u + 1u) / 1000000.0f;
    const int power = static_cast<int>(next() % 70u) - 35;
    const float value = mantissa * std::pow(10.0f, static_cast<float>(power));
    // .###^^^^ shows three significant digits: printf's d.dd e+x is .ddd E(x+1).
    char eight[32];
    std::snprintf(eight, sizeof eight, "%.7e", static_cast<double>(value));
    if (eight[4] == '5') continue;  // a tie or near one at the fourth digit
    char three[32];
    std::snprintf(three, sizeof three, "%.2e", std::strtod(eight, nullptr));
    const int exponent = std::atoi(three + 5) + 1;
    char expected[32];
    std::snprintf(expected, sizeof expected, ".%c%c%cE%c%02d", three[0], three[2], three[3],
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    EXPECT_EQ(formatNumberField(".###^^^^", value), expected) << "value " << value;
  }
}

}  // namespace

namespace {

// Random templates of field and literal characters with random values: the literal text
// before the first field always comes out unchanged, and nothing hangs or reads past the text.
TEST(TemplateLine, RandomTemplatesAndValues) {
  const std::string alphabet = "##..^^&A %=";
  std::uint32_t seed = 99u;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const std::size_t length = next() % 70u;
    for (std::size_t n = 0; n < length; ++n) text += alphabet[next() % alphabet.size()];
    const float real = static_cast<float>(static_cast<int>(next() % 2000001u) - 1000000) /
                       static_cast<float>(1u + next() % 1000u);
    const int whole = static_cast<int>(next() % 65536u) - 32768;
    const std::string line = fillTemplate(OutputTemplate{text}, {real, whole, "T", real});
    std::size_t literal = 0;
    while (literal < text.size() && text[literal] != '#' && text[literal] != '&' &&
           !(text[literal] == '.' && literal + 1 < text.size() && text[literal + 1] == '#')) {
      ++literal;
    }
    EXPECT_EQ(line.substr(0, literal), text.substr(0, literal)) << text;
    EXPECT_LT(line.size(), 4u * 70u + 4u * 40u) << text;
  }
}

}  // namespace

}  // namespace unconfit
