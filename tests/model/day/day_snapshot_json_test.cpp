#include "model/day/day_snapshot_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "database/sql/sql_error.h"

namespace orlune {
namespace {

DaySnapshot::Segment bareJsonSegment() {
  DaySnapshot::Segment s;
  s.start = 1'000;
  s.end = 2'000;
  s.appName = "Editor";
  s.bundleID = "com.editor";
  s.category = "Development";
  s.resource = {DaySnapshot::ResourceRef::Kind::app, "com.editor"};
  s.workClass = WorkClass::work;
  return s;
}

DaySnapshot fullJsonSnapshot() {
  DaySnapshot snapshot;
  snapshot.day = "2024-03-04";
  snapshot.now = 5'000;
  DaySnapshot::Segment full = bareJsonSegment();
  full.site = "github.com";
  full.workType = "Coding";
  full.thingID = 7;
  full.thingKind = EntityResolver::ThingKind::pullRequest;
  full.streamID = 3;
  full.title = "Fix the/slash";
  full.resource = {DaySnapshot::ResourceRef::Kind::pullRequest, "pr:org/repo#1"};
  full.workClass = WorkClass::personal;
  snapshot.segments = {bareJsonSegment(), full};
  snapshot.meetings = {{100, 200, std::string("Standup"), {"Ada Lovelace", "Bob"}, WorkClass::work},
                       {300, 400, std::nullopt, {}, WorkClass::unknown}};
  snapshot.idleGaps = {{DaySnapshot::IdleGap::Kind::break_, 10, 20},
                       {DaySnapshot::IdleGap::Kind::unobserved, 10, 30},
                       {DaySnapshot::IdleGap::Kind::betweenBlocks, 40, 50}};
  snapshot.calendarStatus = CalendarTruthStatus::stale;
  snapshot.config.workingHours = {{ISOWeekday::monday, {540, 1020}}, {ISOWeekday::sunday, {600, 660}}};
  snapshot.config.idleMinutes = 5;
  return snapshot;
}

TEST(DaySnapshotJsonTest, ASnapshotRoundTripsAndUsesTheStoredSpellings) {
  const DaySnapshot snapshot = fullJsonSnapshot();
  const std::string text = encodeDaySnapshotJson(snapshot);
  EXPECT_EQ(decodeDaySnapshotJson(text), snapshot);

  const auto json = nlohmann::json::parse(text);
  EXPECT_EQ(json["calendarStatus"], "stale");
  EXPECT_EQ(json["segments"][1]["thingKind"], "pull_request");
  EXPECT_EQ(json["segments"][1]["resource"]["kind"], "pullRequest");
  EXPECT_EQ(json["segments"][1]["workClass"], "personal");
  EXPECT_EQ(json["segments"][1]["title"], "Fix the/slash");  // no "\/" escape
  EXPECT_EQ(json["idleGaps"][0]["kind"], "break");
  EXPECT_EQ(json["idleGaps"][2]["kind"], "betweenBlocks");
  EXPECT_EQ(json["config"]["workingHours"],
            nlohmann::json::parse(
                R"([1,{"startMinute":540,"endMinute":1020},7,{"startMinute":600,"endMinute":660}])"));
  EXPECT_EQ(json["config"]["idleMinutes"], 5);
  EXPECT_NE(text.find(R"({"day":"2024-03-04","now":5000,"segments":[)"), std::string::npos);
}

TEST(DaySnapshotJsonTest, AbsentOptionalsAreLeftOutAndAnEmptyDayKeepsItsHeader) {
  const std::string segment = encodeDaySnapshotSegmentJson(bareJsonSegment());
  EXPECT_EQ(segment,
            R"({"start":1000,"end":2000,"appName":"Editor","bundleID":"com.editor","category":"Development",)"
            R"("resource":{"kind":"app","value":"com.editor"},"workClass":"work"})");
  EXPECT_EQ(decodeDaySnapshotSegmentJson(segment), bareJsonSegment());

  const DaySnapshot::Meeting untitled{300, 400, std::nullopt, {}, WorkClass::unknown};
  EXPECT_EQ(encodeDaySnapshotMeetingJson(untitled),
            R"({"start":300,"end":400,"attendees":[],"workClass":"unknown"})");

  DaySnapshot empty;
  empty.day = "2024-03-04";
  empty.now = 42;
  empty.calendarStatus = CalendarTruthStatus::off;
  empty.config.idleMinutes = 3;
  const std::string text = encodeDaySnapshotJson(empty);
  EXPECT_EQ(text, R"({"day":"2024-03-04","now":42,"segments":[],"meetings":[],"idleGaps":[],)"
                  R"("calendarStatus":"off","config":{"workingHours":[],"idleMinutes":3}})");
  EXPECT_EQ(decodeDaySnapshotJson(text), empty);
}

TEST(DaySnapshotJsonTest, NullOptionalsReadAsAbsent) {
  const std::string text =
      R"({"start":1000,"end":2000,"appName":"Editor","bundleID":"com.editor","site":null,"category":"Development",)"
      R"("workType":null,"thingID":null,"thingKind":null,"streamID":null,"title":null,)"
      R"("resource":{"kind":"app","value":"com.editor"},"workClass":"work"})";
  EXPECT_EQ(decodeDaySnapshotSegmentJson(text), bareJsonSegment());
}

TEST(DaySnapshotJsonTest, BadInputFailsToDecode) {
  const std::string good = encodeDaySnapshotSegmentJson(bareJsonSegment());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::vector<std::string> badSegments = {
      replaced(R"("workClass":"work")", R"("workClass":"Work")"),  // capitalised raw value
      replaced(R"("kind":"app")", R"("kind":"application")"),      // unknown resource kind
      replaced(R"("start":1000,)", ""),                            // missing required key
      replaced(R"("start":1000)", R"("start":"1000")"),            // wrong type
      replaced(R"("start":1000)", R"("start":1000.5)"),            // not an integer
      replaced(R"("appName":"Editor")", R"("appName":null)"),      // null required key
      replaced(R"("category":"Development")", R"("category":"Development","thingKind":"pullRequest")"),
      "not json",
      "[]",
  };
  for (const std::string& text : badSegments) {
    EXPECT_THROW(decodeDaySnapshotSegmentJson(text), DecodingError) << text;
  }

  const std::string snapshot = encodeDaySnapshotJson(fullJsonSnapshot());
  auto replacedSnapshot = [&](const std::string& from, const std::string& to) {
    std::string text = snapshot;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::vector<std::string> badSnapshots = {
      replacedSnapshot(R"("calendarStatus":"stale")", R"("calendarStatus":"Stale")"),
      replacedSnapshot(R"("kind":"break")", R"("kind":"pause")"),
      replacedSnapshot(R"([1,{"startMinute")", R"([8,{"startMinute")"),   // no such weekday
      replacedSnapshot(R"(7,{"startMinute":600,"endMinute":660})", "7"),  // a weekday without its range
      replacedSnapshot(R"("workingHours":[)", R"("workingHours":{"a":[)"),
      replacedSnapshot(R"("attendees":["Ada Lovelace","Bob"])", R"("attendees":["Ada Lovelace",1])"),
  };
  for (const std::string& text : badSnapshots) {
    EXPECT_THROW(decodeDaySnapshotJson(text), DecodingError) << text;
  }
}

TEST(DaySnapshotJsonTest, IdleGapOrderCountsForEquality) {
  DaySnapshot a = fullJsonSnapshot();
  DaySnapshot b = a;
  std::swap(b.idleGaps[0], b.idleGaps[1]);
  EXPECT_NE(a, b);
  EXPECT_NE(encodeDaySnapshotJson(a), encodeDaySnapshotJson(b));
}

TEST(DaySnapshotJsonTest, EachPartRoundTripsOnItsOwn) {
  const DaySnapshot snapshot = fullJsonSnapshot();
  for (const auto& gap : snapshot.idleGaps)
    EXPECT_EQ(decodeDaySnapshotIdleGapJson(encodeDaySnapshotIdleGapJson(gap)), gap);
  for (const auto& m : snapshot.meetings)
    EXPECT_EQ(decodeDaySnapshotMeetingJson(encodeDaySnapshotMeetingJson(m)), m);
  EXPECT_EQ(decodeDaySnapshotConfigJson(encodeDaySnapshotConfigJson(snapshot.config)), snapshot.config);
  const DaySnapshot::ResourceRef ref{DaySnapshot::ResourceRef::Kind::document, "/home/me/a.txt"};
  EXPECT_EQ(decodeDaySnapshotResourceJson(encodeDaySnapshotResourceJson(ref)), ref);
  EXPECT_EQ(DaySnapshotResourceHash{}(ref), DaySnapshotResourceHash{}(DaySnapshot::ResourceRef(ref)));
}

TEST(DaySnapshotJsonTest, RandomSnapshotsRoundTrip) {
  std::mt19937_64 random(11);
  auto chance = [&](int inN) { return random() % static_cast<std::uint64_t>(inN) == 0; };
  auto anyInt = [&] { return static_cast<std::int64_t>(random()); };
  auto someText = [&] {
    static const std::vector<std::string> texts = {
        "", "a", "Ünïcödé ✓", "quote \" and \\ slash /", "\u0001ctl", "https://example.com/a?b=c#d"};
    return texts[random() % texts.size()];
  };
  for (int round = 0; round < 200; ++round) {
    DaySnapshot snapshot;
    snapshot.day = someText();
    snapshot.now = anyInt();
    for (int i = static_cast<int>(random() % 4); i > 0; --i) {
      DaySnapshot::Segment s;
      s.start = anyInt();
      s.end = anyInt();
      s.appName = someText();
      s.bundleID = someText();
      if (chance(2)) s.site = someText();
      s.category = someText();
      if (chance(2)) s.workType = someText();
      if (chance(2)) s.thingID = anyInt();
      if (chance(2)) s.thingKind = static_cast<EntityResolver::ThingKind>(random() % 7);
      if (chance(2)) s.streamID = anyInt();
      if (chance(2)) s.title = someText();
      s.resource = {static_cast<DaySnapshot::ResourceRef::Kind>(random() % 6), someText()};
      s.workClass = static_cast<WorkClass>(random() % 3);
      snapshot.segments.push_back(s);
    }
    for (int i = static_cast<int>(random() % 3); i > 0; --i) {
      DaySnapshot::Meeting m{anyInt(), anyInt(), std::nullopt, {}, static_cast<WorkClass>(random() % 3)};
      if (chance(2)) m.title = someText();
      for (int a = static_cast<int>(random() % 3); a > 0; --a) m.attendees.push_back(someText());
      snapshot.meetings.push_back(m);
    }
    for (int i = static_cast<int>(random() % 3); i > 0; --i) {
      snapshot.idleGaps.push_back(
          {static_cast<DaySnapshot::IdleGap::Kind>(random() % 3), anyInt(), anyInt()});
    }
    snapshot.calendarStatus = static_cast<CalendarTruthStatus>(random() % 6);
    for (ISOWeekday day : kAllISOWeekdays) {
      if (chance(2))
        snapshot.config.workingHours[day] = {static_cast<int>(random() % 1441), static_cast<int>(random())};
    }
    snapshot.config.idleMinutes = anyInt();
    EXPECT_EQ(decodeDaySnapshotJson(encodeDaySnapshotJson(snapshot)), snapshot)
        << encodeDaySnapshotJson(snapshot);
  }
}

}  // namespace
}  // namespace orlune
