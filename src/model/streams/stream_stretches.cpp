#include "model/streams/stream_stretches.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/streams/continuity_runs.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_summary.h"

namespace orlune {

namespace {

// One stream's stretch while it is being built.
struct StretchBuilder {
  std::vector<Block> blocks;
  std::int64_t end = std::numeric_limits<std::int64_t>::min();
  std::int64_t trackedMs = 0;
  bool isOpen = false;

  void add(const Block& block) {
    blocks.push_back(block);
    std::int64_t sum = 0;
    trackedMs = __builtin_add_overflow(trackedMs, block.durationMs, &sum)
                    ? (block.durationMs > 0 ? std::numeric_limits<std::int64_t>::max()
                                            : std::numeric_limits<std::int64_t>::min())
                    : sum;
    end = std::max(end, block.end);
    isOpen = isOpen || block.id == 0;
  }
};

void closeStretch(std::int64_t stream, const std::string& day, StretchBuilder&& builder,
                  std::vector<StreamStretch>& out) {
  if (builder.blocks.empty()) return;
  const std::int64_t start = builder.blocks.front().start;
  out.push_back(StreamStretch{stream, day, start, builder.end, builder.trackedMs, builder.isOpen,
                              std::move(builder.blocks)});
}

// Whether the hole from `from` to `to` breaks a stretch: more than an hour
// that the day's other activity does not bridge.
class StretchHoles {
 public:
  // Every block here is of one day, so the spans all carry day number 0.
  explicit StretchHoles(const std::vector<Block>& blocks) : blocks_(blocks) {}

  bool breaks(std::int64_t from, std::int64_t to) {
    if (to <= from || static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from) <=
                          static_cast<std::uint64_t>(ContinuityRuns::maxBridgeGapMs)) {
      return false;
    }
    if (!spans_) {
      spans_.emplace();
      spans_->reserve(blocks_.size());
      for (const Block& block : blocks_)
        spans_->push_back(ContinuityRuns::Span{block.start, block.end, kStretchDay});
      days_ = ContinuityRuns::DaySet{kStretchDay};
    }
    return !ContinuityRuns::isBridgedBySpans(from, to, days_, *spans_);
  }

 private:
  static constexpr ContinuityRuns::DayNumber kStretchDay = 0;
  const std::vector<Block>& blocks_;
  std::optional<std::vector<ContinuityRuns::Span>> spans_;
  ContinuityRuns::DaySet days_;
};

// The whole day as one stretch of the only stream shown, when every block
// belongs to it and no hole breaks it.
std::optional<StreamStretch> oneStreamStretch(std::int64_t stream, const std::string& day,
                                              const std::vector<Block>& blocks,
                                              const StreamOwnershipSnapshot& ownership, StretchHoles& holes) {
  StretchBuilder builder;
  for (const Block& block : blocks) {
    if (!block.thingID || ownership.owner(*block.thingID, block.start, block.end) != stream)
      return std::nullopt;
    if (!builder.blocks.empty() && holes.breaks(builder.end, block.start)) return std::nullopt;
    builder.add(block);
  }
  std::vector<StreamStretch> out;
  closeStretch(stream, day, std::move(builder), out);
  if (out.empty()) return std::nullopt;
  return std::move(out.front());
}

}  // namespace

std::string StreamStretch::id() const { return std::to_string(streamID) + ":" + std::to_string(start); }

std::vector<StreamStretch> StreamStretches::build(const std::string& day, const std::vector<Block>& blocks,
                                                  const std::vector<StreamSummary>& summaries,
                                                  const StreamOwnershipSnapshot& ownership) {
  std::unordered_set<std::int64_t> ids;
  for (const StreamSummary& summary : summaries) ids.insert(summary.id);
  StretchHoles holes(blocks);
  std::vector<StreamStretch> out;
  if (ids.size() == 1) {
    if (auto whole = oneStreamStretch(*ids.begin(), day, blocks, ownership, holes)) {
      out.push_back(std::move(*whole));
      return out;
    }
  }
  std::unordered_map<std::int64_t, StretchBuilder> builders;
  for (const Block& block : blocks) {
    if (!block.thingID) continue;
    auto owner = ownership.owner(*block.thingID, block.start, block.end);
    if (!owner || !ids.contains(*owner)) continue;
    StretchBuilder& builder = builders[*owner];
    if (!builder.blocks.empty() && holes.breaks(builder.end, block.start)) {
      closeStretch(*owner, day, std::move(builder), out);
      builder = StretchBuilder{};
    }
    builder.add(block);
  }
  for (auto& [stream, builder] : builders) closeStretch(stream, day, std::move(builder), out);
  std::sort(out.begin(), out.end(), [](const StreamStretch& a, const StreamStretch& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.streamID < b.streamID;
  });
  return out;
}

std::vector<StreamStretch> StreamStretches::significant(const std::vector<StreamStretch>& stretches) {
  std::vector<StreamStretch> out;
  for (const StreamStretch& stretch : stretches) {
    if (stretch.trackedMs >= kSignificantTrackedMs) out.push_back(stretch);
  }
  return out;
}

}  // namespace orlune
