// Fixed-layout lines filled with values: the parameter review screen, the status lines over the
// plot and the computed-results report, on the screen and on the printer alike.
//
// A template is one line of literal text with fields: `&` takes a text; `#`s with an optional
// `.` and further `#`s (or a `.` followed by `#`s) take a number in fixed form, and the same
// followed by `^^^^` a number in exponent form. A number too wide for its field is marked with a
// leading `%` and shown in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace unconfit {

struct Screen;

// A template: one whole line of at most 70 characters, a constant of the program.
struct OutputTemplate {
  std::string_view text;
};

constexpr std::size_t kMaxTemplateLength = 70;

// One value for a field: a text, a single-precision number or a 16-bit whole number.
// Built implicitly from a float, an int (16-bit range) or a text, so that a call reads
// renderTemplate(screen, kStatusMisfitTemplate, {misfit, curveNumber, beta}).
struct TemplateValue {
  enum class Kind { text, real, whole };
  Kind kind = Kind::text;
  std::string text;
  float real = 0.0f;
  int whole = 0;

  TemplateValue(float value) : kind(Kind::real), real(value) {}
  TemplateValue(int value) : kind(Kind::whole), whole(value) {}
  TemplateValue(std::string_view value) : kind(Kind::text), text(value) {}
  TemplateValue(const char* value) : kind(Kind::text), text(value) {}
  TemplateValue(const std::string& value) : kind(Kind::text), text(value) {}
};

// The filled line, without a line end. Values fill the fields from left to right; after the last
// value the literal text up to the next field (or the end) is kept. Values left over when the
// template ends start the template again on the same line. A number that is not finite (a
// quotient with a zero divisor) shows as "UNDEFINED"; a text given to a number field is output
// whole, and a number given to a text field in free number digits. A template without fields
// gives its text once, whatever the values.
std::string fillTemplate(OutputTemplate line, std::initializer_list<TemplateValue> values);

// The text of one numeric field (`#`s, `.`, `^^^^`) for `value`, as fillTemplate writes it:
// formatNumberField("#.###", 12.5f) == "%12.500". A field text that is no numeric field gives "".
std::string formatNumberField(std::string_view field, float value);
std::string formatNumberField(std::string_view field, int value);

// Writes the filled line at the cursor and ends it with a line break. Only the written cells
// change; the rest of the row keeps what was there.
void renderTemplate(Screen& screen, OutputTemplate line,
                    std::initializer_list<TemplateValue> values);

// Appends the filled line to a report for the printer (the printer adds CR LF to each line).
void renderTemplate(std::vector<std::string>& printerLines, OutputTemplate line,
                    std::initializer_list<TemplateValue> values);

// ---- The templates of the program ----------------------------------------------------------

// The parameter review screen (values: labels, or a number and a label).
inline constexpr OutputTemplate kReviewTimeUnitTemplate{
    " 1 UNITS FOR TIME                         &"};
inline constexpr OutputTemplate kReviewLengthUnitTemplate{
    " 2 UNITS FOR DRAWDOWN                     &"};
inline constexpr OutputTemplate kReviewTransmissivityUnitTemplate{
    " 3 UNITS FOR TRANSMISSIVITY               &"};
inline constexpr OutputTemplate kReviewMeasurementTypeTemplate{
    " 4 TYPE OF MEASUREMENT                    &"};
inline constexpr OutputTemplate kReviewStaticLevelTemplate{
    " 5 STATIC WATER LEVEL           #####.### &"};
inline constexpr OutputTemplate kReviewRadiusUnitTemplate{
    " 6 UNITS FOR RADIUS AND AQUIFER THICKNESS &"};
inline constexpr OutputTemplate kReviewRadiusTemplate{
    " 7 RADIUS TO OBSERVATION POINT  .####^^^^ &"};
inline constexpr OutputTemplate kReviewThicknessTemplate{
    " 8 AQUIFER THICKNESS              ####.## &"};
inline constexpr OutputTemplate kReviewDischargeUnitTemplate{
    " 9 UNITS FOR PUMPING RATE                 &"};
inline constexpr OutputTemplate kReviewPumpingRateTemplate{
    " 0 PUMPING RATE                 .####^^^^ &"};

// The three status lines over the plot.
inline constexpr OutputTemplate kStatusTransmissivityTemplate{
    "TRANSMISSIVITY         = .###^^^^   &             "};
inline constexpr OutputTemplate kStatusStorageTemplate{
    "STORAGE COEFFICIENT    = .###^^^^    SPECIFIC YIELD = .###^^^^"};
inline constexpr OutputTemplate kStatusMisfitTemplate{
    "LOG MEAN SQUARED ERROR = #####.##    CURENT BETA IS NUMBER ## = ##.###"};

// The computed-results report, on the screen and on the printer.
inline constexpr OutputTemplate kReportDataFileTemplate{"     COMPUTED RESULTS FROM DATA FILE & "};
inline constexpr OutputTemplate kReportCurveFileTemplate{
    "     USING NEUMAN UNCONFINED TYPE CURVES (&)"};
inline constexpr OutputTemplate kReportTransmissivityTemplate{
    "          TRANSMISSIVITY      = .###^^^^ &"};
inline constexpr OutputTemplate kReportSpecificYieldTemplate{
    "          SPECIFIC YIELD      = .###^^^^  "};
inline constexpr OutputTemplate kReportStorageTemplate{
    "          STORAGE COEFFICIENT = .###^^^^  "};
inline constexpr OutputTemplate kReportEarlyTimeTemplate{
    "               DIMENSIONLESS TIME (early) = .###^^^^"};
inline constexpr OutputTemplate kReportLateTimeTemplate{
    "               DIMENSIONLESS TIME (late)  = .###^^^^"};
inline constexpr OutputTemplate kReportDrawdownTemplate{
    "               DIMENSIONLESS DRAWDOWN     = .###^^^^"};
inline constexpr OutputTemplate kReportBetaTemplate{"            BETA = (Kz/Kr)*(R/B)^2  = #.###"};
inline constexpr OutputTemplate kReportHorizontalTemplate{
    "            HORIZONTAL CONDUCTIVITY = .###^^^^"};
inline constexpr OutputTemplate kReportVerticalTemplate{
    "            VERTICAL   CONDUCTIVITY = .###^^^^"};
inline constexpr OutputTemplate kReportSigmaTemplate{
    "                              SIGMA = .###^^^^"};
inline constexpr OutputTemplate kReportSpecificStorageTemplate{
    "                   SPECIFIC STORAGE = .###^^^^"};

}  // namespace unconfit
