#include "settings/working_schedule.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "settings/working_schedule_record.h"
#include "settings/working_schedule_state.h"

namespace orlune {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;

WorkingSchedule everyDay(int start, int end) {
  WorkingSchedule s;
  for (ISOWeekday day : kAllISOWeekdays) s.ranges[day] = {start, end};
  return s;
}

WorkingScheduleValidationError validationErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const WorkingScheduleValidationFailure& e) {
    return e.error();
  }
  ADD_FAILURE() << "no validation error";
  return WorkingScheduleValidationError::invalidDay;
}

TEST(WorkingScheduleTest, Validation) {
  EXPECT_EQ(validationErrorOf([] { WorkingSchedule{}.validate(); }),
            WorkingScheduleValidationError::noWorkingDays);
  EXPECT_NO_THROW(everyDay(0, 1440).validate());
  for (auto [start, end] : {std::pair{600, 600}, {-1, 60}, {0, 1441}, {700, 600}}) {
    WorkingSchedule s;
    s.ranges[ISOWeekday::tuesday] = {start, end};
    EXPECT_EQ(validationErrorOf([&] { s.validate(); }), WorkingScheduleValidationError::invalidRange)
        << start << "-" << end;
  }
}

TEST(WorkingScheduleTest, IntervalsOfOrdinaryDays) {
  const Calendar ny = *Calendar::inZone("America/New_York");
  const auto& schedule = WorkingSchedule::defaultSchedule();
  // Tuesday 2024-03-12, EDT (UTC−4): 09:00 local is 13:00 UTC.
  const auto tuesday = schedule.intervals("2024-03-12", ny);
  ASSERT_EQ(tuesday.size(), 1u);
  EXPECT_EQ(tuesday[0].startMs, 1'710'248'400'000);
  EXPECT_EQ(tuesday[0].endMs - tuesday[0].startMs, 8 * kHourMs);
  EXPECT_TRUE(schedule.intervals("2024-03-16", ny).empty());  // Saturday
  EXPECT_TRUE(schedule.intervals("2024-13-01", ny).empty());  // month 13 forms no such day
  EXPECT_EQ(validationErrorOf([&] { schedule.intervals("2024-03", ny); }),
            WorkingScheduleValidationError::invalidDay);
  EXPECT_EQ(validationErrorOf([&] { WorkingSchedule{}.intervals("2024-03-12", ny); }),
            WorkingScheduleValidationError::noWorkingDays);
}

TEST(WorkingScheduleTest, IntervalsFollowDaylightSavingDays) {
  const Calendar ny = *Calendar::inZone("America/New_York");
  const auto whole = everyDay(0, 1440);
  const auto spring = whole.intervals("2024-03-10", ny);
  ASSERT_EQ(spring.size(), 1u);
  EXPECT_EQ(spring[0].endMs - spring[0].startMs, 23 * kHourMs);
  const auto autumn = whole.intervals("2024-11-03", ny);
  ASSERT_EQ(autumn.size(), 1u);
  EXPECT_EQ(autumn[0].endMs - autumn[0].startMs, 25 * kHourMs);

  // 01:00–03:00 on the day 01:00–02:00 repeats: three hours of real time.
  const auto repeated = everyDay(60, 180).intervals("2024-11-03", ny);
  ASSERT_EQ(repeated.size(), 1u);
  EXPECT_EQ(repeated[0].endMs - repeated[0].startMs, 3 * kHourMs);
  // 01:00–04:00 on the day 02:00–03:00 is skipped: two hours, one interval.
  const auto skipped = everyDay(60, 240).intervals("2024-03-10", ny);
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].endMs - skipped[0].startMs, 2 * kHourMs);
}

TEST(WorkingScheduleTest, DayWhoseMidnightIsSkipped) {
  // São Paulo moved its clocks from 00:00 to 01:00 on Sunday 2018-11-04.
  const Calendar saoPaulo = *Calendar::inZone("America/Sao_Paulo");
  const auto day = everyDay(0, 1440).intervals("2018-11-04", saoPaulo);
  ASSERT_EQ(day.size(), 1u);
  EXPECT_EQ(day[0].endMs - day[0].startMs, 23 * kHourMs);
  EXPECT_EQ(day[0].startMs, 1'541'300'400'000);  // 01:00 local, 03:00 UTC
  EXPECT_EQ(WorkingSchedule::defaultSchedule().workingDayCount("2018-11-03", "2018-11-06", saoPaulo), 2);
}

TEST(WorkingScheduleTest, WorkingDayCount) {
  const Calendar ny = *Calendar::inZone("America/New_York");
  const auto& schedule = WorkingSchedule::defaultSchedule();
  EXPECT_EQ(schedule.workingDayCount("2024-03-04", "2024-03-10", ny), 5);   // Monday to Sunday
  EXPECT_EQ(schedule.workingDayCount("2024-03-04", "2024-03-17", ny), 10);  // across the spring change
  EXPECT_EQ(schedule.workingDayCount("2024-03-10", "2024-03-04", ny), 0);
  EXPECT_EQ(schedule.workingDayCount("2024-03-09", "2024-03-09", ny), 0);
  EXPECT_EQ(schedule.workingDayCount("2024-3-4", "2024-03-10", ny), 0);  // not a canonical key
}

TEST(WorkingScheduleTest, DisplayGroupsNeverWrapFromSundayToMonday) {
  WorkingSchedule s = WorkingSchedule::defaultSchedule();
  s.ranges[ISOWeekday::sunday] = {540, 1020};
  const auto groups = s.displayGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].weekdays.size(), 5u);
  EXPECT_EQ(groups[1].weekdays, std::vector<ISOWeekday>{ISOWeekday::sunday});

  WorkingSchedule alternate;
  for (ISOWeekday d : {ISOWeekday::monday, ISOWeekday::wednesday, ISOWeekday::friday})
    alternate.ranges[d] = {540, 1020};
  EXPECT_EQ(alternate.displayGroups().size(), 3u);

  WorkingSchedule withSaturday = WorkingSchedule::defaultSchedule();
  withSaturday.ranges[ISOWeekday::saturday] = {600, 840};
  EXPECT_EQ(withSaturday.displayGroups().size(), 2u);
}

TEST(WorkingScheduleRecordTest, EncodesMondayFirstCompact) {
  WorkingSchedule s;
  s.ranges[ISOWeekday::friday] = {600, 960};
  s.ranges[ISOWeekday::monday] = {540, 1020};
  EXPECT_EQ(
      (WorkingScheduleRecord{1, 3, s}.encode()),
      R"({"schema_version":1,"semantic_revision":3,"weekdays":[{"weekday":1,"startMinute":540,"endMinute":1020},)"
      R"({"weekday":5,"startMinute":600,"endMinute":960}]})");
  const auto back = WorkingScheduleRecord::decode(WorkingScheduleRecord{1, 3, s}.encode());
  EXPECT_EQ(back, (WorkingScheduleRecord{1, 3, s}));
}

TEST(WorkingScheduleRecordTest, DecodingRejectsBadShapes) {
  try {
    WorkingScheduleRecord::decode(
        R"({"schema_version":1,"semantic_revision":1,"weekdays":[{"weekday":3,"startMinute":1,"endMinute":2},{"weekday":3,"startMinute":1,"endMinute":2}]})");
    FAIL() << "expected a decoding error";
  } catch (const WorkingScheduleRecordDecodingError& e) {
    EXPECT_EQ(e.key(), "weekdays");
    EXPECT_EQ(e.description(), "Duplicate weekday");
  }
  for (
      const char* bad : {
          "",
          "[]",
          "not json",
          R"({"semantic_revision":1,"weekdays":[]})",
          R"({"schema_version":"1","semantic_revision":1,"weekdays":[]})",
          R"({"schema_version":1,"semantic_revision":true,"weekdays":[]})",
          R"({"schema_version":1,"semantic_revision":1,"weekdays":[{"weekday":8,"startMinute":1,"endMinute":2}]})",
          R"({"schema_version":1,"semantic_revision":1,"weekdays":[{"weekday":1,"startMinute":1}]})",
          R"({"schema_version":1,"semantic_revision":1.5,"weekdays":[]})",
          R"({"schema_version":1,"semantic_revision":1,"weekdays":{}})",
      }) {
    EXPECT_THROW(WorkingScheduleRecord::decode(bad), WorkingScheduleRecordDecodingError) << bad;
  }
  // Extra members are ignored.
  EXPECT_NO_THROW(
      WorkingScheduleRecord::decode(R"({"schema_version":1,"semantic_revision":1,"weekdays":[],"x":0})"));
}

TEST(WorkingScheduleStateTest, DecodeGivesDefaultFallbackOrStored) {
  EXPECT_EQ(WorkingScheduleState::decode(std::nullopt), WorkingScheduleState::defaultState());
  EXPECT_EQ(WorkingScheduleState::defaultState().evidenceCompatibleRevision, 0);
  const std::string day = R"([{"weekday":2,"startMinute":540,"endMinute":1020}])";
  for (
      const std::string& bad : {
          std::string(R"({"schema_version":2,"semantic_revision":1,"weekdays":)") + day + "}",
          std::string(R"({"schema_version":1,"semantic_revision":-1,"weekdays":)") + day + "}",
          std::string(
              R"({"schema_version":1,"semantic_revision":1,"weekdays":[{"weekday":2,"startMinute":540,"endMinute":1500}]})"),
          std::string(R"({"schema_version":1,"semantic_revision":1,"weekdays":[]})"),
          std::string("garbage"),
      }) {
    EXPECT_EQ(WorkingScheduleState::decode(bad), WorkingScheduleState::fallbackState()) << bad;
  }
  const auto stored = WorkingScheduleState::decode(
      std::string(R"({"schema_version":1,"semantic_revision":4,"weekdays":)") + day + "}");
  EXPECT_EQ(stored.source, WorkingScheduleState::Source::userDefined);
  EXPECT_EQ(stored.evidenceCompatibleRevision, 4);
  EXPECT_EQ(stored.schedule.ranges.size(), 1u);
}

TEST(WorkingScheduleStateTest, StoredRevisionIsReadLeniently) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::int64_t> revision;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"{}", std::nullopt},
      {"[7]", std::nullopt},
      {R"({"semantic_revision":7,"schema_version":9})", 7},
      {R"({"semantic_revision":7.9})", 7},
      {R"({"semantic_revision":-1})", std::nullopt},
      {R"({"semantic_revision":"7"})", std::nullopt},
      {R"({"semantic_revision":true})", std::nullopt},
      {R"({"semantic_revision":1e30})", std::nullopt},
      {R"({"semantic_revision":9223372036854775807})", 9223372036854775807},
      {R"({"semantic_revision":18446744073709551615})", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(storedScheduleRevision(c.text), c.revision) << c.text.value_or("(absent)");
  }
}

}  // namespace
}  // namespace orlune
