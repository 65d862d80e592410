#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/taskgroups/task_group_values.h"

namespace orlune {

class Connection;

// A block's start and end as the day's blocks hold them.
struct TaskGroupBlockBounds {
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const TaskGroupBlockBounds&) const = default;
};
using TaskGroupBlockBoundsByID = std::unordered_map<std::int64_t, TaskGroupBlockBounds>;

namespace TaskGroupStore {

// One episode row of a group, as stored or as a write would store it.
struct EpisodeRow {
  std::int64_t index = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t activeMs = 0;
  std::string joinMethod;
  std::optional<std::string> boundaryReason;
  bool operator==(const EpisodeRow&) const = default;
};

// One membership row of a group, its episode given by index.
struct MembershipRow {
  std::int64_t blockID = 0;
  std::int64_t episodeIndex = 0;
  std::string joinMethod;
  std::optional<std::string> boundaryReason;
  bool operator==(const MembershipRow&) const = default;
};

// A group of the day as stored before a write.
struct StoredGroup {
  std::int64_t id = 0;
  std::string stableKey;
  std::int64_t createdTs = 0;
  std::optional<std::int64_t> seedBlockID;
  std::vector<std::string> aliases;  // ascending
  // Read only for a write that keeps unchanged groups: episodes by index,
  // memberships in read order.
  std::vector<EpisodeRow> episodes;
  std::vector<MembershipRow> memberships;
  bool rowsReadable = true;   // no episode or membership row lacked a value or its episode
  bool rowsMistyped = false;  // a row held a value of another storage class
};

// What a write of one day must do: the stored groups it deletes, the groups
// it writes (in order; an id keeps a stored group's identity) and whether
// groups that stay only take the new derivation time.
struct PlannedGroup {
  std::optional<std::int64_t> id;
  std::string stableKey;
  std::int64_t seedBlockID = 0;
  std::int64_t createdTs = 0;
  std::vector<std::string> aliases;        // ascending, distinct
  std::vector<EpisodeRow> episodes;        // by index
  std::vector<MembershipRow> memberships;  // by episode, then block id
  // A stored group written anew keeps its row (its key, day and creation
  // time are the plan's) and the aliases it holds on.
  bool rowStored = false;
  std::vector<std::string> keptAliases;  // ascending
};
struct DayChanges {
  std::vector<std::int64_t> deleted;        // stored groups that go with all their rows
  std::vector<std::int64_t> rewritten;      // stored groups whose episodes and memberships go
  std::vector<std::string> droppedAliases;  // aliases the rewritten groups no longer hold
  std::vector<PlannedGroup> written;
  bool keepsGroups = false;
};

// The day's stored groups with their aliases (and, when `withRows`, their
// episodes and memberships), in id order. Runs on the writing connection.
std::vector<StoredGroup> readStoredGroups(const std::string& day, Connection& connection, bool withRows);

// The changes storeDayChanges makes, planned from the stored groups (read
// with rows) without touching the database; `bounds` holds the bounds of
// every block the drafts assign. Throws DecodingError for a compared group
// whose rows held a value of another storage class.
DayChanges planDayChanges(const std::vector<TaskGroupDraft>& drafts, const std::vector<StoredGroup>& stored,
                          const TaskGroupBlockBoundsByID& bounds, std::int64_t nowMs);

// Carries out planned changes inside the caller's write; the count of groups
// written.
std::size_t writeDayChanges(const std::string& day, const DayChanges& changes, Connection& connection,
                            std::int64_t nowMs);

// Replaces the day's groups, aliases, episodes and memberships with the
// drafts, inside the caller's write. A stored group continues as the draft
// that holds its stable key (else the one sharing most of its aliases, then
// the lesser proposed key, then the earlier draft); of several groups
// continuing as one draft the earliest created keeps its id, stable key and
// creation time, and the others' aliases join it. A draft without
// assignments is not written. Throws the database's error.
void storeDay(const std::string& day, const std::vector<TaskGroupDraft>& drafts, Connection& connection,
              std::int64_t nowMs);

// As storeDay, except that the groups whose stored rows already are what
// the drafts would store keep them (episode row ids included) and only take
// the new derivation time; the others are written anew, in the order
// storeDay writes them (a stored group that continues keeps its row and the
// aliases it still holds). The count of groups written.
std::size_t storeDayChanges(const std::string& day, const std::vector<TaskGroupDraft>& drafts,
                            Connection& connection, std::int64_t nowMs);

}  // namespace TaskGroupStore
}  // namespace orlune
