#include "model/taskgroups/task_group_rederivation.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "base/json_text.h"
#include "base/logger.h"
#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/sql_error.h"
#include "model/taskgroups/long_block_notice.h"
#include "model/taskgroups/task_group_store.h"
#include "model/taskgroups/task_groups.h"

namespace orlune {

namespace {

constexpr std::string_view kTaskGroupsRederivedKey = "taskGroupsRederived";
constexpr std::string_view kTaskGroupsRederivedValue = "3";
constexpr std::string_view kStreamModelRederivedKey = "streamModelRederived";
constexpr std::string_view kStreamModelRederivedValue = "8";

std::vector<std::string> readDayList(Connection& connection, std::string_view sql,
                                     const SqlArguments& arguments) {
  std::vector<std::string> days;
  connection.forEach(sql, arguments, [&](const Row& row) {
    if (auto day = row.optionalText("day")) days.push_back(std::move(*day));
  });
  return days;
}

std::string rederivationErrorTypeName(const std::exception& error) {
  if (dynamic_cast<const TaskGroupsFailure*>(&error) != nullptr) return "TaskGroupsError";
  if (dynamic_cast<const SqlError*>(&error) != nullptr) return "SqlError";
  return "Error";
}

// What an observation takes from its block's thing; all empty for a thing
// id without a row.
struct ObservedThing {
  std::optional<std::string> identityKey;
  std::vector<std::string> anchors;
  std::optional<std::string> projectRoot;
};

// The things met so far, read once however many days their blocks fall on.
using ObservedThings = std::unordered_map<std::int64_t, ObservedThing>;

// A day's blocks as read, before their things' values and owning streams
// are filled in (which needs no connection).
struct ObservedDayBlocks {
  std::vector<TaskGroupObservation> observations;
  std::vector<std::optional<std::int64_t>> thingIDs;  // per observation
  std::vector<const ObservedThing*> things;           // per observation; stable while the map lives
};

ObservedDayBlocks readObservedDayBlocks(const std::string& day, Connection& connection,
                                        ObservedThings& things) {
  ObservedDayBlocks blocks;
  std::vector<std::int64_t> unread;
  connection.forEach(
      "SELECT id, start_ts, end_ts, bundle_id, window_title, url, document_path, site_domain, thing_id\n"
      "FROM blocks WHERE day = ?\nORDER BY start_ts, end_ts, id",
      sqlArguments(day), [&](const Row& row) {
        const auto id = row.optionalInt64(0);
        const auto start = row.optionalInt64(1);
        const auto end = row.optionalInt64(2);
        auto bundle = row.optionalText(3);
        if (!id || !start || !end || !bundle) return;
        TaskGroupObservation observation;
        observation.blockID = *id;
        observation.day = day;
        observation.start = *start;
        observation.end = *end;
        observation.bundleID = std::move(*bundle);
        observation.windowTitle = row.optionalText(4);
        observation.url = row.optionalText(5);
        observation.documentPath = row.optionalText(6);
        observation.siteDomain = row.optionalText(7);
        const auto thingID = row.optionalInt64(8);
        if (thingID && !things.contains(*thingID)) unread.push_back(*thingID);
        blocks.thingIDs.push_back(thingID);
        blocks.observations.push_back(std::move(observation));
      });
  if (!unread.empty()) {
    std::sort(unread.begin(), unread.end());
    unread.erase(std::unique(unread.begin(), unread.end()), unread.end());
    for (const std::int64_t id : unread) things.emplace(id, ObservedThing{});
    // The ids travel as one bound JSON array, however many there are.
    connection.forEach(
        "SELECT id, identity_key, anchors, project_root FROM things\n"
        "WHERE id IN (SELECT value FROM json_each(?))",
        sqlArguments(nlohmann::json(unread).dump()), [&](const Row& row) {
          const auto id = row.optionalInt64("id");
          if (!id) return;
          ObservedThing& thing = things[*id];
          thing.identityKey = row.optionalText("identity_key");
          thing.projectRoot = row.optionalText("project_root");
          if (auto text = row.optionalText("anchors")) {
            if (auto decoded = decodeStringArray(*text)) thing.anchors = std::move(*decoded);
          }
        });
  }
  blocks.things.reserve(blocks.thingIDs.size());
  for (const auto& thingID : blocks.thingIDs)
    blocks.things.push_back(thingID ? &things.at(*thingID) : nullptr);
  return blocks;
}

// The observations with their things' values and owning streams.
std::vector<TaskGroupObservation> completeObservations(ObservedDayBlocks& blocks,
                                                       const TaskGroupStreamOwners& owners) {
  std::vector<TaskGroupObservation> observations = std::move(blocks.observations);
  for (std::size_t i = 0; i < observations.size(); ++i) {
    if (!blocks.thingIDs[i]) continue;
    TaskGroupObservation& observation = observations[i];
    observation.resolvedStreamID = owners.owner(*blocks.thingIDs[i], observation.start, observation.end);
    const ObservedThing& thing = *blocks.things[i];
    observation.identityKey = thing.identityKey;
    observation.thingAnchors = thing.anchors;
    observation.thingProjectRoot = thing.projectRoot;
  }
  return observations;
}

// One batch of days on its way from reading through derivation to storing.
struct RederivationBatch {
  std::size_t first = 0;  // index of its first day
  std::vector<ObservedDayBlocks> blocks;
  std::vector<std::vector<TaskGroupStore::StoredGroup>> stored;  // each day's groups before the write
  std::vector<std::optional<TaskGroups::TaskGroupDerivation>> derived;
  std::vector<TaskGroupStore::DayChanges> changes;
  std::vector<std::exception_ptr> failures;
  std::atomic<std::size_t> next{0};  // the next day a worker takes
};

}  // namespace

std::vector<TaskGroupObservation> TaskGroupRederivation::readObservations(
    const std::string& day, Connection& connection, const TaskGroupStreamOwners& owners) {
  ObservedThings things;
  ObservedDayBlocks blocks = readObservedDayBlocks(day, connection, things);
  return completeObservations(blocks, owners);
}

void TaskGroupRederivation::rederiveDay(const std::string& day, Connection& connection, std::int64_t nowMs,
                                        const TaskGroupStreamOwners& owners,
                                        const TaskGroupPinConstraints& pins, LongBlockNotice* notice,
                                        bool keepUnchangedRows) {
  std::vector<TaskGroupObservation> observations = readObservations(day, connection, owners);
  TaskGroups::TaskGroupDerivation derivation = TaskGroups::deriveKeepingLongBlocksApart(
      day, std::move(observations), pins.merges, pins.splits, TaskGroupConfiguration::standard());
  if (notice != nullptr && !derivation.standaloneBlockIDs.empty())
    notice->report(derivation.standaloneBlockIDs);
  if (keepUnchangedRows) {
    TaskGroupStore::storeDayChanges(day, derivation.drafts, connection, nowMs);
  } else {
    TaskGroupStore::storeDay(day, derivation.drafts, connection, nowMs);
  }
}

void TaskGroupRederivation::rederiveAllDays(Connection& connection, std::int64_t nowMs,
                                            const TaskGroupStreamOwnersLoader& loadOwners,
                                            LongBlockNotice* notice, const Progress& progress) {
  const std::vector<std::string> days =
      readDayList(connection, "SELECT DISTINCT day FROM blocks ORDER BY day", {});
  const std::shared_ptr<const TaskGroupStreamOwners> owners = loadOwners(connection);
  const TaskGroupPinConstraints pins = TaskGroupPins::constraints(TaskGroupPins::load(connection));
  const std::set<std::string> daysWithBlocks(days.begin(), days.end());
  for (const std::string& stale :
       readDayList(connection, "SELECT DISTINCT day FROM task_groups ORDER BY day", {})) {
    if (!daysWithBlocks.contains(stale)) TaskGroupStore::storeDay(stale, {}, connection, nowMs);
  }
  for (std::size_t i = 0; i < days.size(); ++i) {
    rederiveDay(days[i], connection, nowMs, *owners, pins, notice, false);
    if (progress) progress(i + 1, days.size());
  }
}

void TaskGroupRederivation::rederiveIfNeeded(const Progress& progress) {
  const auto marker = database_.read([](Connection& c) { return readMetaValue(c, kTaskGroupsRederivedKey); });
  if (marker == std::optional<std::string>(kTaskGroupsRederivedValue)) return;
  const auto streams =
      database_.read([](Connection& c) { return readMetaValue(c, kStreamModelRederivedKey); });
  if (streams != std::optional<std::string>(kStreamModelRederivedValue)) return;
  const std::int64_t nowMs = clock_();
  database_.write([&](Connection& connection) {
    rederiveAllDays(connection, nowMs, loadOwners_, notice_, progress);
    upsertMetaValue(connection, kTaskGroupsRederivedKey, kTaskGroupsRederivedValue);
  });
}

bool TaskGroupRederivation::rederiveAtLaunch(const Logger& logger, const Progress& progress) {
  try {
    rederiveIfNeeded(progress);
    return true;
  } catch (const std::exception& error) {
    logger.error(LogCategory::Model, "Task-group re-derivation failed (" + rederivationErrorTypeName(error) +
                                         "); retrying next launch");
    return false;
  }
}

void TaskGroupRederivation::rederiveRecentDays(int count) {
  if (count < 1) return;  // SQLite would read a negative limit as "every day"
  std::vector<std::string> days = database_.read([&](Connection& c) {
    return readDayList(c, "SELECT DISTINCT day FROM blocks ORDER BY day DESC LIMIT ?", sqlArguments(count));
  });
  if (days.empty()) return;
  std::sort(days.begin(), days.end());
  const std::int64_t nowMs = clock_();
  database_.write(
      [&](Connection& connection) { rederiveDays(days, connection, nowMs, loadOwners_, notice_); });
}

void TaskGroupRederivation::rederiveDays(const std::vector<std::string>& days, Connection& connection,
                                         std::int64_t nowMs, const TaskGroupStreamOwnersLoader& loadOwners,
                                         LongBlockNotice* notice) {
  if (days.empty()) return;
  const std::shared_ptr<const TaskGroupStreamOwners> owners = loadOwners(connection);
  const TaskGroupPinConstraints pins = TaskGroupPins::constraints(TaskGroupPins::load(connection));
  std::vector<std::string> distinct = days;
  std::sort(distinct.begin(), distinct.end());
  if (days.size() == 1 || std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end()) {
    // A day named twice must see its own first write: one day at a time.
    for (const std::string& day : days) rederiveDay(day, connection, nowMs, *owners, pins, notice, true);
    return;
  }
  // A day's derivation and the planning of its write read nothing but its
  // observations, its stored groups and the pins, and storing one day never
  // touches another day's rows: a batch of days is read on the caller's
  // connection and derived and planned on a few threads while the caller's
  // connection stores the batch before it and reads the one after; days are
  // stored in the given order, as one day at a time would (a day that fails
  // to derive throws once the days before it are stored).
  constexpr std::size_t kRederivationBatchDays = 16;
  constexpr std::size_t kRederivationThreads = 4;
  ObservedThings things;
  const auto readBatch = [&](std::size_t first) {
    auto batch = std::make_unique<RederivationBatch>();
    batch->first = first;
    const std::size_t size = std::min(kRederivationBatchDays, days.size() - first);
    batch->blocks.resize(size);
    for (std::size_t i = 0; i < size; ++i)
      batch->blocks[i] = readObservedDayBlocks(days[first + i], connection, things);
    batch->stored.resize(size);
    for (std::size_t i = 0; i < size; ++i)
      batch->stored[i] = TaskGroupStore::readStoredGroups(days[first + i], connection, true);
    batch->derived.resize(size);
    batch->changes.resize(size);
    batch->failures.resize(size);
    return batch;
  };
  const auto startDeriving = [&](RederivationBatch& batch) {
    const auto deriveSome = [&batch, &days, &pins, &owners, nowMs] {
      const std::size_t size = batch.blocks.size();
      for (std::size_t i = batch.next++; i < size; i = batch.next++) {
        try {
          std::vector<TaskGroupObservation> observations = completeObservations(batch.blocks[i], *owners);
          TaskGroupBlockBoundsByID bounds;  // the day's observed blocks
          bounds.reserve(observations.size());
          for (const TaskGroupObservation& observation : observations)
            bounds[observation.blockID] = TaskGroupBlockBounds{observation.start, observation.end};
          batch.derived[i] = TaskGroups::deriveKeepingLongBlocksApart(
              days[batch.first + i], std::move(observations), pins.merges, pins.splits,
              TaskGroupConfiguration::standard());
          batch.changes[i] =
              TaskGroupStore::planDayChanges(batch.derived[i]->drafts, batch.stored[i], bounds, nowMs);
        } catch (...) {
          batch.failures[i] = std::current_exception();
        }
      }
    };
    std::vector<std::future<void>> workers;
    for (std::size_t t = 0; t < std::min(kRederivationThreads, batch.blocks.size()); ++t)
      workers.push_back(std::async(std::launch::async, deriveSome));
    return workers;
  };

  std::unique_ptr<RederivationBatch> current = readBatch(0);
  // Declared after the batch its workers derive: on any error the workers
  // are waited for before the batch goes.
  std::vector<std::future<void>> working = startDeriving(*current);
  while (current) {
    std::unique_ptr<RederivationBatch> upcoming;
    const std::size_t upcomingFirst = current->first + current->blocks.size();
    if (upcomingFirst < days.size()) upcoming = readBatch(upcomingFirst);
    for (auto& worker : working) worker.get();
    working.clear();
    const std::unique_ptr<RederivationBatch> done = std::move(current);
    current = std::move(upcoming);
    if (current) working = startDeriving(*current);
    for (std::size_t i = 0; i < done->derived.size(); ++i) {
      if (done->failures[i]) std::rethrow_exception(done->failures[i]);
      if (notice != nullptr && !done->derived[i]->standaloneBlockIDs.empty())
        notice->report(done->derived[i]->standaloneBlockIDs);
      TaskGroupStore::writeDayChanges(days[done->first + i], done->changes[i], connection, nowMs);
    }
  }
}

}  // namespace orlune
