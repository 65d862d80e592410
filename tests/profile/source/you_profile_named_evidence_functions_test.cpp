#include "profile/source/you_profile_named_evidence_functions.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "profile/source/you_profile_named_evidence_projection.h"
#include "profile/source/you_profile_named_evidence_statement.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

struct NamedWeekKeyCase {
  int year, month, day;
  YouProfileWeekRules rules;
  std::int64_t weekYear;
  int week;
};

TEST(NamedEvidenceWeekOfYear, FollowsTheFirstWeekdayAndTheMinimumDays) {
  const YouProfileWeekRules iso{2, 4};
  const YouProfileWeekRules us{1, 1};
  const NamedWeekKeyCase cases[] = {
      {2027, 1, 1, iso, 2026, 53},   {2025, 2, 12, iso, 2025, 7}, {2021, 1, 1, iso, 2020, 53},
      {2024, 12, 30, iso, 2025, 1},  {2026, 12, 31, us, 2027, 1}, {2025, 1, 1, iso, 2025, 1},
      {2020, 12, 31, iso, 2020, 53}, {2023, 1, 1, iso, 2022, 52}, {2023, 1, 1, us, 2023, 1},
      {2024, 2, 29, iso, 2024, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(youProfileWeekOfYear(c.year, c.month, c.day, c.rules),
              (YouProfileWeekOfYear{c.weekYear, c.week}))
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(NamedEvidenceWeekRules, ComeFromTheLocale) {
  const std::pair<const char*, YouProfileWeekRules> cases[] = {
      {"en_US", {1, 1}},                                        // Sunday, one day enough
      {"de_DE", {2, 4}},                                        // ISO
      {"en_GB", {2, 4}}, {"fr_FR", {2, 4}}, {"ar_EG", {7, 1}},  // Saturday
  };
  for (const auto& [locale, rules] : cases) EXPECT_EQ(youProfileLocaleWeekRules(locale), rules) << locale;
}

class NamedEvidenceFunctionsTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;

  SqlValue call(const std::string& sql, const SqlArguments& arguments, bool calendarOn = true,
                bool peopleOn = true, const Calendar& calendar = Calendar::utc()) {
    return db.queue().write([&](Connection& c) {
      registerNamedEvidenceFunctions(c, YouProfileNamedEvidenceCalendar{calendar, {2, 4}}, calendarOn,
                                     peopleOn);
      SqlValue value;
      c.forEach(sql, arguments, [&](const Row& row) { value = row.value(0); });
      return value;
    });
  }
};

TEST_F(NamedEvidenceFunctionsTest, WeekKeyIsWeekYearAndWeekWithoutLeadingZeros) {
  EXPECT_EQ(call("SELECT orlune_week_key(?)", sqlArguments(std::int64_t{1'798'804'000'000})),
            SqlValue(std::string("2026-53")));  // Friday 1 January 2027, 12:00 UTC
  EXPECT_EQ(call("SELECT orlune_week_key(?)", sqlArguments(std::int64_t{1'739'361'600'000})),
            SqlValue(std::string("2025-7")));  // 12 February 2025, 12:00 UTC
  EXPECT_EQ(call("SELECT orlune_week_key(?)", sqlArguments(1.5)), SqlValue(nullptr));
  EXPECT_EQ(call("SELECT orlune_week_key('x')", {}), SqlValue(nullptr));
}

TEST_F(NamedEvidenceFunctionsTest, DayKeyFollowsTheEraInForce) {
  const std::int64_t change = 1'709'550'000'000;  // 2024-03-04T11:00Z
  db.execute(
      "INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('America/New_York', 1709500000000, "
      "0)");
  db.execute(
      "INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('Asia/Tokyo', 1709550000000, 0)");
  const std::int64_t lateEvening = 1'709'594'000'000;  // 2024-03-04T23:13Z
  EXPECT_EQ(call("SELECT orlune_day_key(?)", sqlArguments(lateEvening)), SqlValue(std::string("2024-03-05")));
  EXPECT_EQ(call("SELECT orlune_day_key(?)", sqlArguments(change - 1)), SqlValue(std::string("2024-03-04")));
  // Before the first era: the first era's zone (New York: still 3 March).
  EXPECT_EQ(call("SELECT orlune_day_key(?)", sqlArguments(std::int64_t{1'709'430'000'000})),
            SqlValue(std::string("2024-03-02")));
  EXPECT_EQ(call("SELECT orlune_day_key(NULL)", {}), SqlValue(nullptr));
}

TEST_F(NamedEvidenceFunctionsTest, UnknownEraZoneKeepsTheCalendarsZone) {
  db.execute("INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('Mars/Olympus', 0, 0)");
  EXPECT_EQ(call("SELECT orlune_day_key(?)", sqlArguments(std::int64_t{1'709'594'000'000}), true, true,
                 *Calendar::inZone("Asia/Tokyo")),
            SqlValue(std::string("2024-03-05")));
}

TEST_F(NamedEvidenceFunctionsTest, TrimmedTitleAndPersonKey) {
  EXPECT_EQ(call("SELECT orlune_trimmed_title(?)", sqlArguments(" \n Weekly  sync \t")),
            SqlValue(std::string("Weekly  sync")));
  EXPECT_EQ(call("SELECT orlune_trimmed_title('   ')", {}), SqlValue(std::string()));
  EXPECT_EQ(call("SELECT orlune_trimmed_title(NULL)", {}), SqlValue(nullptr));
  EXPECT_EQ(call("SELECT orlune_trimmed_title(42)", {}), SqlValue(nullptr));
  EXPECT_EQ(call("SELECT orlune_trimmed_title(x'ff20')", {}), SqlValue(nullptr));
  EXPECT_EQ(call("SELECT orlune_trimmed_title(x'2041')", {}), SqlValue(std::string("A")));
  EXPECT_EQ(call("SELECT orlune_person_key(?)", sqlArguments("jane.doe@example.com")),
            SqlValue(std::string("jane")));
  EXPECT_EQ(call("SELECT orlune_person_key(?)", sqlArguments("Jane Doe")), SqlValue(std::string("jane")));
  EXPECT_EQ(call("SELECT orlune_person_key(?)", sqlArguments("Jean-Luc Picard")),
            SqlValue(std::string("jeanluc")));
  EXPECT_EQ(call("SELECT orlune_person_key(?)", sqlArguments("Émile Zola")), SqlValue(std::string("émile")));
  EXPECT_EQ(call("SELECT orlune_person_key(7)", {}), SqlValue(nullptr));
}

TEST_F(NamedEvidenceFunctionsTest, CalendarAndPeopleFunctionsOnlyWithTheirFeatures) {
  EXPECT_EQ(call("SELECT orlune_day_key(0)", {}, false, false), SqlValue(std::string("1970-01-01")));
  EXPECT_THROW(call("SELECT orlune_week_key(0)", {}, false, true), SqlError);
  EXPECT_THROW(call("SELECT orlune_trimmed_title('a')", {}, false, true), SqlError);
  EXPECT_THROW(call("SELECT orlune_person_key('a')", {}, true, false), SqlError);
}

TEST(NamedEvidenceStatementText, LiteralsDoubleTheirQuotesAndNamesBindByFirstAppearance) {
  EXPECT_EQ(youProfileSqlTextLiteral("O'Brien's"), "'O''Brien''s'");
  EXPECT_EQ(youProfileSqlTextLiteral(""), "''");
  const SqlArguments arguments = youProfileBindNamedArguments(
      "SELECT ':skipped', 'it''s :also', :b, :a -- :comment\n, :b, \":quoted\"",
      {{"a", std::int64_t{1}}, {"b", std::int64_t{2}}, {"unused", std::int64_t{3}}});
  EXPECT_EQ(arguments, (SqlArguments{std::int64_t{2}, std::int64_t{1}}));
  EXPECT_THROW(youProfileBindNamedArguments("SELECT :missing", {}), std::invalid_argument);
}

TEST(NamedEvidenceStatementText, ToolExpressionsQuoteEveryAgentWord) {
  EXPECT_NE(youProfileZoomToolKeyExpression().find("WHEN block.terminal_tool = 'claude_code' THEN "
                                                   "'agent:claude_code'"),
            std::string::npos);
  EXPECT_NE(youProfileZoomToolNameExpression().find("WHEN block.terminal_tool = 'codex' THEN 'Codex'"),
            std::string::npos);
}

TEST_F(NamedEvidenceFunctionsTest, EscapedLiteralReadsBackAsTheText) {
  const std::string text = "Bob's 'quoted' -- name";
  auto value =
      db.queue().read([&](Connection& c) { return c.queryText("SELECT " + youProfileSqlTextLiteral(text)); });
  EXPECT_EQ(value, text);
}

}  // namespace
}  // namespace orlune
