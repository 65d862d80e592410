#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/today/today_narration.h"
#include "model/today/today_narration_text.h"

namespace orlune {

struct TodayPanelModel;

// The rules of style and truth every narration phrasing must keep before the
// panel may show it.
namespace TodayNarrationValidator {

// Declaration order is the order violations are reported in; the raw value
// of each is its case name.
enum class Violation : std::uint8_t {
  unnamed,  // never reported here: a sentence builder wrote nothing
  tooManySentences,
  tooLong,
  emDash,
  exclamation,
  percentage,
  categoryAsSubject,
  entityTwice,
  entityUnderFloor,
  meetingLeft,
  contradictsMeetings,
  weekly,
  unmatchedNumber,
  verdict
};
inline constexpr int kViolationCount = 14;

std::string_view rawValue(Violation violation);
std::optional<Violation> violationFromRawValue(std::string_view raw);
void to_json(nlohmann::json& json, Violation violation);
// Throws nlohmann::json::exception for a value that names no case.
void from_json(const nlohmann::json& json, Violation& violation);

// The rules the phrasing breaks, each once, in declaration order. Durations
// must read as the compact text of their milliseconds in the localizer's
// catalogue.
std::vector<Violation> validate(const std::vector<TodayNarrationText::Span>& spans, int sentenceCount,
                                const std::vector<TodayNarration::Candidate>& candidates,
                                const TodayPanelModel& model, const Localizer& localizer = Localizer{});

}  // namespace TodayNarrationValidator
}  // namespace orlune
