// The 8 x 8 character font of the screen: one glyph for every printable ASCII character.
#pragma once

#include <array>
#include <cstdint>

namespace unconfit {

// Eight rows of a glyph, top row first; bit 7 of a row is the leftmost pixel.
using GlyphRows = std::array<std::uint8_t, 8>;

// The glyph of a character. Characters outside 32..126 have the glyph of '?'.
const GlyphRows& glyphOf(char character);

// Whether the font draws `character` as itself (printable ASCII, 32..126).
bool isPrintableCharacter(char character);

}  // namespace unconfit
