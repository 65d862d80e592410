#include "model/streams/goal_pins.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/clock.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"

namespace orlune {

namespace {

constexpr std::string_view kHoursPerDayKey = "hoursPerDay";
constexpr std::string_view kHoursPerWeekKey = "hoursPerWeek";

// The "C" locale, made once: goal text never follows the user's decimal
// separator.
locale_t goalNumberLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

bool isGoalNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::optional<std::string> latestPinValue(PinKind kind, std::string_view key, const std::vector<Pin>& pins) {
  for (auto it = pins.rbegin(); it != pins.rend(); ++it) {
    if (it->kind != kind) continue;
    const std::string* value = payloadValue(it->payload, key);
    if (!value) return std::nullopt;
    return *value;
  }
  return std::nullopt;
}

std::optional<double> goalHoursValue(std::string_view text) {
  if (text.empty() || isGoalNumberSpace(text.front())) return std::nullopt;
  const std::string owned(text);  // strtod needs a terminated string
  if (owned.find('\0') != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double value = strtod_l(owned.c_str(), &end, goalNumberLocale());
  if (end != owned.c_str() + owned.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string goalHoursText(double hours) {
  char buffer[64];
  if (std::isfinite(hours) && hours == std::trunc(hours) && std::fabs(hours) < 1e15) {
    const auto whole = static_cast<long long>(hours);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
    return std::string(buffer, result.ptr);
  }
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, hours);
  return std::string(buffer, result.ptr);
}

std::optional<double> GoalPins::goal(PinKind kind, std::string_view key) const {
  const auto pins = database_->read([](Connection& db) { return Pin::fetchAll(db); });
  const auto text = latestPinValue(kind, key, pins);
  if (!text) return std::nullopt;
  return goalHoursValue(*text);
}

std::optional<double> GoalPins::deepWorkGoal() const { return goal(PinKind::deepWorkGoal, kHoursPerDayKey); }

std::optional<double> GoalPins::meetingCapGoal() const {
  return goal(PinKind::meetingCapGoal, kHoursPerWeekKey);
}

bool GoalPins::setGoal(PinKind kind, std::string_view key, double hours, double limit) const {
  if (!(hours > 0) || !(hours <= limit)) return false;
  const PinPayload payload{{std::string(key), goalHoursText(hours)}};
  const std::int64_t createdTs = clock_->nowMs();
  // One decision, one write: the old goal is never gone without the new one.
  database_->write([&](Connection& db) {
    deletePins(kind, db);
    Pin::insert(kind, std::nullopt, payload, createdTs, db);
  });
  return true;
}

bool GoalPins::setDeepWorkGoal(double hours) const {
  return setGoal(PinKind::deepWorkGoal, kHoursPerDayKey, hours, kDeepWorkLimitHours);
}

bool GoalPins::setMeetingCapGoal(double hours) const {
  return setGoal(PinKind::meetingCapGoal, kHoursPerWeekKey, hours, kMeetingCapLimitHours);
}

void GoalPins::deletePins(PinKind kind) const {
  database_->write([&](Connection& db) { deletePins(kind, db); });
}

void GoalPins::deletePins(PinKind kind, Connection& db) {
  for (const Pin& pin : Pin::fetchAll(db)) {
    if (pin.kind == kind) Pin::remove(pin.id, db);
  }
}

}  // namespace orlune
