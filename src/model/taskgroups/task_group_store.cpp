#include "model/taskgroups/task_group_store.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "database/sql/connection.h"

namespace orlune::TaskGroupStore {

namespace {

// A group of the day as stored before this write.
struct ExistingGroup {
  std::int64_t id = 0;
  std::string stableKey;
  std::int64_t createdTs = 0;
  std::set<std::string> aliases;
};

struct StoredBlockBounds {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

std::vector<ExistingGroup> readExistingGroups(Connection& connection, const std::string& day) {
  std::vector<ExistingGroup> groups;
  connection.forEach(
      "SELECT g.id, g.stable_key, g.created_ts, a.alias_key\nFROM task_groups AS g\nLEFT JOIN "
      "task_group_aliases AS "
      "a ON a.task_group_id = g.id\nWHERE g.day = ? ORDER BY g.id, a.alias_key",
      sqlArguments(day), [&](const Row& row) {
        const auto id = row.optionalInt64("id");
        const auto stableKey = row.optionalText("stable_key");
        const auto created = row.optionalInt64("created_ts");
        if (!id || !stableKey || !created) return;
        if (groups.empty() || groups.back().id != *id) groups.push_back({*id, *stableKey, *created, {}});
        if (auto alias = row.optionalText("alias_key")) groups.back().aliases.insert(std::move(*alias));
      });
  return groups;
}

std::unordered_map<std::int64_t, StoredBlockBounds> readBlockBounds(Connection& connection,
                                                                    const std::string& day) {
  std::unordered_map<std::int64_t, StoredBlockBounds> bounds;
  connection.forEach("SELECT id, start_ts, end_ts FROM blocks WHERE day = ?", sqlArguments(day),
                     [&](const Row& row) {
                       const auto id = row.optionalInt64("id");
                       const auto start = row.optionalInt64("start_ts");
                       const auto end = row.optionalInt64("end_ts");
                       if (id && start && end) bounds[*id] = {*start, *end};
                     });
  return bounds;
}

// The draft each existing group continues as, or none.
std::optional<std::size_t> successorOf(
    const ExistingGroup& group, const std::vector<TaskGroupDraft>& drafts,
    const std::vector<std::set<std::string>>& draftAliases,
    const std::unordered_map<std::string, std::vector<std::size_t>>& draftsByAlias) {
  std::map<std::size_t, std::int64_t> shared;  // draft index → shared keys
  for (const std::string& alias : group.aliases) {
    const auto found = draftsByAlias.find(alias);
    if (found == draftsByAlias.end()) continue;
    for (std::size_t index : found->second) ++shared[index];
  }
  std::optional<std::size_t> best;
  bool bestHoldsKey = false;
  std::int64_t bestShared = 0;
  for (const auto& [index, count] : shared) {  // ascending index: the first of equals wins
    const bool holdsKey = draftAliases[index].contains(group.stableKey);
    bool better = !best;
    if (!better) {
      if (holdsKey != bestHoldsKey) {
        better = holdsKey;
      } else if (count != bestShared) {
        better = count > bestShared;
      } else {
        better = drafts[index].proposedStableKey < drafts[*best].proposedStableKey;
      }
    }
    if (better) {
      best = index;
      bestHoldsKey = holdsKey;
      bestShared = count;
    }
  }
  return best;
}

void clearDay(Connection& connection, const std::string& day) {
  connection.run(
      "DELETE FROM task_group_membership\nWHERE task_group_id IN (SELECT id FROM task_groups WHERE day = ?)",
      sqlArguments(day));
  connection.run(
      "DELETE FROM task_group_episodes\nWHERE task_group_id IN (SELECT id FROM task_groups WHERE day = ?)",
      sqlArguments(day));
  connection.run(
      "DELETE FROM task_group_aliases\nWHERE task_group_id IN (SELECT id FROM task_groups WHERE day = ?)",
      sqlArguments(day));
  connection.run("DELETE FROM task_groups WHERE day = ?", sqlArguments(day));
}

void writeEpisodes(Connection& connection, const TaskGroupDraft& draft, std::int64_t groupID,
                   const std::unordered_map<std::int64_t, StoredBlockBounds>& bounds) {
  std::map<std::int64_t, std::vector<const TaskGroupAssignment*>> byEpisode;
  for (const TaskGroupAssignment& assignment : draft.assignments) {
    byEpisode[assignment.episodeIndex].push_back(&assignment);
  }
  for (auto& [index, assignments] : byEpisode) {
    std::stable_sort(
        assignments.begin(), assignments.end(),
        [](const TaskGroupAssignment* a, const TaskGroupAssignment* b) { return a->blockID < b->blockID; });
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> end;
    std::int64_t activeMs = 0;
    for (const TaskGroupAssignment* assignment : assignments) {
      const auto found = bounds.find(assignment->blockID);
      if (found == bounds.end()) continue;
      start = start ? std::min(*start, found->second.start) : found->second.start;
      end = end ? std::max(*end, found->second.end) : found->second.end;
      activeMs += std::max<std::int64_t>(0, found->second.end - found->second.start);
    }
    const TaskGroupAssignment& first = *assignments.front();
    std::optional<std::string> reason;
    if (first.boundaryReason) reason = std::string(rawValue(*first.boundaryReason));
    connection.run(
        "INSERT INTO task_group_episodes (\n    task_group_id, episode_index, start_ts, end_ts, active_ms,\n "
        "   "
        "join_method, boundary_reason\n) VALUES (?, ?, ?, ?, ?, ?, ?)",
        sqlArguments(groupID, index, start.value_or(draft.start), end.value_or(draft.end), activeMs,
                     rawValue(first.joinMethod), reason));
    const std::int64_t episodeID = connection.lastInsertRowId();
    for (const TaskGroupAssignment* assignment : assignments) {
      std::optional<std::string> ownReason;
      if (assignment->boundaryReason) ownReason = std::string(rawValue(*assignment->boundaryReason));
      connection.run(
          "INSERT INTO task_group_membership (\n    block_id, task_group_id, episode_id, join_method, "
          "boundary_reason\n) VALUES (?, ?, ?, ?, ?)",
          sqlArguments(assignment->blockID, groupID, episodeID, rawValue(assignment->joinMethod), ownReason));
    }
  }
}

}  // namespace

void storeDay(const std::string& day, const std::vector<TaskGroupDraft>& drafts, Connection& connection,
              std::int64_t nowMs) {
  const std::vector<ExistingGroup> existing = readExistingGroups(connection, day);
  const std::unordered_map<std::int64_t, StoredBlockBounds> bounds = readBlockBounds(connection, day);
  std::vector<std::set<std::string>> draftAliases;
  draftAliases.reserve(drafts.size());
  std::unordered_map<std::string, std::vector<std::size_t>> draftsByAlias;
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    draftAliases.emplace_back(drafts[i].aliases.begin(), drafts[i].aliases.end());
    for (const std::string& alias : draftAliases.back()) draftsByAlias[alias].push_back(i);
  }

  std::vector<std::vector<const ExistingGroup*>> claimants(drafts.size());
  for (const ExistingGroup& group : existing) {
    if (auto successor = successorOf(group, drafts, draftAliases, draftsByAlias)) {
      claimants[*successor].push_back(&group);
    }
  }

  clearDay(connection, day);

  for (std::size_t i = 0; i < drafts.size(); ++i) {
    const TaskGroupDraft& draft = drafts[i];
    if (draft.assignments.empty()) continue;  // no seed block: nothing to store
    std::vector<const ExistingGroup*>& claims = claimants[i];
    std::stable_sort(claims.begin(), claims.end(), [](const ExistingGroup* a, const ExistingGroup* b) {
      return a->createdTs != b->createdTs ? a->createdTs < b->createdTs : a->id < b->id;
    });
    std::optional<std::int64_t> id;
    std::string stableKey = draft.proposedStableKey;
    std::int64_t createdTs = nowMs;
    if (!claims.empty()) {
      id = claims.front()->id;
      stableKey = claims.front()->stableKey;
      createdTs = claims.front()->createdTs;
    }
    std::int64_t seed = draft.assignments.front().blockID;
    for (const TaskGroupAssignment& assignment : draft.assignments) seed = std::min(seed, assignment.blockID);
    connection.run(
        "INSERT INTO task_groups (\n    id, stable_key, day, seed_block_id, created_ts, last_derived_ts\n) "
        "VALUES "
        "(?, ?, ?, ?, ?, ?)",
        sqlArguments(id, stableKey, day, seed, createdTs, nowMs));
    const std::int64_t groupID = id ? *id : connection.lastInsertRowId();

    std::set<std::string> aliases = draftAliases[i];
    aliases.insert(stableKey);
    for (const ExistingGroup* claimant : claims) {
      for (const std::string& alias : claimant->aliases) {
        const auto holders = draftsByAlias.find(alias);
        const bool heldElsewhere =
            holders != draftsByAlias.end() && std::any_of(holders->second.begin(), holders->second.end(),
                                                          [&](std::size_t other) { return other != i; });
        if (!heldElsewhere) aliases.insert(alias);
      }
    }
    for (const std::string& alias : aliases) {
      connection.run("INSERT INTO task_group_aliases (alias_key, task_group_id) VALUES (?, ?)",
                     sqlArguments(alias, groupID));
    }
    writeEpisodes(connection, draft, groupID, bounds);
  }
}

}  // namespace orlune::TaskGroupStore
