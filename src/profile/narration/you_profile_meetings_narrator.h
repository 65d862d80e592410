#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile/claims/you_profile_meetings_chapter.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace orlune {

class Calendar;

// The words of the collaboration-and-meetings chapter's Record: recorded
// meeting time, what the calendar held, the people met most, when meetings
// fall and focus on busy against clear days, each with its evidence; and
// the text of the meeting week strip.
class YouProfileMeetingsNarrator {
 public:
  // The meetings chapter's records; each absent when its evidence is thin.
  struct Measures {
    std::optional<YouProfileMeetingsChapter::MeetingTime> meetingTime;
    std::optional<YouProfileMeetingsChapter::Breakdown> breakdown;
    std::optional<YouProfileMeetingsChapter::People> people;
    std::optional<YouProfileMeetingsChapter::Timing> timing;
    std::optional<YouProfileMeetingsChapter::BusyAndClearDays> busyAndClear;
    std::optional<YouProfileMeetingsChapter::WeekStrip> weekStrip;
    bool operator==(const Measures&) const = default;
  };

  explicit YouProfileMeetingsNarrator(const YouProfileSharedCopy& shared) : shared_(shared) {}

  static Measures measures(const YouProfileSourceSnapshot& snapshot, const Calendar& calendar);

  // The chapter's Record lines, opened by the calendar's coverage where the
  // calendar was read on less of the history than the heading counts.
  std::vector<YouProfileRecordLine> chapterRecordLines(const YouProfileSourceSnapshot& snapshot,
                                                       const Calendar& calendar) const;
  // Time, breakdown, recurring, set-up, video, people, timing, busy and
  // clear; absent lines left out. `retention` goes into every evidence.
  std::vector<YouProfileRecordLine> recordLines(const Measures& measures,
                                                const std::optional<std::string>& calendarPeriodPhrase,
                                                RetentionPolicy retention) const;

  // None unless both the strip and the timing records exist.
  std::optional<YouProfileWeekStripCopy> weekStripCopy(const YouProfileSourceSnapshot& snapshot,
                                                       const Calendar& calendar) const;
  // Seven columns, Monday first, each the strip's half hours from the first
  // through the last; clock labels at both ends.
  YouProfileWeekStripCopy makeWeekStripCopy(
      const YouProfileMeetingsChapter::WeekStrip& strip, const std::vector<ISOWeekday>& weekdays,
      const std::optional<YouProfileMeetingsChapter::PartOfDay>& partOfDay) const;

  std::string timeLine(std::int64_t perWeekMs, std::int64_t meetingsPerWeek) const;
  std::string sizeItem(YouProfileMeetingSize size, std::int64_t perWeekMs) const;
  // "a", "a and b", "a, b, and c" (the first three only).
  std::string listText(const std::vector<std::string>& items) const;
  std::string recurringSentence(YouProfileShareBand band) const;
  std::string setUpSentence(YouProfileShareBand band) const;
  std::string videoSentence(YouProfileShareBand band) const;
  // (id, text) of the breakdown's lines in order.
  std::vector<std::pair<std::string, std::string>> breakdownLines(
      const YouProfileMeetingsChapter::Breakdown& breakdown,
      const std::optional<std::string>& calendarPeriodPhrase) const;
  std::string peopleSentence(const std::vector<YouProfileMeetingsChapter::PersonWeekTime>& people,
                             const std::optional<std::string>& calendarPeriodPhrase) const;
  std::string timingSentence(const std::vector<ISOWeekday>& weekdays,
                             const std::optional<YouProfileMeetingsChapter::PartOfDay>& partOfDay) const;
  std::string busyAndClearSentence(const YouProfileMeetingsChapter::BusyAndClearDays& busyAndClear) const;

 private:
  std::optional<YouProfileEvidenceCopy> calendarEvidence(const std::vector<std::string>& days,
                                                         std::int64_t recordedMeetingCount, bool withPeople,
                                                         RetentionPolicy retention) const;

  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
