#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/records/block.h"
#include "things/work_type.h"

namespace orlune {

// A stretch of a day's blocks that stay in one application (and on one site,
// where sites are known) with no pause over 90 s between them.
struct FocusRun {
  std::int64_t start = 0;                 // start of the first block
  std::int64_t end = 0;                   // greatest end among the blocks
  std::int64_t ms = 0;                    // summed durationMs (not end − start)
  std::string bundleID;                   // of the first block
  std::optional<std::string> siteDomain;  // of the first block
  std::string appName;                    // display name of the first block
  std::string label;                      // the first block's entity when present, else its appName
  std::map<WorkType, std::int64_t> workTypeDurations;  // blocks whose workType is exactly a raw value

  bool operator==(const FocusRun&) const = default;

  static constexpr std::int64_t kMaxPauseMs = 90'000;
  static constexpr std::int64_t kDeepAboveMs = 1'499'999;     // deep: at least 25 minutes
  static constexpr std::int64_t kSustainedAboveMs = 899'999;  // sustained: at least 15 minutes

  // Every run of the blocks, in order of start (blocks sorted stably by start).
  static std::vector<FocusRun> runs(const std::vector<Block>& blocks);
  static std::vector<FocusRun> deepRuns(const std::vector<Block>& blocks);
  static std::vector<FocusRun> sustainedRuns(const std::vector<Block>& blocks);
  // The summed ms of the deep runs; 0 when there is none.
  static std::int64_t totalMs(const std::vector<Block>& blocks);

  // A run's start and summed ms alone, for callers that only count runs:
  // no text of its first block is copied.
  struct Span {
    std::int64_t start = 0;
    std::int64_t ms = 0;
    bool operator==(const Span&) const = default;
  };
  // The start and ms of every sustained run, as sustainedRuns gives them.
  static std::vector<Span> sustainedSpans(const std::vector<Block>& blocks);
};

}  // namespace orlune
