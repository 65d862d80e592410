#include "profile/narration/you_profile_record_lines.h"

#include <gtest/gtest.h>

#include "../claims/claims_fixture.h"

namespace orlune {
namespace {

using claims_fixture::kClaimsHour;
using claims_fixture::kClaimsMinute;

// Active days from 2024-03-04, one a day, each with the given stretches.
YouProfileRecordHistory recordLinesHistory(const std::vector<std::vector<std::int64_t>>& stretchesPerDay) {
  YouProfileRecordHistory history;
  const std::vector<std::string> keys =
      claims_fixture::daysFrom("2024-03-04", static_cast<int>(stretchesPerDay.size()));
  for (std::size_t index = 0; index < keys.size(); ++index) {
    YouProfileRecordHistory::Day day;
    day.day = keys[index];
    day.facts.activeMs = 6 * kClaimsHour;
    day.facts.longStretchesMs = stretchesPerDay[index];
    history.days.push_back(day);
  }
  return history;
}

std::vector<std::int64_t> recordLinesMinutes(std::initializer_list<std::int64_t> minutes) {
  std::vector<std::int64_t> ms;
  for (std::int64_t m : minutes) ms.push_back(m * kClaimsMinute);
  return ms;
}

TEST(YouProfileRecordLinesTest, FocusLinesNeedFiveActiveDays) {
  const YouProfileSharedCopy shared;
  const YouProfileRecordLines lines(shared);
  YouProfileSourceSnapshot snapshot;
  snapshot.record = recordLinesHistory({recordLinesMinutes({20, 30}),
                                        recordLinesMinutes({25, 40}),
                                        recordLinesMinutes({30}),
                                        recordLinesMinutes({35}),
                                        {}});
  for (auto& day : snapshot.record.days) day.facts.kinds["Coding"] = {2 * kClaimsHour, 0};
  snapshot.record.days[4].facts.activeMs = 0;  // four active days
  EXPECT_TRUE(lines.focus(snapshot).empty());

  snapshot.record.days[4].facts.activeMs = 1;
  snapshot.retention = RetentionPolicy::ninetyDays;
  const std::vector<YouProfileRecordLine> focus = lines.focus(snapshot);
  ASSERT_EQ(focus.size(), 3u);
  EXPECT_EQ(focus[0].id, "record.focus.timeInFocus");
  // 180 minutes over 5 days: 36 minutes, spoken as 35.
  EXPECT_EQ(focus[0].text, "About 35 minutes a day were long stretches of focus.");
  EXPECT_EQ(focus[1].id, "record.focus.stretchLength");
  EXPECT_EQ(focus[1].text, "Most long stretches of focus ran 25 to 35 minutes.");
  EXPECT_EQ(focus[2].id, "record.focus.kind");
  EXPECT_EQ(focus[2].text, "Nearly all of your focused time was coding.");

  const YouProfileEvidenceCopy& evidence = focus[1].evidence.value();
  EXPECT_EQ(
      evidence.summary(),
      "Measured over 6 long stretches of focus on 5 recorded days. Two thirds of them fell in this range.");
  EXPECT_EQ(evidence.periodLabel(), "Mar 4, 2024 \u2013 Mar 8, 2024");
  EXPECT_EQ(evidence.record().window, (PeriodRange{"2024-03-04", "2024-03-08"}));
  EXPECT_EQ(evidence.record().observationCount, 5);
  EXPECT_EQ(evidence.record().tier, YouProfileClaimTier::record);
  EXPECT_EQ(evidence.record().retention, (YouProfileRetentionState{RetentionPolicy::ninetyDays, true}));
  EXPECT_EQ(evidence.record().tierRationale, "What 5 recorded days hold, not a pattern");
  EXPECT_EQ(focus[0].evidence->summary(),
            "Measured on 5 recorded days. A long stretch of focus is at least 15 minutes of work with no "
            "break over "
            "3 minutes and no meeting.");
  EXPECT_EQ(focus[2].evidence->summary(),
            "Measured on 5 recorded days, over the time spent in long stretches of focus.");
}

TEST(YouProfileRecordLinesTest, TimeInFocusDividesByEveryActiveDay) {
  const YouProfileSharedCopy shared;
  const YouProfileRecordLines lines(shared);
  const YouProfileRecordHistory history =
      recordLinesHistory({{6 * kClaimsHour}, {}, {4 * kClaimsHour}, {}, {}});
  EXPECT_EQ(lines.timeInFocus(history, RetentionPolicy::forever)->text,
            "About 2 hours a day were long stretches of focus.");
  // Without any stretch neither stretch line exists.
  const YouProfileRecordHistory none = recordLinesHistory({{}, {}, {}, {}, {}});
  EXPECT_FALSE(lines.timeInFocus(none, RetentionPolicy::forever));
  EXPECT_FALSE(lines.stretchLength(none, RetentionPolicy::forever));
}

TEST(YouProfileRecordLinesTest, StretchRangeKeepsTheMiddleTwoThirds) {
  const YouProfileSharedCopy shared;
  const YouProfileRecordLines lines(shared);
  struct RangeCase {
    std::vector<std::int64_t> minutes;
    std::optional<std::string> range;
  };
  const std::vector<RangeCase> cases = {
      {{10, 20, 25, 30, 40, 90}, "20 to 40 minutes"},
      {{10, 20, 25, 30, 62, 90}, "from 20 minutes to 1 hour"},
      {{30, 90, 120, 150, 200, 240}, "from an hour and a half to 3 hours and 15 minutes"},
      {{20, 25, 30, 40}, std::nullopt},        // fewer than five
      {{5, 8, 10, 12, 14, 15}, std::nullopt},  // an upper mark of 15 never passes the raised lower mark
      {{16, 17, 17, 18, 18, 18}, "15 to 20 minutes"},
      {{30, 30, 31, 31, 32, 32}, std::nullopt},      // both marks round to 30
      {{2, 3, 13, 50, 55, 59}, "15 to 55 minutes"},  // lower mark raised to 15
  };
  for (const RangeCase& c : cases) {
    std::vector<std::int64_t> ms;
    for (std::int64_t m : c.minutes) ms.push_back(m * kClaimsMinute);
    EXPECT_EQ(lines.stretchLengthRange(ms), c.range) << c.minutes.front() << " " << c.minutes.back();
  }
  // Halves of five minutes round up: 22.5 minutes reads as 25.
  EXPECT_EQ(lines.stretchLengthRange({22 * kClaimsMinute + 30000, 22 * kClaimsMinute + 30000,
                                      40 * kClaimsMinute, 40 * kClaimsMinute, 40 * kClaimsMinute}),
            std::optional<std::string>("25 to 40 minutes"));
}

TEST(YouProfileRecordLinesTest, LeadingKindTiesGoToTheFirstStoredValueAndNeedAnHour) {
  const YouProfileSharedCopy shared;
  const YouProfileRecordLines lines(shared);
  YouProfileRecordHistory history = recordLinesHistory({{}, {}, {}, {}, {}});
  history.days[0].facts.kinds["Coding"] = {20 * kClaimsMinute, 0};
  history.days[1].facts.kinds["Chatting"] = {20 * kClaimsMinute, 0};
  history.days[2].facts.kinds["Meeting"] = {19 * kClaimsMinute, 0};  // counts toward the whole only
  const auto leading = YouProfileRecordLines::leadingFocusKind(YouProfileRecordHistory::activeDays(history));
  ASSERT_TRUE(leading);
  EXPECT_EQ(leading->kind, WorkType::chatting);
  EXPECT_EQ(leading->totalFocusMs, 59 * kClaimsMinute);
  EXPECT_FALSE(lines.focusKind(history, RetentionPolicy::forever));  // 59 minutes in all

  history.days[3].facts.kinds["Unknown kind"] = {kClaimsMinute, 0};
  const auto line = lines.focusKind(history, RetentionPolicy::forever);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "About a third of your focused time was messaging.");

  YouProfileRecordHistory onlyMeetings = recordLinesHistory({{}, {}, {}, {}, {}});
  onlyMeetings.days[0].facts.kinds["Meeting"] = {3 * kClaimsHour, 0};
  onlyMeetings.days[0].facts.kinds["Unclassified"] = {3 * kClaimsHour, 0};
  EXPECT_FALSE(YouProfileRecordLines::leadingFocusKind(onlyMeetings.days));
  EXPECT_EQ(lines.focusKindSentence("writing", YouProfileShareBand::underQuarter),
            "More of your focused time went to writing than to anything else.");
}

TEST(YouProfileRecordLinesTest, ToolChangesReadWhenTheyArrivedOrFaded) {
  const YouProfileSharedCopy shared;
  const YouProfileRecordLines lines(shared);
  YouProfileSourceSnapshot snapshot;
  snapshot.retention = RetentionPolicy::oneYear;
  YouProfileToolChange arrived;
  arrived.key = "app:com.figma.Desktop";
  arrived.name = "Figma %@ %lld";  // names are never read as placeholders
  arrived.direction = YouProfileToolChange::Direction::arrived;
  arrived.since = "2024-03-11";
  arrived.weeklyMs = 3 * kClaimsHour;
  arrived.days = {"2024-03-12", "2024-02-05", "2024-04-01"};
  arrived.weekCount = 8;
  YouProfileToolChange faded = arrived;
  faded.key = "stream:42";
  faded.name = "Billing";
  faded.kind = YouProfileToolChange::Kind::stream;
  faded.direction = YouProfileToolChange::Direction::faded;
  faded.since = "2024-04-29";
  YouProfileToolChange empty = faded;
  empty.days.clear();
  snapshot.toolChanges = {arrived, empty, faded};

  const std::vector<YouProfileRecordLine> changing = lines.whatIsChanging(snapshot);
  ASSERT_EQ(changing.size(), 2u);
  EXPECT_EQ(changing[0].id, "changing.arrived.app:com.figma.Desktop");
  EXPECT_EQ(changing[0].text, "Figma %@ %lld arrived in mid-March and has taken about 3 hours a week since.");
  EXPECT_EQ(
      changing[0].evidence->summary(),
      "Measured over 8 weeks with at least 3 recorded days each. It went from under half an hour a week to "
      "at least 2 hours a week, and has stayed there.");
  EXPECT_EQ(changing[0].evidence->record().window, (PeriodRange{"2024-02-05", "2024-04-01"}));
  EXPECT_EQ(changing[0].evidence->record().observationCount, 3);
  EXPECT_EQ(changing[1].id, "changing.faded.stream:42");
  EXPECT_EQ(changing[1].text, "Billing faded in late April; before that it took about 3 hours a week.");
  EXPECT_EQ(
      changing[1].evidence->summary(),
      "Measured over 8 weeks with at least 3 recorded days each. It went from at least 2 hours a week to "
      "under half an hour a week, and has stayed there.");
  faded.since = "2024-05-02";
  EXPECT_EQ(lines.toolChangeSentence(faded),
            "Billing faded in early May; before that it took about 3 hours a week.");
}

}  // namespace
}  // namespace orlune
