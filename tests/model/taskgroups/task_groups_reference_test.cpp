#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "model/taskgroups/task_groups.h"
#include "reference_task_groups.h"
#include "task_group_test_support.h"

namespace orlune {
namespace {

// Random days drawn from small pools, so that identities, titles, anchors,
// scopes and pins meet often.
class RandomDay {
 public:
  explicit RandomDay(std::uint32_t seed) : random_(seed) {}

  std::vector<TaskGroupObservation> observations(int count, std::int64_t maxDurationMs) {
    static const std::vector<std::optional<std::string>> keys = {
        std::nullopt,     "file:/w/web/a.ts",          "file:/w/web/b.ts", "repo:github.com/acme/web",
        "project:web",    "pr:github.com/acme/web/12", "site:example.com", "issue:github.com/acme/api/7/x",
        "doc:notes:plan", "app:com.example.editor"};
    static const std::vector<std::string> words = {"payment", "retries", "design", "review",
                                                   "ENG-142", "ENG-7",   "budget", "notes",
                                                   "web",     "a",       "the",    "deploy"};
    static const std::vector<std::string> bundles = {"com.example.editor", "com.example.browser", "", "  "};
    std::vector<TaskGroupObservation> out;
    std::int64_t cursor = testing::kGroupingDayStartMs;
    std::vector<std::int64_t> ids(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ids[static_cast<std::size_t>(i)] = i + 1;
    std::shuffle(ids.begin(), ids.end(), random_);
    for (int i = 0; i < count; ++i) {
      TaskGroupObservation o;
      o.blockID = ids[static_cast<std::size_t>(i)];
      o.day = testing::kGroupingDay;
      const int gapKind = pick(10);
      if (gapKind == 0)
        cursor += 15 * testing::kMinuteMs + pick(10) * testing::kMinuteMs;  // near the hard gap
      if (gapKind == 1) cursor -= pick(3) * testing::kMinuteMs;             // overlap
      o.start = cursor;
      const int lengthKind = pick(4);
      const std::int64_t duration =
          lengthKind == 0 ? pick(200) * 1000
                          : std::min<std::int64_t>(maxDurationMs, pick(40) * testing::kMinuteMs);
      o.end = o.start + duration;
      cursor = std::max(cursor, o.end);
      o.bundleID = bundles[static_cast<std::size_t>(pick(static_cast<int>(bundles.size())))];
      o.identityKey = keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
      if (pick(3) > 0) {
        std::string title;
        for (int w = pick(4); w >= 0; --w)
          title += words[static_cast<std::size_t>(pick(static_cast<int>(words.size())))] + " ";
        o.windowTitle = title;
      }
      if (pick(3) == 0) o.resolvedStreamID = pick(2) + 1;
      if (pick(4) == 0) {
        o.documentPath = pick(2) == 0 ? "/w/web/src/a.ts" : "/w/api/src/b.ts";
        o.thingProjectRoot = pick(2) == 0 ? "web" : "api";
      }
      if (pick(5) == 0) o.thingAnchors = {"web"};
      if (pick(5) == 0) o.siteDomain = pick(2) == 0 ? "Example.com" : "docs.example.com";
      out.push_back(std::move(o));
    }
    return out;
  }

  std::set<TaskGroupConstraint> pins(int count, int blocks) {
    std::set<TaskGroupConstraint> out;
    for (int i = 0; i < count; ++i) {
      std::string a = TaskGroups::blockAlias(testing::kGroupingDay, pick(blocks + 2) + 1);
      std::string b = TaskGroups::blockAlias(testing::kGroupingDay, pick(blocks + 2) + 1);
      if (a == b) continue;
      if (b < a) std::swap(a, b);
      out.insert({a, b});
    }
    return out;
  }

  int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

 private:
  std::mt19937 random_;
};

void expectInvariants(const std::vector<TaskGroupObservation>& observations,
                      const std::vector<TaskGroupDraft>& drafts) {
  std::map<std::int64_t, int> seen;
  for (const TaskGroupDraft& draft : drafts) {
    ASSERT_FALSE(draft.assignments.empty());
    EXPECT_TRUE(std::find(draft.aliases.begin(), draft.aliases.end(), draft.proposedStableKey) !=
                draft.aliases.end());
    EXPECT_TRUE(std::is_sorted(draft.aliases.begin(), draft.aliases.end()));
    std::int64_t expectedIndex = 0;
    for (std::size_t i = 0; i < draft.assignments.size(); ++i) {
      const auto& a = draft.assignments[i];
      ++seen[a.blockID];
      const bool opens = i == 0 || a.episodeIndex != draft.assignments[i - 1].episodeIndex;
      if (opens && i > 0) ++expectedIndex;
      EXPECT_EQ(a.episodeIndex, expectedIndex);
      EXPECT_EQ(a.boundaryReason.has_value(), opens);
    }
  }
  EXPECT_EQ(seen.size(), observations.size());
  for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << id;
}

TEST(TaskGroupsReference, RandomDaysGiveTheDraftsOfThePlainDerivation) {
  TaskGroupConfiguration tight;  // small caps, so that every cut and refusal happens often
  tight.hardGapMs = 5 * testing::kMinuteMs;
  tight.minEpisodeSpanMs = 4 * testing::kMinuteMs;
  tight.spanCapMs = 90 * testing::kMinuteMs;
  tight.titleJoinMaxGapMs = 60 * testing::kMinuteMs;
  tight.interruptionMinActiveMs = 2 * testing::kMinuteMs;
  int groupsSeen = 0;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    RandomDay random(seed);
    const TaskGroupConfiguration configuration = seed % 2 == 0 ? TaskGroupConfiguration::standard() : tight;
    const int count = 1 + random.pick(70);
    auto observations = random.observations(count, configuration.spanCapMs);
    const auto merges = random.pins(random.pick(4), count);
    const auto splits = random.pins(random.pick(3), count);
    const auto expected =
        testing::referenceDerive(testing::kGroupingDay, observations, merges, splits, configuration);
    const auto actual =
        TaskGroups::derive(testing::kGroupingDay, observations, merges, splits, configuration);
    ASSERT_EQ(actual, expected) << "seed " << seed;
    expectInvariants(observations, actual);
    // Input order does not matter.
    std::reverse(observations.begin(), observations.end());
    ASSERT_EQ(TaskGroups::derive(testing::kGroupingDay, observations, merges, splits, configuration), actual);
    groupsSeen += static_cast<int>(actual.size());
  }
  EXPECT_GT(groupsSeen, 1000);
}

TEST(TaskGroupsReference, CyclingTitlesWithSharedScopesMatchThePlainDerivation) {
  // The shape of the slowest days: few titles revisited again and again in
  // one repository and stream.
  std::vector<TaskGroupObservation> observations;
  std::mt19937 random(7);
  std::int64_t cursor = testing::kGroupingDayStartMs;
  for (int i = 0; i < 300; ++i) {
    TaskGroupObservation o;
    o.blockID = i + 1;
    o.day = testing::kGroupingDay;
    o.start = cursor;
    o.end = cursor + 20'000 + static_cast<std::int64_t>(random() % 400'000);
    cursor = o.end;
    o.bundleID = "com.example.editor";
    const int title = static_cast<int>(random() % 20);
    o.identityKey = "file:/w/web/t" + std::to_string(title);
    o.windowTitle = "topic" + std::to_string(title) + " part" + std::to_string(title % 5) + " web";
    o.resolvedStreamID = 1;
    o.thingAnchors = {"web"};
    observations.push_back(std::move(o));
  }
  const auto configuration = TaskGroupConfiguration::standard();
  EXPECT_EQ(TaskGroups::derive(testing::kGroupingDay, observations, {}, {}, configuration),
            testing::referenceDerive(testing::kGroupingDay, observations, {}, {}, configuration));
}

}  // namespace
}  // namespace orlune
