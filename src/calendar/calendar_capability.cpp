#include "calendar/calendar_capability.h"

namespace orlune {

std::string_view rawValue(CalendarSourceClass sourceClass) {
  switch (sourceClass) {
    case CalendarSourceClass::local:
      return "local";
    case CalendarSourceClass::calDAV:
      return "caldav";
    case CalendarSourceClass::exchange:
      return "exchange";
    case CalendarSourceClass::subscribed:
      return "subscribed";
    case CalendarSourceClass::birthdays:
      return "birthdays";
    case CalendarSourceClass::unknown:
      return "unknown";
  }
  return {};
}

CalendarSourceClass sourceClassOf(StoreSourceType type) {
  switch (type) {
    case StoreSourceType::local:
      return CalendarSourceClass::local;
    case StoreSourceType::exchange:
      return CalendarSourceClass::exchange;
    case StoreSourceType::calDAV:
    case StoreSourceType::mobileMe:
      return CalendarSourceClass::calDAV;
    case StoreSourceType::subscribed:
      return CalendarSourceClass::subscribed;
    case StoreSourceType::birthdays:
      return CalendarSourceClass::birthdays;
    case StoreSourceType::other:
      break;
  }
  return CalendarSourceClass::unknown;
}

CalendarCapabilityMatrix CalendarCapabilityMatrix::withWritableVdirClasses(std::int64_t osMajorVersion) {
  CalendarCapabilityMatrix matrix{kCurrentVersion, {}};
  for (const auto sourceClass : kWritableVdirSourceClasses) {
    matrix.entries.push_back({osMajorVersion, 1, sourceClass, CalendarMarkerField::url});
  }
  return matrix;
}

const CalendarCapabilityMatrix& CalendarCapabilityMatrix::builtIn() {
  static const CalendarCapabilityMatrix matrix{kCurrentVersion, {}};
  return matrix;
}

CalendarWriteQualification CalendarCapabilityMatrix::qualification(const CalendarCapabilityKey& key) const {
  if (version != kCurrentVersion) return CalendarWriteQualification::readOnly();
  for (const auto& entry : entries) {
    if (entry.osMajorVersion == key.osMajorVersion &&
        entry.eventKitBehaviorVersion == key.eventKitBehaviorVersion &&
        entry.sourceClass == key.sourceClass) {
      return CalendarWriteQualification::qualifiedWith(entry.markerField);
    }
  }
  return CalendarWriteQualification::readOnly();
}

}  // namespace orlune
