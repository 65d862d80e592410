#include "model/today/today_narration_strings.h"

#include <array>

namespace orlune::TodayNarrationStrings {

namespace {

constexpr std::string_view kNoteQuietStartMostlyMorning =
    "Today narration, under 30m active, before noon. Placeholders: stream or item, its time, optional detail "
    "clause";
constexpr std::string_view kNoteQuietStartMostlyToday =
    "Today narration, under 30m active. Placeholders: stream or item, its time, optional detail clause";
constexpr std::string_view kNoteQuietStartSomeMorning =
    "Today narration, under 30m active, or a lead too small for \"much of\", before noon. Placeholders: its "
    "time, stream, item, app or site, optional detail clause";
constexpr std::string_view kNoteQuietStartSomeToday =
    "Today narration, under 30m active, or a lead too small for \"much of\". Placeholders: its time, stream, "
    "item, app or site, optional detail clause";
constexpr std::string_view kNoteDominantMostMorning =
    "Today narration, the largest subject at half or more of active time, before noon. Placeholders: stream "
    "or item, its time, optional detail clause";
constexpr std::string_view kNoteDominantMostToday =
    "Today narration, the largest subject at half or more of active time. Placeholders: stream or item, its "
    "time, optional detail clause";
constexpr std::string_view kNoteDominantMuchMorning =
    "Today narration, the largest subject under half of active time, before noon. Placeholders: stream or "
    "item, its time, optional detail clause";
constexpr std::string_view kNoteDominantMuchToday =
    "Today narration, the largest subject under half of active time. Placeholders: stream or item, its time, "
    "optional detail clause";
constexpr std::string_view kNoteSplitAroundMorning =
    "Today narration, the largest subject on both sides of a meeting, before noon. Placeholders: stream or "
    "item, its time, meeting start time";
constexpr std::string_view kNoteSplitAroundToday =
    "Today narration, the largest subject on both sides of a meeting. Placeholders: stream or item, its "
    "time, "
    "meeting start time";
constexpr std::string_view kNoteFocusBlockMorning =
    "Today narration, the day's longest focus stretch, which ended before noon; said from noon. "
    "Placeholders: "
    "its length, stream or item, optional detail clause";
constexpr std::string_view kNoteFocusBlockToday =
    "Today narration, the day's longest focus stretch. Placeholders: its length, stream or item, optional "
    "detail clause";
constexpr std::string_view kNoteFocusBlockWorkMorning =
    "Today narration, the day's longest focus stretch, which ended before noon; said from noon. "
    "Placeholders: "
    "its length, what it went to (e.g. on Spec draft, in Figma)";
constexpr std::string_view kNoteFocusBlockWorkToday =
    "Today narration, the day's longest focus stretch. Placeholders: its length, what it went to (e.g. on "
    "Spec draft, in Figma)";
constexpr std::string_view kNoteSinceLunchList =
    "Today narration, time since a midday break. Placeholder: a list of times on streams, items, apps or "
    "sites";

}  // namespace

const TodayNarrationString fallback{
    {"today.narration.fallback", "%@ observed so far today.",
     "Today narration when nothing else qualifies. Placeholder: active time, e.g. 2h 5m"},
    "0"};
const TodayNarrationString nothingYet{
    {"Nothing observed yet today.", "Nothing observed yet today.", "Today narration before any activity"},
    ""};
const TodayNarrationString notMuchMorning{
    {"Not much recorded yet this morning.", "Not much recorded yet this morning.",
     "Today narration with under 5 minutes of activity, before noon"},
    ""};
const TodayNarrationString notMuchToday{{"Not much recorded yet today.", "Not much recorded yet today.",
                                         "Today narration with under 5 minutes of activity, from noon"},
                                        ""};

const TodayNarrationString quietStartMostlyMorning{
    {"today.narration.quietStart.mostly.morning", "So far this morning you've mostly been on %@ for %@%@.",
     kNoteQuietStartMostlyMorning},
    "012"};
const TodayNarrationString quietStartMostlyToday{
    {"today.narration.quietStart.mostly.today", "So far today you've mostly been on %@ for %@%@.",
     kNoteQuietStartMostlyToday},
    "012"};
const TodayNarrationString quietStartSomeMorning{
    {"today.narration.quietStart.some.morning", "So far this morning you've spent %@ on %@%@.",
     kNoteQuietStartSomeMorning},
    "102"};
const TodayNarrationString quietStartSomeToday{
    {"today.narration.quietStart.some.today", "So far today you've spent %@ on %@%@.",
     kNoteQuietStartSomeToday},
    "102"};

const TodayNarrationString dominantMostMorning1{
    {"today.narration.dominant.most.morning.1", "You've spent most of this morning on %@, %@ so far%@.",
     kNoteDominantMostMorning},
    "012"};
const TodayNarrationString dominantMostMorning0{
    {"today.narration.dominant.most.morning.0", "Most of this morning has gone to %@, %@ so far%@.",
     kNoteDominantMostMorning},
    "012"};
const TodayNarrationString dominantMostToday1{
    {"today.narration.dominant.most.today.1", "You've spent most of today on %@, %@ so far%@.",
     kNoteDominantMostToday},
    "012"};
const TodayNarrationString dominantMostToday0{
    {"today.narration.dominant.most.today.0", "Most of today has gone to %@, %@ so far%@.",
     kNoteDominantMostToday},
    "012"};
const TodayNarrationString dominantMuchMorning1{
    {"today.narration.dominant.much.morning.1", "You've spent much of this morning on %@, %@ so far%@.",
     kNoteDominantMuchMorning},
    "012"};
const TodayNarrationString dominantMuchMorning0{
    {"today.narration.dominant.much.morning.0", "Much of this morning has gone to %@, %@ so far%@.",
     kNoteDominantMuchMorning},
    "012"};
const TodayNarrationString dominantMuchToday1{
    {"today.narration.dominant.much.today.1", "You've spent much of today on %@, %@ so far%@.",
     kNoteDominantMuchToday},
    "012"};
const TodayNarrationString dominantMuchToday0{
    {"today.narration.dominant.much.today.0", "Much of today has gone to %@, %@ so far%@.",
     kNoteDominantMuchToday},
    "012"};

const TodayNarrationString splitAroundMostMorning{
    {"today.narration.splitAround.most.morning",
     "Most of this morning has gone to %@, %@ so far, either side of the %@ meeting.",
     kNoteSplitAroundMorning},
    "012"};
const TodayNarrationString splitAroundMostToday{
    {"today.narration.splitAround.most.today",
     "Most of today has gone to %@, %@ so far, either side of the %@ meeting.", kNoteSplitAroundToday},
    "012"};
const TodayNarrationString splitAroundMuchMorning{
    {"today.narration.splitAround.much.morning",
     "Much of this morning has gone to %@, %@ so far, either side of the %@ meeting.",
     kNoteSplitAroundMorning},
    "012"};
const TodayNarrationString splitAroundMuchToday{
    {"today.narration.splitAround.much.today",
     "Much of today has gone to %@, %@ so far, either side of the %@ meeting.", kNoteSplitAroundToday},
    "012"};

const TodayNarrationString sinceLunchMostly{
    {"today.narration.since.lunch.mostly", "Since lunch you've mostly been on %@ for %@%@.",
     "Today narration, time since a midday break. Placeholders: stream or item, its time, optional detail "
     "clause"},
    "012"};
const TodayNarrationString sinceLunchSome{
    {"today.narration.since.lunch.some", "Since lunch you've spent %@ on %@%@.",
     "Today narration, time since a midday break. Placeholders: its time, stream or item, optional detail "
     "clause"},
    "102"};
const TodayNarrationString sinceMeetingMostly{
    {"today.narration.since.meeting.mostly", "Since the meeting you've mostly been on %@ for %@%@.",
     "Today narration, time since the last meeting ended. Placeholders: stream or item, its time, optional "
     "detail clause"},
    "012"};
const TodayNarrationString sinceMeetingSome{
    {"today.narration.since.meeting.some", "Since the meeting you've spent %@ on %@%@.",
     "Today narration, time since the last meeting ended. Placeholders: its time, stream or item, optional "
     "detail clause"},
    "102"};
const TodayNarrationString sinceClockMostly{
    {"today.narration.since.clock.mostly", "Since %@ you've mostly been on %@ for %@%@.",
     "Today narration, time since a break. Placeholders: stream or item, its time, optional detail clause, "
     "clock time"},
    "3012"};
const TodayNarrationString sinceClockSome{
    {"today.narration.since.clock.some", "Since %@ you've spent %@ on %@%@.",
     "Today narration, time since a break. Placeholders: its time, stream or item, optional detail clause, "
     "clock time"},
    "3102"};
const TodayNarrationString sinceLunchList{
    {"today.narration.since.lunch.list", "Since lunch you've spent %@.", kNoteSinceLunchList}, "0"};
const TodayNarrationString sinceMeetingList{
    {"today.narration.since.meeting.list", "Since the meeting you've spent %@.",
     "Today narration, time since the last meeting ended. Placeholder: a list of times on streams, items, "
     "apps "
     "or sites"},
    "0"};
const TodayNarrationString sinceClockList{
    {"today.narration.since.clock.list", "Since %@ you've spent %@.",
     "Today narration, time since a break. Placeholders: a list of times on streams, items, apps or sites, "
     "clock time"},
    "10"};

const TodayNarrationString focusBlockMorning{
    {"today.narration.focusBlock.morning", "Your longest stretch was %@ on %@ this morning%@.",
     kNoteFocusBlockMorning},
    "102"};
const TodayNarrationString focusBlockToday{
    {"today.narration.focusBlock.today", "Your longest stretch so far was %@ on %@%@.", kNoteFocusBlockToday},
    "102"};
const TodayNarrationString focusBlockWorkMorning{
    {"today.narration.focusBlock.work.morning", "Your longest stretch was %@ this morning, mainly %@.",
     kNoteFocusBlockWorkMorning},
    "01"};
const TodayNarrationString focusBlockWorkToday{
    {"today.narration.focusBlock.work.today", "Your longest stretch so far was %@, mainly %@.",
     kNoteFocusBlockWorkToday},
    "01"};

const TodayNarrationString meetingHeavyMorning{
    {"today.narration.meetingHeavy.morning", "You've been in %lld meetings this morning, %@ in all.",
     "Today narration, a morning of meetings (always 2 or more). Placeholders: meeting count, time in "
     "meetings"},
    "#0"};
const TodayNarrationString meetingHeavyToday{
    {"today.narration.meetingHeavy.today", "You've been in %lld meetings today, %@ in all.",
     "Today narration, a day of meetings (always 2 or more). Placeholders: meeting count, time in meetings"},
    "#0"};

const TodayNarrationString daySoFarListMorning{
    {"today.narration.daySoFar.list.morning", "So far this morning you've spent %@.",
     "Today narration when no other sentence fits, before noon. Placeholder: a list of times on streams, "
     "items, "
     "apps or sites"},
    "0"};
const TodayNarrationString daySoFarListToday{
    {"today.narration.daySoFar.list.today", "So far today you've spent %@.",
     "Today narration when no other sentence fits. Placeholder: a list of times on streams, items, apps or "
     "sites"},
    "0"};

const TodayNarrationString switchCountToday{
    {"today.narration.switchCount.today", "So far today you've moved between %@, %lld times in all.",
     "Today narration, after another sentence: how often work moved between streams today (always 4 or more "
     "times). Placeholders: how many streams or things, how many moves"},
    "0#"};
const TodayNarrationString switchCountMorning{
    {"today.narration.switchCount.morning", "This morning you've moved between %@, %lld times in all.",
     "Today narration, after another sentence: how often work moved between streams this morning (always 4 "
     "or "
     "more times). Placeholders: how many streams or things, how many moves"},
    "0#"};
const TodayNarrationString switchCountLunch{
    {"today.narration.switchCount.lunch", "Since lunch you've moved between %@, %lld times in all.",
     "Today narration, after another sentence: how often work moved between streams since a midday break "
     "(always 4 or more times). Placeholders: how many streams or things, how many moves"},
    "0#"};
const TodayNarrationString switchCountMeeting{
    {"today.narration.switchCount.meeting", "Since the meeting you've moved between %@, %lld times in all.",
     "Today narration, after another sentence: how often work moved between streams since the last meeting "
     "(always 4 or more times). Placeholders: how many streams or things, how many moves"},
    "0#"};
const TodayNarrationString switchCountClock{
    {"today.narration.switchCount.clock", "Since %@ you've moved between %@, %lld times in all.",
     "Today narration, after another sentence: how often work moved between streams since a break (always 4 "
     "or "
     "more times). Placeholders: how many streams or things, clock time, how many moves"},
    "10#"};

const TodayNarrationString onSubject{{"today.narration.onSubject", "%@ on %@",
                                      "Today narration list entry. Placeholders: stream or item, its time"},
                                     "10"};
const TodayNarrationString inTool{{"today.narration.inTool", "%@ in %@",
                                   "Today narration list entry. Placeholders: app or site name, its time"},
                                  "10"};
const TodayNarrationString listTwo{
    {"today.narration.list.two", "%@ and %@", "Today narration: a list of two names or entries"}, "01"};
const TodayNarrationString listThree{
    {"today.narration.list.three", "%@, %@ and %@", "Today narration: a list of three names or entries"},
    "012"};
const TodayNarrationString detailItems{{"today.narration.detail.items", ", mainly %@",
                                        "Today narration: the items a stream's time went to, after its time. "
                                        "Placeholder: one or two item titles"},
                                       "0"};
const TodayNarrationString detailTools{{"today.narration.detail.tools", ", in %@",
                                        "Today narration: the apps or sites a stream's time went to, after "
                                        "its time. Placeholder: one or two app "
                                        "or site names"},
                                       "0"};
const TodayNarrationString itemInTool{{"today.narration.itemInTool", "%@ in %@",
                                       "Today narration: a work item and the app or site it was in. "
                                       "Placeholders: item title, app or site name"},
                                      "01"};
const TodayNarrationString second{
    {"today.narration.second", ", plus %@ on %@",
     "Today narration: the day's second subject, after the first. Placeholders: stream or item, its time"},
    "10"};
const TodayNarrationString workItems{
    {"today.narration.work.items", "on %@",
     "Today narration: the items a stretch went to. Placeholder: one or two item titles"},
    "0"};
const TodayNarrationString workTools{
    {"today.narration.work.tools", "in %@",
     "Today narration: the apps or sites a stretch went to. Placeholder: one or two app or site names"},
    "0"};
const TodayNarrationString switchCountStreams{
    {"today.narration.switchCount.streams", "%lld streams",
     "Today narration, how many streams the person moved between (always 3 or more). Placeholder: the count"},
    "#"};
const TodayNarrationString switchCountThings{
    {"today.narration.switchCount.things", "%lld different things",
     "Today narration, how many streams and work items the person moved between (always 3 or more). "
     "Placeholder: the count"},
    "#"};

std::span<const TodayNarrationString* const> all() {
  static constexpr std::array<const TodayNarrationString*, 54> kEveryNarrationString = {
      &fallback,
      &nothingYet,
      &notMuchMorning,
      &notMuchToday,
      &quietStartMostlyMorning,
      &quietStartMostlyToday,
      &quietStartSomeMorning,
      &quietStartSomeToday,
      &dominantMostMorning1,
      &dominantMostMorning0,
      &dominantMostToday1,
      &dominantMostToday0,
      &dominantMuchMorning1,
      &dominantMuchMorning0,
      &dominantMuchToday1,
      &dominantMuchToday0,
      &splitAroundMostMorning,
      &splitAroundMostToday,
      &splitAroundMuchMorning,
      &splitAroundMuchToday,
      &sinceLunchMostly,
      &sinceLunchSome,
      &sinceMeetingMostly,
      &sinceMeetingSome,
      &sinceClockMostly,
      &sinceClockSome,
      &sinceLunchList,
      &sinceMeetingList,
      &sinceClockList,
      &focusBlockMorning,
      &focusBlockToday,
      &focusBlockWorkMorning,
      &focusBlockWorkToday,
      &meetingHeavyMorning,
      &meetingHeavyToday,
      &daySoFarListMorning,
      &daySoFarListToday,
      &switchCountToday,
      &switchCountMorning,
      &switchCountLunch,
      &switchCountMeeting,
      &switchCountClock,
      &onSubject,
      &inTool,
      &listTwo,
      &listThree,
      &detailItems,
      &detailTools,
      &itemInTool,
      &second,
      &workItems,
      &workTools,
      &switchCountStreams,
      &switchCountThings,
  };
  return kEveryNarrationString;
}

}  // namespace orlune::TodayNarrationStrings
