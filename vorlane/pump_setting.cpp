#include "pump_setting.h"

#include <cstring>
#include <string_view>

namespace vorlane {

using recordconsole::Answer;
using recordconsole::answerOf;
using recordconsole::answerText;
using recordconsole::appendBlanks;
using recordconsole::appendRepeated;
using recordconsole::appendText;
using recordconsole::BlankMode;
using recordconsole::fatalRealFault;
using recordconsole::fieldText;
using recordconsole::formatFixed;
using recordconsole::integerField;
using recordconsole::pauseForReturn;
using recordconsole::readAnswer;
using recordconsole::realAdd;
using recordconsole::RealCheck;
using recordconsole::realDivide;
using recordconsole::realField;
using recordconsole::realLog10;
using recordconsole::realMultiply;
using recordconsole::realOk;
using recordconsole::realSubtract;
using recordconsole::Record;
using recordconsole::RecordConsole;
using recordconsole::setPlace;
using recordconsole::stopProgram;
using recordconsole::textField;
using recordconsole::textRecord;
using recordconsole::writeEmptyRecords;
using recordconsole::writeHeldRecord;
using recordconsole::writeRecord;

namespace {

// US gallons in one acre-foot.
constexpr float kGallonsPerAcreFoot = 325851.0f;
// Minutes in one year of 365.25 days (365.25 x 1440).
constexpr float kMinutesPerYear = 525960.0f;
// Cooper-Jacob straight line: feet of drawdown per log cycle of time per (gpm per gpd/ft).
constexpr float kCooperJacobFactor = 264.0f;
constexpr float kDaysPerYear = 365.25f;
constexpr float kMinutesPerDay = 1440.0f;
// Minutes per day as an integer, converted to real where the days of pumping are counted.
constexpr int32_t kWholeMinutesPerDay = 1440;

}  // namespace

bool computePumpSetting(const PumpSettingData& d, PumpSettingResult& r, RealCheck& c) {
  c.where = "calculation step 1 (VOL)";
  r.VOL = realMultiply(c, d.AA, kGallonsPerAcreFoot);
  c.where = "calculation step 2 (QAVG)";
  r.QAVG = realDivide(c, r.VOL, kMinutesPerYear);
  c.where = "calculation step 3 (DSAVG)";
  r.DSAVG = realDivide(c, realMultiply(c, r.QAVG, kCooperJacobFactor), d.TRANS);
  c.where = "calculation step 4 (TSET)";
  r.TSET = realMultiply(c, realMultiply(c, d.YEARS, kDaysPerYear), kMinutesPerDay);
  c.where = "calculation step 5 (CYC1)";
  const float logTSET = realLog10(c, r.TSET);
  const float logTPT = realLog10(c, d.TPT);  // reused in step 13
  r.CYC1 = realSubtract(c, logTSET, logTPT);
  c.where = "calculation step 6 (DDAVG1)";
  r.DDAVG1 = realMultiply(c, r.DSAVG, r.CYC1);
  c.where = "calculation step 7 (SC)";
  r.SC = realDivide(c, d.QT, d.SPT);
  c.where = "calculation step 8 (SAVG)";
  r.SAVG = realDivide(c, r.QAVG, r.SC);
  c.where = "calculation step 9 (SAVGN)";
  r.SAVGN = realAdd(c, r.SAVG, r.DDAVG1);
  c.where = "calculation step 10 (TPUMP)";
  r.TPUMP = realDivide(c, r.VOL, d.QMAX);
  c.where = "calculation step 11 (DAYS)";
  r.DAYS = realDivide(c, r.TPUMP, static_cast<float>(kWholeMinutesPerDay));
  c.where = "calculation step 12 (DSMAX)";
  r.DSMAX = realDivide(c, realMultiply(c, d.QMAX, kCooperJacobFactor), d.TRANS);
  c.where = "calculation step 13 (CYC2)";
  r.CYC2 = realSubtract(c, realLog10(c, r.TPUMP), logTPT);
  c.where = "calculation step 14 (DDMAX2)";
  r.DDMAX2 = realMultiply(c, r.CYC2, r.DSMAX);
  c.where = "calculation step 15 (SMAXT)";
  r.SMAXT = realDivide(c, d.QMAX, r.SC);
  c.where = "calculation step 16 (SMAXP)";
  r.SMAXP = realAdd(c, r.DDMAX2, r.SMAXT);
  c.where = "calculation step 17 (DDAVG2)";
  r.DDAVG2 = realMultiply(c, r.DSAVG, r.CYC2);
  c.where = "calculation step 18 (SAVGP)";
  r.SAVGP = realAdd(c, r.DDAVG2, r.SAVG);
  c.where = "calculation step 19 (EXCESS)";
  r.EXCESS = realSubtract(c, r.SMAXP, r.SAVGP);
  c.where = "calculation step 20 (TOTAL)";
  const float decline = realMultiply(c, d.DECL, d.YEARS);
  r.TOTAL = realAdd(c, realAdd(c, realAdd(c, decline, r.SAVGN), r.EXCESS), d.CONT);
  c.where = "calculation step 21 (DEPTH)";
  r.DEPTH = realAdd(c, r.TOTAL, d.SWL);
  return realOk(c);
}

namespace {

void writeText(RecordConsole& console, int32_t indent, std::string_view text) {
  writeRecord(console, textRecord(indent, text));
}

void writeHeld(RecordConsole& console, int32_t indent, std::string_view text) {
  writeHeldRecord(console, textRecord(indent, text));
}

// One real answer of `width` columns; blanks typed inside it are ignored.
bool askReal(RecordConsole& console, std::string_view place, int32_t width, float& value) {
  setPlace(console, place);
  Answer answer = answerOf({realField(width, 0)});
  if (!readAnswer(console, answer, BlankMode::BlankIgnore)) return false;
  value = answer.reals[0];
  return true;
}

// One integer answer of `width` columns; blanks typed inside it count as zeros.
bool askInteger(RecordConsole& console, std::string_view place, int32_t width, int32_t& value) {
  setPlace(console, place);
  Answer answer = answerOf({integerField(width)});
  if (!readAnswer(console, answer, BlankMode::BlankZero)) return false;
  value = answer.integers[0];
  return true;
}

void writeBanner(RecordConsole& console) {
  writeEmptyRecords(console, 10);
  writeText(console, 24, "*******************************");
  writeText(console, 24, "*       VORLANE PROGRAM       *");
  writeText(console, 24, "*               BY            *");
  writeText(console, 24, "* THE PUMPING-TEST TOOLS TEAM *");
  writeText(console, 24, "*        DECEMBER 2026        *");
  writeText(console, 24, "*******************************");
}

bool askHeading(RecordConsole& console, PumpSettingData& data) {
  writeEmptyRecords(console, 1);
  writeText(console, 4, "ENTER HEADING DATA UP TO 80 CHARACTERS:");
  writeEmptyRecords(console, 1);
  setPlace(console, "reading HEAD");
  Answer answer = answerOf({textField(kHeadingWidth)});
  if (!readAnswer(console, answer, BlankMode::BlankZero)) return false;
  std::memcpy(data.HEAD, answerText(answer, 0).data(), kHeadingWidth);
  data.SAMEANS = 0;
  return true;
}

bool askTestData(RecordConsole& console, PumpSettingData& data) {
  writeEmptyRecords(console, 5);
  writeText(console, 4, "ENTER THE PUMPING RATE FROM THE 24");
  writeHeld(console, 4, "HOUR TEST (GPM): ");
  if (!askReal(console, "reading QT", 6, data.QT)) return false;
  writeEmptyRecords(console, 2);
  writeText(console, 4, "ENTER THE TRANSMISSIVITY FROM THE 24 HOUR TEST");
  writeHeld(console, 5, "(GPD/FT): ");
  if (!askReal(console, "reading TRANS", 10, data.TRANS)) return false;
  writeEmptyRecords(console, 2);
  writeText(console, 4, "ENTER THE TIME IN MINUTES FOR A DATA POINT ");
  writeHeld(console, 4, "FROM THE 24 HOUR TEST: ");
  if (!askReal(console, "reading TPT", 6, data.TPT)) return false;
  writeEmptyRecords(console, 2);
  writeText(console, 4, "ENTER THE CORRESPONDING DRAWDOWN IN FEET");
  writeText(console, 4, "FOR THE TIME JUST ENTERED.  USE THE VALUE FROM THE");
  writeHeld(console, 4, "BEST FIT LINE OF THE DRAWDOWN CURVE: ");
  return askReal(console, "reading SPT", 6, data.SPT);
}

// The setting data; a repeat with the same basic parameters asks only QMAX and YEARS.
bool askSettingData(RecordConsole& console, PumpSettingData& data) {
  const bool askAll = data.SAMEANS != 1;
  writeEmptyRecords(console, 5);
  writeHeld(console, 4, "ENTER MAXIMUM PROPOSED PUMPING RATE (GPM): ");
  if (!askReal(console, "reading QMAX", 6, data.QMAX)) return false;
  if (askAll) {
    writeEmptyRecords(console, 2);
    writeHeld(console, 4, "ENTER THE ANNUAL APPROPRIATION IN ACRE-FT/YR: ");
    if (!askReal(console, "reading AA", 6, data.AA)) return false;
  }
  writeEmptyRecords(console, 5);
  writeHeld(console, 4, "ENTER THE NUMBERS OF YEARS FOR THE SETTING: ");
  if (!askReal(console, "reading YEARS", 6, data.YEARS)) return false;
  if (!askAll) return true;
  writeEmptyRecords(console, 2);
  writeHeld(console, 4, "ENTER CURRENT STATIC WATER LEVEL (FT FROM GL): ");
  if (!askReal(console, "reading SWL", 8, data.SWL)) return false;
  writeEmptyRecords(console, 2);
  writeHeld(console, 4, "ENTER THE REGIONAL DECLINE IN FEET PER YEAR: ");
  if (!askReal(console, "reading DECL", 6, data.DECL)) return false;
  writeEmptyRecords(console, 2);
  writeHeld(console, 4, "ENTER THE ANALYSIS CONTINGENCY FACTOR IN FEET: ");
  return askReal(console, "reading CONT", 6, data.CONT);
}

// A report line: label padded to `padTo` at indent 14, then the value ending in column 65.
void writeValueLine(RecordConsole& console, std::string_view label, int32_t padTo, float value,
                    int32_t width) {
  Record record = textRecord(14, label);
  appendBlanks(record, padTo - static_cast<int32_t>(label.size()));
  appendText(record, fieldText(formatFixed(value, width, 2)));
  writeRecord(console, record);
}

void writeAsteriskLine(RecordConsole& console) {
  Record record = textRecord(0, "");
  appendRepeated(record, '*', 65);
  writeRecord(console, record);
}

void writeReport(RecordConsole& console, const PumpSettingData& d, const PumpSettingResult& r) {
  writeEmptyRecords(console, 24);
  writeAsteriskLine(console);
  writeText(console, 0, std::string_view(d.HEAD, kHeadingWidth));
  writeText(console, 9, "DATA USED FOR CALCULATIONS");
  writeText(console, 9, "--------------------------");
  writeEmptyRecords(console, 1);
  writeValueLine(console, "ANNUAL APPROPRIATION (AF/YR)=", 45, d.AA, 6);
  writeValueLine(console, "MAXIMUM PUMPING RATE (GPM)=", 43, d.QMAX, 8);
  writeValueLine(console, "TRANSMISSIVITY (GPD/FT)=", 41, d.TRANS, 10);
  writeValueLine(console, "24 HOUR TEST PUMPING RATE (GPM)=", 43, d.QT, 8);
  writeValueLine(console, "TIME POINT CHOSEN FROM TEST DATA (MIN)=", 43, d.TPT, 8);
  // The drawdown at the time point at the maximum rate, not the drawdown typed for the test.
  writeValueLine(console, "DRAWDOWN AT THAT TIME POINT (FT)=", 43, r.SMAXT, 8);
  writeValueLine(console, "SPECIFIC CAPACITY AT THAT TIME POINT=", 43, r.SC, 8);
  writeValueLine(console, "STATIC WATER LEVEL (FT FROM GL)=", 43, d.SWL, 8);
  writeValueLine(console, "REGIONAL DECLINE (FT/YR)=", 43, d.DECL, 8);
  writeValueLine(console, "CONTINGENCY FACTOR (FT)=", 43, d.CONT, 8);
  writeValueLine(console, "TIME TO PUMP A.A. AT MAX Q (DAYS)", 43, r.DAYS, 8);
  writeAsteriskLine(console);
  writeEmptyRecords(console, 1);
  Record years = textRecord(9, fieldText(formatFixed(d.YEARS, 4, 1)));
  appendText(years, "-YEAR VORLANETING ANALYSIS:");
  writeRecord(console, years);
  writeEmptyRecords(console, 1);
  writeText(console, 9, "DEPTH FOR PUMP SETTING IS CALCULATED");
  Record depth = textRecord(9, "TO BE:");
  appendText(depth, fieldText(formatFixed(r.DEPTH, 8, 2)));
  writeRecord(console, depth);
}

// Calculation and report; false when the run has ended (a failed step or the pause's input).
bool analyse(RecordConsole& console, const PumpSettingData& data) {
  PumpSettingResult result{};
  RealCheck check;
  if (!computePumpSetting(data, result, check)) {
    fatalRealFault(console, check);
    return false;
  }
  writeReport(console, data, result);
  setPlace(console, "pause after the report");
  return pauseForReturn(console);
}

enum class NextStep { sameParameters, newRun, end };

NextStep askWhatNext(RecordConsole& console, PumpSettingData& data) {
  writeEmptyRecords(console, 1);
  writeText(console, 9, "DO YOU WISH TO MAKE ANOTHER RUN WITH THE SAME");
  writeHeld(console, 9, "BASIC PARAMETERS?  ENTER 1 FOR YES, 0 FOR NO ");
  if (!askInteger(console, "reading SAMEANS", 2, data.SAMEANS)) return NextStep::end;
  if (data.SAMEANS == 1) return NextStep::sameParameters;
  writeEmptyRecords(console, 2);
  writeText(console, 9, "ENTER 1 TO MAKE ANOTHER RUN, 2 TO EXIT");
  if (!askInteger(console, "reading NEXTANS", 1, data.NEXTANS)) return NextStep::end;
  if (data.NEXTANS == 1) return NextStep::newRun;
  stopProgram(console);
  return NextStep::end;
}

}  // namespace

void runVorlane(RecordConsole& console) {
  // One record for the whole run: a repeat keeps every value it does not ask again.
  PumpSettingData data;
  std::memset(data.HEAD, ' ', kHeadingWidth);
  writeBanner(console);
  NextStep next = NextStep::newRun;
  while (next != NextStep::end) {
    if (next == NextStep::newRun) {
      if (!askHeading(console, data) || !askTestData(console, data)) return;
    }
    if (!askSettingData(console, data) || !analyse(console, data)) return;
    next = askWhatNext(console, data);
  }
}

}  // namespace vorlane
