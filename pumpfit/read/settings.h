// The settings of a test and of its wells as the command line or a test description gives
// them. Each is unset until given, so that the command line can override the description and
// defaults are applied in one place (input.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/test.h"
#include "read/quantity.h"
#include "read/table.h"

namespace pumpfit {

// How a well observes the drawdown, with its depths (fractions of the thickness).
struct Observation {
  ObservationKind kind = ObservationKind::wholeThickness;
  double z1 = 0.0;
  double z2 = 1.0;
  bool operator==(const Observation&) const = default;
};

// Where a well's times are counted from: the start of pumping, or the moment the pump stopped
// (a recovery logger started then).
enum class TimeOrigin { start, stop };

// One step of a rate schedule as written: its start (from the start of pumping) and its rate.
struct ScheduleStep {
  Quantity start;  // si 0 for the first step
  Quantity rate;   // si 0 once the pump stopped
  int line = 0;    // of the description
  bool operator==(const ScheduleStep&) const = default;
};

// What is said about one well and its table.
struct WellSettings {
  std::optional<ColumnRef> time;
  std::optional<ColumnRef> level;
  std::optional<TimeUnit> timeUnit;
  std::optional<double> start;  // parseDateTime seconds
  std::optional<LevelKind> levelKind;
  std::optional<std::string> staticLevel;  // a length; a bare number is in the length unit
  std::optional<LengthUnit> lengthUnit;
  std::optional<Quantity> radius;
  std::optional<Observation> observation;
  std::optional<bool> pumpedWell;      // the drawdown in the pumped well itself
  std::optional<Quantity> resolution;  // the smallest drawdown the gauge resolves
  // A logger's export.
  std::optional<int> skip;  // lines before the header
  std::optional<DateOrder> dateOrder;
  std::optional<std::string> timeOffset;  // a time; a bare number is in the time unit
  std::optional<double> density;          // kg/m3
  std::optional<PressureUnit> pressureUnit;
  std::optional<std::string> baro;  // a barometric table
  std::optional<double> baroEfficiency;
  std::optional<ColumnRef> baroTime;
  std::optional<ColumnRef> baroPressure;
  std::optional<std::string> sheet;  // of a workbook; none: its first
  std::optional<TimeOrigin> timeOrigin;
  bool operator==(const WellSettings&) const = default;
};

// The fields of the report's header, as a consultant fills them in for the client: each is
// shown on the first page of the PDF report and written to the JSON, in this order, when given.
struct ReportFields {
  std::optional<std::string> project;
  std::optional<std::string> client;
  std::optional<std::string> site;
  std::optional<std::string> well;
  std::optional<std::string> testDate;  // as written: "2024-05-01", "1 to 4 May 2024"
  std::optional<std::string> analyst;
  std::optional<std::string> checkedBy;
  std::optional<std::string> notes;
  bool operator==(const ReportFields&) const = default;
};

// A report field given: its key (test_date) and label (Test date), and its text.
struct ReportField {
  const char* key;
  const char* label;
  std::string value;
};

// The fields given, in the order of the record.
std::vector<ReportField> givenFields(const ReportFields& fields);

// The command line's fields over the description's, one by one.
ReportFields mergedFields(const ReportFields& line, const ReportFields& file);

// What is said about the test as a whole.
struct TestSettings {
  std::optional<std::string> name;
  std::optional<Quantity> rate;
  std::optional<Quantity> thickness;
  bool full = false;                            // --full: both wells over the whole thickness
  std::optional<std::array<double, 2>> pumped;  // d, l
  ReportFields report;                          // [report], --report-field
  // rates = [["0 min", "500 gpm"], ...]; or a constant rate that stopped at `stop`.
  std::optional<std::vector<ScheduleStep>> rates;
  std::optional<Quantity> stop;
  std::optional<std::string> rateTable;  // --rates FILE, rate_table: the schedule as a table
  std::optional<TimeUnit> rateTimeUnit;  // of its starts, when its header names none
  std::optional<std::string> rateUnit;   // of its rates, likewise
  bool operator==(const TestSettings&) const = default;
};

// Two depths "d,l" (0 <= d < l <= 1) or one depth "z" (0 <= z <= 1), as typecurves takes them.
bool parseDepthPair(std::string_view text, std::array<double, 2>& depths);
bool parseDepth(std::string_view text, double& depth);

}  // namespace pumpfit
