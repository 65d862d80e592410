#include "model/taskgroups/task_group_store.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "database/sql/connection.h"

namespace orlune::TaskGroupStore {

namespace {

// A group of the day as stored before this write.
struct ExistingGroup {
  std::int64_t id = 0;
  std::string stableKey;
  std::int64_t createdTs = 0;
  std::set<std::string> aliases;
  std::optional<std::int64_t> seedBlockID;
};

using StoredBlockBounds = TaskGroupBlockBounds;

std::vector<ExistingGroup> readExistingGroups(Connection& connection, const std::string& day) {
  std::vector<ExistingGroup> groups;
  connection.forEach(
      "SELECT g.id, g.stable_key, g.created_ts, g.seed_block_id, a.alias_key\nFROM task_groups AS g\nLEFT "
      "JOIN "
      "task_group_aliases AS "
      "a ON a.task_group_id = g.id\nWHERE g.day = ? ORDER BY g.id, a.alias_key",
      sqlArguments(day), [&](const Row& row) {
        const auto id = row.optionalInt64("id");
        const auto stableKey = row.optionalText("stable_key");
        const auto created = row.optionalInt64("created_ts");
        if (!id || !stableKey || !created) return;
        if (groups.empty() || groups.back().id != *id)
          groups.push_back({*id, *stableKey, *created, {}, row.optionalInt64("seed_block_id")});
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

// One episode of a group as it is stored: its bounds over the blocks the
// day holds (the draft's own bounds when none of its blocks is found).
struct PlannedEpisode {
  std::int64_t index = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t activeMs = 0;
  std::string joinMethod;
  std::optional<std::string> boundaryReason;
  bool operator==(const PlannedEpisode&) const = default;
};

struct PlannedMembership {
  std::int64_t blockID = 0;
  std::int64_t episodeIndex = 0;
  std::string joinMethod;
  std::optional<std::string> boundaryReason;
  bool operator==(const PlannedMembership&) const = default;
};

// A group as the write stores it: an existing group's id, or none for a new
// row; episodes in index order, memberships in write order (by episode,
// then block id).
struct PlannedGroup {
  std::optional<std::int64_t> id;
  std::string stableKey;
  std::int64_t seedBlockID = 0;
  std::int64_t createdTs = 0;
  std::set<std::string> aliases;
  std::vector<PlannedEpisode> episodes;
  std::vector<PlannedMembership> memberships;
};

void planEpisodes(PlannedGroup& group, const TaskGroupDraft& draft,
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
    group.episodes.push_back(PlannedEpisode{index, start.value_or(draft.start), end.value_or(draft.end),
                                            activeMs, std::string(rawValue(first.joinMethod)),
                                            std::move(reason)});
    for (const TaskGroupAssignment* assignment : assignments) {
      std::optional<std::string> ownReason;
      if (assignment->boundaryReason) ownReason = std::string(rawValue(*assignment->boundaryReason));
      group.memberships.push_back(PlannedMembership{
          assignment->blockID, index, std::string(rawValue(assignment->joinMethod)), std::move(ownReason)});
    }
  }
}

// What replacing the day's rows with the drafts would store.
struct PlannedDay {
  std::vector<ExistingGroup> existing;
  std::vector<PlannedGroup> groups;
};

PlannedDay planDay(const std::string& day, const std::vector<TaskGroupDraft>& drafts, Connection& connection,
                   std::int64_t nowMs, const TaskGroupBlockBoundsByID* knownBounds = nullptr) {
  PlannedDay plan;
  plan.existing = readExistingGroups(connection, day);
  std::unordered_map<std::int64_t, StoredBlockBounds> readBounds;
  if (!knownBounds) readBounds = readBlockBounds(connection, day);
  const std::unordered_map<std::int64_t, StoredBlockBounds>& bounds = knownBounds ? *knownBounds : readBounds;
  std::vector<std::set<std::string>> draftAliases;
  draftAliases.reserve(drafts.size());
  std::unordered_map<std::string, std::vector<std::size_t>> draftsByAlias;
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    draftAliases.emplace_back(drafts[i].aliases.begin(), drafts[i].aliases.end());
    for (const std::string& alias : draftAliases.back()) draftsByAlias[alias].push_back(i);
  }

  std::vector<std::vector<const ExistingGroup*>> claimants(drafts.size());
  for (const ExistingGroup& group : plan.existing) {
    if (auto successor = successorOf(group, drafts, draftAliases, draftsByAlias)) {
      claimants[*successor].push_back(&group);
    }
  }

  for (std::size_t i = 0; i < drafts.size(); ++i) {
    const TaskGroupDraft& draft = drafts[i];
    if (draft.assignments.empty()) continue;  // no seed block: nothing to store
    std::vector<const ExistingGroup*>& claims = claimants[i];
    std::stable_sort(claims.begin(), claims.end(), [](const ExistingGroup* a, const ExistingGroup* b) {
      return a->createdTs != b->createdTs ? a->createdTs < b->createdTs : a->id < b->id;
    });
    PlannedGroup group;
    group.stableKey = draft.proposedStableKey;
    group.createdTs = nowMs;
    if (!claims.empty()) {
      group.id = claims.front()->id;
      group.stableKey = claims.front()->stableKey;
      group.createdTs = claims.front()->createdTs;
    }
    group.seedBlockID = draft.assignments.front().blockID;
    for (const TaskGroupAssignment& assignment : draft.assignments)
      group.seedBlockID = std::min(group.seedBlockID, assignment.blockID);

    group.aliases = draftAliases[i];
    group.aliases.insert(group.stableKey);
    for (const ExistingGroup* claimant : claims) {
      for (const std::string& alias : claimant->aliases) {
        const auto holders = draftsByAlias.find(alias);
        const bool heldElsewhere =
            holders != draftsByAlias.end() && std::any_of(holders->second.begin(), holders->second.end(),
                                                          [&](std::size_t other) { return other != i; });
        if (!heldElsewhere) group.aliases.insert(alias);
      }
    }
    planEpisodes(group, draft, bounds);
    plan.groups.push_back(std::move(group));
  }
  return plan;
}

void writePlannedGroup(const std::string& day, const PlannedGroup& group, Connection& connection,
                       std::int64_t nowMs) {
  connection.run(
      "INSERT INTO task_groups (\n    id, stable_key, day, seed_block_id, created_ts, last_derived_ts\n) "
      "VALUES "
      "(?, ?, ?, ?, ?, ?)",
      sqlArguments(group.id, group.stableKey, day, group.seedBlockID, group.createdTs, nowMs));
  const std::int64_t groupID = group.id ? *group.id : connection.lastInsertRowId();
  for (const std::string& alias : group.aliases) {
    connection.run("INSERT INTO task_group_aliases (alias_key, task_group_id) VALUES (?, ?)",
                   sqlArguments(alias, groupID));
  }
  auto membership = group.memberships.begin();
  for (const PlannedEpisode& episode : group.episodes) {
    connection.run(
        "INSERT INTO task_group_episodes (\n    task_group_id, episode_index, start_ts, end_ts, active_ms,\n "
        "   "
        "join_method, boundary_reason\n) VALUES (?, ?, ?, ?, ?, ?, ?)",
        sqlArguments(groupID, episode.index, episode.start, episode.end, episode.activeMs, episode.joinMethod,
                     episode.boundaryReason));
    const std::int64_t episodeID = connection.lastInsertRowId();
    for (; membership != group.memberships.end() && membership->episodeIndex == episode.index; ++membership) {
      connection.run(
          "INSERT INTO task_group_membership (\n    block_id, task_group_id, episode_id, join_method, "
          "boundary_reason\n) VALUES (?, ?, ?, ?, ?)",
          sqlArguments(membership->blockID, groupID, episodeID, membership->joinMethod,
                       membership->boundaryReason));
    }
  }
}

// The ids of the planned groups whose stored rows are already exactly what
// the plan would write (episode row ids and the derivation time aside): the
// same id, key, seed and creation time, aliases, episodes and memberships.
std::unordered_set<std::int64_t> unchangedStoredGroups(const std::string& day, const PlannedDay& plan,
                                                       Connection& connection) {
  struct StoredGroupRows {
    const PlannedGroup* planned = nullptr;
    std::optional<std::int64_t> seedBlockID;
    std::vector<PlannedEpisode> episodes;
    std::vector<PlannedMembership> memberships;
    bool readable = true;
  };
  std::unordered_map<std::int64_t, StoredGroupRows> byID;
  for (const PlannedGroup& group : plan.groups) {
    if (group.id) byID.emplace(*group.id, StoredGroupRows{&group, std::nullopt, {}, {}, true});
  }
  for (const ExistingGroup& existing : plan.existing) {
    const auto found = byID.find(existing.id);
    if (found == byID.end()) continue;
    const PlannedGroup& planned = *found->second.planned;
    if (planned.stableKey != existing.stableKey || planned.createdTs != existing.createdTs ||
        planned.aliases != existing.aliases) {
      byID.erase(found);
    } else {
      found->second.seedBlockID = existing.seedBlockID;
    }
  }
  if (byID.empty()) return {};
  struct StoredEpisodeOf {
    std::int64_t groupID = 0;
    std::int64_t index = 0;
  };
  std::unordered_map<std::int64_t, StoredEpisodeOf> episodeByID;
  connection.forEach(
      "SELECT e.id, e.task_group_id, e.episode_index, e.start_ts, e.end_ts, e.active_ms, e.join_method,\n"
      "       e.boundary_reason\n"
      "FROM task_group_episodes AS e JOIN task_groups AS g ON g.id = e.task_group_id\n"
      "WHERE g.day = ? ORDER BY e.task_group_id, e.episode_index",
      sqlArguments(day), [&](const Row& row) {
        const auto groupID = row.optionalInt64("task_group_id");
        const auto found = groupID ? byID.find(*groupID) : byID.end();
        if (found == byID.end()) return;
        const auto id = row.optionalInt64("id");
        const auto index = row.optionalInt64("episode_index");
        const auto start = row.optionalInt64("start_ts");
        const auto end = row.optionalInt64("end_ts");
        const auto activeMs = row.optionalInt64("active_ms");
        auto joinMethod = row.optionalText("join_method");
        if (!id || !index || !start || !end || !activeMs || !joinMethod) {
          found->second.readable = false;
          return;
        }
        episodeByID[*id] = StoredEpisodeOf{*groupID, *index};
        found->second.episodes.push_back(PlannedEpisode{
            *index, *start, *end, *activeMs, std::move(*joinMethod), row.optionalText("boundary_reason")});
      });
  connection.forEach(
      "SELECT m.block_id, m.task_group_id, m.episode_id, m.join_method, m.boundary_reason\n"
      "FROM task_group_membership AS m JOIN task_groups AS g ON g.id = m.task_group_id\n"
      "WHERE g.day = ?",
      sqlArguments(day), [&](const Row& row) {
        const auto groupID = row.optionalInt64("task_group_id");
        const auto found = groupID ? byID.find(*groupID) : byID.end();
        if (found == byID.end()) return;
        const auto blockID = row.optionalInt64("block_id");
        const auto episodeID = row.optionalInt64("episode_id");
        auto joinMethod = row.optionalText("join_method");
        const auto episode = episodeID ? episodeByID.find(*episodeID) : episodeByID.end();
        if (!blockID || !joinMethod || episode == episodeByID.end() || episode->second.groupID != *groupID) {
          found->second.readable = false;
          return;
        }
        found->second.memberships.push_back(PlannedMembership{
            *blockID, episode->second.index, std::move(*joinMethod), row.optionalText("boundary_reason")});
      });
  const auto inWriteOrder = [](const PlannedMembership& a, const PlannedMembership& b) {
    return a.episodeIndex != b.episodeIndex ? a.episodeIndex < b.episodeIndex : a.blockID < b.blockID;
  };
  std::unordered_set<std::int64_t> unchanged;
  for (auto& [id, stored] : byID) {
    const PlannedGroup& planned = *stored.planned;
    if (!stored.readable || stored.seedBlockID != planned.seedBlockID || stored.episodes != planned.episodes)
      continue;
    std::sort(stored.memberships.begin(), stored.memberships.end(), inWriteOrder);
    if (stored.memberships.size() != planned.memberships.size()) continue;
    std::vector<PlannedMembership> ordered = planned.memberships;
    std::sort(ordered.begin(), ordered.end(), inWriteOrder);
    if (stored.memberships == ordered) unchanged.insert(id);
  }
  return unchanged;
}

void deleteStoredGroups(Connection& connection, const std::vector<std::int64_t>& ids) {
  if (ids.empty()) return;
  // The ids travel as one bound JSON array, however many there are.
  const std::string list = nlohmann::json(ids).dump();
  for (const char* sql : {
           "DELETE FROM task_group_membership WHERE task_group_id IN (SELECT value FROM json_each(?))",
           "DELETE FROM task_group_episodes WHERE task_group_id IN (SELECT value FROM json_each(?))",
           "DELETE FROM task_group_aliases WHERE task_group_id IN (SELECT value FROM json_each(?))",
           "DELETE FROM task_groups WHERE id IN (SELECT value FROM json_each(?))",
       }) {
    connection.run(sql, sqlArguments(list));
  }
}

}  // namespace

void storeDay(const std::string& day, const std::vector<TaskGroupDraft>& drafts, Connection& connection,
              std::int64_t nowMs) {
  const PlannedDay plan = planDay(day, drafts, connection, nowMs);
  clearDay(connection, day);
  for (const PlannedGroup& group : plan.groups) writePlannedGroup(day, group, connection, nowMs);
}

std::size_t storeDayChanges(const std::string& day, const std::vector<TaskGroupDraft>& drafts,
                            Connection& connection, std::int64_t nowMs,
                            const TaskGroupBlockBoundsByID* bounds) {
  const PlannedDay plan = planDay(day, drafts, connection, nowMs, bounds);
  const std::unordered_set<std::int64_t> unchanged = unchangedStoredGroups(day, plan, connection);
  std::vector<std::int64_t> replaced;
  for (const ExistingGroup& existing : plan.existing) {
    if (!unchanged.contains(existing.id)) replaced.push_back(existing.id);
  }
  deleteStoredGroups(connection, replaced);
  std::size_t written = 0;
  for (const PlannedGroup& group : plan.groups) {
    if (group.id && unchanged.contains(*group.id)) continue;
    writePlannedGroup(day, group, connection, nowMs);
    ++written;
  }
  if (!unchanged.empty())
    connection.run("UPDATE task_groups SET last_derived_ts = ? WHERE day = ?", sqlArguments(nowMs, day));
  return written;
}

}  // namespace orlune::TaskGroupStore
