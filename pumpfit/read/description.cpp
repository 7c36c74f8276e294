/*
 * Turns the TOML text of a test description into a TestDescription, one key at a time.
 * parseDescription parses the text and sends each top-level entry to wells, report or setting; the
 * first two pass the keys of their own tables to setting as well. There the key is looked up, its
 * value read in the form the settings table names, checked against keys given earlier, and stored
 * through a SettingTarget that says where it may go. Each step returns false on a fault after
 * filling the shared error, and that false is passed straight up, so the first fault met ends the
 * reading.
 */
#include "read/description.h"

#include <fmt/core.h>
#include <toml++/toml.h>

#include <filesystem>

#include "read/date_time.h"
#include "read/settings_table.h"

namespace pumpfit {

namespace {

// The reading of one description, with the file name for messages. The keys and how each is
// read and stored come from the settings table; this reads the TOML value in the key's form.
struct DescriptionReader {
  // Both members refer to the caller's objects, so a reader must not outlive the call that made
  // it.
  const std::string& fileName;
  InputError& error;

  // Returns false in every case, so a caller can record the fault and leave in one statement. The
  // place is that of the node passed in: pass the innermost one at fault to point the user at it.
  bool fail(const toml::node& node, std::string message) {
    const toml::source_region& where = node.source();
    error = {fileName, static_cast<int>(where.begin.line), static_cast<int>(where.begin.column),
             std::move(message)};
    return false;
  }

  bool text(const toml::node& node, const char* key, std::string& value) {
    if (const auto* s = node.as_string()) {
      value = s->get();
      return true;
    }
    return fail(node, fmt::format("{} must be a text in quotes", key));
  }

  // TOML keeps integers and floats apart, so both are accepted: a depth may be written 1 as well
  // as 1.0.
  bool number(const toml::node& node, const char* key, double& value) {
    if (const auto* f = node.as_floating_point())
      value = f->get();
    else if (const auto* i = node.as_integer())
      value = static_cast<double>(i->get());
    else
      return fail(node, fmt::format("{} must be a number", key));
    return true;
  }

  // Two numbers in brackets, each 0 to 1, the first below the second.
  bool depthPair(const toml::node& node, const char* key, std::array<double, 2>& depths) {
    const auto* array = node.as_array();
    // The size is settled before the elements are fetched, so get(k) below cannot return null.
    if (!array || array->size() != 2)
      return fail(node, fmt::format("{} must be [top, bottom]", key));
    for (std::size_t k = 0; k < 2; ++k) {
      if (!number(*array->get(k), key, depths[k])) return false;
    }
    // Written as a negated condition so that a TOML nan, for which every comparison is false, is
    // refused too. [0.2, 0.8] passes; [0.5, 0.5] does not, as the first must be strictly below the
    // second.
    if (!(depths[0] >= 0.0 && depths[0] < depths[1] && depths[1] <= 1.0)) {
      return fail(node, fmt::format("{} must be [top, bottom] with 0 <= top < bottom <= 1", key));
    }
    return true;
  }

  // A quantity: a text with a number and a unit, positive.
  bool quantity(const toml::node& node, const Setting& setting, Quantity& value) {
    std::string written;
    if (!text(node, setting.key, written)) return false;
    std::string why;
    if (!parseQuantity(written, setting.kind, "", value, why)) {
      return fail(node, fmt::format("{}: {}", setting.key, why));
    }
    // Zero is refused here, while the schedule below parses its own quantities and allows it.
    if (!(value.si > 0.0)) return fail(node, fmt::format("{} must be positive", setting.key));
    return true;
  }

  // An integer is a column number counted from 1; a text is left to parseColumnRef to interpret.
  bool column(const toml::node& node, const char* key, ColumnRef& ref) {
    if (const auto* i = node.as_integer()) {
      // The range is tested on TOML's 64-bit integer, before the cast to int could change the
      // value.
      if (i->get() < 1 || i->get() > 999999) {
        return fail(node, fmt::format("{} must be a column from 1", key));
      }
      ref.number = static_cast<int>(i->get());
    } else if (const auto* s = node.as_string()) {
      if (!parseColumnRef(s->get(), ref))
        return fail(node, fmt::format("{} must name a column", key));
    } else {
      return fail(node, fmt::format("{} must be a header name in quotes or a column number", key));
    }
    return true;
  }

  // A date-time in quotes, or a TOML date-time (a local one; an offset is taken off).
  bool dateTime(const toml::node& node, const char* key, double& seconds) {
    const std::string wanted =
        fmt::format("{} must be a date-time like \"2024-05-01 10:00:00\"", key);
    if (const auto* s = node.as_string()) {
      if (!parseDateTime(s->get(), seconds)) return fail(node, wanted);
    } else if (const auto* d = node.as_date_time()) {
      // A bare TOML date-time is written out as text and put through parseDateTime, so that quoted
      // and bare stamps obey the same rules and share one count of seconds. The stamp carries
      // whole seconds only and no offset; both are made good below.
      const toml::date_time& t = d->get();
      const std::string stamp =
          fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", int{t.date.year}, int{t.date.month},
                      int{t.date.day}, int{t.time.hour}, int{t.time.minute}, int{t.time.second});
      if (!parseDateTime(stamp, seconds)) {
        return fail(node, fmt::format("{} is not a date-time", key));
      }
      // 500000000 nanoseconds add half a second.
      seconds += t.time.nanosecond * 1e-9;
      // The offset is in minutes east of UTC and is subtracted, as zoneOffset's result is: +02:00
      // is 120 minutes and takes off 7200 seconds.
      if (t.offset) seconds -= t.offset->minutes * 60.0;
    } else {
      return fail(node, wanted);
    }
    return true;
  }

  // A length in quotes or a bare number, kept as text: a bare number is in the well's length
  // unit, which may come later in the table, and is read when the unit is known.
  bool staticLevel(const toml::node& node, const Setting& setting, std::string& written) {
    const char* key = setting.key;
    if (const auto* i = node.as_integer()) {
      written = std::to_string(i->get());
    } else if (const auto* f = node.as_floating_point()) {
      // Seventeen significant digits are enough for a double to survive the trip through text and
      // back unchanged.
      written = fmt::format("{:.17g}", f->get());
    } else if (const auto* t = node.as_string()) {
      written = t->get();
      // The parsed quantity is thrown away: this only reports a bad text now, while its place in
      // the file is known. The assumed "s" or "m" lets a number without a unit pass the check and
      // has no effect on the text that is kept.
      Quantity check;
      std::string why;
      const char* assumed = setting.kind == QuantityKind::time ? "s" : "m";
      // "auto" is let through as a word, without being parsed as a quantity.
      if (written != "auto" && !parseQuantity(written, setting.kind, assumed, check, why)) {
        return fail(node, fmt::format("{}: {}", key, why));
      }
    } else {
      return fail(node, fmt::format("{} must be a {} like \"{}\" or a number", key,
                                    setting.kind == QuantityKind::time ? "time" : "length",
                                    setting.kind == QuantityKind::time ? "90 s" : "25.5 ft"));
    }
    return true;
  }

  // A rate schedule: an array of [start, rate] pairs of quantities in quotes, a time (0 for the
  // first) and a rate (0 once the pump stopped).
  bool schedule(const toml::node& node, const char* key, std::vector<ScheduleStep>& steps) {
    const std::string wanted =
        fmt::format("{} must be [[\"0 min\", \"500 gpm\"], [\"240 min\", \"700 gpm\"], ...]", key);
    const auto* array = node.as_array();
    if (!array || array->empty()) return fail(node, wanted);
    for (const toml::node& entry : *array) {
      const auto* pair = entry.as_array();
      // The size test comes first, so the two get calls have elements to return. Bare numbers are
      // refused even for 0: both members must be texts.
      if (!pair || pair->size() != 2 || !pair->get(0)->as_string() || !pair->get(1)->as_string())
        return fail(entry, wanted);
      ScheduleStep step;
      step.line = static_cast<int>(entry.source().begin.line);
      std::string why;
      const std::string start = pair->get(0)->as_string()->get();
      const std::string rate = pair->get(1)->as_string()->get();
      // The start is parsed first and a failure skips the rate, so the reason in the message
      // belongs to the first bad member.
      if (!parseQuantity(start, QuantityKind::time, "", step.start, why) ||
          !parseQuantity(rate, QuantityKind::rate, "", step.rate, why))
        return fail(entry, fmt::format("{}: {}", key, why));
      // Zero is allowed for both, unlike in quantity: the first step starts at 0 and a stopped
      // pump has rate 0.
      if (step.start.si < 0.0 || step.rate.si < 0.0)
        return fail(entry, fmt::format("{}: times and rates are 0 or more", key));
      steps.push_back(std::move(step));
    }
    return true;
  }

  // The value of a key in the form its setting takes.
  bool read(const toml::node& node, const Setting& setting, SettingValue& value) {
    // Each case reads into a local and assigns the value only on success, so the type held in the
    // SettingValue follows from the setting's form. The setting's store function receives that
    // value, so a change of type here has to be matched there.
    const char* key = setting.key;
    switch (setting.form) {
      case Form::flag: {
        const auto* flag = node.as_boolean();
        if (!flag) return fail(node, fmt::format("{} must be true or false", key));
        value = flag->get();
        return true;
      }
      case Form::word: {
        std::string written;
        if (!text(node, key, written)) return false;
        const Word* word = findWord(setting, written);
        if (!word) return fail(node, fmt::format("{} must be {}", key, wordList(setting)));
        // What is kept is the pointer findWord returned, not the text the user wrote.
        value = word;
        return true;
      }
      case Form::column: {
        ColumnRef ref;
        if (!column(node, key, ref)) return false;
        value = ref;
        return true;
      }
      case Form::quantity: {
        Quantity q;
        if (!quantity(node, setting, q)) return false;
        value = q;
        return true;
      }
      case Form::staticLevel:
      // These two forms share a case because both end up as a string; they differ only in which
      // TOML types are accepted and in the check made on them.
      case Form::text: {
        std::string written;
        if (!(setting.form == Form::text ? text(node, key, written)
                                         : staticLevel(node, setting, written))) {
          return false;
        }
        value = std::move(written);
        return true;
      }
      case Form::dateTime: {
        double seconds = 0.0;
        if (!dateTime(node, key, seconds)) return false;
        value = seconds;
        return true;
      }
      case Form::depthPair: {
        std::array<double, 2> depths{};
        if (!depthPair(node, key, depths)) return false;
        value = depths;
        return true;
      }
      case Form::number: {
        double count = 0.0;
        if (!number(node, key, count)) return false;
        // The negated test also refuses nan.
        if (!(count >= 0.0)) return fail(node, fmt::format("{} must be 0 or more", key));
        value = count;
        return true;
      }
      case Form::depth: {
        double z = 0.0;
        if (!number(node, key, z)) return false;
        if (!(z >= 0.0 && z <= 1.0))
          return fail(node, fmt::format("{} must lie within 0 to 1", key));
        value = z;
        return true;
      }
      case Form::schedule: {
        std::vector<ScheduleStep> steps;
        if (!schedule(node, key, steps)) return false;
        value = std::move(steps);
        return true;
      }
      case Form::own:
        // Leaves the switch for the message below it: a setting of this form is known to the table
        // but has no reading from a description.
        break;
    }
    return fail(node, fmt::format("{} cannot be given in a description", key));
  }

  // One key of a table: read in its form, checked against the keys of its group given before,
  // stored.
  bool setting(const std::string& key, const toml::node& node, Place place, SettingTarget& target,
               std::vector<const Setting*>& given) {
    // The place is part of the lookup, and the message for an unknown key names the table it stood
    // in.
    const Setting* setting = findKey(key, place);
    if (!setting) {
      return fail(node, place == Place::well ? fmt::format("unknown key \"{}\" in [[well]]", key)
                        : place == Place::report
                            ? fmt::format("unknown key \"{}\" in [report]", key)
                            : fmt::format("unknown key \"{}\"", key));
    }
    SettingValue value;
    if (!read(node, *setting, value)) return false;
    // Two keys of one group exclude each other, whichever comes first; keys in Group::none are
    // exempt. The message is placed at the later of the two read.
    for (const Setting* before : given) {
      if (setting->group != Group::none && before->group == setting->group) {
        return fail(node, groupConflict(setting->group, false));
      }
    }
    std::string why;
    // The store function can still refuse a value that was read correctly; it gives its reason in
    // `why`.
    if (!setting->store(*setting, target, value, why)) {
      return fail(node, fmt::format("{}: {}", key, why));
    }
    // Recorded only once stored, so the list holds just the keys that took effect.
    given.push_back(setting);
    return true;
  }

  // [report]: the fields of the report's header, into the test's settings.
  bool report(const toml::node& node, SettingTarget& target) {
    const auto* table = node.as_table();
    if (!table) return fail(node, "report must be a table of its own: [report]");
    // The fields go to the same target as the top-level keys, but with a list of their own, so
    // groups are not compared between [report] and the top level.
    std::vector<const Setting*> given;
    for (const auto& [key, value] : *table) {
      if (!setting(std::string(key.str()), value, Place::report, target, given)) return false;
    }
    return true;
  }

  bool wells(const toml::node& node, TestDescription& description) {
    const auto* array = node.as_array();
    // A single-bracket [well] parses as a plain table, not an array, and gets this message. After
    // the test each element is known to be a table, which the as_table() dereference below relies
    // on.
    if (!array || !array->is_array_of_tables()) {
      return fail(node, "well must be a table of its own: [[well]]");
    }
    // Empty when the description is named without a folder; joining a path to it then leaves that
    // path as it was.
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    for (const toml::node& element : *array) {
      WellDescription well;
      well.line = static_cast<int>(element.source().begin.line);
      // The slot for the test's settings is null here, so a well's key has only the well to write
      // to. The pointers lead into the local `well`, so the target must not be used once the well
      // has been moved into the list.
      SettingTarget target{nullptr, &well.settings, nullptr, &well};
      // Made anew for each well, so that one well's choice within a group does not bar another's.
      std::vector<const Setting*> given;
      for (const auto& [key, value] : *element.as_table()) {
        if (!setting(std::string(key.str()), value, Place::well, target, given)) return false;
      }
      // Tested before the path is built, since joining an empty name would yield the folder itself
      // and hide the omission.
      if (well.table.empty()) return fail(element, "[[well]] needs table = \"FILE\"");
      const std::filesystem::path table(well.table);
      // With the description at tests/a/site.toml, "../data/w1.csv" becomes tests/data/w1.csv. The
      // normalising works on the text alone and does not look at the disk, so a file that does not
      // exist passes here. Absolute paths stay as written.
      if (table.is_relative()) well.table = (folder / table).lexically_normal().string();
      // A barometric table is named as the well's table is, from the description's folder.
      if (well.settings.baro && std::filesystem::path(*well.settings.baro).is_relative()) {
        well.settings.baro = (folder / *well.settings.baro).lexically_normal().string();
      }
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
    // Syntax faults arrive as an exception and are turned into the same InputError as the others,
    // so callers have one way of failing to handle.
    root = toml::parse(text, fileName);
  } catch (const toml::parse_error& fault) {
    error = {fileName, static_cast<int>(fault.source().begin.line),
             static_cast<int>(fault.source().begin.column), std::string(fault.description())};
    return false;
  }
  // Everything is gathered in a local and moved out at the end, so a failed reading leaves the
  // caller's description untouched.
  TestDescription read;
  DescriptionReader reader{fileName, error};
  SettingTarget target{&read.settings, nullptr, nullptr, nullptr};
  std::vector<const Setting*> given;
  // toml++ walks a table in the order of its keys, not of the file, so with several faults the one
  // reported need not be the topmost. Storing a setting must not count on another having been
  // written above it.
  for (const auto& [key, value] : root) {
    // The wells and the report's fields are tables of their own, not settings.
    const bool ok = key.str() == "well" ? reader.wells(value, read)
                    : key.str() == "report"
                        ? reader.report(value, target)
                        : reader.setting(std::string(key.str()), value, Place::top, target, given);
    if (!ok) return false;
  }
  // Covers a file without any [[well]], where wells is never called. There is no node to point at,
  // so line and column are 0.
  if (read.wells.empty()) {
    error = {fileName, 0, 0, "no observation well: add a [[well]] with its table"};
    return false;
  }
  description = std::move(read);
  return true;
}

}  // namespace pumpfit
