// The records one match works on, passed as one: the test data and the type curves as read,
// and the run's match position, data picture and parameters, which the match changes.
#pragma once

namespace unconfit {

struct PumpingTest;
struct TypeCurveFamily;
struct MatchPosition;
struct DataPicture;
struct AquiferParameters;

struct MatchContext {
  const PumpingTest& test;
  const TypeCurveFamily& family;
  MatchPosition& position;
  DataPicture& picture;
  AquiferParameters& parameters;
};

}  // namespace unconfit
