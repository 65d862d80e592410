#include "model/streams/stream_ownership_changes.h"

#include <algorithm>

#include "database/sql/connection.h"

namespace orlune {

std::optional<StreamOwnershipMark> StreamOwnershipMark::read(Connection& db) {
  std::optional<StreamOwnershipMark> mark;
  db.forEach(
      "SELECT revision, (SELECT MAX(seq) FROM stream_ownership_changes)\n"
      "FROM stream_ownership_revisions WHERE id = 1",
      {}, [&](const Row& row) {
        bool wrongType = false;
        const auto revision = row.int64IfInteger(0, wrongType);
        if (!revision) return;
        mark = StreamOwnershipMark{*revision, row.int64IfInteger(1, wrongType).value_or(0)};
      });
  return mark;
}

std::optional<std::vector<std::int64_t>> streamOwnershipThingsChanged(Connection& db,
                                                                      const StreamOwnershipMark& from,
                                                                      const StreamOwnershipMark& to,
                                                                      std::size_t limit) {
  if (from == to) return std::vector<std::int64_t>();
  if (to.latestChange <= from.latestChange) return std::nullopt;
  std::vector<std::int64_t> things;
  bool broken = false;
  std::optional<std::int64_t> revision = from.revision;  // the chain's revision so far
  std::int64_t last = 0;
  db.forEach(
      "SELECT seq, thing_id, revision_before, revision FROM stream_ownership_changes\n"
      "WHERE seq > ? AND seq <= ? ORDER BY seq",
      sqlArguments(from.latestChange, to.latestChange), [&](const Row& row) {
        if (broken) return;
        bool wrongType = false;
        const auto seq = row.int64IfInteger(0, wrongType);
        const auto thing = row.int64IfInteger(1, wrongType);
        const auto before = row.int64IfInteger(2, wrongType);
        const auto after = row.int64IfInteger(3, wrongType);
        if (!seq || !thing || !before || !after || *before != *revision) {
          broken = true;
          return;
        }
        things.push_back(*thing);
        revision = after;
        last = *seq;
      });
  if (broken || last != to.latestChange || revision != to.revision) return std::nullopt;
  std::sort(things.begin(), things.end());
  things.erase(std::unique(things.begin(), things.end()), things.end());
  if (things.size() > limit) return std::nullopt;
  return things;
}

}  // namespace orlune
