#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "calendar/calendar_hold.h"
#include "calendar/calendar_truth_state.h"
#include "database/records/craft_draft_records.h"
#include "database/records/craft_hold_records.h"
#include "model/planning/craft_cleanup_scope.h"
#include "model/planning/craft_finish_outcome.h"
#include "model/planning/craft_hold_calendar.h"
#include "model/planning/craft_move_observation.h"
#include "model/planning/craft_planner_input.h"

namespace orlune {

class Connection;
struct EraseOutcome;
class DatabaseQueue;

namespace detail {
struct CraftWriteContext;
}

// Moves the planning feature forward in time: drains committed hold writes
// into the calendar, repairs writes that ended without a trustworthy answer,
// and runs cleanups. It owns no data: every decision is read from and
// written to the planning tables.
//
// Runs on the planning thread (never the UI thread); the calendar answers
// block that thread. Methods may be called from several threads: one drain
// pass and one cleanup run at a time, a second drain returns at once, and a
// cleanup waits for a running pass before it deletes anything.
class CraftScheduleService {
 public:
  struct Dependencies {
    DatabaseQueue* database = nullptr;
    CraftHoldCalendar* calendarService = nullptr;
    Calendar calendar = Calendar::current();
    std::function<std::int64_t()> nowMs;  // epoch ms
    std::function<CalendarMarkerNonce()> nonce = [] { return CalendarMarkerNonce::generate(); };
    // Finalises the attainment seeds of a day whose summary is already final.
    std::function<void(const std::string& day)> consumeDeletionSeed;
    // Settles past day plans into day outcomes.
    std::function<void(std::int64_t snapshotGeneration)> finalizeOutcomes;
    // Removes the recorded history before the cutoff day, inside the write it
    // is given; returns the number of purged days.
    std::function<std::int64_t(Connection&, std::string_view cutoffDay)> purgeHistory;
  };

  explicit CraftScheduleService(Dependencies dependencies);
  CraftScheduleService(const CraftScheduleService&) = delete;
  CraftScheduleService& operator=(const CraftScheduleService&) = delete;

  // At launch, before the first drain: reopens a lifecycle that a quit or
  // crash left quiescing.
  void launch();

  // With a background snapshot: expires finished weeks and, when the
  // snapshot is ready, drains hold writes, settles past day plans and keeps
  // the target week's draft current.
  void handleSnapshot(const CalendarTruthState& state);
  // The same with a snapshot taken for the purpose (at launch, when the
  // application becomes active, from the plan page).
  void refresh();
  void syncAndRefresh() { refresh(); }
  // A new draft of the target week whatever its review state; nothing when
  // the snapshot is not usable or the week is already committed.
  std::optional<std::int64_t> regenerate();
  // A snapshot for the plan page, with the drain and settling it allows.
  CalendarTruthState syncCalendarState();
  // Replaces the target week's draft when it has none, or one that is
  // outdated and not reviewed yet. A committed week is never replanned.
  void refreshDraft(const CalendarTruthState& state);
  // Plans the week at the snapshot and stores the draft as its active
  // provisional generation; returns the new generation id.
  std::int64_t replanWeek(const std::string& weekStart, const std::string& weekEnd,
                          std::int64_t snapshotGeneration);

  // Commits the reviewed draft after checking it against a fresh snapshot,
  // then drains its holds into the calendar.
  CraftFinishOutcome finish(std::int64_t draftID);
  // Whether every agreed proposal still holds in the input at now.
  static bool validateForFinish(const CraftPersistedDraft& draft, const CraftPlannerInput& input,
                                std::int64_t now);
  static std::vector<CraftDayPlanSeed> dayPlanSeeds(const CraftPersistedDraft& draft,
                                                    const CraftPlannerInput& input);

  // One drain pass: repairs, then every staged and pending hold write once,
  // in id order. Returns at once when a pass or a cleanup is running.
  // Database errors end the pass and are thrown.
  void drainHoldWrites();
  // Returns once no drain pass is running.
  void waitForDrain();
  // Puts the failed hold write of the proposal back to pending and drains.
  bool retry(std::int64_t proposalID);
  bool retryWrite(std::int64_t holdWriteID);

  // Quiesces hold writing, waits for a running drain, deletes what the scope
  // covers and reopens the lifecycle at the next epoch. Returns the purged
  // day count for a retention scope, else 0. Throws
  // CraftPersistenceFailure(cleanupInProgress) when a cleanup already runs.
  // Clearing all data hands what it named outside the database to `erased`
  // (when given) once it has committed.
  std::int64_t cleanup(const CraftCleanupScope& scope, EraseOutcome* erased = nullptr);
  // Expires the weeks that ended yesterday or earlier.
  void expireFinishedWeeks();

  // Stores, in one short write, the focus runs of the next few finalized
  // days whose stored runs are missing or outdated (CraftFocusRunStore), so
  // that the planner input after a start need not cut them from the blocks.
  // True when the write was full and more days may wait.
  bool storeFocusRunBatch();
  static constexpr std::size_t kFocusRunDaysPerWrite = 32;

  // The repair steps every drain pass begins with.
  void markInterruptedWrites();
  void recoverUnknownWrites();
  void reconcileMissingHolds();

 private:
  struct DrainPass;
  // One finish attempt; nothing when the commit's guards refused it.
  std::optional<CraftFinishOutcome> finishOnce(std::int64_t draftID);
  void continueRefresh(const CalendarTruthState& state);
  void runDrainPass();
  void processHoldWrite(const CraftHoldWriteRow& listed, DrainPass& pass);
  std::optional<CraftHoldWriteRow> currentHoldWrite(std::int64_t holdWriteID);
  std::optional<detail::CraftWriteContext> writeContext(const CraftHoldWriteRow& row,
                                                        std::int64_t snapshotGeneration);
  void recordUnavailable(const CraftHoldWriteRow& row);
  void relocateMissingHold(const CraftMissingHoldCandidate& candidate, const CalendarMarkerBinding& binding);
  void endDrain();
  std::int64_t now() const { return dependencies_.nowMs(); }

  Dependencies dependencies_;
  std::mutex mutex_;
  std::condition_variable drainEnded_;
  bool isDraining_ = false;
  bool isCleaning_ = false;
  bool isFinishing_ = false;
};

}  // namespace orlune
