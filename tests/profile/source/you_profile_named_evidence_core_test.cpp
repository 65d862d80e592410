#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "profile/source/you_profile_named_evidence_projection.h"
#include "profile/source/you_profile_named_evidence_statement.h"
#include "profile/source/you_profile_named_evidence_test_support.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

using namespace named_evidence_testing;

constexpr std::int64_t kCoreMinute = 60'000;
constexpr std::int64_t kCoreHour = 3'600'000;
constexpr std::int64_t kCoreDay = 86'400'000;
constexpr std::int64_t kCoreDay0 = 1'709'510'400'000;  // 2024-03-04T00:00Z

struct CoreInterval {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

struct CoreSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string source = "calendar";
};

struct CoreScheduleInterval {
  std::int64_t dayStart = 0;
  std::int64_t dayEnd = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
};

struct CoreScenario {
  std::int64_t periodStart = kCoreDay0;
  std::int64_t periodEnd = kCoreDay0 + 2 * kCoreDay;
  std::vector<CoreInterval> blocks;
  std::vector<CoreSpan> spans;
  std::vector<CoreInterval> gaps;
  std::vector<CoreScheduleInterval> schedule;
  std::vector<std::int64_t> boundaries;
};

// One meeting case and its impact, as the statement reports them.
struct CoreImpact {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t hasZoom = 0;
  std::optional<std::string> placement;
  std::optional<std::int64_t> followingFreeMs;
  std::optional<std::int64_t> recoveryMs;
  std::int64_t recoveryCensored = 0;
  bool operator==(const CoreImpact&) const = default;
};

void PrintTo(const CoreImpact& impact, std::ostream* out) {
  *out << "{" << impact.start << ".." << impact.end << " zoom " << impact.hasZoom << " "
       << impact.placement.value_or("-") << " free "
       << (impact.followingFreeMs ? *impact.followingFreeMs : -1) << " recovery "
       << (impact.recoveryMs ? *impact.recoveryMs : -1) << " censored " << impact.recoveryCensored << "}";
}

std::string coreScheduleJson(const CoreScenario& scenario) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& interval : scenario.schedule) {
    list.push_back({{"dayStart", interval.dayStart},
                    {"dayEnd", interval.dayEnd},
                    {"start", interval.start},
                    {"end", interval.end}});
  }
  return list.dump();
}

std::vector<CoreImpact> runCoreImpacts(testing::MigratedTestDatabase& db, const CoreScenario& scenario) {
  return db.queue().write([&](Connection& c) {
    c.execute("DELETE FROM blocks; DELETE FROM meeting_spans; DELETE FROM day_events;");
    for (const auto& block : scenario.blocks) addNamedBlock(c, block.start, block.end);
    for (const auto& span : scenario.spans) addNamedSpan(c, span.start, span.end, span.source);
    for (const auto& gap : scenario.gaps) addNamedGap(c, gap.start, gap.end);
    YouProfileNamedEvidenceProjection projection;
    projection.periodStart = scenario.periodStart;
    projection.periodEnd = scenario.periodEnd;
    projection.calendarOn = true;
    projection.scheduleJSON = coreScheduleJson(scenario);
    projection.dayBoundariesJSON = nlohmann::json(scenario.boundaries).dump();
    std::string sql(youProfileNamedEvidenceCore());
    sql +=
        "SELECT meeting_cases.start_ts, meeting_cases.end_ts, has_zoom, placement, following_free_ms, "
        "recovery_ms, recovery_censored FROM meeting_cases JOIN impacts USING (case_id) ORDER BY case_id";
    std::vector<CoreImpact> impacts;
    c.forEach(sql, youProfileBindNamedArguments(sql, projection.arguments(c)), [&](const Row& row) {
      impacts.push_back(CoreImpact{row.int64("start_ts"), row.int64("end_ts"), row.int64("has_zoom"),
                                   row.optionalText("placement"), row.optionalInt64("following_free_ms"),
                                   row.optionalInt64("recovery_ms"), row.int64("recovery_censored")});
    });
    return impacts;
  });
}

// The same measures computed the plain way: every elementary interval
// between two event instants is checked against every block and breaker,
// and every case against every stretch.
struct CoreStretch {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t activeMs = 0;
};

std::vector<CoreImpact> referenceCoreImpacts(const CoreScenario& s) {
  auto clip = [&](CoreInterval i) {
    return CoreInterval{std::max(i.start, s.periodStart), std::min(i.end, s.periodEnd)};
  };
  auto overlapsPeriod = [&](std::int64_t start, std::int64_t end) {
    return start < s.periodEnd && end > s.periodStart;
  };
  // Meeting cases.
  struct RefSpan {
    std::int64_t start, end;
    bool zoom;
  };
  std::vector<RefSpan> spans;
  for (const auto& span : s.spans) {
    if (!overlapsPeriod(span.start, span.end)) continue;
    auto c = clip({span.start, span.end});
    spans.push_back({c.start, c.end, span.source == "zoom"});
  }
  std::sort(spans.begin(), spans.end(), [](const RefSpan& a, const RefSpan& b) {
    return std::tie(a.start, a.end) < std::tie(b.start, b.end);
  });
  std::vector<CoreImpact> cases;
  for (const auto& span : spans) {
    if (!cases.empty() && span.start <= cases.back().end) {
      cases.back().end = std::max(cases.back().end, span.end);
      cases.back().hasZoom |= span.zoom ? 1 : 0;
    } else {
      cases.push_back(CoreImpact{span.start, span.end, span.zoom ? 1 : 0});
    }
  }
  // Breakers and cuts.
  std::vector<CoreInterval> breakers;
  for (const auto& c : cases) breakers.push_back({c.start, c.end});
  for (const auto& gap : s.gaps) {
    if (overlapsPeriod(gap.start, gap.end)) breakers.push_back(clip(gap));
  }
  std::vector<CoreInterval> blocks;
  for (const auto& block : s.blocks) {
    if (overlapsPeriod(block.start, block.end)) blocks.push_back(clip(block));
  }
  std::vector<std::int64_t> cuts = s.boundaries;
  for (const auto& b : breakers) cuts.push_back(b.start);
  std::vector<std::int64_t> points = cuts;
  for (const auto& b : breakers) points.push_back(b.end);
  for (const auto& b : blocks) {
    points.push_back(b.start);
    points.push_back(b.end);
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  auto segmentAt = [&](std::int64_t t) {
    return std::count_if(cuts.begin(), cuts.end(), [&](std::int64_t cut) { return cut <= t; });
  };
  std::vector<CoreInterval> pieces;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const std::int64_t a = points[i], b = points[i + 1];
    bool active =
        std::any_of(blocks.begin(), blocks.end(), [&](auto& x) { return x.start <= a && x.end >= b; });
    bool broken =
        std::any_of(breakers.begin(), breakers.end(), [&](auto& x) { return x.start <= a && x.end >= b; });
    if (active && !broken) pieces.push_back({a, b});
  }
  std::vector<CoreStretch> all;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto& p = pieces[i];
    bool starts = i == 0 || segmentAt(pieces[i - 1].start) != segmentAt(p.start) ||
                  p.start - pieces[i - 1].end > YouProfileNamedEvidenceProjection::kMaxPauseMs;
    if (starts) {
      all.push_back({p.start, p.end, p.end - p.start});
    } else {
      all.back().end = p.end;
      all.back().activeMs += p.end - p.start;
    }
  }
  std::vector<CoreStretch> stretches;
  for (const auto& st : all) {
    if (st.end - st.start >= YouProfileNamedEvidenceProjection::kSustainedMinimumMs) stretches.push_back(st);
  }
  const std::int64_t tolerance = YouProfileNamedEvidenceProjection::kPlacementToleranceMs;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    CoreImpact& m = cases[i];
    std::optional<std::int64_t> before, after;
    for (const auto& st : stretches) {
      if (st.end <= m.start && m.start - st.end <= tolerance)
        before = std::max(before.value_or(0), st.activeMs);
      if (st.start >= m.end && st.start - m.end <= tolerance)
        after = std::max(after.value_or(0), st.activeMs);
    }
    std::optional<std::string> placement;
    if (before && after && *before + *after >= YouProfileNamedEvidenceProjection::kDeepWorkMinimumMs) {
      placement = "split";
    } else if (before || after) {
      placement = "edge";
    }
    std::optional<std::int64_t> scheduleEnd;
    std::optional<std::int64_t> firstStart;
    for (const auto& w : s.schedule) {
      if (w.dayStart <= m.start && m.start < w.dayEnd && w.start <= m.end && m.end <= w.end) {
        if (!firstStart || w.start < *firstStart) {
          firstStart = w.start;
          scheduleEnd = w.end;
        }
      }
    }
    if (!scheduleEnd) continue;
    std::int64_t boundary = *scheduleEnd;
    if (i + 1 < cases.size() && cases[i + 1].start < *scheduleEnd)
      boundary = std::max(m.end, cases[i + 1].start);
    for (const auto& gap : s.gaps) {
      if (gap.end > m.end && gap.start < boundary) boundary = std::min(boundary, gap.start);
    }
    m.placement = placement;
    m.followingFreeMs = std::max<std::int64_t>(0, boundary - m.end);
    std::optional<std::int64_t> recovery;
    for (const auto& st : stretches) {
      if (st.start >= m.end && st.start < boundary && (!recovery || st.start < *recovery))
        recovery = st.start;
    }
    if (recovery) {
      m.recoveryMs = std::max<std::int64_t>(0, *recovery - m.end);
    } else {
      m.recoveryCensored = 1;
    }
  }
  return cases;
}

class NamedEvidenceCoreTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;

  // A scenario on the first day with the working day 09:00–17:00.
  CoreScenario workingDay() {
    CoreScenario s;
    s.periodEnd = kCoreDay0 + kCoreDay;
    s.schedule.push_back(
        {kCoreDay0, kCoreDay0 + kCoreDay, kCoreDay0 + 9 * kCoreHour, kCoreDay0 + 17 * kCoreHour});
    return s;
  }
  static std::int64_t at(int hour, int minute = 0) {
    return kCoreDay0 + hour * kCoreHour + minute * kCoreMinute;
  }
};

TEST_F(NamedEvidenceCoreTest, TouchingSpansFormOneCaseAndAGapOfOneMillisecondSplitsThem) {
  auto s = workingDay();
  s.spans = {
      {at(10), at(10, 30), "calendar"}, {at(10, 30), at(11), "zoom"}, {at(11) + 1, at(11, 30), "teams"}};
  auto impacts = runCoreImpacts(db, s);
  ASSERT_EQ(impacts.size(), 2u);
  EXPECT_EQ(impacts[0].start, at(10));
  EXPECT_EQ(impacts[0].end, at(11));
  EXPECT_EQ(impacts[0].hasZoom, 1);
  EXPECT_EQ(impacts[1].start, at(11) + 1);
  EXPECT_EQ(impacts[1].hasZoom, 0);
}

TEST_F(NamedEvidenceCoreTest, SpanBeforeThePeriodIsClippedToItsStart) {
  auto s = workingDay();
  s.spans = {{kCoreDay0 - kCoreHour, kCoreDay0 + kCoreHour}};
  auto impacts = runCoreImpacts(db, s);
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_EQ(impacts[0].start, kCoreDay0);
  EXPECT_FALSE(impacts[0].followingFreeMs);  // ends outside working hours: counted only
}

TEST_F(NamedEvidenceCoreTest, PauseOfThreeMinutesKeepsAStretchAndOneMoreMillisecondSplitsIt) {
  for (std::int64_t pause : {std::int64_t{180'000}, std::int64_t{180'001}}) {
    auto s = workingDay();
    s.spans = {{at(10), at(10, 30)}};
    // Two 8-minute blocks after the meeting: sustained only when joined.
    s.blocks = {{at(10, 30), at(10, 38)}, {at(10, 38) + pause, at(10, 46) + pause}};
    auto impacts = runCoreImpacts(db, s);
    ASSERT_EQ(impacts.size(), 1u);
    if (pause == 180'000) {
      EXPECT_EQ(impacts[0].recoveryMs, 0);
      EXPECT_EQ(impacts[0].placement, "edge");
    } else {
      EXPECT_FALSE(impacts[0].recoveryMs);
      EXPECT_EQ(impacts[0].recoveryCensored, 1);
      EXPECT_FALSE(impacts[0].placement);
    }
  }
}

TEST_F(NamedEvidenceCoreTest, SustainedNeedsFifteenMinutesFromFirstStartToLastEnd) {
  for (std::int64_t length : {std::int64_t{900'000}, std::int64_t{899'999}}) {
    auto s = workingDay();
    s.spans = {{at(10), at(10, 30)}};
    // Active time well below 15 minutes, spread over `length` with pauses
    // under three minutes.
    const std::int64_t start = at(10, 35);
    for (std::int64_t offset : {0, 200'000, 400'000, 600'000})
      s.blocks.push_back({start + offset, start + offset + 60'000});
    s.blocks.push_back({start + 800'000, start + length});
    auto impacts = runCoreImpacts(db, s);
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(impacts[0].recoveryMs.has_value(), length == 900'000) << length;
    EXPECT_EQ(impacts, referenceCoreImpacts(s));
  }
}

TEST_F(NamedEvidenceCoreTest, DayBoundarySplitsActivityAcrossMidnight) {
  CoreScenario s;
  s.boundaries = {kCoreDay0 + kCoreDay};
  s.schedule.push_back({kCoreDay0, kCoreDay0 + kCoreDay, kCoreDay0 + 18 * kCoreHour, kCoreDay0 + kCoreDay});
  s.spans = {{kCoreDay0 + kCoreDay - 40 * kCoreMinute, kCoreDay0 + kCoreDay - 20 * kCoreMinute}};
  // 10 minutes before midnight and 10 after: neither side alone is sustained.
  s.blocks = {{kCoreDay0 + kCoreDay - 10 * kCoreMinute, kCoreDay0 + kCoreDay + 10 * kCoreMinute}};
  auto impacts = runCoreImpacts(db, s);
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_FALSE(impacts[0].recoveryMs);
  EXPECT_FALSE(impacts[0].placement);
  s.boundaries.clear();
  impacts = runCoreImpacts(db, s);
  EXPECT_EQ(impacts[0].recoveryMs, 10 * kCoreMinute);
}

TEST_F(NamedEvidenceCoreTest, PlacementEdgeAndSplitAtTheToleranceLimits) {
  struct Case {
    std::int64_t beforeGap;
    std::optional<std::int64_t> afterActive;
    std::optional<std::string> placement;
  };
  const Case cases[] = {
      {600'000, std::nullopt, "edge"},
      {600'001, std::nullopt, std::nullopt},
      {600'000, 300'000, "split"},
      {600'000, 299'999, "edge"},
  };
  for (const auto& c : cases) {
    auto s = workingDay();
    const std::int64_t meetingStart = at(12), meetingEnd = at(12, 30);
    s.spans = {{meetingStart, meetingEnd}};
    s.blocks = {{meetingStart - c.beforeGap - 20 * kCoreMinute, meetingStart - c.beforeGap}};
    if (c.afterActive) {
      // Active time spread over exactly 15 minutes in five pieces with
      // pauses of about 150 seconds.
      const std::int64_t start = meetingEnd + 5 * kCoreMinute;
      for (std::int64_t offset : {0, 210'000, 420'000, 630'000}) {
        s.blocks.push_back({start + offset, start + offset + 60'000});
      }
      const std::int64_t lastEnd = start + 15 * kCoreMinute;
      s.blocks.push_back({lastEnd - (*c.afterActive - 240'000), lastEnd});
    }
    auto impacts = runCoreImpacts(db, s);
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(impacts[0].placement, c.placement) << c.beforeGap << " " << c.afterActive.value_or(-1);
    EXPECT_EQ(impacts, referenceCoreImpacts(s));
  }
}

TEST_F(NamedEvidenceCoreTest, IntervalEndIsInclusiveForTheMeetingEnd) {
  for (std::int64_t end : {at(17), at(17) + 1}) {
    auto s = workingDay();
    s.spans = {{at(16, 30), end}};
    auto impacts = runCoreImpacts(db, s);
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(impacts[0].followingFreeMs.has_value(), end == at(17));
    EXPECT_EQ(impacts[0].recoveryCensored, end == at(17) ? 1 : 0);
    if (end == at(17)) {
      EXPECT_EQ(impacts[0].followingFreeMs, 0);
    }
  }
}

TEST_F(NamedEvidenceCoreTest, FollowingFreeTimeEndsAtTheNextMeetingOrAnEarlierGap) {
  auto s = workingDay();
  s.spans = {{at(10), at(10, 30)}, {at(11), at(11, 30)}};
  auto impacts = runCoreImpacts(db, s);
  ASSERT_EQ(impacts.size(), 2u);
  EXPECT_EQ(impacts[0].followingFreeMs, 30 * kCoreMinute);
  EXPECT_EQ(impacts[1].followingFreeMs, at(17) - at(11, 30));
  EXPECT_EQ(impacts[0].recoveryCensored, 1);

  s.gaps = {{at(10, 45), at(10, 50)}};
  impacts = runCoreImpacts(db, s);
  EXPECT_EQ(impacts[0].followingFreeMs, 15 * kCoreMinute);
  // A gap already running when the meeting ends: free time 0, censored.
  s.gaps = {{at(10, 20), at(10, 40)}};
  impacts = runCoreImpacts(db, s);
  EXPECT_EQ(impacts[0].followingFreeMs, 0);
  EXPECT_EQ(impacts[0].recoveryCensored, 1);
  EXPECT_EQ(impacts, referenceCoreImpacts(s));
}

TEST_F(NamedEvidenceCoreTest, RecoveryStretchMayRunPastTheBoundaryButMustStartBeforeIt) {
  auto s = workingDay();
  s.spans = {{at(16), at(16, 30)}};
  s.blocks = {{at(16, 50), at(17, 30)}};
  auto impacts = runCoreImpacts(db, s);
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_EQ(impacts[0].recoveryMs, 20 * kCoreMinute);
  s.blocks = {{at(17), at(17, 30)}};
  impacts = runCoreImpacts(db, s);
  EXPECT_FALSE(impacts[0].recoveryMs);
  EXPECT_EQ(impacts[0].recoveryCensored, 1);
}

TEST_F(NamedEvidenceCoreTest, PeriodWithoutSpansHasNoCases) {
  auto s = workingDay();
  s.blocks = {{at(9), at(12)}};
  EXPECT_TRUE(runCoreImpacts(db, s).empty());
}

// Random days of blocks, meetings of several detectors, gaps, working hours
// and a midnight, against the plain computation.
CoreScenario generatedCoreScenario(std::mt19937_64& random) {
  auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const std::int64_t edgeOffsets[] = {-1, 0, 1};
  auto jitter = [&]() { return edgeOffsets[pick(0, 2)]; };
  CoreScenario s;
  s.boundaries = {kCoreDay0 + kCoreDay};
  for (int day = 0; day < 2; ++day) {
    const std::int64_t d0 = kCoreDay0 + day * kCoreDay;
    if (pick(0, 3) > 0) {
      if (pick(0, 1) == 0) {
        s.schedule.push_back({d0, d0 + kCoreDay, d0 + 9 * kCoreHour, d0 + 17 * kCoreHour});
      } else {
        s.schedule.push_back({d0, d0 + kCoreDay, d0 + 9 * kCoreHour, d0 + 12 * kCoreHour});
        s.schedule.push_back({d0, d0 + kCoreDay, d0 + 13 * kCoreHour, d0 + 18 * kCoreHour});
      }
    }
    const std::int64_t pauses[] = {0, 1'000, 60'000, 179'999, 180'000, 180'001, 300'000, 600'000, 900'000};
    std::int64_t t = d0 + pick(7, 9) * kCoreHour + pick(0, 59) * kCoreMinute;
    const std::int64_t stop = d0 + pick(16, 23) * kCoreHour + pick(0, 70) * kCoreMinute;
    while (t < stop) {
      const std::int64_t length = pick(0, 1) == 0 ? pick(10'000, 240'000) : pick(60'000, 1'200'000);
      s.blocks.push_back({t, t + length});
      if (pick(0, 9) == 0) s.blocks.push_back({t + length / 2, t + length + pick(0, 120'000)});  // overlap
      t += length + pauses[pick(0, 8)] + jitter();
    }
    const int meetings = static_cast<int>(pick(0, 5));
    const char* sources[] = {"calendar", "zoom", "teams"};
    for (int m = 0; m < meetings; ++m) {
      const std::int64_t start = d0 + pick(8, 17) * kCoreHour + pick(0, 3) * 15 * kCoreMinute + jitter();
      const std::int64_t end = start + pick(1, 4) * 15 * kCoreMinute + jitter();
      s.spans.push_back({start, end, sources[pick(0, 2)]});
      switch (pick(0, 3)) {
        case 0:
          s.spans.push_back({end, end + pick(5, 30) * kCoreMinute, sources[pick(0, 2)]});  // touching
          break;
        case 1:
          s.spans.push_back({end + 1, end + pick(5, 30) * kCoreMinute, sources[pick(0, 2)]});  // 1 ms apart
          break;
        case 2:
          s.spans.push_back(
              {start + pick(0, 10) * kCoreMinute, end - 1, sources[pick(0, 2)]});  // overlapping
          break;
        default:
          break;
      }
    }
    if (pick(0, 2) == 0) {
      const std::int64_t start = d0 + pick(9, 17) * kCoreHour + pick(0, 59) * kCoreMinute;
      s.gaps.push_back({start, start + pick(1, 40) * kCoreMinute});
    }
  }
  // Rows that begin before the period.
  if (pick(0, 3) == 0) s.spans.push_back({kCoreDay0 - kCoreHour, kCoreDay0 + pick(1, 60) * kCoreMinute});
  if (pick(0, 3) == 0) s.blocks.push_back({kCoreDay0 - kCoreHour, kCoreDay0 + pick(1, 60) * kCoreMinute});
  return s;
}

TEST_F(NamedEvidenceCoreTest, MatchesThePlainComputationOverGeneratedDays) {
  std::mt19937_64 random(20'260'317);
  int measured = 0, splits = 0, recovered = 0, censored = 0;
  for (int round = 0; round < 150; ++round) {
    const CoreScenario s = generatedCoreScenario(random);
    const auto expected = referenceCoreImpacts(s);
    ASSERT_EQ(runCoreImpacts(db, s), expected) << "round " << round;
    for (const auto& impact : expected) {
      measured += impact.followingFreeMs ? 1 : 0;
      splits += impact.placement == "split" ? 1 : 0;
      recovered += impact.recoveryMs ? 1 : 0;
      censored += impact.recoveryCensored;
    }
  }
  // The generator reaches every outcome.
  EXPECT_GT(measured, 50);
  EXPECT_GT(splits, 10);
  EXPECT_GT(recovered, 10);
  EXPECT_GT(censored, 10);
}

}  // namespace
}  // namespace orlune
