#include "model/planning/plan_label_editor.h"

#include <algorithm>
#include <exception>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "base/unicode_text.h"
#include "database/derived_day_writers.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/meta_epochs.h"
#include "model/planning/plan_label_store.h"

namespace orlune {
namespace {

// Profile days are re-derived this many event intervals at a time, so that
// a calendar-wide edit reports progress as it goes.
constexpr std::size_t kPlanLabelRefreshBatch = 32;

std::optional<std::string> planLabelRawWorkType(const PlanLabelMatch& match) {
  if (!match.workType) return std::nullopt;
  return std::string(workTypeRawValue(*match.workType));
}

std::optional<std::string> planLabelRawCategory(const PlanLabelMatch& match) {
  if (!match.category) return std::nullopt;
  return std::string(categoryRawValue(*match.category));
}

[[noreturn]] void refusePlanLabelEdit(PlanLabelFailureCase failure) {
  throw PlanLabelFailure(failure, planLabelFailureText(failure).data());
}

std::string trimmedPlanLabelName(std::string_view name) {
  auto trimmed = trimWhitespaceAndNewlines(name);
  if (trimmed.empty()) refusePlanLabelEdit(PlanLabelFailureCase::emptyName);
  return trimmed;
}

void upsertPlanLabelAssignment(Connection& db, std::string_view blockKey, std::optional<std::int64_t> labelID,
                               std::int64_t now) {
  db.run(
      "INSERT INTO plan_label_assignments (block_key, label_id, assigned_ts) VALUES (?, ?, ?) "
      "ON CONFLICT(block_key) DO UPDATE SET label_id = excluded.label_id, assigned_ts = excluded.assigned_ts",
      sqlArguments(blockKey, labelID, now));
}

}  // namespace

void PlanLabelEditor::refreshProfile(Connection& db,
                                     std::vector<std::pair<std::int64_t, std::int64_t>> intervals,
                                     const Progress& progress) const {
  if (intervals.empty()) return;
  std::sort(intervals.begin(), intervals.end());
  const std::int64_t at = now();
  const PlanLabelEditProgress none{0, intervals.size()};
  if (progress) progress(none);
  for (std::size_t first = 0; first < intervals.size(); first += kPlanLabelRefreshBatch) {
    const std::size_t last = std::min(intervals.size(), first + kPlanLabelRefreshBatch);
    std::vector<MillisecondInterval> batch;
    batch.reserve(last - first);
    for (std::size_t index = first; index < last; ++index) {
      batch.push_back({intervals[index].first, intervals[index].second});
    }
    derivedDays.rederiveOverlappingYouProfileDays(db, batch, at, calendar);
    if (progress) progress({last, intervals.size()});
  }
  raiseMetaCounter(db, "youProfileAuthorityEpoch");
}

std::int64_t PlanLabelEditor::create(Connection& db, std::string_view name, const PlanLabelMatch& match,
                                     const std::optional<std::string>& calendarID,
                                     const std::optional<std::string>& blockKey,
                                     const Progress& progress) const {
  const auto trimmed = trimmedPlanLabelName(name);
  if (PlanLabelStore::nameTaken(trimmed, std::nullopt, db))
    refusePlanLabelEdit(PlanLabelFailureCase::duplicateName);
  if (PlanLabelStore::calendarTaken(calendarID, std::nullopt, db)) {
    refusePlanLabelEdit(PlanLabelFailureCase::calendarTaken);
  }
  const std::int64_t at = now();
  db.run(
      "INSERT INTO plan_labels (name, work_type, category, stream_anchor, calendar_id, created_ts) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      sqlArguments(trimmed, planLabelRawWorkType(match), planLabelRawCategory(match), match.streamAnchor,
                   calendarID, at));
  const std::int64_t labelID = db.lastInsertRowId();
  if (calendarID) refreshProfile(db, PlanLabelStore::intervalsOfLabel(labelID, db), progress);
  if (blockKey) {
    if (!PlanLabelStore::label(labelID, db)) refusePlanLabelEdit(PlanLabelFailureCase::unknownLabel);
    upsertPlanLabelAssignment(db, *blockKey, labelID, at);
    refreshProfile(db, PlanLabelStore::intervalsOfBlock(*blockKey, db), progress);
  }
  return labelID;
}

void PlanLabelEditor::update(Connection& db, std::int64_t labelID, std::string_view name,
                             const PlanLabelMatch& match, const std::optional<std::string>& calendarID,
                             const Progress& progress) const {
  const auto old = PlanLabelStore::label(labelID, db);
  if (!old) refusePlanLabelEdit(PlanLabelFailureCase::unknownLabel);
  const auto trimmed = trimmedPlanLabelName(name);
  if (PlanLabelStore::nameTaken(trimmed, labelID, db))
    refusePlanLabelEdit(PlanLabelFailureCase::duplicateName);
  if (PlanLabelStore::calendarTaken(calendarID, labelID, db))
    refusePlanLabelEdit(PlanLabelFailureCase::calendarTaken);
  auto intervals = PlanLabelStore::intervalsOfLabel(labelID, db);
  db.run(
      "UPDATE plan_labels SET name = ?, work_type = ?, category = ?, stream_anchor = ?, calendar_id = ? "
      "WHERE id = ?",
      sqlArguments(trimmed, planLabelRawWorkType(match), planLabelRawCategory(match), match.streamAnchor,
                   calendarID, labelID));
  if (old->match == match && old->calendarID == calendarID) return;
  const auto later = PlanLabelStore::intervalsOfLabel(labelID, db);
  intervals.insert(intervals.end(), later.begin(), later.end());
  refreshProfile(db, std::move(intervals), progress);
}

void PlanLabelEditor::remove(Connection& db, std::int64_t labelID, const Progress& progress) const {
  auto intervals = PlanLabelStore::intervalsOfLabel(labelID, db);
  db.run("DELETE FROM plan_label_assignments WHERE label_id = ?", sqlArguments(labelID));
  db.run("DELETE FROM plan_labels WHERE id = ?", sqlArguments(labelID));
  refreshProfile(db, std::move(intervals), progress);
}

void PlanLabelEditor::assign(Connection& db, std::string_view blockKey, std::optional<std::int64_t> labelID,
                             const Progress& progress) const {
  if (labelID && !PlanLabelStore::label(*labelID, db))
    refusePlanLabelEdit(PlanLabelFailureCase::unknownLabel);
  upsertPlanLabelAssignment(db, blockKey, labelID, now());
  refreshProfile(db, PlanLabelStore::intervalsOfBlock(blockKey, db), progress);
}

void PlanLabelEditor::remove(std::int64_t labelID, const Progress& progress) const {
  database.write([&](Connection& db) { remove(db, labelID, progress); });
}

void PlanLabelEditor::assign(std::string_view blockKey, std::optional<std::int64_t> labelID,
                             const Progress& progress) const {
  database.write([&](Connection& db) { assign(db, blockKey, labelID, progress); });
}

bool PlanLabelEditRunner::run(Edit edit, std::function<void(PlanLabelEditOutcome)> done,
                              std::function<void(PlanLabelEditProgress)> progress) {
  return worker_.post([this, edit = std::move(edit), done = std::move(done), progress = std::move(progress)] {
    PlanLabelEditor::Progress report;
    if (progress) {
      report = [this, progress](PlanLabelEditProgress step) {
        main_.post([progress, step] { progress(step); });
      };
    }
    PlanLabelEditOutcome outcome;
    try {
      editor_.database.write([&](Connection& db) { edit(editor_, db, report); });
    } catch (const PlanLabelFailure& refusal) {
      outcome.refusal = refusal.error();
    } catch (const std::exception& error) {
      outcome.error = error.what();
    }
    if (done) main_.post([done, outcome] { done(outcome); });
  });
}

}  // namespace orlune
