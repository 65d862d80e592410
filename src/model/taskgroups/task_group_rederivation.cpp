#include "model/taskgroups/task_group_rederivation.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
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

}  // namespace

std::vector<TaskGroupObservation> TaskGroupRederivation::readObservations(
    const std::string& day, Connection& connection, const TaskGroupStreamOwners& owners) {
  std::vector<TaskGroupObservation> observations;
  std::unordered_map<std::int64_t, std::vector<std::string>> anchorsByThing;
  connection.forEach(
      "SELECT b.id, b.start_ts, b.end_ts, b.bundle_id, b.window_title,\n       b.url, b.document_path, "
      "b.site_domain, b.thing_id,\n       t.identity_key, t.anchors, t.project_root\nFROM blocks AS b\nLEFT "
      "JOIN "
      "things AS t ON t.id = b.thing_id\nWHERE b.day = ?\nORDER BY b.start_ts, b.end_ts, b.id",
      sqlArguments(day), [&](const Row& row) {
        const auto id = row.optionalInt64("id");
        const auto start = row.optionalInt64("start_ts");
        const auto end = row.optionalInt64("end_ts");
        auto bundle = row.optionalText("bundle_id");
        if (!id || !start || !end || !bundle) return;
        TaskGroupObservation observation;
        observation.blockID = *id;
        observation.day = day;
        observation.start = *start;
        observation.end = *end;
        observation.bundleID = std::move(*bundle);
        observation.windowTitle = row.optionalText("window_title");
        observation.url = row.optionalText("url");
        observation.documentPath = row.optionalText("document_path");
        observation.siteDomain = row.optionalText("site_domain");
        const auto thingID = row.optionalInt64("thing_id");
        observation.identityKey = row.optionalText("identity_key");
        observation.thingProjectRoot = row.optionalText("project_root");
        if (thingID) {
          auto cached = anchorsByThing.find(*thingID);
          if (cached == anchorsByThing.end()) {
            std::vector<std::string> anchors;
            if (auto text = row.optionalText("anchors")) {
              if (auto decoded = decodeStringArray(*text)) anchors = std::move(*decoded);
            }
            cached = anchorsByThing.emplace(*thingID, std::move(anchors)).first;
          }
          observation.thingAnchors = cached->second;
          observation.resolvedStreamID = owners.owner(*thingID, *start, *end);
        }
        observations.push_back(std::move(observation));
      });
  return observations;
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
  if (days.size() == 1) {
    rederiveDay(days.front(), connection, nowMs, *owners, pins, notice, true);
    return;
  }
  // A day's derivation reads nothing but its observations and the pins: a
  // batch of days is read on the caller's connection, derived on a few
  // threads, then stored day by day in the given order, as one day at a
  // time would (a day that fails to derive throws once the days before it
  // are stored).
  constexpr std::size_t kRederivationBatchDays = 16;
  constexpr std::size_t kRederivationThreads = 4;
  for (std::size_t batchStart = 0; batchStart < days.size(); batchStart += kRederivationBatchDays) {
    const std::size_t batchSize = std::min(kRederivationBatchDays, days.size() - batchStart);
    std::vector<std::vector<TaskGroupObservation>> observations(batchSize);
    for (std::size_t i = 0; i < batchSize; ++i)
      observations[i] = readObservations(days[batchStart + i], connection, *owners);
    std::vector<std::optional<TaskGroups::TaskGroupDerivation>> derived(batchSize);
    std::vector<std::exception_ptr> failures(batchSize);
    std::atomic<std::size_t> next{0};
    const auto deriveSome = [&] {
      for (std::size_t i = next++; i < batchSize; i = next++) {
        try {
          derived[i] = TaskGroups::deriveKeepingLongBlocksApart(
              days[batchStart + i], std::move(observations[i]), pins.merges, pins.splits,
              TaskGroupConfiguration::standard());
        } catch (...) {
          failures[i] = std::current_exception();
        }
      }
    };
    {
      std::vector<std::future<void>> helpers;
      for (std::size_t t = 1; t < std::min(kRederivationThreads, batchSize); ++t)
        helpers.push_back(std::async(std::launch::async, deriveSome));
      deriveSome();
      for (auto& helper : helpers) helper.get();
    }
    for (std::size_t i = 0; i < batchSize; ++i) {
      if (failures[i]) std::rethrow_exception(failures[i]);
      if (notice != nullptr && !derived[i]->standaloneBlockIDs.empty())
        notice->report(derived[i]->standaloneBlockIDs);
      TaskGroupStore::storeDayChanges(days[batchStart + i], derived[i]->drafts, connection, nowMs);
    }
  }
}

}  // namespace orlune
