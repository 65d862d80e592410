#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/daily_facts/you_profile_analytics.h"
#include "profile/daily_facts/you_profile_meeting_size.h"

namespace orlune {

// One local day's chapter material: the numbers from which the You profile's
// chapters (working time, focus, work, tools, meetings, plans, work and
// personal) are computed over many days. Stored as one JSON document per day
// in you_profile_chapter_facts.facts_json; each member's JSON key is its
// name. All durations are milliseconds; a "minute of the day" is
// hour × 60 + minute in the day's time zone.
struct YouProfileChapterFacts {
  using HalfHours = YouProfileAnalytics::HalfHourTotals;
  using MeetingSize = YouProfileMeetingSize;

  struct KindTime {
    std::int64_t focusMs = 0;  // inside long focus stretches
    std::int64_t otherMs = 0;
    bool operator==(const KindTime&) const = default;
  };

  struct MeetingTime {
    std::int64_t count = 0;  // merged recorded-meeting intervals
    std::int64_t durationMs = 0;
    HalfHours millisecondsByHalfHour{};
    bool operator==(const MeetingTime&) const = default;
  };

  // "you", "others", "unknown".
  enum class Organizer { you, others, unknown };

  struct CalendarMeetingKind {
    MeetingSize size = MeetingSize::oneOnOne;
    bool recurring = false;
    Organizer organizer = Organizer::unknown;
    bool video = false;
    std::int64_t count = 0;
    std::int64_t durationMs = 0;  // within the day
    bool operator==(const CalendarMeetingKind&) const = default;
  };

  // How one planned block's time went.
  struct PlannedBlock {
    std::int64_t startMinute = 0;
    std::int64_t plannedMs = 0;
    std::int64_t onPlanMs = 0;
    std::int64_t meetingRanOverMs = 0;  // from meetings that began before the block
    std::int64_t otherMeetingMs = 0;    // from meetings that began inside it
    std::int64_t messagingMs = 0;
    std::int64_t personalMs = 0;
    std::int64_t otherWorkMs = 0;
    std::int64_t nothingRecordedMs = 0;
    bool operator==(const PlannedBlock&) const = default;
  };

  // Half-hour totals of activities whose work class is work, personal and
  // unknown ("unclassified").
  struct WorkClassTime {
    HalfHours work{};
    HalfHours personal{};
    HalfHours unclassified{};
    bool operator==(const WorkClassTime&) const = default;
  };

  // "issue", "pull_request".
  enum class WorkItemKind { issue, pullRequest };

  struct WorkItem {
    WorkItemKind kind = WorkItemKind::issue;
    std::string key;  // 32 lowercase hex digits, never the identity itself
    std::int64_t durationMs = 0;
    bool operator==(const WorkItem&) const = default;
  };

  std::optional<std::int64_t> firstActivityMinute;  // absent when the day had no active time
  std::optional<std::int64_t> lastActivityMinute;   // of the last active millisecond
  std::int64_t activeMs = 0;
  std::vector<std::int64_t> longStretchesMs;
  std::map<std::string, KindTime> kinds;  // by work-type name
  std::vector<std::int64_t> workingSessionsMs;
  MeetingTime recordedMeetings;
  // Absent when calendar reading was off: told apart from a day without
  // calendar meetings (an empty list).
  std::optional<std::vector<CalendarMeetingKind>> calendarMeetings;
  std::vector<PlannedBlock> plannedBlocks;
  WorkClassTime workClassByHalfHour;
  std::optional<std::map<std::string, std::int64_t>> personalByCategory;
  // Only in facts stored before personal time was kept by category; never
  // written.
  std::optional<std::map<std::string, std::int64_t>> personalByPurpose;
  std::vector<WorkItem> workItems;  // by key

  bool operator==(const YouProfileChapterFacts&) const = default;

  // The day's personal time by category, for new and old stored facts: the
  // category map when present (even empty), else the purpose map folded
  // through the fixed purpose → category table (other purposes dropped).
  std::map<std::string, std::int64_t> personalTimeByCategory() const;

  // The stored form: sorted keys, no white space, absent optional members
  // left out. Throws YouProfileDayFactFailure(encodingFailed) when the text
  // would not be UTF-8.
  std::string jsonText() const;
  // Strict decoding: nullopt for a missing required key, a value of the
  // wrong JSON type or an unknown enumeration text anywhere. Unknown keys
  // are ignored; the optional members may be missing or null.
  static std::optional<YouProfileChapterFacts> fromJSONText(std::string_view text);
};

std::string_view chapterOrganizerRawValue(YouProfileChapterFacts::Organizer organizer);
std::optional<YouProfileChapterFacts::Organizer> chapterOrganizerFromRawValue(std::string_view raw);
std::string_view chapterWorkItemKindRawValue(YouProfileChapterFacts::WorkItemKind kind);
std::optional<YouProfileChapterFacts::WorkItemKind> chapterWorkItemKindFromRawValue(std::string_view raw);

// The tool behind an activity: an application, web site or terminal agent.
// One product reached as a desktop application, a web site or a terminal
// agent keeps one key ("tool:…") with different entry points.
struct YouProfileTool {
  // "desktop", "web", "terminal".
  enum class EntryPoint { desktop, web, terminal };

  std::string key;   // "app:…", "site:…" or "tool:…", as attribution rows carry it
  std::string name;  // display name
  EntryPoint entryPoint = EntryPoint::desktop;
  bool operator==(const YouProfileTool&) const = default;
};

std::string_view toolEntryPointRawValue(YouProfileTool::EntryPoint entry);
std::optional<YouProfileTool::EntryPoint> toolEntryPointFromRawValue(std::string_view raw);

}  // namespace orlune
