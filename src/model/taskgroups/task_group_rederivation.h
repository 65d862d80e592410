#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/taskgroups/task_group_pins.h"
#include "model/taskgroups/task_group_stream_owners.h"
#include "model/taskgroups/task_group_values.h"

namespace orlune {

class Connection;
class DatabaseQueue;
class Logger;
class LongBlockNotice;

// Keeps the stored task groups in step with the recorded blocks: reads a
// day's blocks as observations, derives the groups and stores them with
// their identities. Each entry writes in one transaction; an error of any
// day stops it and rolls the whole run back. A block longer than the span
// cap never fails a run: it stands as a group of its own (reported once
// through the notice).
class TaskGroupRederivation {
 public:
  using Progress = std::function<void(std::size_t daysDone, std::size_t daysTotal)>;

  TaskGroupRederivation(DatabaseQueue& database, std::function<std::int64_t()> clock,
                        TaskGroupStreamOwnersLoader loadOwners, LongBlockNotice* notice = nullptr)
      : database_(database), clock_(std::move(clock)), loadOwners_(std::move(loadOwners)), notice_(notice) {}

  // Rebuilds every day once the stream model is current ("streamModelRederived"
  // is "8") and the task groups are not ("taskGroupsRederived" is not "3"),
  // then sets "taskGroupsRederived" to "3" in the same transaction. Progress
  // is told after each day. Throws the database's and derivation's errors.
  void rederiveIfNeeded(const Progress& progress = {});
  // As rederiveIfNeeded; a failure is logged ("Task-group re-derivation
  // failed (…); retrying next launch") instead of thrown. False on failure.
  bool rederiveAtLaunch(const Logger& logger, const Progress& progress = {});
  // Re-derives the `count` most recent days with blocks; nothing when there
  // are none or count is below 1.
  void rederiveRecentDays(int count);

  // Re-derives the days in the given order inside the caller's write. A day
  // that comes out as stored keeps its rows and only takes the new
  // derivation time.
  static void rederiveDays(const std::vector<std::string>& days, Connection& connection, std::int64_t nowMs,
                           const TaskGroupStreamOwnersLoader& loadOwners, LongBlockNotice* notice = nullptr);

  // The day's blocks as observations, in (start, end, id) order; rows with a
  // NULL id, start, end or bundle id are skipped.
  static std::vector<TaskGroupObservation> readObservations(const std::string& day, Connection& connection,
                                                            const TaskGroupStreamOwners& owners);

 private:
  static void rederiveAllDays(Connection& connection, std::int64_t nowMs,
                              const TaskGroupStreamOwnersLoader& loadOwners, LongBlockNotice* notice,
                              const Progress& progress);
  static void rederiveDay(const std::string& day, Connection& connection, std::int64_t nowMs,
                          const TaskGroupStreamOwners& owners, const TaskGroupPinConstraints& pins,
                          LongBlockNotice* notice, bool keepUnchangedRows);

  DatabaseQueue& database_;
  std::function<std::int64_t()> clock_;
  TaskGroupStreamOwnersLoader loadOwners_;
  LongBlockNotice* notice_;
};

}  // namespace orlune
