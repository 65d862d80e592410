#include "profile/source/you_profile_fact_query_state.h"

#include <array>

namespace orlune {
namespace {

constexpr std::array<std::string_view, 7> kYouProfileFactQueryStateTexts = {
    "empty", "allUnavailable", "mixed", "partial", "noCoverage", "noActivity", "complete"};

}  // namespace

std::string_view youProfileFactQueryStateText(YouProfileFactQueryState state) {
  return kYouProfileFactQueryStateTexts[static_cast<std::size_t>(state)];
}

std::optional<YouProfileFactQueryState> youProfileFactQueryStateFromText(std::string_view text) {
  for (std::size_t index = 0; index < kYouProfileFactQueryStateTexts.size(); ++index) {
    if (kYouProfileFactQueryStateTexts[index] == text) return static_cast<YouProfileFactQueryState>(index);
  }
  return std::nullopt;
}

}  // namespace orlune
