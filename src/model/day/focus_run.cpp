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

// Hands each block, in order of start (sorted stably by start), to `visit`
// with whether it opens a run. A block joins the open run when it has the
// bundle identifier of the run's first block, no other site than that
// block's, and starts at most kMaxPauseMs after the greatest end so far:
// compared with the run's first block, never with the block before.
template <typename Visit>
void visitFocusRuns(const std::vector<Block>& blocks, Visit&& visit) {
  std::vector<const Block*> sorted;
  sorted.reserve(blocks.size());
  for (const auto& block : blocks) sorted.push_back(&block);
  // Blocks usually come in order of their start: a sort would only chase
  // pointers into large records.
  const auto byStart = [](const Block* a, const Block* b) { return a->start < b->start; };
  if (!std::is_sorted(sorted.begin(), sorted.end(), byStart))
    std::stable_sort(sorted.begin(), sorted.end(), byStart);
  const Block* first = nullptr;
  std::int64_t end = 0;
  for (const Block* block : sorted) {
    const bool joins = first != nullptr && block->bundleID == first->bundleID &&
                       !focusRunSiteChanges(first->siteDomain, block->siteDomain) &&
                       static_cast<__int128>(block->start) - end <= FocusRun::kMaxPauseMs;
    if (joins) {
      end = std::max(end, block->end);
    } else {
      first = block;
      end = block->end;
    }
    visit(*block, !joins);
  }
}

}  // namespace

std::vector<FocusRun> FocusRun::runs(const std::vector<Block>& blocks) {
  std::vector<FocusRun> out;
  visitFocusRuns(blocks, [&](const Block& block, bool opens) {
    if (opens) {
      out.push_back(openFocusRun(block));
      return;
    }
    FocusRun& open = out.back();
    open.ms = saturatingAddMs(open.ms, block.durationMs);
    open.end = std::max(open.end, block.end);
    addFocusRunWorkType(open.workTypeDurations, block);
  });
  return out;
}

std::vector<FocusRun::Span> FocusRun::sustainedSpans(const std::vector<Block>& blocks) {
  std::vector<Span> out;
  visitFocusRuns(blocks, [&](const Block& block, bool opens) {
    if (opens) {
      out.push_back(Span{block.start, block.durationMs});
    } else {
      out.back().ms = saturatingAddMs(out.back().ms, block.durationMs);
    }
  });
  std::erase_if(out, [](const Span& span) { return span.ms <= kSustainedAboveMs; });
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
