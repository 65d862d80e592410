#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/calendar.h"

namespace orlune {

class Connection;

// Meeting time with one person: the summed time of the calendar meetings the
// person attended and the number of days met.
struct YouProfileMeetingPersonTime {
  std::string name;
  std::int64_t totalMs = 0;
  std::int64_t days = 0;
  bool operator==(const YouProfileMeetingPersonTime&) const = default;
};

// Whether the stored people are too many to match attendees against.
enum class YouProfileMeetingPeopleState { matched, featuresOff, overPeopleLimit };

struct YouProfileMeetingPeople {
  std::vector<YouProfileMeetingPersonTime> people;  // in no particular order
  YouProfileMeetingPeopleState state = YouProfileMeetingPeopleState::matched;
  bool operator==(const YouProfileMeetingPeople&) const = default;
};

// The people met in calendar meetings with other attendees on the given days,
// with the calendar and people features both on and at most 128 people
// stored. An event counts, with its time clipped to the days' period, on the
// day it starts; a person listed twice counts once. Throws SqlError for a
// failing statement or era load; unreadable settings count as off and an
// unreadable attendee list skips its event.
YouProfileMeetingPeople loadYouProfileMeetingPeople(const std::set<std::string>& days,
                                                    const Calendar& calendar, Connection& database);

}  // namespace orlune
