// The settings of pumpfit in one table: each is one row naming its option, its key in a test
// description and where that key may stand, the form of its value, its line of --help, its
// valid words and how it is stored. The option parser (options.cpp), the description reader
// (description.cpp), --help and their messages are all made from it, so that a new setting is
// one row (and the field that holds it).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "read/description.h"
#include "read/options.h"

namespace pumpfit {

// Where a setting's key may stand in a test description: nowhere (the command line only), at
// the top level, in a [[well]], or in the [report] table (a field of the report's header).
enum class Place { none, top, well, report };

// The form of a setting's value, which says how an argument and a TOML value are read.
enum class Form {
  flag,         // an option without a value (--full); in TOML true or false
  word,         // one of the setting's words
  column,       // a header name or a number from 1
  quantity,     // a positive number with a unit of the setting's kind
  staticLevel,  // a quantity of the row's kind (a length, a time) whose bare number is in the
                // table's unit, known only later, or "auto": kept as text
  number,       // a number of 0 or more (the row's store may ask more)
  dateTime,     // "2024-05-01 10:00:00", or a TOML date-time
  depthPair,    // d,l or [d, l] with 0 <= d < l <= 1
  depth,        // z with 0 <= z <= 1
  text,         // any text but an empty one; in TOML in quotes
  own,          // read by the row's store from the argument as written (the command line only)
  schedule,     // [["0 min", "500 gpm"], ["240 min", "0 gpm"]] (a description only)
};

// The --help sections, in their order.
enum class Section { table, test, fit, output };

// Settings of which only one may be given: the two kinds of observation.
enum class Group { none, observation };

// A valid word of a setting, the value it stands for (an enumerator as int; a word stored as
// text has none), and what --help writes after it ("" for nothing).
struct Word {
  const char* word;
  int value;
  const char* note;
};

// The valid words of a setting, as a function: the models' are known only once the model
// files have registered them.
using Words = std::span<const Word> (*)();

// A value as read, before it is stored: a flag's bool, a word, a column, a quantity, a
// date-time's seconds, depths, or a text.
using SettingValue = std::variant<bool, const Word*, ColumnRef, Quantity, double,
                                  std::array<double, 2>, std::string, std::vector<ScheduleStep>>;

// Where a row stores: the command line's options, or a description's test or one of its wells.
// A row is only stored where it may stand, so that the pointers it uses are set.
struct SettingTarget {
  TestSettings* test = nullptr;
  WellSettings* well = nullptr;
  Options* options = nullptr;              // the command line
  WellDescription* description = nullptr;  // a [[well]]
};

struct Setting;

// Stores a value read in the row's form; false with why for a value that the form lets
// through but the setting refuses.
using Store = bool (*)(const Setting&, SettingTarget&, SettingValue&, std::string& why);

struct Setting {
  const char* option = nullptr;  // "--time"; null for a key of descriptions only
  const char* alias = nullptr;   // a short option, "-h"
  const char* key = nullptr;     // "time"; null for an option only
  Place place = Place::none;
  Form form = Form::text;
  Section section = Section::table;
  const char* argument = "";  // the option's argument in --help, "COL"; "" for a flag
  // The text of --help after the option: "{words}" stands for the words with their notes,
  // "{units}" and "{unit_choice}" for a quantity's units as a list and as a choice ("ft or
  // m"); "\n" begins a line under the text. Null: named on the line of the option above it; "":
  // told of in the text of another option.
  const char* help = nullptr;
  // What the option's message says is wanted, with "{words}": "the time unit is {words}". The
  // message adds what was given. For a text, the whole message for an empty one.
  const char* expected = "";
  Words words = nullptr;                     // for a word
  QuantityKind kind = QuantityKind::length;  // of a quantity
  Group group = Group::none;
  Store store = nullptr;
};

// Every setting, in the order of --help.
std::span<const Setting> settingTable();

// The row of an option ("-h" too) or of a key at a place; null for none.
const Setting* findOption(std::string_view name);
const Setting* findKey(std::string_view key, Place place);

// The words of a setting; none for a setting of another form.
std::span<const Word> wordsOf(const Setting& setting);

// The words of a setting as a message names them: "s, min, h or d".
std::string wordList(const Setting& setting);

// The options of a section of --help as a sentence names them: "--time, --level and --start".
std::string sectionOptions(Section section);

// The text of --help of a row, its words filled in with their notes.
std::string helpText(const Setting& setting);

// The word of a setting's value, or null.
const Word* findWord(const Setting& setting, std::string_view word);

// The message of the command line for a value refused by its form, "the time unit is s, min,
// h or d (got \"sec\")", or the form's own message (a quantity's).
std::string refusal(const Setting& setting, std::string_view value);

// Reads an argument in the row's form; false with why (without the option's name).
bool readArgument(const Setting& setting, std::string_view text, SettingValue& value,
                  std::string& why);

// The "give either A or B, not both" of a group, for the command line or a description.
std::string groupConflict(Group group, bool commandLine);

}  // namespace pumpfit
