#include "read/options.h"

#include <fmt/core.h>

#include <array>
#include <string>
#include <vector>

#include "core/model.h"
#include "read/settings_table.h"

namespace pumpfit {

namespace {

std::string quoted(std::string_view text) {
  return fmt::format("\"{}\"", text);
}

// One argument that names an option, with its value when it takes one: `at` moves past the
// value when it is the next argument.
bool takeOption(int argc, const char* const* argv, int& at, Options& options,
                std::vector<const Setting*>& given, std::string& error) {
  const std::string_view arg = argv[at];
  // --name=value is --name value.
  const std::size_t equals = arg.find('=');
  const std::string_view name = arg.substr(0, equals);
  const Setting* setting = findOption(name);
  if (!setting) {
    error = fmt::format("unknown option {}", quoted(name));
    return false;
  }
  std::string_view value;
  if (setting->form == Form::flag) {
    if (equals != std::string_view::npos) {
      error = fmt::format("option {} takes no value", name);
      return false;
    }
  } else if (equals != std::string_view::npos) {
    value = arg.substr(equals + 1);
  } else if (at + 1 < argc) {
    value = argv[++at];
  } else {
    error = fmt::format("option {} needs a value", name);
    return false;
  }
  SettingValue read;
  SettingTarget target{&options.test, &options.well, &options, nullptr};
  std::string why;
  if (!readArgument(*setting, value, read, why) || !setting->store(*setting, target, read, why)) {
    error = fmt::format("{}: {}", name, why);
    return false;
  }
  given.push_back(setting);
  return true;
}

// Two settings of one group given; each may be given more than once.
bool checkGroups(const std::vector<const Setting*>& given, std::string& error) {
  for (const Setting* a : given) {
    for (const Setting* b : given) {
      if (a != b && a->group != Group::none && a->group == b->group) {
        error = groupConflict(a->group, true);
        return false;
      }
    }
  }
  return true;
}

bool checkGeometry(const Options& options, std::string& error) {
  if (options.test.full && (options.test.pumped || options.well.observation)) {
    error = "--full cannot be combined with --pumped, --well or --piezometer";
    return false;
  }
  return true;
}

// The first column of an option's line in --help: "--time COL", "-h, --help".
std::string helpLabel(const Setting& setting) {
  std::string label = setting.alias ? fmt::format("{}, ", setting.alias) : "";
  label += setting.option;
  if (*setting.argument) label += fmt::format(" {}", setting.argument);
  return label;
}

// The lines of one section of --help: each option with its text, the options whose text is
// null named on the line before.
std::string helpSection(Section section) {
  const std::span<const Setting> table = settingTable();
  std::string text;
  for (std::size_t k = 0; k < table.size(); ++k) {
    const Setting& setting = table[k];
    if (!setting.option || setting.section != section || !setting.help || !*setting.help) {
      continue;
    }
    std::string label = helpLabel(setting);
    for (std::size_t next = k + 1; next < table.size() && table[next].option && !table[next].help;
         ++next) {
      label += ", " + helpLabel(table[next]);
    }
    std::string help = helpText(setting);
    // A line beyond the 90 columns of the help breaks at its last blank that fits (the list of
    // models grows with the registry).
    for (std::size_t line = 0, blank; help.size() - line > 66 &&
                                      (blank = help.rfind(' ', line + 66)) != std::string::npos &&
                                      blank > line;) {
      const std::size_t end = help.find('\n', line);
      if (end != std::string::npos && end - line <= 66) {
        line = end + 1;
        continue;
      }
      help[blank] = '\n';
      line = blank + 1;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
      text +=
          fmt::format("  {:<21} {}\n", start == 0 ? label : "", help.substr(start, end - start));
    }
    text += fmt::format("  {:<21} {}\n", start == 0 ? label : "", help.substr(start));
  }
  return text;
}

}  // namespace

bool parseModel(std::string_view word, std::string& model) {
  if (!findModel(word)) return false;
  model = word;
  return true;
}

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  options = Options{};
  std::vector<const Setting*> given;
  bool optionsEnd = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      if (options.input.empty()) {
        options.input = std::string(arg);
      } else {
        options.moreInputs.push_back(std::string(arg));
      }
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (!takeOption(argc, argv, i, options, given, error)) {
      return false;
    }
  }
  if (options.help || options.version) return true;
  if (!checkGroups(given, error) || !checkGeometry(options, error)) return false;
  if (options.input.empty()) {
    error = "no input: give a table, an unconfit data file or a test description (.toml)";
    return false;
  }
  // Several tests go into one report and one JSON array; the other outputs are of one test.
  if (!options.moreInputs.empty() && (options.plot || options.residualTable || options.unconfit)) {
    error = fmt::format(
        "{} is written for one test (got {} inputs); several tests go into one "
        "--report and one --json",
        options.plot            ? "--plot"
        : options.residualTable ? "--residual-table"
                                : "--unconfit",
        options.moreInputs.size() + 1);
    return false;
  }
  return true;
}

namespace {

// Text as man(7) sets it: a minus sign is \-.
std::string roff(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// "a, b, c or d".
std::string sentenceList(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) text += k + 1 == items.size() ? " or " : ", ";
    text += items[k];
  }
  return text;
}

}  // namespace

std::string manPageBlock(std::string_view name) {
  std::vector<std::string> names, words;
  for (const std::string& word : modelWords()) {
    // A title is the family's name and what it models: "Neuman (delayed yield)".
    const std::string title = findModel(word)->title;
    const std::size_t paren = title.find(" (");
    const std::string family = title.substr(0, paren);
    const std::string what =
        paren == std::string::npos ? "" : title.substr(paren + 2, title.size() - paren - 3);
    names.push_back(roff(family));
    words.push_back(roff(word) + " (" + roff(family) + (what.empty() ? "" : ", " + roff(what)) +
                    ")");
  }
  if (name == "models") {
    return ".B pumpfit\nfits a model of the aquifer (" + sentenceList(names) +
           ") to the drawdowns\n";
  }
  if (name == "model-words") return sentenceList(words) + "; the default is neuman.\n";
  return "";
}

std::string usageText() {
  constexpr std::array<const char*, 4> kSections = {"Table:", "Test:", "Fit:", "Output:"};
  std::string text =
      "Usage: pumpfit [OPTIONS] INPUT...\n"
      "\n"
      "Fits a model of an aquifer to the drawdowns of a pumping test by least squares and\n"
      "reports the parameters with 95 % intervals. INPUT is a test description (.toml), an\n"
      "unconfit data file, or a table of time and water level; several are fitted one by one\n"
      "into one --report (a summary first) and one --json array. A quantity with a unit is one\n"
      "argument: \"1170 gpm\" or 1170gpm.\n"
      "\n";
  for (std::size_t k = 0; k < kSections.size(); ++k) {
    text += fmt::format("{}\n{}", kSections[k], helpSection(static_cast<Section>(k)));
  }
  return text +
         "\n"
         "Exit status: 0 fitted, 1 the fit did not converge (the best point is reported),\n"
         "2 bad input or options.\n";
}

}  // namespace pumpfit
