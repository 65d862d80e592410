#include "model/taskgroups/task_group_store.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "database/sql/connection.h"

namespace orlune::TaskGroupStore {

namespace {

// A column of a stored task-group row read by position: nullopt for NULL;
// a value of another storage class sets `mistyped`.
std::optional<std::int64_t> storedRowInteger(const Row& row, int column, bool& mistyped) {
  return row.int64IfInteger(column, mistyped);
}
std::optional<std::string> storedRowText(const Row& row, int column, bool& mistyped) {
  const auto text = row.textViewIfText(column, mistyped);
  if (!text) return std::nullopt;
  return std::string(*text);
}

TaskGroupBlockBoundsByID readBlockBounds(Connection& connection, const std::string& day) {
  TaskGroupBlockBoundsByID bounds;
  connection.forEach("SELECT id, start_ts, end_ts FROM blocks WHERE day = ?", sqlArguments(day),
                     [&](const Row& row) {
                       const auto id = row.optionalInt64("id");
                       const auto start = row.optionalInt64("start_ts");
                       const auto end = row.optionalInt64("end_ts");
                       if (id && start && end) bounds[*id] = {*start, *end};
                     });
  return bounds;
}

void readStoredEpisodesAndMemberships(const std::string& day, Connection& connection,
                                      std::vector<StoredGroup>& groups) {
  std::unordered_map<std::int64_t, std::size_t> groupByID;
  groupByID.reserve(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) groupByID.emplace(groups[i].id, i);
  struct StoredEpisodeOwner {
    std::size_t group = 0;
    std::int64_t index = 0;
  };
  std::unordered_map<std::int64_t, StoredEpisodeOwner> episodeByID;
  connection.forEach(
      "SELECT e.id, e.task_group_id, e.episode_index, e.start_ts, e.end_ts, e.active_ms, e.join_method,\n"
      "       e.boundary_reason\n"
      "FROM task_group_episodes AS e JOIN task_groups AS g ON g.id = e.task_group_id\n"
      "WHERE g.day = ?",
      sqlArguments(day), [&](const Row& row) {
        const auto groupID = row.optionalInt64(1);
        const auto found = groupID ? groupByID.find(*groupID) : groupByID.end();
        if (found == groupByID.end()) return;
        StoredGroup& group = groups[found->second];
        bool mistyped = false;
        const auto id = storedRowInteger(row, 0, mistyped);
        const auto index = storedRowInteger(row, 2, mistyped);
        const auto start = storedRowInteger(row, 3, mistyped);
        const auto end = storedRowInteger(row, 4, mistyped);
        const auto activeMs = storedRowInteger(row, 5, mistyped);
        auto joinMethod = storedRowText(row, 6, mistyped);
        auto reason = storedRowText(row, 7, mistyped);
        if (mistyped) {
          group.rowsMistyped = true;
          return;
        }
        if (!id || !index || !start || !end || !activeMs || !joinMethod) {
          group.rowsReadable = false;
          return;
        }
        episodeByID[*id] = StoredEpisodeOwner{found->second, *index};
        group.episodes.push_back(
            EpisodeRow{*index, *start, *end, *activeMs, std::move(*joinMethod), std::move(reason)});
      });
  connection.forEach(
      "SELECT m.block_id, m.task_group_id, m.episode_id, m.join_method, m.boundary_reason\n"
      "FROM task_group_membership AS m JOIN task_groups AS g ON g.id = m.task_group_id\n"
      "WHERE g.day = ?",
      sqlArguments(day), [&](const Row& row) {
        const auto groupID = row.optionalInt64(1);
        const auto found = groupID ? groupByID.find(*groupID) : groupByID.end();
        if (found == groupByID.end()) return;
        StoredGroup& group = groups[found->second];
        bool mistyped = false;
        const auto blockID = storedRowInteger(row, 0, mistyped);
        const auto episodeID = storedRowInteger(row, 2, mistyped);
        auto joinMethod = storedRowText(row, 3, mistyped);
        auto reason = storedRowText(row, 4, mistyped);
        if (mistyped) {
          group.rowsMistyped = true;
          return;
        }
        const auto episode = episodeID ? episodeByID.find(*episodeID) : episodeByID.end();
        if (!blockID || !joinMethod || episode == episodeByID.end() ||
            episode->second.group != found->second) {
          group.rowsReadable = false;
          return;
        }
        group.memberships.push_back(
            MembershipRow{*blockID, episode->second.index, std::move(*joinMethod), std::move(reason)});
      });
  const auto byIndex = [](const EpisodeRow& a, const EpisodeRow& b) { return a.index < b.index; };
  for (StoredGroup& group : groups) {
    if (!std::is_sorted(group.episodes.begin(), group.episodes.end(), byIndex))
      std::sort(group.episodes.begin(), group.episodes.end(), byIndex);
  }
}

// The draft each stored group continues as: the draft that holds its
// stable key, else the one sharing most of its aliases, then the lesser
// proposed key, then the earlier draft.
class DraftAliasIndex {
 public:
  explicit DraftAliasIndex(const std::vector<TaskGroupDraft>& drafts) : drafts_(drafts) {
    std::size_t total = 0;
    for (const TaskGroupDraft& draft : drafts) total += draft.aliases.size();
    holders_.reserve(total);
    sorted_.resize(drafts.size());
    for (std::size_t i = 0; i < drafts.size(); ++i) {
      std::vector<std::string_view>& aliases = sorted_[i];
      aliases.assign(drafts[i].aliases.begin(), drafts[i].aliases.end());
      std::sort(aliases.begin(), aliases.end());
      aliases.erase(std::unique(aliases.begin(), aliases.end()), aliases.end());
      for (std::string_view alias : aliases) holders_[alias].push_back(i);
    }
  }

  const std::vector<std::string_view>& aliasesOf(std::size_t draft) const { return sorted_[draft]; }

  // The drafts holding the alias, ascending; null when none does.
  const std::vector<std::size_t>* holdersOf(std::string_view alias) const {
    const auto found = holders_.find(alias);
    return found == holders_.end() ? nullptr : &found->second;
  }

  std::optional<std::size_t> successorOf(const StoredGroup& group, std::vector<std::int64_t>& shared,
                                         std::vector<std::size_t>& touched) const {
    touched.clear();
    for (const std::string& alias : group.aliases) {
      const std::vector<std::size_t>* holders = holdersOf(alias);
      if (holders == nullptr) continue;
      for (std::size_t index : *holders) {
        if (shared[index]++ == 0) touched.push_back(index);
      }
    }
    std::sort(touched.begin(), touched.end());  // ascending index: the first of equals wins
    std::optional<std::size_t> best;
    bool bestHoldsKey = false;
    std::int64_t bestShared = 0;
    for (std::size_t index : touched) {
      const std::int64_t count = std::exchange(shared[index], 0);
      const auto& aliases = sorted_[index];
      const bool holdsKey =
          std::binary_search(aliases.begin(), aliases.end(), std::string_view(group.stableKey));
      bool better = !best;
      if (!better) {
        if (holdsKey != bestHoldsKey) {
          better = holdsKey;
        } else if (count != bestShared) {
          better = count > bestShared;
        } else {
          better = drafts_[index].proposedStableKey < drafts_[*best].proposedStableKey;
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

 private:
  const std::vector<TaskGroupDraft>& drafts_;
  std::vector<std::vector<std::string_view>> sorted_;
  std::unordered_map<std::string_view, std::vector<std::size_t>> holders_;
};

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

// A group's episodes stored over the blocks the day holds (the draft's own
// bounds when none of an episode's blocks is found), and its memberships by
// episode, then block id.
void planEpisodes(PlannedGroup& group, const TaskGroupDraft& draft, const TaskGroupBlockBoundsByID& bounds) {
  std::vector<const TaskGroupAssignment*> ordered;
  ordered.reserve(draft.assignments.size());
  for (const TaskGroupAssignment& assignment : draft.assignments) ordered.push_back(&assignment);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TaskGroupAssignment* a, const TaskGroupAssignment* b) {
                     return a->episodeIndex != b->episodeIndex ? a->episodeIndex < b->episodeIndex
                                                               : a->blockID < b->blockID;
                   });
  group.memberships.reserve(ordered.size());
  for (auto first = ordered.begin(); first != ordered.end();) {
    const std::int64_t index = (*first)->episodeIndex;
    auto last = first;
    while (last != ordered.end() && (*last)->episodeIndex == index) ++last;
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> end;
    std::int64_t activeMs = 0;
    for (auto it = first; it != last; ++it) {
      const auto found = bounds.find((*it)->blockID);
      if (found == bounds.end()) continue;
      start = start ? std::min(*start, found->second.start) : found->second.start;
      end = end ? std::max(*end, found->second.end) : found->second.end;
      activeMs += std::max<std::int64_t>(0, found->second.end - found->second.start);
    }
    const TaskGroupAssignment& opening = **first;
    std::optional<std::string> reason;
    if (opening.boundaryReason) reason = std::string(rawValue(*opening.boundaryReason));
    group.episodes.push_back(EpisodeRow{index, start.value_or(draft.start), end.value_or(draft.end), activeMs,
                                        std::string(rawValue(opening.joinMethod)), std::move(reason)});
    for (auto it = first; it != last; ++it) {
      std::optional<std::string> ownReason;
      if ((*it)->boundaryReason) ownReason = std::string(rawValue(*(*it)->boundaryReason));
      group.memberships.push_back(MembershipRow{
          (*it)->blockID, index, std::string(rawValue((*it)->joinMethod)), std::move(ownReason)});
    }
    first = last;
  }
}

// What replacing the day's rows with the drafts would store. A stored group
// continues as its successor draft; of several groups continuing as one
// draft the earliest created keeps its id, stable key and creation time,
// and the others' aliases join it.
std::vector<PlannedGroup> planGroups(const std::vector<TaskGroupDraft>& drafts,
                                     const std::vector<StoredGroup>& stored,
                                     const TaskGroupBlockBoundsByID& bounds, std::int64_t nowMs) {
  const DraftAliasIndex index(drafts);
  std::vector<std::vector<const StoredGroup*>> claimants(drafts.size());
  {
    std::vector<std::int64_t> shared(drafts.size(), 0);
    std::vector<std::size_t> touched;
    for (const StoredGroup& group : stored) {
      if (auto successor = index.successorOf(group, shared, touched)) claimants[*successor].push_back(&group);
    }
  }

  std::vector<PlannedGroup> groups;
  groups.reserve(drafts.size());
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    const TaskGroupDraft& draft = drafts[i];
    if (draft.assignments.empty()) continue;  // no seed block: nothing to store
    std::vector<const StoredGroup*>& claims = claimants[i];
    std::stable_sort(claims.begin(), claims.end(), [](const StoredGroup* a, const StoredGroup* b) {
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

    std::vector<std::string_view> aliases = index.aliasesOf(i);
    aliases.push_back(group.stableKey);
    for (const StoredGroup* claimant : claims) {
      for (const std::string& alias : claimant->aliases) {
        const std::vector<std::size_t>* holders = index.holdersOf(alias);
        const bool heldElsewhere =
            holders != nullptr &&
            std::any_of(holders->begin(), holders->end(), [&](std::size_t other) { return other != i; });
        if (!heldElsewhere) aliases.push_back(alias);
      }
    }
    std::sort(aliases.begin(), aliases.end());
    aliases.erase(std::unique(aliases.begin(), aliases.end()), aliases.end());
    group.aliases.assign(aliases.begin(), aliases.end());
    planEpisodes(group, draft, bounds);
    groups.push_back(std::move(group));
  }
  return groups;
}

// Whether the stored rows of a group already are what the plan would write
// (episode row ids and the derivation time aside).
bool storedAsPlanned(const StoredGroup& stored, const PlannedGroup& planned) {
  if (planned.stableKey != stored.stableKey || planned.createdTs != stored.createdTs ||
      planned.aliases != stored.aliases)
    return false;
  if (stored.rowsMistyped)
    throw DecodingError("task_group_episodes", "a stored row holds a value of another storage class");
  if (!stored.rowsReadable || stored.seedBlockID != planned.seedBlockID ||
      stored.episodes != planned.episodes || stored.memberships.size() != planned.memberships.size())
    return false;
  const auto inWriteOrder = [](const MembershipRow& a, const MembershipRow& b) {
    return a.episodeIndex != b.episodeIndex ? a.episodeIndex < b.episodeIndex : a.blockID < b.blockID;
  };
  std::vector<const MembershipRow*> storedOrder;
  storedOrder.reserve(stored.memberships.size());
  for (const MembershipRow& row : stored.memberships) storedOrder.push_back(&row);
  std::sort(storedOrder.begin(), storedOrder.end(),
            [&](const MembershipRow* a, const MembershipRow* b) { return inWriteOrder(*a, *b); });
  std::vector<const MembershipRow*> plannedOrder;
  plannedOrder.reserve(planned.memberships.size());
  for (const MembershipRow& row : planned.memberships) plannedOrder.push_back(&row);
  std::sort(plannedOrder.begin(), plannedOrder.end(),
            [&](const MembershipRow* a, const MembershipRow* b) { return inWriteOrder(*a, *b); });
  for (std::size_t i = 0; i < storedOrder.size(); ++i) {
    if (!(*storedOrder[i] == *plannedOrder[i])) return false;
  }
  return true;
}

void writePlannedGroup(const std::string& day, const PlannedGroup& group, Connection& connection,
                       std::int64_t nowMs) {
  if (group.rowStored && group.id) {
    connection.run("UPDATE task_groups SET seed_block_id = ?, last_derived_ts = ? WHERE id = ?",
                   sqlArguments(group.seedBlockID, nowMs, *group.id));
  } else {
    connection.run(
        "INSERT INTO task_groups (\n    id, stable_key, day, seed_block_id, created_ts, last_derived_ts\n) "
        "VALUES "
        "(?, ?, ?, ?, ?, ?)",
        sqlArguments(group.id, group.stableKey, day, group.seedBlockID, group.createdTs, nowMs));
  }
  const std::int64_t groupID = group.id ? *group.id : connection.lastInsertRowId();
  for (const std::string& alias : group.aliases) {
    if (std::binary_search(group.keptAliases.begin(), group.keptAliases.end(), alias)) continue;
    connection.run("INSERT INTO task_group_aliases (alias_key, task_group_id) VALUES (?, ?)",
                   sqlArguments(alias, groupID));
  }
  auto membership = group.memberships.begin();
  for (const EpisodeRow& episode : group.episodes) {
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

std::vector<StoredGroup> readStoredGroups(const std::string& day, Connection& connection, bool withRows) {
  std::vector<StoredGroup> groups;
  connection.forEach(
      "SELECT g.id, g.stable_key, g.created_ts, g.seed_block_id, a.alias_key\nFROM task_groups AS g\nLEFT "
      "JOIN "
      "task_group_aliases AS "
      "a ON a.task_group_id = g.id\nWHERE g.day = ? ORDER BY g.id",
      sqlArguments(day), [&](const Row& row) {
        const auto id = row.optionalInt64(0);
        if (!id) return;
        if (groups.empty() || groups.back().id != *id) {
          auto stableKey = row.optionalText(1);
          const auto created = row.optionalInt64(2);
          if (!stableKey || !created) return;
          StoredGroup group;
          group.id = *id;
          group.stableKey = std::move(*stableKey);
          group.createdTs = *created;
          group.seedBlockID = row.optionalInt64(3);
          groups.push_back(std::move(group));
        }
        if (auto alias = row.optionalText(4)) groups.back().aliases.push_back(std::move(*alias));
      });
  for (StoredGroup& group : groups) std::sort(group.aliases.begin(), group.aliases.end());
  if (withRows && !groups.empty()) readStoredEpisodesAndMemberships(day, connection, groups);
  return groups;
}

DayChanges planDayChanges(const std::vector<TaskGroupDraft>& drafts, const std::vector<StoredGroup>& stored,
                          const TaskGroupBlockBoundsByID& bounds, std::int64_t nowMs) {
  std::vector<PlannedGroup> planned = planGroups(drafts, stored, bounds, nowMs);
  std::unordered_map<std::int64_t, const StoredGroup*> storedByID;
  storedByID.reserve(stored.size());
  for (const StoredGroup& group : stored) storedByID.emplace(group.id, &group);
  std::unordered_set<std::int64_t> unchanged;
  for (const PlannedGroup& group : planned) {
    if (!group.id) continue;
    const auto found = storedByID.find(*group.id);
    if (found != storedByID.end() && storedAsPlanned(*found->second, group)) unchanged.insert(*group.id);
  }
  DayChanges changes;
  std::unordered_set<std::int64_t> rewritten;
  for (PlannedGroup& group : planned) {
    if (group.id && unchanged.contains(*group.id)) continue;
    if (group.id) {
      const StoredGroup& before = *storedByID.at(*group.id);
      group.rowStored = true;
      std::set_intersection(before.aliases.begin(), before.aliases.end(), group.aliases.begin(),
                            group.aliases.end(), std::back_inserter(group.keptAliases));
      std::set_difference(before.aliases.begin(), before.aliases.end(), group.aliases.begin(),
                          group.aliases.end(), std::back_inserter(changes.droppedAliases));
      rewritten.insert(*group.id);
      changes.rewritten.push_back(*group.id);
    }
    changes.written.push_back(std::move(group));
  }
  for (const StoredGroup& group : stored) {
    if (!unchanged.contains(group.id) && !rewritten.contains(group.id)) changes.deleted.push_back(group.id);
  }
  changes.keepsGroups = !unchanged.empty();
  return changes;
}

std::size_t writeDayChanges(const std::string& day, const DayChanges& changes, Connection& connection,
                            std::int64_t nowMs) {
  deleteStoredGroups(connection, changes.deleted);
  if (!changes.rewritten.empty()) {
    // The ids travel as one bound JSON array, however many there are.
    const std::string ids = nlohmann::json(changes.rewritten).dump();
    connection.run(
        "DELETE FROM task_group_membership WHERE task_group_id IN (SELECT value FROM json_each(?))",
        sqlArguments(ids));
    connection.run("DELETE FROM task_group_episodes WHERE task_group_id IN (SELECT value FROM json_each(?))",
                   sqlArguments(ids));
  }
  for (const std::string& alias : changes.droppedAliases)
    connection.run("DELETE FROM task_group_aliases WHERE alias_key = ?", sqlArguments(alias));
  for (const PlannedGroup& group : changes.written) writePlannedGroup(day, group, connection, nowMs);
  if (changes.keepsGroups) {
    connection.run("UPDATE task_groups SET last_derived_ts = ? WHERE day = ? AND last_derived_ts != ?",
                   sqlArguments(nowMs, day, nowMs));
  }
  return changes.written.size();
}

void storeDay(const std::string& day, const std::vector<TaskGroupDraft>& drafts, Connection& connection,
              std::int64_t nowMs) {
  const std::vector<StoredGroup> stored = readStoredGroups(day, connection, false);
  const std::vector<PlannedGroup> planned =
      planGroups(drafts, stored, readBlockBounds(connection, day), nowMs);
  clearDay(connection, day);
  for (const PlannedGroup& group : planned) writePlannedGroup(day, group, connection, nowMs);
}

std::size_t storeDayChanges(const std::string& day, const std::vector<TaskGroupDraft>& drafts,
                            Connection& connection, std::int64_t nowMs) {
  const std::vector<StoredGroup> stored = readStoredGroups(day, connection, true);
  return writeDayChanges(day, planDayChanges(drafts, stored, readBlockBounds(connection, day), nowMs),
                         connection, nowMs);
}

}  // namespace orlune::TaskGroupStore
