// The registry of models as the model files fill it, each record's drawdown against differences
// of itself, the fit's refusals of a model it cannot choose, and the units of the results.
#include "core/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/fit.h"
#include "core/tests/synthetic.h"
#include "core/units.h"

namespace pumpfit {
namespace {

// Every model file's records are found (none dropped by the link), in the order of their lists.
TEST(Registry, EveryFamilyIsFoundByItsWord) {
  EXPECT_EQ(modelWords(), (std::vector<std::string>{"theis", "cooper-jacob", "neuman", "moench",
                                                    "hantush-jacob"}));
  EXPECT_EQ(modelWordList(), "theis, cooper-jacob, neuman, moench or hantush-jacob");
  const struct {
    const char* word;
    const char* title;
    size_t records;
  } families[] = {{"theis", "Theis (confined)", 1},
                  {"cooper-jacob", "Cooper-Jacob (straight line)", 1},
                  {"neuman", "Neuman (delayed yield)", 1},
                  {"moench", "Moench (gradual drainage)", 6},
                  {"hantush-jacob", "Hantush-Jacob (leaky)", 1}};
  for (const auto& family : families) {
    const Model* model = findModel(family.word);
    ASSERT_NE(model, nullptr) << family.word;
    EXPECT_STREQ(model->word, family.word);
    EXPECT_STREQ(model->title, family.title);
    EXPECT_EQ(modelRecords(family.word).size(), family.records) << family.word;
  }
  EXPECT_EQ(findModel("darcy"), nullptr);
  EXPECT_EQ(findModel(""), nullptr);
  EXPECT_TRUE(modelRecords("darcy").empty());
}

// The fit's record of gradual drainage: the constants asked for, with skin and storage when the
// test has the pumped well; the families without constants ignore both.
TEST(Registry, TheRecordOfEachNumberOfConstantsAndWell) {
  for (int constants = 1; constants <= 3; ++constants)
    for (bool wellbore : {false, true}) {
      const Model* model = findModel("moench", constants, wellbore);
      ASSERT_NE(model, nullptr) << constants << wellbore;
      EXPECT_EQ(model->drainageConstants, constants);
      EXPECT_EQ(model->wellbore, wellbore);
      EXPECT_EQ(model->parameters.size(), 4u + constants + (wellbore ? 2u : 0u));
      EXPECT_EQ(parameterIndex(*model, "alpha" + std::to_string(constants)), 3 + constants);
      EXPECT_EQ(parameterIndex(*model, "alpha" + std::to_string(constants + 1)), -1);
      EXPECT_EQ(parameterIndex(*model, "skin") >= 0, wellbore);
    }
  EXPECT_EQ(findModel("moench", 4, false), nullptr);
  EXPECT_EQ(findModel("moench", 0, false), nullptr);
  EXPECT_EQ(findModel("neuman", 3, true), findModel("neuman"));
}

// What the fit relies on of every record: ranges, one power per parameter in each derived
// quantity, a beta parameter where there is one, and the functions.
TEST(Registry, EveryRecordIsWhole) {
  for (const std::string& word : modelWords())
    for (const Model* model : modelRecords(word)) {
      const int p = static_cast<int>(model->parameters.size());
      ASSERT_GT(p, 0) << word;
      for (const ParameterSpec& parameter : model->parameters) {
        EXPECT_GT(parameter.lower, 0.0) << word << " " << parameter.name;
        EXPECT_LT(parameter.lower, parameter.upper) << word << " " << parameter.name;
      }
      for (const DerivedSpec& d : model->derived)
        EXPECT_EQ(static_cast<int>(d.power.size()), p) << word << " " << d.name;
      EXPECT_LT(model->betaParameter, p) << word;
      if (model->betaParameter >= 0) {
        EXPECT_STREQ(model->parameters[model->betaParameter].name, "Kz/Kr") << word;
      }
      EXPECT_NE(model->drawdown, nullptr) << word;
      EXPECT_NE(model->start, nullptr) << word;
    }
}

// 0.07 m3/s in 12 m of aquifer, an observation well at 20 m and, for the records with skin and
// storage, the pumped well itself (radius 0.1 m).
pumpfit::Test twoWells(bool pumpedWell) {
  pumpfit::Test test = synthetic::emptyTest();
  test.wells.push_back(synthetic::emptyWell("obs", 20.0));
  if (pumpedWell) {
    Well well = synthetic::emptyWell("pumped", 0.1);
    well.inPumpedWell = true;
    test.wells.push_back(well);
  }
  return test;
}

// T, S, Sy, Kz/Kr, alpha1.., skin, storage of a plausible aquifer, in the record's order (a
// leaky aquifer's T, S, c: L = 200 m).
std::vector<double> plausibleValues(const Model& model) {
  const double all[] = {5e-3, 1e-3, 0.2, 0.3};
  std::vector<double> values;
  for (const ParameterSpec& parameter : model.parameters) {
    const std::string name = parameter.name;
    const size_t k = values.size();
    if (name == "c") values.push_back(8e6);
    if (k < 4 && name != "c") values.push_back(all[k]);
    if (name.rfind("alpha", 0) == 0) values.push_back(1e-4 * std::pow(10.0, name[5] - '1'));
    if (name == "skin") values.push_back(1.0);
    if (name == "storage") values.push_back(3.14159265358979 * 0.1 * 0.1);
  }
  return values;
}

// Each record's d drawdown / d ln value at the given times (from index `from` on), as its own
// precise Jacobian gives it, against central differences of its drawdown in ln value (a step of
// 1e-2: the curves' rounding, 1e-9, stays far below the tolerance, the truncation at about 1e-5
// of the drawdown).
void checkJacobian(const Model& model, const std::vector<double>& times, size_t from) {
  const pumpfit::Test test = twoWells(model.wellbore);
  const std::vector<double> values = plausibleValues(model);
  const size_t p = values.size();
  ASSERT_EQ(p, model.parameters.size());
  const std::vector<bool> wanted(p, true);
  for (int well = 0; well < static_cast<int>(test.wells.size()); ++well) {
    std::vector<double> s, jacobian, up, down;
    model.drawdown(test, well, values.data(), times, s, &jacobian, wanted, true);
    ASSERT_EQ(jacobian.size(), times.size() * p) << model.word;
    for (size_t j = 0; j < p; ++j) {
      std::vector<double> v = values;
      v[j] = values[j] * std::exp(1e-2);
      model.drawdown(test, well, v.data(), times, up, nullptr, {}, false);
      v[j] = values[j] * std::exp(-1e-2);
      model.drawdown(test, well, v.data(), times, down, nullptr, {}, false);
      for (size_t i = from; i < times.size(); ++i) {
        ASSERT_TRUE(s[i] > 0.0 && std::isfinite(s[i])) << model.word << " at " << times[i];
        EXPECT_NEAR(jacobian[i * p + j], (up[i] - down[i]) / 2e-2, 2e-4 * s[i])
            << model.word << " " << model.parameters[j].name << " well " << well << " at "
            << times[i] << " s, record with " << p << " parameters";
      }
    }
  }
}

const std::vector<double> kTimes = {60.0, 600.0, 6000.0, 60000.0};

// Every record after the first time of the well (which the test below checks).
TEST(Drawdown, JacobianOfEveryRecordMatchesDifferencesOfItsDrawdown) {
  for (const std::string& word : modelWords())
    for (const Model* model : modelRecords(word)) checkJacobian(*model, kTimes, 1);
}

// At the first time of a well, the start of Neuman's grid, curveValue could find ln ts a
// rounding below the grid's first node and give Theis's slope there instead of the curve's:
// d s / d ln T came out -0.048 where differences give -0.216.
TEST(Drawdown, JacobianAtTheFirstTimeOfAWell) {
  for (const std::string& word : modelWords())
    for (const Model* model : modelRecords(word)) checkJacobian(*model, kTimes, 0);
}

// The records the fit cannot choose.
TEST(Choice, ModelsTheFitCannotChoose) {
  pumpfit::Test test = twoWells(false);
  for (int i = 1; i <= 20; ++i) test.wells[0].points.push_back({60.0 * i, 0.1 * i, i, i});
  const struct {
    const char* word;
    int constants;
    const char* message;
  } cases[] = {{"darcy", 1, "the darcy model is not built in"},
               {"moench", 0, "the moench model takes 1 to 3 drainage constants (got 0)"},
               {"moench", 4, "the moench model takes 1 to 3 drainage constants (got 4)"}};
  for (const auto& c : cases) {
    FitOptions options;
    options.model = c.word;
    options.drainageConstants = c.constants;
    FitResult result;
    std::string error;
    EXPECT_FALSE(fitTest(test, options, result, error)) << c.word;
    EXPECT_EQ(error, c.message);
  }
}

// A fix of alpha2 or alpha3 raises the number of constants to what it names; other names do
// not. Five pairs are too few for any of the records, and the message says which was chosen.
TEST(Choice, AFixedConstantRaisesTheirNumber) {
  pumpfit::Test test = twoWells(false);
  for (int i = 1; i <= 5; ++i) test.wells[0].points.push_back({60.0 * i, 0.1 * i, i, i});
  const struct {
    std::vector<FixedParameter> fixed;
    const char* message;
  } cases[] = {
      {{{"alpha2", 1.0}}, "too few pairs for the moench model: 5 in use, at least 6 needed"},
      {{{"alpha3", 1.0}, {"T", 1.0}},
       "too few pairs for the moench model: 5 in use, at least 6 needed"},
      {{{"T", 1.0}}, "the moench model takes 1 to 3 drainage constants (got 0)"},
      {{{"skin", 1.0}}, "the moench model takes 1 to 3 drainage constants (got 0)"},
  };
  for (const auto& c : cases) {
    FitOptions options;
    options.model = "moench";
    options.drainageConstants = 0;
    options.fixed = c.fixed;
    FitResult result;
    std::string error;
    EXPECT_FALSE(fitTest(test, options, result, error));
    EXPECT_EQ(error, c.message) << c.fixed[0].name;
  }
}

// value in output units = value in SI * factor, and the unit's name, for each dimension.
TEST(Units, OutputFactorsAndNames) {
  const double foot = 0.3048, day = 86400.0;
  const struct {
    Dimension dimension;
    OutputUnits units;
    double factor;
    const char* name;
  } cases[] = {{Dimension::transmissivity, OutputUnits::m, day, "m2/d"},
               {Dimension::transmissivity, OutputUnits::ft, day / (foot * foot), "ft2/d"},
               {Dimension::conductivity, OutputUnits::m, day, "m/d"},
               {Dimension::conductivity, OutputUnits::ft, day / foot, "ft/d"},
               {Dimension::specificStorage, OutputUnits::m, 1.0, "1/m"},
               {Dimension::specificStorage, OutputUnits::ft, foot, "1/ft"},
               {Dimension::dimensionless, OutputUnits::ft, 1.0, ""},
               {Dimension::perTime, OutputUnits::ft, day, "1/d"},
               {Dimension::area, OutputUnits::m, 1.0, "m2"},
               {Dimension::area, OutputUnits::ft, 1.0 / (foot * foot), "ft2"},
               {Dimension::time, OutputUnits::ft, 1.0 / day, "d"}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(outputFactor(c.dimension, c.units), c.factor) << c.name;
    EXPECT_STREQ(outputUnitName(c.dimension, c.units), c.name);
  }
  EXPECT_DOUBLE_EQ(outputLength(foot, OutputUnits::ft), 1.0);
  EXPECT_DOUBLE_EQ(outputLength(foot, OutputUnits::m), foot);
  EXPECT_STREQ(outputLengthWord(OutputUnits::ft), "ft");
}

}  // namespace
}  // namespace pumpfit
