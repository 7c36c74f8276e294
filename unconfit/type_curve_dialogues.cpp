// The choice of the type-curve file and its loading, on a cleared screen.
#include "type_curve_dialogues.h"

#include <string>
#include <string_view>

#include "unconfit/console.h"
#include "unconfit/files.h"
#include "unconfit/platform.h"

namespace unconfit {

namespace {

constexpr std::string_view kDefaultCurveFile = "B:SN0001.DAT";

}  // namespace

std::string chooseTypeCurveFile(Screen& screen) {
  writeLine(screen, "READ FROM WHAT FILE FOR TYPE CURVES");
  writeBlankLine(screen);
  writeLine(screen, "     1 = FULL PENETRATION");
  writeLine(screen, "     2 = OTHER");
  if (readChoiceKey(screen, "12") == '1') return std::string(kDefaultCurveFile);
  return askText(screen, "TYPE CURVE FILE NAME  ");
}

void loadTypeCurveFamily(Screen& screen, TypeCurveFamily& family, const std::string& fileName) {
  clearScreen(screen);
  setCursor(screen, 10, 20);
  writeLine(screen, "READING TYPE CURVE DATA");
  std::string contents;
  std::string message;
  if (!readTextFile(fileName, platformCurveLibraryFolder(), kCurveFileReadLimit, contents,
                    message)) {
    fatalError(screen, message);
  }
  if (!parseTypeCurveFamily(contents, family, message)) fatalError(screen, message);
  family.fileName = fileName;
}

}  // namespace unconfit
