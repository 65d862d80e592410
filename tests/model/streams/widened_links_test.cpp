#include "model/streams/widened_links.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using WidenRun = ContinuityRuns::Run;
using ContinuityRuns::Span;
using Method = MembershipEvidenceMethod;

constexpr std::int64_t kWidenHour = 3'600'000;
constexpr std::int64_t kWidenDay = 24 * kWidenHour;

// Days 0..9 are "2024-03-00".."2024-03-09"; context keys "k0", "k1".
linker::BlockIndex widenIndex() {
  linker::BlockIndex index;
  for (int d = 0; d < 10; ++d) index.dayKeys.push_back("2024-03-0" + std::to_string(d));
  index.contextKeys = {"k0", "k1"};
  return index;
}

WidenRun widenRun(std::int64_t start, std::int64_t end, ContinuityRuns::DayNumber day) {
  return WidenRun{start, end, {Span{start, end, day}}};
}

// A run of one hour at `hour` o'clock of `day`.
WidenRun hourRun(int day, std::int64_t hour) {
  return widenRun(day * kWidenDay + hour * kWidenHour, day * kWidenDay + (hour + 1) * kWidenHour, day);
}

TEST(WidenedLinksTest, ACopyEdgeLinksTheUnlinkedEndsNearestRunOfTheEdgesDay) {
  const auto index = widenIndex();
  const linker::AnchorsByThing anchors{{1, {"beta", "alpha"}}, {3, {"gamma"}}};
  const linker::RunsByThing runs{{2,
                                  {hourRun(5, 8), widenRun(5 * kWidenDay + 11 * kWidenHour + kWidenHour / 2,
                                                           5 * kWidenDay + 12 * kWidenHour, 5)}}};
  const std::int64_t ten = 5 * kWidenDay + 10 * kWidenHour;
  const std::vector<CopyEdge> edges{
      {7, ten, "2024-03-05", 1, 2},   // 08:00 run is 1 h away, 11:30 run 1.5 h
      {8, ten, "2024-03-05", 2, 4},   // two unlinked ends
      {9, ten, "2024-03-05", 1, 3},   // two planned ends
      {10, ten, "2024-03-06", 2, 1},  // no run on the edge's day
      {11, ten, "2024-03-05", 1, 1},  // one thing
  };
  const auto links = linker::widenByCopyEdges(edges, anchors, runs, index);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0], (WidenedLink{"alpha", 2, Method::copyEdge, 5 * kWidenDay + 8 * kWidenHour,
                                   5 * kWidenDay + 9 * kWidenHour, "2024-03-05",
                                   "edge:7 ts:" + std::to_string(ten), ten}));
  EXPECT_EQ(links[1].anchor, "beta");
}

TEST(WidenedLinksTest, CoOccurrenceNeedsThreeDaysAndNearnessNeedsASharedContext) {
  auto index = widenIndex();
  // The stream works on days 1-3 at 9:00; thing 6, whose context key is
  // k1, works as each case says.
  index.things = {{5, 0, 0, 0, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0, 1, 0, 0}};
  index.thingContextKeys = {1};
  const linker::RunsByAnchor anchorRuns{{"alpha", {hourRun(1, 9), hourRun(2, 9), hourRun(3, 9)}}};
  auto laterBy = [](std::int64_t gap) {
    std::vector<WidenRun> out;
    for (int d = 1; d <= 3; ++d) {
      const std::int64_t start = d * kWidenDay + 10 * kWidenHour + gap;
      out.push_back(widenRun(start, start + kWidenHour, d));
    }
    return out;
  };
  struct Case {
    const char* name;
    std::vector<WidenRun> runs;
    std::vector<linker::ContextKeyID> alphaKeys;
    std::size_t links;
  };
  const std::vector<Case> cases{
      {"overlapping on three days", {hourRun(1, 9), hourRun(2, 9), hourRun(3, 9)}, {}, 3},
      {"overlapping on two days", {hourRun(1, 9), hourRun(2, 9)}, {}, 0},
      {"touching without a shared context", laterBy(0), {}, 0},
      {"touching with a shared context", laterBy(0), {1}, 3},
      {"an hour apart with a shared context", laterBy(kWidenHour), {1}, 3},
      {"an hour and a millisecond apart", laterBy(kWidenHour + 1), {1}, 0},
  };
  for (const auto& c : cases) {
    const linker::RunsByThing unlinkedRuns{{6, c.runs}};
    const auto links = linker::widenByCoOccurrence(anchorRuns, unlinkedRuns, index, {{"alpha", c.alphaKeys}},
                                                   {{"alpha", 1}}, {});
    EXPECT_EQ(links.size(), c.links) << c.name;
    if (!links.empty()) {
      EXPECT_EQ(links[0].evidence, "runs:3 days:3") << c.name;
      EXPECT_EQ(links[0].intervalDay, "2024-03-01") << c.name;
      EXPECT_EQ(links[0].ts, links[0].intervalEnd) << c.name;
    }
  }
  // An unlinked pair is never linked.
  const linker::RunsByThing overlapping{{6, {hourRun(1, 9), hourRun(2, 9), hourRun(3, 9)}}};
  EXPECT_TRUE(linker::widenByCoOccurrence(anchorRuns, overlapping, index, {}, {{"alpha", 1}}, {{"alpha", 6}})
                  .empty());
}

TEST(WidenedLinksTest, AThingThatCoOccursLendsItsContextToTheStream) {
  auto index = widenIndex();
  // Thing 5 overlaps the stream on three days and carries key k0; thing 6,
  // also on k0, works an hour after the stream's runs.
  index.things = {{5, 0, 0, 0, 0, 0, 1, 0, 0}, {6, 0, 0, 0, 0, 1, 1, 0, 0}};
  index.thingContextKeys = {0, 0};
  const linker::RunsByAnchor anchorRuns{{"alpha", {hourRun(1, 9), hourRun(2, 9), hourRun(3, 9)}}};
  const linker::RunsByThing unlinkedRuns{{5, {hourRun(1, 9), hourRun(2, 9), hourRun(3, 9)}},
                                         {6, {hourRun(1, 11), hourRun(2, 11), hourRun(3, 11)}}};
  const auto links = linker::widenByCoOccurrence(anchorRuns, unlinkedRuns, index, {}, {{"alpha", 1}}, {});
  EXPECT_EQ(links.size(), 6u);
}

TEST(WidenedLinksTest, OneStreamPerThingCountsDaysBeforeTheMethod) {
  auto link = [](const std::string& anchor, std::int64_t thing, Method method, const std::string& day) {
    return WidenedLink{anchor, thing, method, 0, 1, day, "runs:1 days:3", 1};
  };
  const std::vector<WidenedLink> links{
      link("copy", 1, Method::copyEdge, "d1"),     link("copy", 1, Method::copyEdge, "d2"),
      link("co", 1, Method::coOccurrence, "d1"),   link("co", 1, Method::coOccurrence, "d2"),
      link("co", 1, Method::coOccurrence, "d3"),   link("co", 1, Method::coOccurrence, "d4"),
      link("b", 2, Method::coOccurrence, "d1"),    link("a", 2, Method::coOccurrence, "d1"),
      link("late", 3, Method::coOccurrence, "d1"), link("early", 3, Method::copyEdge, "d1"),
  };
  const auto kept = linker::keepOneStreamPerThing(links, {{"b", 1}, {"a", 2}, {"late", 1}, {"early", 2}});
  std::vector<std::pair<std::string, std::int64_t>> shown;
  for (const auto& l : kept) shown.emplace_back(l.anchor, l.thingID);
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::int64_t>>{
                       {"co", 1}, {"co", 1}, {"co", 1}, {"co", 1}, {"b", 2}, {"early", 3}}));

  std::vector<WidenedLink> withPair = links;
  linker::dropUnlinkedLinks(withPair, {{"co", 1}});
  EXPECT_EQ(withPair.size(), links.size() - 4);
}

}  // namespace
}  // namespace orlune
