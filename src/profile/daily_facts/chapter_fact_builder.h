#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "model/planning/plan_label.h"
#include "model/streams/default_work_class.h"
#include "things/category.h"
#include "things/terminal_agent.h"
#include "things/work_type.h"
#include "profile/daily_facts/identity_normalization.h"
#include "profile/daily_facts/you_profile_analytics.h"
#include "profile/daily_facts/you_profile_chapter_facts.h"

// Turns one civil day of recorded activity into its chapter material: the
// day's YouProfileChapterFacts and the identity rows of the chapter families
// ("tool_hours", "session_tools", "session_loop", "session_loop_move",
// "stream_hours", "planned_block"). Pure functions: nothing here reads the
// database, the clock or settings, and the same input always gives the same
// output in the same order.
namespace orlune::YouProfileChapterFactBuilder {

using Interval = YouProfileAnalytics::Interval;
using Intervals = YouProfileAnalytics::Intervals;

// One recorded block as the builder sees it.
struct Activity {
  Interval interval;
  std::string workType = "Unclassified";  // work-type name
  WorkClass workClass = WorkClass::unknown;
  std::optional<std::int64_t> streamID;
  std::optional<YouProfileTool> tool;
  struct WorkItem {
    YouProfileChapterFacts::WorkItemKind kind = YouProfileChapterFacts::WorkItemKind::issue;
    std::string identity;  // the thing's identity key; only ever passed to itemKey
    bool operator==(const WorkItem&) const = default;
  };
  std::optional<WorkItem> workItem;
  std::string category;  // category display name
  bool operator==(const Activity&) const = default;
};
using Activities = std::vector<Activity>;

// One calendar meeting overlapping the day, with at least one other attendee.
struct CalendarMeeting {
  Interval interval;  // as stored, not cut to the day
  std::int64_t otherAttendees = 0;
  bool recurring = false;
  YouProfileChapterFacts::Organizer organizer = YouProfileChapterFacts::Organizer::unknown;
  bool video = false;
  bool operator==(const CalendarMeeting&) const = default;
};

// What a planned block's label asks of the work done in it.
using PlanBlockMatch = ::orlune::PlanBlockMatch;

// One planned block of the day: a focus hold, or a labelled calendar block.
struct PlannedBlock {
  Interval interval;
  std::optional<std::int64_t> intendedStreamID;
  std::optional<std::int64_t> labelID;
  PlanBlockMatch match;
  bool operator==(const PlannedBlock&) const = default;
};

// One attribution of a chapter family.
struct IdentityRow {
  std::string family;
  std::string arm;
  std::string role;
  std::int64_t caseKey = 0;
  std::string identityKey;
  std::string displayName;
  std::int64_t count = 1;
  std::int64_t durationMs = 0;
  bool operator==(const IdentityRow&) const = default;
};
using IdentityRows = std::vector<IdentityRow>;

// One civil day.
struct Input {
  std::int64_t dayStart = 0;
  std::int64_t dayEnd = 0;
  Calendar calendar = Calendar::utc();
  Activities activities;  // one per block, not yet clipped to the window
  Intervals unobserved;
  Intervals detectedMeetings;
  // Absent when calendar reading is off, so that a day without calendar
  // access differs from a day without meetings.
  std::optional<std::vector<CalendarMeeting>> calendarMeetings;
  std::vector<PlannedBlock> plannedBlocks;
  // A work item's identity → its stored item key. Called once per activity
  // that has a work item.
  std::function<std::string(std::string_view)> itemKey;
};

// Long focus stretches: gaps up to 180,000 ms join, stretches of at least
// 900,000 ms count. Working sessions: 600,000 and 1,800,000 ms.
inline constexpr std::int64_t kChapterStretchGapMs = 180'000;
inline constexpr std::int64_t kChapterStretchMinimumMs = 900'000;
inline constexpr std::int64_t kChapterSessionGapMs = 600'000;
inline constexpr std::int64_t kChapterSessionMinimumMs = 1'800'000;
// Activities shorter than this take no part in tool runs.
inline constexpr std::int64_t kChapterRunMinimumMs = 60'000;
// Loops of one session that produce rows.
inline constexpr std::size_t kChapterLoopsPerSession = 5;

// ---- Tools, clipping, stretches (input, tools and sessions).

// The tool of a block, from its application identifier, application name
// (the source application's when recorded), site domain and terminal agent;
// nullopt when none of them gives a usable key.
std::optional<YouProfileTool> toolIdentity(std::string_view bundleID, std::string_view appName,
                                           const std::optional<std::string>& siteDomain,
                                           std::optional<TerminalAgent> agent);
// Each activity cut to each merged interval, pieces of at least 1 ms, one
// flat list activity by activity.
Activities clip(const Activities& activities, const Intervals& intervals);
// Within each group, merged activity intervals joined while the gap to the
// next is at most gap ms; stretches never cross groups.
Intervals stretches(const std::vector<Activities>& groups, std::int64_t gap);
// The same over the groups' intervals alone.
Intervals stretchesOfIntervals(const std::vector<Intervals>& groups, std::int64_t gap);
// hour × 60 + minute of the instant in the calendar's zone.
std::int64_t minuteOfDay(std::int64_t instant, const Calendar& calendar);

// ---- Sessions, tool runs and loops.

IdentityRows sessionRows(const Intervals& sessions, const Activities& activities);
std::vector<YouProfileTool> toolRuns(const Activities& activities);
std::vector<std::pair<std::vector<std::string>, std::int64_t>> toolLoops(
    const std::vector<std::string>& keys);
std::vector<std::string> canonicalLoop(const std::vector<std::string>& keys);
// (from, to, count) by count descending, then from, then to.
std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> loopMoves(
    const std::vector<std::string>& runKeys, const std::vector<std::string>& loopKeys);

// ---- Meetings and planned blocks.

std::vector<YouProfileChapterFacts::CalendarMeetingKind> calendarMeetingKinds(
    const std::vector<CalendarMeeting>& meetings, std::int64_t dayStart, std::int64_t dayEnd);
// How one planned block's time went, and its "planned_block" rows. The
// activities are already cut to recorded time; recordedMeetings is merged.
std::pair<YouProfileChapterFacts::PlannedBlock, IdentityRows> plannedBlocks(const PlannedBlock& block,
                                                                            std::int64_t blockNumber,
                                                                            const Activities& activities,
                                                                            const Intervals& recordedMeetings,
                                                                            const Calendar& calendar);

// ---- The day.

std::pair<YouProfileChapterFacts, IdentityRows> build(const Input& input);

}  // namespace orlune::YouProfileChapterFactBuilder
