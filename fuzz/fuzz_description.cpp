// The test-description reader of pumpfit on any bytes: TOML syntax, then every key read as
// the settings table says. It must not crash, hang or read past its input. A refused
// description names its file and changes nothing, its message shown escaped holds no control
// byte; a taken one has a well, each with its table,
// and every value within what its setting allows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "read/description.h"
#include "read/input_error.h"

namespace {

bool positive(const std::optional<pumpfit::Quantity>& q) {
  return !q || (std::isfinite(q->si) && q->si > 0.0 && !q->unit.empty());
}

bool fraction(double z) {
  return z >= 0.0 && z <= 1.0;
}

void checkWell(const pumpfit::WellDescription& well) {
  const pumpfit::WellSettings& s = well.settings;
  fuzzCheck(!well.table.empty(), "every well names its table");
  fuzzCheck(positive(s.radius), "a radius is positive, with its unit");
  if (s.observation) {
    fuzzCheck(fraction(s.observation->z1) && fraction(s.observation->z2) &&
                  s.observation->z1 <= s.observation->z2,
              "the observation's depths are 0 to 1, in order");
  }
  if (s.time) fuzzCheck(s.time->number > 0 || !s.time->name.empty(), "a time column is named");
  if (s.level) fuzzCheck(s.level->number > 0 || !s.level->name.empty(), "a level column is named");
  if (s.start) fuzzCheck(std::isfinite(*s.start), "a start is a finite time");
  if (s.staticLevel) {
    pumpfit::Quantity level;
    std::string why;
    fuzzCheck(
        pumpfit::parseQuantity(*s.staticLevel, pumpfit::QuantityKind::length, "m", level, why),
        "a static level reads as a length");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pumpfit::TestDescription description;
  description.wells.resize(1);
  description.wells[0].table = "before";
  pumpfit::InputError error;
  if (!pumpfit::parseDescription(text, "f/d.toml", description, error)) {
    fuzzCheck(!error.message.empty() && error.file == "f/d.toml", "a refusal has a message");
    fuzzCheck(error.line >= 0 && error.column >= 0, "a refusal has a place");
    fuzzCheck(description.wells.size() == 1 && description.wells[0].table == "before" &&
                  !description.settings.name,
              "a refusal changes nothing");
    // Shown escaped, the message is one line that a terminal takes no command from, whatever
    // bytes of the description it quotes.
    for (char c : pumpfit::escapeControls(pumpfit::formatInputError(error))) {
      fuzzCheck(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control byte shown");
    }
    return 0;
  }
  const pumpfit::TestSettings& s = description.settings;
  fuzzCheck(!description.wells.empty(), "a taken description has a well");
  fuzzCheck(positive(s.rate) && positive(s.thickness), "rate and thickness are positive");
  if (s.pumped) {
    fuzzCheck(
        fraction((*s.pumped)[0]) && fraction((*s.pumped)[1]) && (*s.pumped)[0] < (*s.pumped)[1],
        "the pumped screen is 0 to 1, in order");
  }
  for (const pumpfit::WellDescription& well : description.wells) checkWell(well);
  return 0;
}
