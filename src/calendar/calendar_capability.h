#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orlune {

// The kind of account a calendar belongs to.
enum class CalendarSourceClass { local, calDAV, exchange, subscribed, birthdays, unknown };
std::string_view rawValue(CalendarSourceClass sourceClass);

// The one event field that can carry a hold marker.
enum class CalendarMarkerField { url };

// Whether holds may be written and events given trusted identities.
struct CalendarWriteQualification {
  bool qualified = false;
  CalendarMarkerField markerField = CalendarMarkerField::url;  // meaningful only when qualified

  static CalendarWriteQualification readOnly() { return {}; }
  static CalendarWriteQualification qualifiedWith(CalendarMarkerField field) { return {true, field}; }
  bool operator==(const CalendarWriteQualification&) const = default;
};

struct CalendarCapabilityKey {
  std::int64_t osMajorVersion = 0;
  std::int64_t eventKitBehaviorVersion = 1;
  CalendarSourceClass sourceClass = CalendarSourceClass::unknown;
  bool operator==(const CalendarCapabilityKey&) const = default;
};

struct CalendarCapabilityEntry {
  std::int64_t osMajorVersion = 0;
  std::int64_t eventKitBehaviorVersion = 1;
  CalendarSourceClass sourceClass = CalendarSourceClass::unknown;
  CalendarMarkerField markerField = CalendarMarkerField::url;
  bool operator==(const CalendarCapabilityEntry&) const = default;
};

// The combinations of system, store behaviour and account class that may be
// written to. Only a matrix of the current version qualifies anything.
struct CalendarCapabilityMatrix {
  static constexpr std::int64_t kCurrentVersion = 3;

  std::int64_t version = kCurrentVersion;
  std::vector<CalendarCapabilityEntry> entries;

  // The matrix of this release: the current version and no entries, so
  // every calendar is read-only.
  static const CalendarCapabilityMatrix& builtIn();
  CalendarWriteQualification qualification(const CalendarCapabilityKey& key) const;
  bool operator==(const CalendarCapabilityMatrix&) const = default;
};

}  // namespace orlune
