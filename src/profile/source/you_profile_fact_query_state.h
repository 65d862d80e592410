#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// How complete and trustworthy the loaded day-fact history is, summarised
// over the scheduled days. Text values equal the case names.
enum class YouProfileFactQueryState {
  empty,
  allUnavailable,
  mixed,
  partial,
  noCoverage,
  noActivity,
  complete
};

std::string_view youProfileFactQueryStateText(YouProfileFactQueryState state);
// Case-sensitive; any other text gives nullopt.
std::optional<YouProfileFactQueryState> youProfileFactQueryStateFromText(std::string_view text);

}  // namespace orlune
