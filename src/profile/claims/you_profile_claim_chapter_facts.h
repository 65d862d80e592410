#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "profile/daily_facts/you_profile_chapter_facts.h"
#include "profile/daily_facts/you_profile_meeting_size.h"

namespace orlune {

// One day's stored chapter material, as the chapter claims and the record
// history read it: active time, the first activity, the long stretches of
// focus, time per kind of work, work and personal time per half hour,
// recorded and calendar meetings, and personal time per category. The
// stored chapter facts of a day fill it field for field.
struct YouProfileClaimChapterFacts {
  // One day's time of one kind of work, inside the long stretches of focus
  // and outside them.
  struct KindTime {
    std::int64_t focusMs = 0;
    std::int64_t otherMs = 0;
    bool operator==(const KindTime&) const = default;
  };

  // Work, personal and unclassified ms per half hour of the local day
  // (entry i covers minutes 30 i to 30 i + 29 after midnight).
  struct WorkClassTime {
    std::vector<std::int64_t> work;
    std::vector<std::int64_t> personal;
    std::vector<std::int64_t> unclassified;
    bool operator==(const WorkClassTime&) const = default;
  };

  // The meetings recorded on the day.
  struct MeetingTime {
    int count = 0;
    std::int64_t durationMs = 0;
    std::vector<std::int64_t> millisecondsByHalfHour;  // 48 entries
    bool operator==(const MeetingTime&) const = default;
  };

  // Who organised a calendar meeting.
  enum class Organizer { you, others, unknown };

  // Calendar meetings of the day grouped by kind.
  struct CalendarMeetingKind {
    YouProfileMeetingSize size = YouProfileMeetingSize::oneOnOne;
    bool recurring = false;
    Organizer organizer = Organizer::unknown;
    bool video = false;
    int count = 0;
    std::int64_t durationMs = 0;
    bool operator==(const CalendarMeetingKind&) const = default;
  };

  std::int64_t activeMs = 0;  // a day is active when above 0
  std::optional<int> firstActivityMinute;
  std::optional<int> lastActivityMinute;
  std::vector<std::int64_t> longStretchesMs;
  std::map<std::string, KindTime> kinds;  // by work type raw value
  WorkClassTime workClassByHalfHour;
  MeetingTime recordedMeetings;
  // Absent when no calendar was read for the day; empty when it held none.
  std::optional<std::vector<CalendarMeetingKind>> calendarMeetings;
  std::map<std::string, std::int64_t> personalTimeByCategory;  // by category display name
  // The day's planned blocks in the day's order, and its issues and pull
  // requests, as stored.
  std::vector<YouProfileChapterFacts::PlannedBlock> plannedBlocks;
  std::vector<YouProfileChapterFacts::WorkItem> workItems;
  bool operator==(const YouProfileClaimChapterFacts&) const = default;
};

// The claims' view of a day's stored chapter facts: the same numbers, the
// half-hour totals as lists of 48, and the personal time by category for new
// and old stored facts alike.
YouProfileClaimChapterFacts claimChapterFacts(const YouProfileChapterFacts& facts);

}  // namespace orlune
