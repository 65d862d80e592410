#include "model/streams/goal_pins.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/manual_clock.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;

class GoalPinsTest : public ::testing::Test {
 protected:
  StreamsTestDatabase db;
  ManualClock clock{1'710'000'000'000};
  GoalPins goals{db.queue(), clock};

  std::string storedGoals(std::string_view kind) {
    return db
        .text("SELECT group_concat(payload, ';') FROM (SELECT payload FROM pins WHERE kind = '" +
              std::string(kind) + "' ORDER BY id)")
        .value_or("");
  }
};

TEST(GoalHoursText, WholeNumbersWithoutPointOthersShortestRoundTrip) {
  EXPECT_EQ(goalHoursText(6), "6");
  EXPECT_EQ(goalHoursText(12), "12");
  EXPECT_EQ(goalHoursText(6.5), "6.5");
  EXPECT_EQ(goalHoursText(0.1), "0.1");
  EXPECT_EQ(goalHoursText(79.99), "79.99");
  for (double hours : {6.5, 0.1, 1.0 / 3.0, 79.99, 11.999999999}) {
    EXPECT_EQ(goalHoursValue(goalHoursText(hours)), hours);
  }
}

TEST(GoalHoursValue, ReadsWholeCLocaleNumbersAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"6", 6},       {"6.5", 6.5},     {"-2", -2},    {"+3", 3},   {"1e1", 10},
      {"0x1.8p1", 3}, {".5", 0.5},      {"200", 200},  {" 6", {}},  {"6 ", {}},
      {"6h", {}},     {"", {}},         {"6,5", {}},   {"inf", {}}, {"-infinity", {}},
      {"nan", {}},    {"NAN(123)", {}}, {"1e999", {}}, {"\t6", {}}, {"6\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(goalHoursValue(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(goalHoursValue(std::string_view("6\0x", 3)), std::nullopt);
}

TEST_F(GoalPinsTest, SettingAcceptsTheRangeAndKeepsOnePinOfTheKind) {
  EXPECT_EQ(goals.deepWorkGoal(), std::nullopt);
  EXPECT_TRUE(goals.setDeepWorkGoal(12));
  EXPECT_EQ(storedGoals("deepWorkGoal"), R"({"hoursPerDay":"12"})");
  for (double refused : {12.5, 0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(goals.setDeepWorkGoal(refused)) << refused;
  }
  EXPECT_EQ(storedGoals("deepWorkGoal"), R"({"hoursPerDay":"12"})");

  clock.advance(1000);
  EXPECT_TRUE(goals.setDeepWorkGoal(6.0));
  clock.advance(1000);
  EXPECT_TRUE(goals.setDeepWorkGoal(6.5));
  EXPECT_EQ(storedGoals("deepWorkGoal"), R"({"hoursPerDay":"6.5"})");
  EXPECT_EQ(goals.deepWorkGoal(), 6.5);
  EXPECT_EQ(db.count("SELECT created_ts FROM pins WHERE kind = 'deepWorkGoal'"), 1'710'000'002'000);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins WHERE stream_id IS NOT NULL"), 0);

  EXPECT_TRUE(goals.setMeetingCapGoal(80));
  EXPECT_FALSE(goals.setMeetingCapGoal(80.01));
  EXPECT_EQ(storedGoals("meetingCapGoal"), R"({"hoursPerWeek":"80"})");
  EXPECT_EQ(goals.meetingCapGoal(), 80);
}

TEST_F(GoalPinsTest, ReadingTakesTheLatestPinAndRefusesWhatIsNoFiniteNumber) {
  db.addPinRow("deepWorkGoal", std::nullopt, R"({"hoursPerDay":"3"})", 100);
  db.addPinRow("deepWorkGoal", std::nullopt, R"({"hoursPerDay":"4"})", 300);
  db.addPinRow("deepWorkGoal", std::nullopt, R"({"hoursPerDay":"5"})", 200);
  EXPECT_EQ(goals.deepWorkGoal(), 4);
  db.addPinRow("deepWorkGoal", std::nullopt, R"({"hoursPerDay":"40"})", 300);  // same time, later id
  EXPECT_EQ(goals.deepWorkGoal(), 40);  // no range applies when reading

  for (const char* stored : {R"({"hoursPerDay":" 4"})", R"({"hoursPerDay":"4h"})", R"({"hoursPerDay":"nan"})",
                             R"({"hoursPerDay":"inf"})", R"({"hoursPerWeek":"4"})", "[]"}) {
    db.addPinRow("deepWorkGoal", std::nullopt, stored, 400);
    EXPECT_EQ(goals.deepWorkGoal(), std::nullopt) << stored;
    db.execute("DELETE FROM pins WHERE created_ts = 400");
  }
}

TEST_F(GoalPinsTest, DeletingOneKindLeavesEveryOtherPin) {
  db.addPinRow("deepWorkGoal", std::nullopt, R"({"hoursPerDay":"3"})", 1);
  db.addPinRow("deepWorkGoal", std::nullopt, R"({"hoursPerDay":"4"})", 2);
  db.addPinRow("meetingCapGoal", std::nullopt, R"({"hoursPerWeek":"10"})", 3);
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"a","thing":"t"})", 4);
  goals.deletePins(PinKind::deepWorkGoal);
  EXPECT_EQ(goals.deepWorkGoal(), std::nullopt);
  EXPECT_EQ(goals.meetingCapGoal(), 10);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins"), 2);
}

TEST_F(GoalPinsTest, AFailureAnywhereInTheChangeKeepsThePreviousGoal) {
  ASSERT_TRUE(goals.setMeetingCapGoal(10));
  db.addPinRow("meetingCapGoal", std::nullopt, R"({"hoursPerWeek":"11"})", 1);  // an older second pin
  int failures = 0;
  for (int n = 1; n < 20; ++n) {
    db.queue().failStatementAfter(n, SQLITE_IOERR);
    try {
      EXPECT_TRUE(goals.setMeetingCapGoal(20));
      db.queue().clearInjectedFailure();
      break;
    } catch (const SqlError&) {
      db.queue().clearInjectedFailure();
      ++failures;
      EXPECT_EQ(goals.meetingCapGoal(), 10) << "failure at statement " << n;
      EXPECT_EQ(db.count("SELECT COUNT(*) FROM pins"), 2) << "failure at statement " << n;
    }
  }
  EXPECT_GE(failures, 3);  // the read, a delete and the insert
  EXPECT_EQ(storedGoals("meetingCapGoal"), R"({"hoursPerWeek":"20"})");
}

}  // namespace
}  // namespace orlune
