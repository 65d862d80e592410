#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// The state of the evidence behind a section, the recent summary or a
// sidebar fact. Text values equal the case names.
enum class YouProfileEvidenceState { supported, stillLearning, unavailable, partial, noCoverage, noActivity };

std::string_view youProfileEvidenceStateText(YouProfileEvidenceState state);
// Case-sensitive; unknown text gives nullopt.
std::optional<YouProfileEvidenceState> youProfileEvidenceStateFromText(std::string_view text);

}  // namespace orlune
