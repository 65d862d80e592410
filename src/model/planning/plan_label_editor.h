#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "model/planning/plan_label.h"

namespace orlune {

class Connection;
class DatabaseQueue;
class DerivedDayWriters;
class MainExecutor;
class SerialExecutor;

// How far an edit's re-derivation of profile days has come: intervals
// handed on so far, of all the edit touches.
struct PlanLabelEditProgress {
  std::size_t done = 0;
  std::size_t total = 0;
  bool operator==(const PlanLabelEditProgress&) const = default;
};

// Every change of `plan_labels` and `plan_label_assignments`. An edit that
// can change the label of an existing calendar event re-derives the profile
// days its events overlap and raises the profile's authority epoch. The
// operations taking a Connection run inside the caller's write; a throw
// (a PlanLabelFailure refusal, a database error) rolls the whole edit back,
// epoch included. Refusals are checked in the listed order.
struct PlanLabelEditor {
  using Progress = std::function<void(PlanLabelEditProgress)>;

  DatabaseQueue& database;
  Calendar calendar;
  std::function<std::int64_t()> now;  // epoch ms
  DerivedDayWriters& derivedDays;     // the profile re-derivation

  // Refuses emptyName, duplicateName, calendarTaken (and unknownLabel when
  // the new label cannot be read back for the block). Returns the new id.
  std::int64_t create(Connection& db, std::string_view name, const PlanLabelMatch& match,
                      const std::optional<std::string>& calendarID,
                      const std::optional<std::string>& blockKey, const Progress& progress = {}) const;
  // Refuses unknownLabel, emptyName, duplicateName, calendarTaken. A rename
  // alone touches no profile day.
  void update(Connection& db, std::int64_t labelID, std::string_view name, const PlanLabelMatch& match,
              const std::optional<std::string>& calendarID, const Progress& progress = {}) const;
  // Deletes the label and its assignments; an unknown id deletes nothing.
  void remove(Connection& db, std::int64_t labelID, const Progress& progress = {}) const;
  // Labels the block (none clears it, overriding its calendar's label).
  // Refuses unknownLabel for a label that does not exist.
  void assign(Connection& db, std::string_view blockKey, std::optional<std::int64_t> labelID,
              const Progress& progress = {}) const;

  // Delete and assign in one write of their own.
  void remove(std::int64_t labelID, const Progress& progress = {}) const;
  void assign(std::string_view blockKey, std::optional<std::int64_t> labelID,
              const Progress& progress = {}) const;

  // Re-derives the profile days overlapping the intervals (in batches, with
  // progress after each) and raises the authority epoch by one. Throws
  // YouProfileMetaFailure rather than overflow the epoch.
  void refreshProfile(Connection& db, std::vector<std::pair<std::int64_t, std::int64_t>> intervals,
                      const Progress& progress) const;
};

// What an edit run off the calling thread ended with.
struct PlanLabelEditOutcome {
  std::optional<PlanLabelFailureCase> refusal;  // the edit was refused
  std::optional<std::string> error;             // the edit failed otherwise (nothing stored)
  bool succeeded() const { return !refusal && !error; }
  bool operator==(const PlanLabelEditOutcome&) const = default;
};

// Runs label edits on a worker so that the main thread never waits for a
// re-derivation: each edit is one write of the database on `worker`; its
// progress and outcome reach the main thread through `main`.
class PlanLabelEditRunner {
 public:
  using Edit = std::function<void(const PlanLabelEditor&, Connection&, const PlanLabelEditor::Progress&)>;

  PlanLabelEditRunner(PlanLabelEditor editor, SerialExecutor& worker, MainExecutor& main)
      : editor_(std::move(editor)), worker_(worker), main_(main) {}

  // Queues the edit; false when the worker no longer takes tasks.
  bool run(Edit edit, std::function<void(PlanLabelEditOutcome)> done,
           std::function<void(PlanLabelEditProgress)> progress = {});

 private:
  PlanLabelEditor editor_;
  SerialExecutor& worker_;
  MainExecutor& main_;
};

}  // namespace orlune
