#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/records/block.h"

namespace orlune {

class StreamOwnershipSnapshot;

// A stretch of recorded blocks that stays on one context (a work stream, a
// site, a terminal agent or an application) long enough and with a high
// enough share of its active time. Everything here is pure.
struct FocusSession {
  std::string contextKey;        // context key of the session's first block
  std::int64_t start = 0;        // start of the first block
  std::int64_t end = 0;          // end of the last counted block
  std::int64_t activeMs = 0;     // summed durationMs from the first to the last counted block
  std::int64_t onContextMs = 0;  // the part of activeMs on the session's context

  bool operator==(const FocusSession&) const = default;

  // What every caller cuts sessions with.
  static constexpr std::int64_t kMinimumSpanMs = 900'000;
  static constexpr std::int64_t kMaximumGapMs = 180'000;
  static constexpr double kMinimumShare = 0.75;

  // "stream:<id>" when the block's thing has an owning stream over the
  // block's whole span, else "site:<trimmed domain>" for a non-blank site,
  // else "agent:claude_code" / "agent:codex", else "app:<bundle id>".
  static std::string contextKeyOf(const Block& block, const StreamOwnershipSnapshot& ownership);

  // The sessions of the blocks (any order), in order of their start.
  static std::vector<FocusSession> sessions(const std::vector<Block>& blocks,
                                            const StreamOwnershipSnapshot& ownership,
                                            std::int64_t minimumSpanMs, std::int64_t maximumGapMs,
                                            double minimumShare);

  // How much of a window the blocks cover, in total and per context key.
  // Blocks are counted in full each; a block touching the window only at an
  // instant counts for nothing.
  struct ContextDurations {
    std::int64_t totalMs = 0;
    std::map<std::string, std::int64_t> byContext;
    bool operator==(const ContextDurations&) const = default;
  };
  static ContextDurations contextDurations(const std::vector<Block>& blocks,
                                           const StreamOwnershipSnapshot& ownership, std::int64_t windowStart,
                                           std::int64_t windowEnd);
};

}  // namespace orlune
