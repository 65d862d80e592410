#include "profile/source/you_profile_meeting_people.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/unicode_text.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/days/next_local_midnight.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "profile/source/you_profile_named_evidence_functions.h"
#include "profile/source/you_profile_named_evidence_settings.h"
#include "services/people/person_names.h"

namespace orlune {

namespace {

constexpr std::int64_t kMeetingPeopleLimit = 128;

constexpr std::string_view kMeetingPeopleQuery =
    "SELECT canonical, display_name FROM people WHERE kind = 'person' ORDER BY id LIMIT ?";

constexpr std::string_view kMeetingPeopleEventsQuery =
    "SELECT start_ts, end_ts, attendee_identities\n"
    "FROM events\n"
    "WHERE deletion_state = 'active' AND is_all_day = 0\n"
    "  AND other_attendee_count > 0\n"
    "  AND attendee_identity_signal_version = ?\n"
    "  AND attendee_identities IS NOT NULL\n"
    "  AND start_ts < ? AND end_ts > ?\n"
    "ORDER BY start_ts, id";

struct MeetingPeopleAccumulator {
  std::int64_t totalMs = 0;
  std::set<std::string> days;
};

// The attendee identities of an event, or nullopt when the list is not a
// UTF-8 JSON array of strings.
std::optional<std::vector<std::string>> meetingPeopleIdentities(std::string_view text) {
  if (!isValidUtf8(text)) return std::nullopt;
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_array()) return std::nullopt;
  std::vector<std::string> identities;
  for (const auto& item : json) {
    if (!item.is_string()) return std::nullopt;
    identities.push_back(item.get<std::string>());
  }
  return identities;
}

}  // namespace

YouProfileMeetingPeople loadYouProfileMeetingPeople(const std::set<std::string>& days,
                                                    const Calendar& calendar, Connection& database) {
  YouProfileMeetingPeople result;
  const auto features = readYouProfileNamedEvidenceSettings(database);
  if (!features.calendarOn || !features.peopleOn) {
    result.state = YouProfileMeetingPeopleState::featuresOff;
    return result;
  }
  if (days.empty()) return result;
  const std::string& firstDay = *days.begin();
  const std::string& lastDay = *days.rbegin();

  const auto eras = CivilTimeEras::load(database);
  std::optional<std::int64_t> periodStart;
  if (auto window = CivilTimeEras::window(firstDay, eras, calendar)) {
    periodStart = window->start;
  } else {
    periodStart = dayStartMs(firstDay, calendar);
  }
  std::optional<std::int64_t> periodEnd;
  if (auto window = CivilTimeEras::window(lastDay, eras, calendar)) {
    periodEnd = window->end;
  } else if (auto lastStart = dayStartMs(lastDay, calendar)) {
    periodEnd = nextLocalMidnight(*lastStart, calendar);
  }
  if (!periodStart || !periodEnd || *periodEnd <= *periodStart) return result;

  std::map<std::string, std::string> names;
  std::int64_t peopleRows = 0;
  database.forEach(kMeetingPeopleQuery, sqlArguments(kMeetingPeopleLimit + 1), [&](const Row& row) {
    ++peopleRows;
    auto canonical = row.optionalText("canonical");
    if (!canonical) return;
    if (auto name = row.optionalText("display_name")) {
      names[*canonical] = *name;
    } else {
      names.erase(*canonical);
    }
  });
  if (peopleRows > kMeetingPeopleLimit) {
    result.state = YouProfileMeetingPeopleState::overPeopleLimit;
    return result;
  }
  if (names.empty()) return result;

  const YouProfileEraZones zones(eras, calendar);
  std::map<std::string, MeetingPeopleAccumulator> accumulators;
  database.forEach(kMeetingPeopleEventsQuery, sqlArguments(std::int64_t{1}, *periodEnd, *periodStart),
                   [&](const Row& row) {
                     bool wrongType = false;
                     auto startTs = row.int64IfInteger("start_ts", wrongType);
                     auto endTs = row.int64IfInteger("end_ts", wrongType);
                     if (!startTs || !endTs) return;
                     const std::int64_t start = std::max(*startTs, *periodStart);
                     const std::int64_t end = std::min(*endTs, *periodEnd);
                     if (start >= end) return;
                     std::string day = dayKey(start, zones.at(start));
                     if (!days.contains(day)) return;
                     std::optional<std::vector<std::string>> identities;
                     if (auto text = row.textViewIfText("attendee_identities", wrongType)) {
                       identities = meetingPeopleIdentities(*text);
                     } else if (auto blob = row.optionalBlob("attendee_identities")) {
                       identities = meetingPeopleIdentities(std::string_view(
                           reinterpret_cast<const char*>(blob->bytes.data()), blob->bytes.size()));
                     }
                     if (!identities) return;
                     std::set<std::string> keys;
                     for (const auto& identity : *identities) {
                       keys.insert(personMatchingKey(personDisplayNameAndEmail(identity).displayName));
                     }
                     for (const auto& key : keys) {
                       if (!names.contains(key)) continue;
                       auto& accumulator = accumulators[key];
                       accumulator.totalMs += end - start;
                       accumulator.days.insert(day);
                     }
                   });

  for (const auto& [key, accumulator] : accumulators) {
    result.people.push_back(YouProfileMeetingPersonTime{names.at(key), accumulator.totalMs,
                                                        static_cast<std::int64_t>(accumulator.days.size())});
  }
  return result;
}

}  // namespace orlune
