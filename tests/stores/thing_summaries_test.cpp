#include "stores/thing_summaries.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "stores/excluded_things.h"

namespace orlune {
namespace {

constexpr std::int64_t kThingTenAm = 1709632800000;  // 2024-03-05T10:00Z
constexpr std::int64_t kThingMinute = 60'000;

ThingBlockRow thingRow(std::int64_t start, std::int64_t end, std::string bundleID = "org.editor",
                       std::string category = "Development") {
  ThingBlockRow row;
  row.start = start;
  row.end = end;
  row.appName = bundleID == "org.editor" ? "Editor" : "Other App";
  row.bundleID = std::move(bundleID);
  row.category = std::move(category);
  row.activityType = "other";
  row.thingID = 7;
  row.thingLabel = "Essay";
  row.thingKind = "document";
  row.thingIdentityKey = "doc:essay";
  return row;
}

ThingSummary summarizeRowsUtc(const std::vector<ThingBlockRow>& rows) {
  return summarizeThing(7, rows, {}, Calendar::utc());
}

TEST(ThingSummaries, SessionsSplitOnlyOnGapsOverFiveMinutes) {
  const std::int64_t t = kThingTenAm;
  EXPECT_EQ(summarizeRowsUtc(
                {thingRow(t, t + 10 * kThingMinute), thingRow(t + 15 * kThingMinute, t + 20 * kThingMinute)})
                .sessions,
            1);
  EXPECT_EQ(summarizeRowsUtc({thingRow(t, t + 10 * kThingMinute),
                              thingRow(t + 15 * kThingMinute + 1000, t + 20 * kThingMinute)})
                .sessions,
            2);
  // Out of order: sorted by start first; a long row covers a later short one.
  EXPECT_EQ(summarizeRowsUtc(
                {thingRow(t + 30 * kThingMinute, t + 31 * kThingMinute), thingRow(t, t + 40 * kThingMinute)})
                .sessions,
            1);
}

TEST(ThingSummaries, TotalsDaysDominantApplicationAndEdges) {
  const std::int64_t t = kThingTenAm;
  std::vector<ThingBlockRow> rows{
      thingRow(t, t + kThingMinute, "org.editor", "Development"),
      thingRow(t + 2 * kThingMinute, t + 3 * kThingMinute, "org.other", "Writing"),
      thingRow(t + 86'400'000, t + 86'400'000 - 5)};  // end before start: 0
  rows[1].appPath = "/usr/bin/other";
  const ThingSummary summary = summarizeRowsUtc(rows);
  EXPECT_EQ(summary.totalMs, 2 * kThingMinute);
  EXPECT_EQ(summary.days, 2);
  EXPECT_EQ(summary.bundleID, "org.editor");  // equal time: the first met wins
  EXPECT_EQ(summary.appName, "Editor");
  EXPECT_EQ(summary.appPath, std::nullopt);
  EXPECT_EQ(summary.category, "Development");
  EXPECT_EQ(summary.firstStart, t);
  EXPECT_EQ(summary.lastEnd, t + 86'400'000 - 5);
  EXPECT_EQ(summary.label, "Essay");
  EXPECT_EQ(summary.kind, "document");
  EXPECT_EQ(summary.identityKey, "doc:essay");

  const ThingSummary empty = summarizeRowsUtc({});
  EXPECT_EQ(empty.label, "Untitled");
  EXPECT_EQ(empty.kind, "app");
  EXPECT_EQ(empty.category, "Other");
  EXPECT_EQ(empty.bundleID, "");
  EXPECT_EQ(empty.sessions, 1);
  EXPECT_EQ(empty.firstStart, 0);
}

TEST(ThingSummaries, FirstSiteNamesTheApplication) {
  const std::int64_t t = kThingTenAm;
  std::vector<ThingBlockRow> rows{thingRow(t, t + kThingMinute),
                                  thingRow(t + kThingMinute, t + 9 * kThingMinute),
                                  thingRow(t + 9 * kThingMinute, t + 10 * kThingMinute)};
  rows[2].siteDomain = "github.com";
  const ThingSummary summary = summarizeThing(7, rows, {}, Calendar::utc());
  EXPECT_EQ(summary.siteDomain, "github.com");
  EXPECT_EQ(summary.appName, "GitHub");
  const ThingSummary learned = summarizeThing(7, {[&] {
                                                auto row = thingRow(t, t + kThingMinute);
                                                row.siteDomain = "wiki.example.org";
                                                return row;
                                              }()},
                                              {{"wiki.example.org", "Team Wiki"}}, Calendar::utc());
  EXPECT_EQ(learned.appName, "Team Wiki");
}

TEST(ThingSummaries, ScreenshotTitles) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"Screenshot 2024-03-05 at 10.00.00", true},
      {"  screen shot 1", true},
      {"\nSCREENSHOT", true},
      {"CleanShot 2024", true},
      {"Screen Recording 1", true},
      {"Screenshots", false},
      {"My screenshot", false},
      {"screenrecording", false},
      {"", false},
  };
  for (const auto& [title, expected] : cases) EXPECT_EQ(isScreenshotTitle(title), expected) << title;
}

TEST(ThingSummaries, ExcludedThings) {
  EXPECT_TRUE(isExcludedThing("app.orlune.Orlune", "Anything", "document", "Notes"));
  EXPECT_TRUE(isExcludedThing("org.some", "Orlune", "document", "Notes"));
  EXPECT_TRUE(isExcludedThing("org.some", "Some", "file", "Screenshot 1"));
  EXPECT_TRUE(isExcludedThing("org.mozilla.firefox", "Firefox", "app", "Firefox"));
  EXPECT_FALSE(isExcludedThing("org.mozilla.firefox", "Firefox", "page", "Docs"));
  EXPECT_FALSE(isExcludedThing("org.editor", "Editor", "app", "Editor"));
}

TEST(ThingSummaries, RankingKeepsFirstMetOrderOnTiesAndHonoursTheLimit) {
  const std::int64_t t = kThingTenAm;
  std::vector<ThingBlockRow> rows;
  auto add = [&](std::int64_t thing, std::int64_t start, std::int64_t ms, std::string label) {
    ThingBlockRow row = thingRow(start, start + ms);
    row.thingID = thing;
    row.thingLabel = std::move(label);
    rows.push_back(row);
  };
  add(1, t, kThingMinute, "A");
  add(2, t + kThingMinute, 3 * kThingMinute, "B");
  add(3, t + 4 * kThingMinute, kThingMinute, "C");
  add(4, t + 5 * kThingMinute, kThingMinute, "Screenshot 3");
  rows.push_back(thingRow(t + 6 * kThingMinute, t + 60 * kThingMinute));
  rows.back().thingID = std::nullopt;  // no thing: skipped
  const auto ranked = summarizeThings(rows, 100, {}, Calendar::utc());
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].label, "B");
  EXPECT_EQ(ranked[1].label, "A");
  EXPECT_EQ(ranked[2].label, "C");
  EXPECT_EQ(summarizeThings(rows, 2, {}, Calendar::utc()).size(), 2u);
  EXPECT_TRUE(summarizeThings(rows, 0, {}, Calendar::utc()).empty());
}

TEST(ThingSummaries, JsonLeavesOutAbsentFieldsAndRoundTrips) {
  ThingSummary summary = summarizeRowsUtc({thingRow(kThingTenAm, kThingTenAm + kThingMinute)});
  nlohmann::json json = summary;
  EXPECT_FALSE(json.contains("appPath"));
  EXPECT_FALSE(json.contains("siteDomain"));
  EXPECT_EQ(json.at("thingID"), 7);
  EXPECT_EQ(json.get<ThingSummary>(), summary);
  summary.siteDomain = "github.com";
  json = summary;
  EXPECT_EQ(json.at("siteDomain"), "github.com");
  EXPECT_EQ(json.get<ThingSummary>(), summary);
  json["totalMs"] = 1.5;
  EXPECT_THROW(json.get<ThingSummary>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace orlune
