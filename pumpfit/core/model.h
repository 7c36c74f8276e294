// The model record: what pumpfit knows of one model it fits, in one plain struct. Each family
// of models (core/models/) adds its records to the registry from its own file; the fit, the
// command's options, the reports and the plots find them there by the word of --model. Adding
// a model is adding one file there. Everything here is in SI units (m, s, m2/s, m3/s).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/test.h"
#include "core/units.h"

namespace pumpfit {

struct FitResult;

// How the search moves a parameter. Every parameter pumpfit fits spans decades and is searched
// in ln value, which keeps it positive and makes a product of powers (a derived quantity, a
// fix on one) a straight line.
enum class Scale { log };

// A fitted parameter and the range (SI) the fit keeps it in.
struct ParameterSpec {
  const char* name;
  Dimension dimension;
  double lower;
  double upper;
  // When the top of its range is the limit where the model becomes another (alpha1 -> infinity
  // is Neuman's model): what that means. A fit that runs there, where the drawdown no longer
  // depends on it, is that model's fit, and the others' intervals are those of that model.
  // nullptr: no such limit.
  const char* upperLimit = nullptr;
  Scale scale = Scale::log;
  // Kz/Kr of a model whose curve is evaluated in the time domain: its lower end rises to what
  // kSmallestBeta allows at the nearest well.
  bool boundedByBeta = false;
};

// A quantity computed from the fitted ones: b^thicknessPower * prod_i value_i^power[i], b the
// saturated thickness. A product of powers is a straight line in log space, so its interval
// follows from the covariance exactly as a fitted parameter's does, and it can be fixed.
struct DerivedSpec {
  const char* name;
  Dimension dimension;
  std::vector<double> power;  // one per fitted parameter
  double thicknessPower;
};

// The pairs of each well that take part in a fit: indices into Well::points.
using PointSets = std::vector<std::vector<int>>;

// The model's drawdown (m) in one well at the given times (s > 0) for parameter values (SI).
// With jacobian, also d drawdown / d ln value_j, row-major (times x parameters), for every j
// with wanted[j] (the others are left as they are). Numerical derivatives are one-sided while
// the search runs and central with precise (the Jacobian of the statistics).
using DrawdownFunction = void (*)(const Test& test, int well, const double* values,
                                  const std::vector<double>& times, std::vector<double>& drawdown,
                                  std::vector<double>* jacobian, const std::vector<bool>& wanted,
                                  bool precise);

// Start values (SI) from the pairs in use, found without the user's help: one or more sets,
// from each of which the fit searches; the best optimum is kept.
using StartFunction = void (*)(const Test& test, const PointSets& points,
                               std::vector<std::vector<double>>& starts);

// What a model checks of a finished fit (values SI, in the record's order): warnings added to
// the result's.
using CheckFunction = void (*)(const Test& test, const std::vector<double>& values,
                               FitResult& result);

struct Model {
  const char* word;   // of --model and the JSON: "theis", "cooper-jacob", ...
  const char* title;  // of the plots and the PDF report: "Theis (confined)", ...
  int listed;         // where the family stands in lists of models: lower first
  std::vector<ParameterSpec> parameters = {};
  std::vector<DerivedSpec> derived = {};
  DrawdownFunction drawdown = nullptr;
  StartFunction start = nullptr;
  bool straightLine = false;  // fitted on the late straight line of each well only
  int betaParameter = -1;     // beta = (Kz/Kr)(r/b)^2 per well from this parameter; -1: none
  int drainageConstants = 0;  // of a family of several records: alpha1.. after Kz/Kr
  bool wellbore = false;      // the record for a test with the pumped well: skin and storage
  // The aquitard's resistance c of a leaky aquifer: L = sqrt(T c) per well; -1: none.
  int resistanceParameter = -1;
  CheckFunction check = nullptr;
  void (*forget)() = nullptr;  // drops what the drawdown keeps between calls
};

// The smallest beta = (Kz/Kr)(r/b)^2 of any well the fit goes to: below it the time-domain
// curve costs seconds, and the published families stop there too.
constexpr double kSmallestBeta = 1e-3;

// Adds a record to the registry; the model files call it at start-up (a namespace-scope
// initializer), so it returns true. The record is kept for the life of the process.
bool registerModel(const Model& model);

// The words of the registered families, once each, in their `listed` order.
std::vector<std::string> modelWords();

// The record of a family by its word, for its word and title: the first registered of the
// family; nullptr for a word no model has.
const Model* findModel(std::string_view word);

// The record the fit uses: of the family `word`, the one with that many drainage constants
// (families without them ignore the number), with skin and storage when wellbore; nullptr
// when there is none.
const Model* findModel(std::string_view word, int drainageConstants, bool wellbore);

// Every record of the family `word`, in the order they were registered (none for a word no
// model has).
std::vector<const Model*> modelRecords(std::string_view word);

// The words as a list in a sentence: "theis, cooper-jacob, neuman or moench".
std::string modelWordList();

// The index of a parameter of the record by its name, -1 when it has none.
int parameterIndex(const Model& model, std::string_view name);

}  // namespace pumpfit
