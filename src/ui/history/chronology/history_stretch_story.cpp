#include "ui/history/chronology/history_stretch_story.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/unicode_text.h"
#include "model/day/canonical_work_type_name.h"
#include "ui/history/chronology/history_episode_phrasing.h"

namespace orlune {

namespace {

using NamedDurations = std::vector<std::pair<std::string, std::int64_t>>;

// Largest first; equal times by name.
NamedDurations orderedDurations(const std::map<std::string, std::int64_t>& durations) {
  NamedDurations out(durations.begin(), durations.end());
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return a.first < b.first;
  });
  return out;
}

}  // namespace

int historySharePercentage(std::int64_t part, std::int64_t total) {
  if (part < 1 || total < 1) return 0;
  return static_cast<int>(std::llround(static_cast<double>(part) / static_cast<double>(total) * 100.0));
}

std::optional<HistoryActivityRemainder> historyActivityRemainderOf(const std::vector<std::int64_t>& durations,
                                                                   std::int64_t totalMs) {
  if (durations.empty()) return std::nullopt;
  std::int64_t sum = 0;
  for (std::int64_t d : durations) sum += d;
  const int percentage = historySharePercentage(sum, totalMs);
  if (percentage < 1) return std::nullopt;
  return HistoryActivityRemainder{static_cast<int>(durations.size()), sum, percentage};
}

HistoryStretchStoryValue historyStretchStory(const HistoryStretchStoryInput& input, std::uint64_t seed,
                                             const Localizer& localizer) {
  const NamedDurations activities = orderedDurations(input.activityDurations);
  if (activities.empty()) return {};
  HistoryStretchStoryValue story;
  for (std::size_t i = 0; i < activities.size() && i < 3; ++i) {
    story.activities.push_back({activities[i].first, activities[i].second,
                                historySharePercentage(activities[i].second, input.totalMs)});
  }
  const NamedDurations entities = orderedDurations(input.entityDurations);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < entities.size() && i < 2; ++i) names.push_back(entities[i].first);
  const auto& [largest, largestMs] = activities.front();
  const bool dominant = largestMs >= input.totalMs - largestMs;
  story.subtitle = HistoryEpisodePhrasing::sentence(names, largest, dominant, seed, localizer);
  if (activities.size() > 3) {
    std::vector<std::int64_t> rest;
    for (std::size_t i = 3; i < activities.size(); ++i) rest.push_back(activities[i].second);
    story.remainder = historyActivityRemainderOf(rest, input.totalMs);
  }
  return story;
}

HistoryStretchStoryValue historyStretchStoryFromBlocks(const std::vector<Block>& blocks, std::uint64_t seed,
                                                       const Localizer& localizer) {
  HistoryStretchStoryInput input;
  for (const Block& block : blocks) {
    input.totalMs += block.durationMs;
    input.activityDurations[canonicalWorkTypeName(block.workType ? *block.workType : block.activityType)] +=
        block.durationMs;
    if (block.entity) {
      std::string name = trimWhitespaceAndNewlines(*block.entity);
      if (!name.empty()) input.entityDurations[name] += block.durationMs;
    }
  }
  return historyStretchStory(input, seed, localizer);
}

}  // namespace orlune
