#include "core/model.h"

#include <algorithm>
#include <deque>

namespace pumpfit {
namespace {

// Filled during start-up by the model files, read afterwards. A deque, so that the records keep
// their addresses as more are added; a function's static, so that it exists before the first
// model file's initializer runs, whatever the order of the files.
std::deque<Model>& registry() {
  static std::deque<Model> records;
  return records;
}

}  // namespace

bool registerModel(const Model& model) {
  registry().push_back(model);
  return true;
}

std::vector<std::string> modelWords() {
  std::vector<const Model*> families;
  for (const Model& record : registry())
    if (findModel(record.word) == &record) families.push_back(&record);
  std::stable_sort(families.begin(), families.end(),
                   [](const Model* a, const Model* b) { return a->listed < b->listed; });
  std::vector<std::string> words;
  for (const Model* family : families) words.emplace_back(family->word);
  return words;
}

const Model* findModel(std::string_view word) {
  for (const Model& record : registry())
    if (record.word == word) return &record;
  return nullptr;
}

const Model* findModel(std::string_view word, int drainageConstants, bool wellbore) {
  for (const Model& record : registry())
    if (record.word == word &&
        (record.drainageConstants == 0 ||
         (record.drainageConstants == drainageConstants && record.wellbore == wellbore)))
      return &record;
  return nullptr;
}

std::vector<const Model*> modelRecords(std::string_view word) {
  std::vector<const Model*> records;
  for (const Model& record : registry())
    if (record.word == word) records.push_back(&record);
  return records;
}

std::string modelWordList() {
  const std::vector<std::string> words = modelWords();
  std::string list;
  for (size_t k = 0; k < words.size(); ++k)
    list += (k == 0 ? "" : k + 1 == words.size() ? " or " : ", ") + words[k];
  return list;
}

int parameterIndex(const Model& model, std::string_view name) {
  for (size_t i = 0; i < model.parameters.size(); ++i)
    if (model.parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace pumpfit
