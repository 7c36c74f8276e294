#include "read/description.h"

#include <toml++/toml.h>

#include <cstdio>
#include <filesystem>

#include "read/date_time.h"

namespace pumpfit {

namespace {

// The reading of one description, with the file name for messages.
struct DescriptionReader {
  const std::string& fileName;
  InputError& error;

  bool fail(const toml::node& node, std::string message) {
    const toml::source_region& where = node.source();
    error = {fileName, static_cast<int>(where.begin.line), static_cast<int>(where.begin.column),
             std::move(message)};
    return false;
  }

  bool text(const toml::node& node, const std::string& key, std::string& value) {
    if (const auto* s = node.as_string()) {
      value = s->get();
      return true;
    }
    return fail(node, key + " must be a text in quotes");
  }

  bool number(const toml::node& node, const std::string& key, double& value) {
    if (const auto* f = node.as_floating_point())
      value = f->get();
    else if (const auto* i = node.as_integer())
      value = static_cast<double>(i->get());
    else
      return fail(node, key + " must be a number");
    return true;
  }

  // Two numbers in brackets, each 0 to 1, the first below the second.
  bool depthPair(const toml::node& node, const std::string& key, std::array<double, 2>& depths) {
    const auto* array = node.as_array();
    if (!array || array->size() != 2) return fail(node, key + " must be [top, bottom]");
    for (std::size_t k = 0; k < 2; ++k) {
      if (!number(*array->get(k), key, depths[k])) return false;
    }
    if (!(depths[0] >= 0.0 && depths[0] < depths[1] && depths[1] <= 1.0)) {
      return fail(node, key + " must be [top, bottom] with 0 <= top < bottom <= 1");
    }
    return true;
  }

  // A quantity: a text with a unit; a bare number only where `assumedUnit` allows it.
  bool quantity(const toml::node& node, const std::string& key, QuantityKind kind,
                Quantity& value) {
    std::string written;
    if (!text(node, key, written)) return false;
    std::string why;
    if (!parseQuantity(written, kind, "", value, why)) return fail(node, key + ": " + why);
    if (!(value.si > 0.0)) return fail(node, key + " must be positive");
    return true;
  }

  bool column(const toml::node& node, const std::string& key, std::optional<ColumnRef>& target) {
    ColumnRef ref;
    if (const auto* i = node.as_integer()) {
      if (i->get() < 1 || i->get() > 999999) return fail(node, key + " must be a column from 1");
      ref.number = static_cast<int>(i->get());
    } else if (const auto* s = node.as_string()) {
      if (!parseColumnRef(s->get(), ref)) return fail(node, key + " must name a column");
    } else {
      return fail(node, key + " must be a header name in quotes or a column number");
    }
    target = ref;
    return true;
  }

  // A date-time in quotes, or a TOML date-time (a local one; an offset is taken off).
  bool startTime(const toml::node& node, std::optional<double>& target) {
    double seconds = 0.0;
    if (const auto* s = node.as_string()) {
      if (!parseDateTime(s->get(), seconds)) {
        return fail(node, "start must be a date-time like \"2024-05-01 10:00:00\"");
      }
    } else if (const auto* d = node.as_date_time()) {
      const toml::date_time& t = d->get();
      char stamp[40];
      std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", int{t.date.year},
                    int{t.date.month}, int{t.date.day}, int{t.time.hour}, int{t.time.minute},
                    int{t.time.second});
      if (!parseDateTime(stamp, seconds)) return fail(node, "start is not a date-time");
      seconds += t.time.nanosecond * 1e-9;
      if (t.offset) seconds -= t.offset->minutes * 60.0;
    } else {
      return fail(node, "start must be a date-time like \"2024-05-01 10:00:00\"");
    }
    target = seconds;
    return true;
  }

  bool wellKey(const std::string& key, const toml::node& node, WellDescription& well) {
    WellSettings& s = well.settings;
    std::string word;
    if (key == "name") return text(node, key, well.name);
    if (key == "table") return text(node, key, well.table);
    if (key == "radius") {
      Quantity q;
      if (!quantity(node, key, QuantityKind::length, q)) return false;
      s.radius = q;
      return true;
    }
    if (key == "piezometer") {
      double z = 0.0;
      if (!number(node, key, z)) return false;
      if (!(z >= 0.0 && z <= 1.0)) return fail(node, "piezometer must lie within 0 to 1");
      if (s.observation) return fail(node, "give either piezometer or screen, not both");
      s.observation = Observation{ObservationKind::piezometer, z, z};
      return true;
    }
    if (key == "screen") {
      std::array<double, 2> depths{};
      if (!depthPair(node, key, depths)) return false;
      if (s.observation) return fail(node, "give either piezometer or screen, not both");
      s.observation = Observation{ObservationKind::screen, depths[0], depths[1]};
      return true;
    }
    if (key == "pumped_well") {
      const auto* flag = node.as_boolean();
      if (!flag) return fail(node, "pumped_well must be true or false");
      s.pumpedWell = flag->get();
      return true;
    }
    if (key == "time") return column(node, key, s.time);
    if (key == "level") return column(node, key, s.level);
    if (key == "start") return startTime(node, s.start);
    if (key == "time_unit") {
      TimeUnit unit{};
      if (!text(node, key, word)) return false;
      if (!parseTimeUnit(word, unit)) return fail(node, "time_unit must be s, min, h or d");
      s.timeUnit = unit;
      return true;
    }
    if (key == "length_unit") {
      LengthUnit unit{};
      if (!text(node, key, word)) return false;
      if (!parseLengthUnit(word, unit)) return fail(node, "length_unit must be ft or m");
      s.lengthUnit = unit;
      return true;
    }
    if (key == "level_kind") {
      LevelKind kind{};
      if (!text(node, key, word)) return false;
      if (!parseLevelKind(word, kind)) {
        return fail(node, "level_kind must be drawdown, depth or elevation");
      }
      s.levelKind = kind;
      return true;
    }
    if (key == "static") {
      // A bare number is in the well's length unit, which may come later in the table: the
      // text is kept and read when the unit is known.
      std::string written;
      if (const auto* i = node.as_integer()) {
        written = std::to_string(i->get());
      } else if (const auto* f = node.as_floating_point()) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.17g", f->get());
        written = digits;
      } else if (const auto* t = node.as_string()) {
        written = t->get();
        Quantity check;
        std::string why;
        if (!parseQuantity(written, QuantityKind::length, "m", check, why)) {
          return fail(node, "static: " + why);
        }
      } else {
        return fail(node, "static must be a length like \"25.5 ft\" or a number");
      }
      s.staticLevel = written;
      return true;
    }
    return fail(node, "unknown key \"" + key + "\" in [[well]]");
  }

  bool testKey(const std::string& key, const toml::node& node, TestDescription& description) {
    TestSettings& s = description.settings;
    if (key == "name") {
      std::string name;
      if (!text(node, key, name)) return false;
      s.name = name;
      return true;
    }
    if (key == "rate" || key == "thickness") {
      Quantity q;
      if (!quantity(node, key, key == "rate" ? QuantityKind::rate : QuantityKind::length, q)) {
        return false;
      }
      (key == "rate" ? s.rate : s.thickness) = q;
      return true;
    }
    if (key == "pumped") {
      std::array<double, 2> depths{};
      if (!depthPair(node, key, depths)) return false;
      s.pumped = depths;
      return true;
    }
    if (key == "well") return wells(node, description);
    return fail(node, "unknown key \"" + key + "\"");
  }

  bool wells(const toml::node& node, TestDescription& description) {
    const auto* array = node.as_array();
    if (!array || !array->is_array_of_tables()) {
      return fail(node, "well must be a table of its own: [[well]]");
    }
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    for (const toml::node& element : *array) {
      WellDescription well;
      well.line = static_cast<int>(element.source().begin.line);
      for (const auto& [key, value] : *element.as_table()) {
        if (!wellKey(std::string(key.str()), value, well)) return false;
      }
      if (well.table.empty()) return fail(element, "[[well]] needs table = \"FILE\"");
      const std::filesystem::path table(well.table);
      if (table.is_relative()) well.table = (folder / table).lexically_normal().string();
      description.wells.push_back(std::move(well));
    }
    return true;
  }
};

}  // namespace

bool parseDescription(std::string_view text, const std::string& fileName,
                      TestDescription& description, InputError& error) {
  toml::table root;
  try {
    root = toml::parse(text, fileName);
  } catch (const toml::parse_error& fault) {
    error = {fileName, static_cast<int>(fault.source().begin.line),
             static_cast<int>(fault.source().begin.column), std::string(fault.description())};
    return false;
  }
  TestDescription read;
  DescriptionReader reader{fileName, error};
  for (const auto& [key, value] : root) {
    if (!reader.testKey(std::string(key.str()), value, read)) return false;
  }
  if (read.wells.empty()) {
    error = {fileName, 0, 0, "no observation well: add a [[well]] with its table"};
    return false;
  }
  description = std::move(read);
  return true;
}

}  // namespace pumpfit
