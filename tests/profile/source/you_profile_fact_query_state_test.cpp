#include "profile/source/you_profile_fact_query_state.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(YouProfileFactQueryStateTest, TextValuesRoundTripAndRefuseOthers) {
  using enum YouProfileFactQueryState;
  const std::vector<std::pair<YouProfileFactQueryState, std::string_view>> cases = {
      {empty, "empty"},       {allUnavailable, "allUnavailable"}, {mixed, "mixed"},
      {partial, "partial"},   {noCoverage, "noCoverage"},         {noActivity, "noActivity"},
      {complete, "complete"},
  };
  for (const auto& [state, text] : cases) {
    EXPECT_EQ(youProfileFactQueryStateText(state), text);
    EXPECT_EQ(youProfileFactQueryStateFromText(text), state);
  }
  EXPECT_FALSE(youProfileFactQueryStateFromText("no_coverage"));
  EXPECT_FALSE(youProfileFactQueryStateFromText("Complete"));
  EXPECT_FALSE(youProfileFactQueryStateFromText(""));
}

}  // namespace
}  // namespace orlune
