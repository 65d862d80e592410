#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orlune {

// The kind of account a calendar belongs to.
enum class CalendarSourceClass { local, calDAV, exchange, subscribed, birthdays, unknown };
std::string_view rawValue(CalendarSourceClass sourceClass);

// The kind of account the calendar store reports for a calendar.
enum class StoreSourceType { local, exchange, calDAV, mobileMe, subscribed, birthdays, other };

// The account class of a store source type:
//
// | store source type | class        |
// |-------------------|--------------|
// | local             | local        |
// | exchange          | exchange     |
// | calDAV            | calDAV       |
// | mobileMe          | calDAV       |
// | subscribed        | subscribed   |
// | birthdays         | birthdays    |
// | other             | unknown      |
//
// A calendar that cannot be asked (none at all) is `unknown` as well.
CalendarSourceClass sourceClassOf(StoreSourceType type);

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

  // A matrix of the current version that lists every class of
  // kWritableVdirSourceClasses at the given system version (store behaviour
  // 1, marker in the URL field). Not used unless a caller asks for it: the
  // built-in matrix stays read-only.
  static CalendarCapabilityMatrix withWritableVdirClasses(std::int64_t osMajorVersion);
};

// Which account classes the calendar folders of this system can carry a
// hold in, were writing allowed:
//
// | class      | qualifies | why                                                        |
// |------------|-----------|------------------------------------------------------------|
// | local      | yes       | a folder only we and the user write                        |
// | calDAV     | yes       | a folder a sync tool keeps against a server; the URL field |
// |            |           | travels with the event both ways                           |
// | subscribed | no        | a read-only copy of someone else's feed                    |
// | exchange   | no        | not a folder this system reads                             |
// | birthdays  | no        | not a folder this system reads                             |
// | unknown    | no        | nothing known about the account                            |
inline constexpr std::array<CalendarSourceClass, 2> kWritableVdirSourceClasses = {
    CalendarSourceClass::local, CalendarSourceClass::calDAV};

}  // namespace orlune
