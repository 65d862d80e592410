#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/history/chronology/history_day_interaction_state.h"

namespace orlune {

// A started companion dismissal; cancelling it keeps its action from running.
class HistoryDismissalTask {
 public:
  virtual ~HistoryDismissalTask() = default;
  virtual void cancel() = 0;
};

// Starts the delayed end of pointer ownership: runs `action` on the main
// thread once the delay has passed, unless the returned task was cancelled.
using HistoryDismissalScheduler = std::function<std::unique_ptr<HistoryDismissalTask>(
    const HistoryCompanionDismissal& dismissal, std::function<void()> action)>;

// How long the insight card of a stretch lingers after the pointer left.
inline constexpr std::int64_t kHistoryCompanionDismissalDelayMs = 650;

// The day page's one interaction object, confined to the main thread. Each
// operation applies one transition to the state and stores it only when it
// differs (observers hear of real changes only), then starts or cancels the
// pending dismissal's task. A task outliving the object does nothing.
class HistoryDayInteraction {
 public:
  using Observer = std::function<void(const HistoryDayInteractionState&)>;

  explicit HistoryDayInteraction(HistoryDismissalScheduler scheduler);
  ~HistoryDayInteraction();
  HistoryDayInteraction(const HistoryDayInteraction&) = delete;
  HistoryDayInteraction& operator=(const HistoryDayInteraction&) = delete;

  const HistoryDayInteractionState& state() const { return state_; }
  // How many times the state changed; a report that changes nothing leaves it.
  std::uint64_t changeCount() const { return changes_; }
  std::uint64_t observe(Observer observer);
  void unobserve(std::uint64_t token);

  void beginSourceHover(const HistoryStretchIdentity& s);
  void endSourceHover(const HistoryStretchIdentity& s);
  void beginCompanionHover(const HistoryStretchIdentity& s);
  void endCompanionHover(const HistoryStretchIdentity& s);
  void commitCompanionDismissal(const HistoryCompanionDismissal& d);
  void focusDidChange(const std::optional<HistoryDayFocus>& focus);
  void openDetail(const HistoryDayDetailAnchor& anchor, bool openedFromKeyboard);
  void openDayDetail();
  std::optional<HistoryDetailCloseTransition> beginDetailClose(const HistoryStretchIdentitySet& ids,
                                                               const HistoryDayDetailAnchorSet& anchors,
                                                               bool hasRecordedActivity, bool gutterExpanded);
  std::optional<HistoryDayFocus> completeDetailClose(const HistoryDetailCloseTransition& t);
  std::optional<HistoryDayFocus> sync(const HistoryDaySourceSnapshot& snapshot);
  void reset();

 private:
  template <typename Transition>
  auto apply(Transition&& transition);
  void store(HistoryDayInteractionState next, const std::optional<HistoryCompanionDismissal>& noted);

  HistoryDismissalScheduler scheduler_;
  HistoryDayInteractionState state_;
  std::unique_ptr<HistoryDismissalTask> task_;
  std::vector<std::pair<std::uint64_t, Observer>> observers_;
  std::uint64_t nextToken_ = 1;
  std::uint64_t changes_ = 0;
  // Held weakly by scheduled actions; emptied when the object goes.
  std::shared_ptr<HistoryDayInteraction*> self_;
};

}  // namespace orlune
