#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The Gregorian calendar in one time zone, whatever the locale. A small value:
// copies share the zone; every operation is safe from any thread.
//
// Instants are epoch milliseconds. Dates built from components are lenient
// (month 13 rolls into the next year, day 0 is the last day of the month
// before), like the calendar arithmetic the day keys rely on.
class Calendar {
 public:
  // The host's current zone: TZ when it names a zone ICU knows (an empty TZ
  // is UTC), else the /etc/localtime link, /etc/timezone or ICU's detection,
  // else UTC. Never "Etc/Unknown" or "localtime". Read afresh on every call,
  // so a changed zone shows at the next call.
  static Calendar current();
  static Calendar utc();
  // nullopt for an identifier ICU does not know.
  static std::optional<Calendar> inZone(std::string_view zoneIdentifier);

  const std::string& zoneIdentifier() const;

  struct Components {
    std::int64_t year = 0;
    int month = 1;  // 1–12
    int day = 1;    // 1–31
    int hour = 0;   // 0–23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 1;  // 1 = Sunday … 7 = Saturday
    bool operator==(const Components&) const = default;
  };

  Components components(std::int64_t epochMs) const;

  // The instant (as double milliseconds, not yet truncated or rounded) of the
  // given local date and time, resolved leniently. A local time inside a
  // daylight-saving gap moves forward by the gap.
  double instantOf(std::int64_t year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;

  // Start of the local day that contains the instant, as double milliseconds.
  double startOfDay(double epochMs) const;
  // Adds whole local days, keeping the wall-clock time where it exists. A
  // time that falls into a gap moves forward by the gap; one that falls into
  // a repeated hour keeps the occurrence on the side it came from.
  double addingDays(double epochMs, int days) const;

  // The local day containing the instant: [start, start of the next day).
  // 23 or 25 hours long across daylight-saving changes, shorter or longer
  // where a zone moved across the date line.
  struct DayInterval {
    double start = 0;
    double end = 0;
    bool operator==(const DayInterval&) const = default;
  };
  DayInterval dayInterval(double epochMs) const;
  // Offset from UTC (raw + daylight) at the instant, in milliseconds.
  std::int64_t utcOffsetMs(std::int64_t epochMs) const;

  // The offset in force at an instant and a span [start, end) around it over
  // which it holds, bounded by the zone's offset changes (or, far from the
  // present, by the range the zone's changes were read over). Hours and
  // local times of instants within the span follow from the one offset.
  struct OffsetSpan {
    std::int64_t offsetMs = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;  // after start
    bool operator==(const OffsetSpan&) const = default;
  };
  OffsetSpan offsetSpan(std::int64_t epochMs) const;

  bool operator==(const Calendar& other) const;

 private:
  struct Zone;
  explicit Calendar(std::shared_ptr<const Zone> zone);
  static std::shared_ptr<const Zone> findZone(std::string_view identifier);
  static std::shared_ptr<const Zone> makeZone(const void* icuTimeZone, std::string identifier);
  std::shared_ptr<const Zone> zone_;
};

}  // namespace orlune
