#include "ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace asciicase {

namespace {

TEST(EqualsIgnoringCase, TakesTheAsciiLettersInEitherCaseAndEveryOtherByteAsItIs) {
  const struct {
    std::string a;
    std::string b;
    bool equal;
  } cases[] = {
      {"", "", true},
      {"SN0001.DAT", "sn0001.dat", true},
      {"Sn0001.Dat", "sN0001.dAT", true},
      {"snap", "SNAP", true},
      {"AZ", "az", true},  // the ends of the alphabet
      {"m3/d", "M3/D", true},
      {"SN0001.DAT", "SN0001.DAT ", false},  // one longer
      {"snap", "snip", false},
      {"a", "", false},
      // Bytes 0x20 apart that are no letters: @ and `, [ and {, ^ and ~ are not one another's
      // case.
      {"@", "`", false},
      {"[", "{", false},
      {"^", "~", false},
      {"_", "\x7f", false},
      // Latin-1 and UTF-8 capitals and small letters stay apart (\xC4 and \xE4 are A and a with
      // diaeresis in Latin-1; \xC3\x84 and \xC3\xA4 in UTF-8).
      {"M\xC4LLER", "m\xE4ller", false},
      {"\xC3\x84", "\xC3\xA4", false},
      {"M\xC4LLER", "m\xC4ller", true},
      {std::string("a\0b", 3), std::string("A\0B", 3),
       true},  // a zero byte is compared, not an end
      {std::string("a\0b", 3), "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal) << "\"" << c.a << "\", \"" << c.b << "\"";
    EXPECT_EQ(equalsIgnoringCase(c.b, c.a), c.equal) << "\"" << c.b << "\", \"" << c.a << "\"";
  }
}

}  // namespace

}  // namespace asciicase
