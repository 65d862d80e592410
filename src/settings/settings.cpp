#include "settings/settings.h"

#include <algorithm>
#include <cmath>

#include "base/calendar.h"
#include "database/sql/connection.h"
#include "settings/meta_store.h"
#include "settings/meta_text.h"

namespace orlune {

namespace {

constexpr int kIdleMinutesFloor = 1;
constexpr int kIdleMinutesCap = 30;
constexpr int kMergeSecondsFloor = 5;
constexpr int kMergeSecondsCap = 60;

// Absent, empty, unreadable or below 1 → the default; then clamped.
int loadThreshold(MetaKey key, int fallback, int floor, int cap, Connection& db) {
  const auto stored = readMetaInteger(MetaStore::value(key, db));
  const std::int64_t value = (stored && *stored >= 1) ? *stored : fallback;
  return static_cast<int>(std::clamp<std::int64_t>(value, floor, cap));
}

}  // namespace

const Settings& Settings::defaults() {
  static const Settings settings{};
  return settings;
}

Settings Settings::load(Connection& db) {
  const Settings& d = defaults();
  Settings s;
  s.idleMinutes = loadThreshold(MetaKey::idleMinutes, d.idleMinutes, kIdleMinutesFloor, kIdleMinutesCap, db);
  s.mergeSeconds =
      loadThreshold(MetaKey::mergeSeconds, d.mergeSeconds, kMergeSecondsFloor, kMergeSecondsCap, db);
  s.notifyRecap = readMetaSwitch(MetaStore::value(MetaKey::notifyRecap, db));
  s.notifyNudges = readMetaSwitch(MetaStore::value(MetaKey::notifyNudges, db));
  s.workingSchedule = WorkingScheduleState::decode(MetaStore::value(MetaKey::workingSchedule, db));
  return s;
}

std::optional<std::int64_t> patchedThreshold(double value, int floor, int cap) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value < floor) return floor;
  return static_cast<std::int64_t>(std::round(std::min(value, static_cast<double>(cap))));
}

Settings SettingsPatch::apply(Connection& db, const Calendar& calendar,
                              const WorkingScheduleSaveContext& context) const {
  if (idleMinutes) {
    if (auto minutes = patchedThreshold(*idleMinutes, kIdleMinutesFloor, kIdleMinutesCap)) {
      MetaStore::setValue(MetaKey::idleMinutes, std::to_string(*minutes), db);
    }
  }
  if (mergeSeconds) {
    if (auto seconds = patchedThreshold(*mergeSeconds, kMergeSecondsFloor, kMergeSecondsCap)) {
      MetaStore::setValue(MetaKey::mergeSeconds, std::to_string(*seconds), db);
    }
  }
  if (notifyRecap) MetaStore::setValue(MetaKey::notifyRecap, std::string(metaBooleanText(*notifyRecap)), db);
  if (notifyNudges) {
    MetaStore::setValue(MetaKey::notifyNudges, std::string(metaBooleanText(*notifyNudges)), db);
  }
  if (workingSchedule) {
    saveWorkingSchedule(workingSchedule->schedule, workingSchedule->expectedRevision, calendar, db, context);
  }
  return Settings::load(db);
}

}  // namespace orlune
