/*
 * Works through the report's header fields by one table of member pointers, so that listing the
 * given fields and merging two records follow the same order, and reads screen depths from text.
 * The depth parsers write their result on success alone, so a refused text leaves the caller's
 * value as it was.
 */
#include "read/settings.h"

namespace pumpfit {

namespace {

bool inUnitRange(double x) {
  return x >= 0.0 && x <= 1.0;
}

struct FieldOf {
  const char* key;
  const char* label;
  std::optional<std::string> ReportFields::*field;
};

// The keys of [report] (and --report-field) with the labels of the report's header.
constexpr FieldOf kReportFields[] = {
    {"project", "Project", &ReportFields::project},
    {"client", "Client", &ReportFields::client},
    {"site", "Site", &ReportFields::site},
    {"well", "Well", &ReportFields::well},
    {"test_date", "Test date", &ReportFields::testDate},
    {"analyst", "Analyst", &ReportFields::analyst},
    {"checked_by", "Checked by", &ReportFields::checkedBy},
    {"notes", "Notes", &ReportFields::notes},
};

}  // namespace

std::vector<ReportField> givenFields(const ReportFields& fields) {
  std::vector<ReportField> given;
  for (const FieldOf& f : kReportFields) {
    if (fields.*f.field) given.push_back({f.key, f.label, *(fields.*f.field)});
  }
  return given;
}

ReportFields mergedFields(const ReportFields& line, const ReportFields& file) {
  ReportFields merged;
  // An optional that holds an empty text still counts as given, so it hides the description's
  // value for that field.
  for (const FieldOf& f : kReportFields)
    merged.*f.field = line.*f.field ? line.*f.field : file.*f.field;
  return merged;
}

bool parseDepthPair(std::string_view text, std::array<double, 2>& depths) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  double a = 0.0;
  double b = 0.0;
  if (!parseNumber(text.substr(0, comma), a) || !parseNumber(text.substr(comma + 1), b)) {
    return false;
  }
  // The strict comparison refuses a screen without length, such as "0.2,0.2"; a NaN already fails
  // inUnitRange.
  if (!inUnitRange(a) || !inUnitRange(b) || !(a < b)) return false;
  depths = {a, b};
  return true;
}

bool parseDepth(std::string_view text, double& depth) {
  double z = 0.0;
  if (!parseNumber(text, z) || !inUnitRange(z)) return false;
  depth = z;
  return true;
}

}  // namespace pumpfit
