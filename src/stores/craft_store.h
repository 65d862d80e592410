#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "database/records/craft_draft_records.h"
#include "model/planning/craft_review_snapshot.h"
#include "settings/store_observation_hooks.h"
#include "stores/observation_handle.h"
#include "stores/store_change_registrar.h"
#include "stores/value_observation.h"

namespace orlune {

class CalendarNameDirectory;

// The planning store: the review snapshot of the week the plan page reviews,
// kept current by one observation of the database, with the page's review
// actions (choices, the cursor, Finish) and what should take focus and be
// announced next. Main thread only; it writes only through the planning
// persistence, and a write reaches the snapshot only through the
// observation.
class CraftStore {
 public:
  enum class Field { snapshot, hasLoadedSnapshot, finishState, focusTarget, announcementRevision };
  using ObserverId = StoreChangeRegistrar<Field>::ObserverId;

  // Starts idle with the empty snapshot of the week after today's.
  CraftStore(ValueObservationContext context, std::function<Calendar()> calendar,
             std::function<std::int64_t()> now, StoreObservationHooks hooks,
             const CalendarNameDirectory& names);
  ~CraftStore();
  CraftStore(const CraftStore&) = delete;
  CraftStore& operator=(const CraftStore&) = delete;

  // Follows a week: both days given, the start and its week's Sunday, or
  // the target week (with the given end, if any). Following the same week
  // again changes nothing. The first snapshot is applied before this returns.
  void start(std::optional<std::string> weekStart = std::nullopt,
             std::optional<std::string> weekEnd = std::nullopt);
  // From now on start reads the first snapshot on the context's fetch
  // executor and applies it on the main executor; until then
  // hasLoadedSnapshot stays false. For a view that must not wait for the
  // database.
  void readFirstSnapshotInBackground() { firstReadInBackground_ = true; }
  // Stops following; every field keeps its value.
  void stop();
  bool isObserving() const { return static_cast<bool>(observation_); }

  // Stores "agreed" or "skipped" for a proposal of the snapshot (any other
  // choice, or an unknown proposal, writes nothing and returns false). Passes
  // database and persistence errors on.
  bool choose(std::int64_t proposalID, CraftProposalChoice choice);
  // Stores the review position; false without a draft or for a negative one.
  bool moveCursor(std::int64_t cursor);
  // From ready(d): validating(d), announced; returns d. Otherwise nothing.
  std::optional<std::int64_t> beginFinish();
  // The last Finish did not commit: blocked by the refusal's own blocker
  // (validationFailed when the attempt failed without one), the error
  // summary focused and announced.
  void finishFailed(
      CraftFinishBlocker blocker = CraftFinishBlocker::of(CraftFinishBlocker::Kind::validationFailed));

  // One suggestion's choices as one write: each proposal with the version
  // the snapshot holds, so that a proposal that moved on is refused.
  struct ChoiceWrite {
    std::vector<std::pair<std::int64_t, std::int64_t>> proposals;  // id, version
    CraftProposalChoice choice = CraftProposalChoice::agreed;
    bool operator==(const ChoiceWrite&) const = default;
  };
  // The write of choosing the proposals (those of the snapshot, in the order
  // given); none for a choice other than agreed or skipped or when no
  // proposal is known.
  std::optional<ChoiceWrite> choiceWrite(const std::vector<std::int64_t>& proposalIDs,
                                         CraftProposalChoice choice) const;
  // Stores every choice of the write inside the caller's write transaction;
  // false (and the caller rolls back) when a proposal was refused.
  static bool storeChoices(Connection& db, const ChoiceWrite& write, std::int64_t now);

  const CraftReviewSnapshot& snapshot() const;
  bool hasLoadedSnapshot() const;
  const CraftFinishState& finishState() const;
  const std::optional<CraftSemanticFocus>& focusTarget() const;
  std::int64_t announcementRevision() const;

  ObserverId addObserver(std::function<void(Field)> observer);
  void removeObserver(ObserverId id);

  // One fetch of the week's snapshot with the stored filter, schedule, labels
  // and calendar names; throws database errors.
  static CraftReviewSnapshot fetchSnapshot(Connection& db, const std::string& weekStart,
                                           const std::string& weekEnd, DatabaseQueue& database,
                                           const Calendar& calendar, const CalendarNameDirectory& names);
  // Applies a fetched snapshot (what the observation does with each value).
  void apply(CraftReviewSnapshot snapshot);

 private:
  struct Core;
  void setFocus(std::optional<CraftSemanticFocus> focus);
  void announce();

  ValueObservationContext context_;
  std::function<Calendar()> calendar_;
  std::function<std::int64_t()> now_;
  StoreObservationHooks hooks_;
  const CalendarNameDirectory& names_;
  std::shared_ptr<Core> core_;
  ObservationHandle observation_;
  bool firstReadInBackground_ = false;
};

}  // namespace orlune
