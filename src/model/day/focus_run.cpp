#include "model/day/focus_run.h"

#include <algorithm>

#include "model/day/saturating_ms.h"

namespace orlune {
namespace {

bool focusRunSiteChanges(const std::optional<std::string>& first, const std::optional<std::string>& next) {
  return first && next && !first->empty() && !next->empty() && *first != *next;
}

void addFocusRunWorkType(std::map<WorkType, std::int64_t>& durations, const Block& block) {
  if (!block.workType) return;
  if (const auto type = workTypeFromRawValue(*block.workType))
    durations[*type] = saturatingAddMs(durations[*type], block.durationMs);
}

FocusRun openFocusRun(const Block& first) {
  FocusRun run;
  run.start = first.start;
  run.end = first.end;
  run.ms = first.durationMs;
  run.bundleID = first.bundleID;
  run.siteDomain = first.siteDomain;
  run.appName = first.appName;
  run.label = first.entity ? *first.entity : first.appName;
  addFocusRunWorkType(run.workTypeDurations, first);
  return run;
}

std::vector<FocusRun> focusRunsAbove(const std::vector<Block>& blocks, std::int64_t thresholdMs) {
  auto all = FocusRun::runs(blocks);
  std::erase_if(all, [&](const FocusRun& run) { return run.ms <= thresholdMs; });
  return all;
}

}  // namespace

std::vector<FocusRun> FocusRun::runs(const std::vector<Block>& blocks) {
  std::vector<const Block*> sorted;
  sorted.reserve(blocks.size());
  for (const auto& block : blocks) sorted.push_back(&block);
  // Blocks usually come in order of their start: a sort would only chase
  // pointers into large records.
  const auto byStart = [](const Block* a, const Block* b) { return a->start < b->start; };
  if (!std::is_sorted(sorted.begin(), sorted.end(), byStart))
    std::stable_sort(sorted.begin(), sorted.end(), byStart);

  std::vector<FocusRun> out;
  if (sorted.empty()) return out;
  FocusRun open = openFocusRun(*sorted.front());
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const Block& next = *sorted[i];
    // Compared with the run's first block, never with the block before.
    const bool joins = next.bundleID == open.bundleID &&
                       !focusRunSiteChanges(open.siteDomain, next.siteDomain) &&
                       static_cast<__int128>(next.start) - open.end <= kMaxPauseMs;
    if (joins) {
      open.ms = saturatingAddMs(open.ms, next.durationMs);
      open.end = std::max(open.end, next.end);
      addFocusRunWorkType(open.workTypeDurations, next);
    } else {
      out.push_back(std::move(open));
      open = openFocusRun(next);
    }
  }
  out.push_back(std::move(open));
  return out;
}

std::vector<FocusRun> FocusRun::deepRuns(const std::vector<Block>& blocks) {
  return focusRunsAbove(blocks, kDeepAboveMs);
}

std::vector<FocusRun> FocusRun::sustainedRuns(const std::vector<Block>& blocks) {
  return focusRunsAbove(blocks, kSustainedAboveMs);
}

std::int64_t FocusRun::totalMs(const std::vector<Block>& blocks) {
  std::int64_t total = 0;
  for (const auto& run : deepRuns(blocks)) total = saturatingAddMs(total, run.ms);
  return total;
}

}  // namespace orlune
