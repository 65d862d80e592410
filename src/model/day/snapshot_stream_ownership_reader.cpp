#include "model/day/snapshot_stream_ownership_reader.h"

#include "model/streams/stream_ownership.h"
#include "model/streams/stream_ownership_source.h"
#include "model/streams/stream_transitions.h"

namespace orlune {

std::shared_ptr<const StreamOwnership> SnapshotStreamOwnershipReader::load(Connection& connection) const {
  return loadStreamOwnership(connection, source_.load());
}

std::optional<std::int64_t> SnapshotStreamOwnershipReader::owner(const StreamOwnership& ownership,
                                                                 std::int64_t thingID, std::int64_t start,
                                                                 std::int64_t end) const {
  const auto* snapshot = dynamic_cast<const StreamOwnershipSnapshot*>(&ownership);
  return snapshot ? snapshot->owner(thingID, start, end) : std::nullopt;
}

std::vector<StreamTransition> SnapshotStreamOwnershipReader::transitions(
    const std::vector<Block>& blocks, const StreamOwnership& ownership) const {
  const auto* snapshot = dynamic_cast<const StreamOwnershipSnapshot*>(&ownership);
  if (!snapshot) return {};
  std::vector<StreamTransition> out;
  for (const auto& transition : StreamAnalytics::transitions(blocks, *snapshot)) {
    out.push_back({transition.kind == StreamAnalytics::TransitionKind::streamSwitch
                       ? StreamTransition::Kind::streamSwitch
                       : StreamTransition::Kind::withinStreamMove,
                   transition.start});
  }
  return out;
}

}  // namespace orlune
