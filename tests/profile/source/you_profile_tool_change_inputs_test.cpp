#include "profile/source/you_profile_tool_change_inputs.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "testing/database/migrated_test_database.h"
#include "you_profile_source_test_support.h"

namespace orlune {
namespace {

using source_test::insertAttribution;
using source_test::insertChapterFacts;
using source_test::insertStream;
using source_test::insertStreamHours;

class YouProfileToolChangeInputsTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  YouProfileToolChangeInputs load(std::string_view beforeDay = "2024-03-20") {
    return db.queue().read([&](Connection& c) { return loadYouProfileToolChangeInputs(beforeDay, c); });
  }
};

TEST_F(YouProfileToolChangeInputsTest, NoChapterFactsGiveEmptyInputsAndTheBuilderStillRuns) {
  EXPECT_EQ(load(), YouProfileToolChangeInputs{});
  int calls = 0;
  const auto changes = db.queue().read([&](Connection& c) {
    return loadYouProfileToolChanges(
        "2024-03-20", Calendar::utc(), c,
        [&](const auto& time, const auto& names, const auto& days, std::string_view day, const Calendar&) {
          ++calls;
          EXPECT_TRUE(time.empty() && names.empty() && days.empty());
          EXPECT_EQ(day, "2024-03-20");
          return std::vector<YouProfileToolChange>{};
        });
  });
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(calls, 1);
}

TEST_F(YouProfileToolChangeInputsTest, ToolAndStreamTimeOfCurrentDaysWithNames) {
  db.queue().write([](Connection& c) {
    insertChapterFacts(c, "2024-03-04", source_test::activeChapterFacts());
    insertChapterFacts(c, "2024-03-05", source_test::activeChapterFacts(0));  // no active time
    insertChapterFacts(c, "2024-03-06", source_test::activeChapterFacts(), 2);
    insertChapterFacts(c, "2024-03-20", source_test::activeChapterFacts());  // the cut-off day
    insertAttribution(c,
                      {"2024-03-04", "tool_hours", "Coding", "desktop", 0, "app:code", "Code", 1, 1'200'000});
    insertAttribution(c, {"2024-03-04", "tool_hours", "Coding", "web", 0, "app:code", "Code", 1, 600'000});
    insertAttribution(c, {"2024-03-05", "tool_hours", "Coding", "desktop", 0, "app:code", "Code", 1, 60'000});
    insertAttribution(c, {"2024-03-06", "tool_hours", "Coding", "desktop", 0, "app:code", "Code", 1, 60'000});
    insertStream(c, 1, "Renamed");
    insertStream(c, 2, "Private", std::string("personal"));
    insertStream(c, 3, "Other", std::string("work"));
    insertStreamHours(c, "2024-03-04", 1, 100);
    insertStreamHours(c, "2024-03-04", 2, 100);
    insertStreamHours(c, "2024-03-04", 3, 100);
    insertStreamHours(c, "2024-03-04", 4, 100);  // deleted stream
  });
  const auto inputs = load();
  EXPECT_EQ(inputs.activeDays, (std::vector<std::string>{"2024-03-04"}));
  const std::map<std::string, std::map<std::string, std::int64_t>> time{
      {"app:code", {{"2024-03-04", 1'800'000}, {"2024-03-05", 60'000}}},
      {"stream:1", {{"2024-03-04", 100}}},
      {"stream:3", {{"2024-03-04", 100}}}};
  EXPECT_EQ(inputs.timeByKeyAndDay, time);
  EXPECT_EQ(inputs.namesByKey, (std::map<std::string, std::string>{
                                   {"app:code", "Code"}, {"stream:1", "Renamed"}, {"stream:3", "Other"}}));
}

// A tool is named as on its last day, by the largest of that day's names;
// its time sums every row of a day, whatever the rows' order in the table.
TEST_F(YouProfileToolChangeInputsTest, AToolIsNamedByTheLargestNameOfItsLastDay) {
  db.queue().write([](Connection& c) {
    for (const std::string day : {"2024-03-04", "2024-03-05"})
      insertChapterFacts(c, day, source_test::activeChapterFacts());
    insertAttribution(c, {"2024-03-04", "tool_hours", "Coding", "desktop", 0, "app:code", "Zed", 1, 100});
    insertAttribution(c, {"2024-03-05", "tool_hours", "Browsing", "web", 3, "app:code", "Code", 1, 10});
    insertAttribution(c, {"2024-03-05", "tool_hours", "Coding", "desktop", 1, "app:code", "Code OSS", 1, 20});
    insertAttribution(c, {"2024-03-05", "tool_hours", "Coding", "desktop", 2, "app:code", "Cod", 1, 30});
  });
  const auto inputs = load();
  EXPECT_EQ(inputs.timeByKeyAndDay, (std::map<std::string, std::map<std::string, std::int64_t>>{
                                        {"app:code", {{"2024-03-04", 100}, {"2024-03-05", 60}}}}));
  EXPECT_EQ(inputs.namesByKey, (std::map<std::string, std::string>{{"app:code", "Code OSS"}}));
}

// A stream's time is joined by the stream's exact key: a key whose text only
// reads as the stream's id (leading zero, trailing text, a space, another
// prefix) is no stream's time.
TEST_F(YouProfileToolChangeInputsTest, OnlyAStreamsExactKeyJoinsTheStream) {
  db.queue().write([](Connection& c) {
    insertChapterFacts(c, "2024-03-04", source_test::activeChapterFacts());
    insertStream(c, 12, "Twelve");
    insertStream(c, 1, "One");
    insertStreamHours(c, "2024-03-04", 12, 100);
    for (const std::string key : {"stream:012", "stream:12x", "stream: 12", "stream:+12", "stream:12.0",
                                  "stream:", "stream:1e1", "streamx12", "stream:-12"}) {
      insertAttribution(c, {"2024-03-04", "stream_hours", "time", "stream", 0, key, key, 1, 50});
    }
  });
  const auto inputs = load();
  EXPECT_EQ(
      inputs.timeByKeyAndDay,
      (std::map<std::string, std::map<std::string, std::int64_t>>{{"stream:12", {{"2024-03-04", 100}}}}));
  EXPECT_EQ(inputs.namesByKey, (std::map<std::string, std::string>{{"stream:12", "Twelve"}}));
}

// The inputs are the same whatever order the table holds the rows in: two
// tools and two streams over three days, several rows a day, the names of a
// tool's last day read before, between and after those of its earlier days.
TEST(YouProfileToolChangeInputsOrderTest, AnyOrderOfTheRowsGivesTheSameInputs) {
  const std::vector<source_test::AttributionRow> rows = {
      {"2024-03-06", "tool_hours", "Coding", "desktop", 0, "app:code", "Code", 1, 5},
      {"2024-03-04", "tool_hours", "Coding", "desktop", 0, "app:code", "Zed", 1, 100},
      {"2024-03-06", "tool_hours", "Coding", "desktop", 1, "app:code", "Code OSS", 1, 7},
      {"2024-03-05", "tool_hours", "Coding", "desktop", 0, "app:term", "Term", 1, 40},
      {"2024-03-04", "tool_hours", "Coding", "web", 1, "app:code", "Zz", 1, 1},
      {"2024-03-06", "tool_hours", "Coding", "web", 2, "app:code", "Cod", 1, 9},
      {"2024-03-04", "tool_hours", "Coding", "desktop", 1, "app:term", "Terminal", 1, 2},
      {"2024-03-04", "stream_hours", "time", "stream", 0, "stream:1", "stream:1", 1, 30},
      {"2024-03-06", "stream_hours", "time", "stream", 0, "stream:3", "stream:3", 1, 8},
      {"2024-03-04", "stream_hours", "time", "stream", 1, "stream:1", "stream:1", 1, 12},
      {"2024-03-05", "stream_hours", "time", "stream", 0, "stream:2", "stream:2", 1, 50},  // personal
      {"2024-03-06", "stream_hours", "time", "stream", 1, "stream:1", "stream:1", 1, 4},
  };
  const std::map<std::string, std::map<std::string, std::int64_t>> time{
      {"app:code", {{"2024-03-04", 101}, {"2024-03-06", 21}}},
      {"app:term", {{"2024-03-04", 2}, {"2024-03-05", 40}}},
      {"stream:1", {{"2024-03-04", 42}, {"2024-03-06", 4}}},
      {"stream:3", {{"2024-03-06", 8}}}};
  const std::map<std::string, std::string> names{
      {"app:code", "Code OSS"}, {"app:term", "Term"}, {"stream:1", "One"}, {"stream:3", "Three"}};

  std::vector<std::size_t> order(rows.size());
  for (std::size_t index = 0; index < order.size(); ++index) order[index] = index;
  std::vector<std::pair<std::string, std::vector<std::size_t>>> orders = {{"as listed", order}};
  orders.push_back({"reversed", std::vector<std::size_t>(order.rbegin(), order.rend())});
  std::vector<std::size_t> interleaved;
  for (std::size_t index = 0; index < order.size(); index += 2) interleaved.push_back(index);
  for (std::size_t index = 1; index < order.size(); index += 2) interleaved.push_back(index);
  orders.push_back({"interleaved", interleaved});
  for (const auto& [name, positions] : orders) {
    testing::MigratedTestDatabase db;
    db.queue().write([&](Connection& c) {
      for (const std::string day : {"2024-03-04", "2024-03-05", "2024-03-06"})
        insertChapterFacts(c, day, source_test::activeChapterFacts());
      insertStream(c, 1, "One");
      insertStream(c, 2, "Private", std::string("personal"));
      insertStream(c, 3, "Three", std::string("work"));
      for (const std::size_t position : positions) insertAttribution(c, rows[position]);
    });
    const auto inputs =
        db.queue().read([&](Connection& c) { return loadYouProfileToolChangeInputs("2024-03-20", c); });
    EXPECT_EQ(inputs.timeByKeyAndDay, time) << name;
    EXPECT_EQ(inputs.namesByKey, names) << name;
    EXPECT_EQ(inputs.activeDays, (std::vector<std::string>{"2024-03-04", "2024-03-05", "2024-03-06"}))
        << name;
  }
}

TEST_F(YouProfileToolChangeInputsTest, DamagedChapterFactsJsonIsNoActiveDayInsteadOfAFailure) {
  db.queue().write([](Connection& c) {
    insertChapterFacts(c, "2024-03-04", source_test::activeChapterFacts());
    c.runWith("INSERT INTO you_profile_chapter_facts (day, version, facts_json) VALUES (?, 1, ?)",
              "2024-03-05", "{not json");
  });
  EXPECT_EQ(load().activeDays, (std::vector<std::string>{"2024-03-04"}));
}

}  // namespace
}  // namespace orlune
