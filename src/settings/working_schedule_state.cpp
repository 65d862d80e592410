#include "settings/working_schedule_state.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "settings/working_schedule_record.h"

namespace orlune {

const WorkingScheduleState& WorkingScheduleState::defaultState() {
  static const WorkingScheduleState state{WorkingSchedule::defaultSchedule(), 0, Source::defaultValue};
  return state;
}

const WorkingScheduleState& WorkingScheduleState::fallbackState() {
  static const WorkingScheduleState state{WorkingSchedule::defaultSchedule(), std::nullopt,
                                          Source::invalidFallback};
  return state;
}

WorkingScheduleState WorkingScheduleState::decode(const std::optional<std::string>& storedText) {
  if (!storedText) return defaultState();
  WorkingScheduleRecord record;
  try {
    record = WorkingScheduleRecord::decode(*storedText);
    record.schedule.validate();
  } catch (const WorkingScheduleRecordDecodingError&) {
    return fallbackState();
  } catch (const WorkingScheduleValidationFailure&) {
    return fallbackState();
  }
  if (record.schemaVersion != 1 || record.semanticRevision < 0) return fallbackState();
  return {std::move(record.schedule), record.semanticRevision, Source::userDefined};
}

std::optional<std::int64_t> storedScheduleRevision(const std::optional<std::string>& storedText) {
  if (!storedText) return std::nullopt;
  const auto root = parseJson(*storedText);
  if (!root || !root->is_object() || root->empty()) return std::nullopt;
  const auto found = root->find("semantic_revision");
  if (found == root->end()) return std::nullopt;
  const auto& v = *found;
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < 0) return std::nullopt;
    return i;
  }
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    // Out of the 64-bit range counts as absent rather than wrapping.
    if (!std::isfinite(d) || d < 0 || d >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;  // booleans, text and the rest are not numbers
}

}  // namespace orlune
