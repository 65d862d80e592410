// Calendar meetings by kind, and how each planned block's time went.
#include <algorithm>
#include <map>
#include <tuple>

#include "profile/daily_facts/chapter_fact_builder.h"

namespace orlune::YouProfileChapterFactBuilder {

namespace {

using ChapterMeetingFacts = YouProfileChapterFacts;

// The meeting table's key; its order is that of the raw value texts.
struct ChapterMeetingKey {
  ChapterMeetingFacts::MeetingSize size = ChapterMeetingFacts::MeetingSize::oneOnOne;
  bool recurring = false;
  ChapterMeetingFacts::Organizer organizer = ChapterMeetingFacts::Organizer::unknown;
  bool video = false;

  bool operator<(const ChapterMeetingKey& other) const {
    return std::make_tuple(youProfileMeetingSizeRawValue(size), recurring,
                           chapterOrganizerRawValue(organizer), video) <
           std::make_tuple(youProfileMeetingSizeRawValue(other.size), other.recurring,
                           chapterOrganizerRawValue(other.organizer), other.video);
  }
};

ChapterMeetingFacts::MeetingSize chapterMeetingSize(std::int64_t otherAttendees) {
  if (otherAttendees <= 1) return ChapterMeetingFacts::MeetingSize::oneOnOne;
  if (otherAttendees <= 4) return ChapterMeetingFacts::MeetingSize::smallGroup;
  return ChapterMeetingFacts::MeetingSize::largeGroup;
}

std::int64_t chapterPieceLength(const Activity& a) {
  return std::max<std::int64_t>(a.interval.end - a.interval.start, 0);
}

bool chapterIsOnPlan(const Activity& a, const PlanBlockMatch& match) {
  if (match.streamMissing) return false;
  if (match.workType && a.workType != workTypeRawValue(*match.workType)) return false;
  if (match.category && a.category != categoryRawValue(*match.category)) return false;
  if (match.streamID) return a.streamID == match.streamID;
  if (a.workClass == WorkClass::personal) return false;
  return match.workType || match.category || a.streamID;
}

}  // namespace

std::vector<ChapterMeetingFacts::CalendarMeetingKind> calendarMeetingKinds(
    const std::vector<CalendarMeeting>& meetings, std::int64_t dayStart, std::int64_t dayEnd) {
  std::map<ChapterMeetingKey, std::pair<std::int64_t, std::int64_t>> table;
  for (const auto& meeting : meetings) {
    if (meeting.otherAttendees < 1) continue;  // people = others + 1 < 2
    const std::int64_t overlap = YouProfileAnalytics::total(
        YouProfileAnalytics::intersection({meeting.interval}, {{dayStart, dayEnd}}));
    if (overlap < 1) continue;
    auto& [count, ms] = table[{chapterMeetingSize(meeting.otherAttendees), meeting.recurring,
                               meeting.organizer, meeting.video}];
    count += 1;
    ms += overlap;
  }
  std::vector<ChapterMeetingFacts::CalendarMeetingKind> out;
  for (const auto& [key, totals] : table) {
    out.push_back({key.size, key.recurring, key.organizer, key.video, totals.first, totals.second});
  }
  return out;
}

std::pair<ChapterMeetingFacts::PlannedBlock, IdentityRows> plannedBlocks(const PlannedBlock& block,
                                                                         std::int64_t blockNumber,
                                                                         const Activities& activities,
                                                                         const Intervals& recordedMeetings,
                                                                         const Calendar& calendar) {
  namespace YPA = YouProfileAnalytics;
  const Interval span = block.interval;
  ChapterMeetingFacts::PlannedBlock fact;
  const Intervals meetingOverlap = YPA::intersection(recordedMeetings, {span});
  for (const auto& m : recordedMeetings) {
    const std::int64_t inBlock = YPA::total(YPA::intersection({m}, {span}));
    if (m.start < span.start) {
      fact.meetingRanOverMs += inBlock;
    } else {
      fact.otherMeetingMs += inBlock;
    }
  }
  const Activities inside = clip(activities, YPA::subtracting({span}, meetingOverlap));
  std::map<std::int64_t, std::int64_t> elsewhere;
  Intervals activeIntervals;
  activeIntervals.reserve(inside.size());
  for (const auto& a : inside) {
    const std::int64_t d = chapterPieceLength(a);
    activeIntervals.push_back(a.interval);
    if (chapterIsOnPlan(a, block.match)) {
      fact.onPlanMs += d;
    } else if (a.workClass == WorkClass::personal) {
      fact.personalMs += d;
    } else if (a.workType == "Chatting") {
      fact.messagingMs += d;
    } else {
      fact.otherWorkMs += d;
      if (a.streamID) elsewhere[*a.streamID] += d;
    }
  }
  fact.plannedMs = std::max<std::int64_t>(span.end - span.start, 0);
  fact.nothingRecordedMs =
      std::max<std::int64_t>(fact.plannedMs - YPA::total(meetingOverlap) - YPA::total(activeIntervals), 0);
  fact.startMinute = minuteOfDay(span.start, calendar);

  IdentityRows rows;
  if (block.labelID) {
    const std::string key = "label:" + std::to_string(*block.labelID);
    rows.push_back({"planned_block", "intended", "label", blockNumber, key, key, 1, fact.plannedMs});
  }
  if (block.intendedStreamID) {
    const std::string key = "stream:" + std::to_string(*block.intendedStreamID);
    rows.push_back({"planned_block", "intended", "stream", blockNumber, key, key, 1, fact.plannedMs});
  }
  for (const auto& [streamID, ms] : elsewhere) {
    const std::string key = "stream:" + std::to_string(streamID);
    rows.push_back({"planned_block", "elsewhere", "stream", blockNumber, key, key, 1, ms});
  }
  return {fact, rows};
}

}  // namespace orlune::YouProfileChapterFactBuilder
