#include "profile/source/you_profile_named_evidence_loader.h"

#include <optional>

#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/days/next_local_midnight.h"
#include "database/records/calendar_status.h"
#include "database/sql/connection.h"
#include "profile/source/you_profile_named_evidence_projection.h"
#include "profile/source/you_profile_named_evidence_settings.h"

namespace orlune {

bool isCalendarAccessRevoked(Connection& database) {
  auto state = database.queryText("SELECT state FROM calendar_snapshot_generations ORDER BY id DESC LIMIT 1");
  return state == rawValue(CalendarTruthStatus::revoked);
}

YouProfileNamedEvidence loadYouProfileNamedEvidence(std::string_view firstDay, std::string_view lastDay,
                                                    const YouProfileNamedEvidenceCalendar& calendar,
                                                    Connection& database) {
  const auto settings = readYouProfileNamedEvidenceSettings(database);
  const bool revoked = settings.calendarOn && isCalendarAccessRevoked(database);
  const auto eras = CivilTimeEras::load(database);

  YouProfileNamedEvidence empty;
  empty.calendarAvailable = settings.calendarOn;
  empty.peopleAvailable = settings.calendarOn && settings.peopleOn;
  empty.calendarAccessRevoked = revoked;

  std::optional<std::int64_t> periodStart;
  if (auto window = CivilTimeEras::window(firstDay, eras, calendar.calendar)) {
    periodStart = window->start;
  } else {
    periodStart = dayStartMs(firstDay, calendar.calendar);
  }
  if (!periodStart) return empty;
  std::optional<std::int64_t> periodEnd;
  if (auto window = CivilTimeEras::window(lastDay, eras, calendar.calendar)) {
    periodEnd = window->end;
  } else if (auto lastStart = dayStartMs(lastDay, calendar.calendar)) {
    periodEnd = nextLocalMidnight(*lastStart, calendar.calendar);
  }
  if (!periodEnd || *periodStart >= *periodEnd) return empty;

  auto projection =
      YouProfileNamedEvidenceProjection::prepare(database, firstDay, lastDay, *periodStart, *periodEnd,
                                                 settings.calendarOn, settings.peopleOn, calendar);
  YouProfileNamedEvidence evidence = projection.run(database);
  evidence.calendarAccessRevoked = revoked;
  return evidence;
}

}  // namespace orlune
