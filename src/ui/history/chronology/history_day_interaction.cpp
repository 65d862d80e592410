#include "ui/history/chronology/history_day_interaction.h"

#include <algorithm>
#include <type_traits>

namespace orlune {

HistoryDayInteraction::HistoryDayInteraction(HistoryDismissalScheduler scheduler)
    : scheduler_(std::move(scheduler)), self_(std::make_shared<HistoryDayInteraction*>(this)) {}

HistoryDayInteraction::~HistoryDayInteraction() {
  // The task is released, not cancelled: its action finds no object and stops.
  *self_ = nullptr;
}

std::uint64_t HistoryDayInteraction::observe(Observer observer) {
  const std::uint64_t token = nextToken_++;
  observers_.emplace_back(token, std::move(observer));
  return token;
}

void HistoryDayInteraction::unobserve(std::uint64_t token) {
  std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

template <typename Transition>
auto HistoryDayInteraction::apply(Transition&& transition) {
  const std::optional<HistoryCompanionDismissal> noted = state_.pendingDismissal;
  HistoryDayInteractionState next = state_;
  if constexpr (std::is_void_v<decltype(transition(next))>) {
    transition(next);
    store(std::move(next), noted);
  } else {
    auto result = transition(next);
    store(std::move(next), noted);
    return result;
  }
}

void HistoryDayInteraction::store(HistoryDayInteractionState next,
                                  const std::optional<HistoryCompanionDismissal>& noted) {
  if (next == state_) return;
  state_ = std::move(next);
  ++changes_;
  if (state_.pendingDismissal != noted) {
    if (task_) {
      task_->cancel();
      task_.reset();
    }
    if (state_.pendingDismissal && scheduler_) {
      const HistoryCompanionDismissal dismissal = *state_.pendingDismissal;
      std::weak_ptr<HistoryDayInteraction*> weak = self_;
      task_ = scheduler_(dismissal, [weak, dismissal] {
        const std::shared_ptr<HistoryDayInteraction*> self = weak.lock();
        if (self && *self) (*self)->commitCompanionDismissal(dismissal);
      });
    }
  }
  // Observers may call back into the object; they see the stored value.
  const auto observers = observers_;
  for (const auto& [token, observer] : observers) observer(state_);
}

void HistoryDayInteraction::beginSourceHover(const HistoryStretchIdentity& s) {
  // A move within the card already hovered changes nothing: answer at once.
  if (state_.hoveredSource == s && state_.pointerOwner == s) return;
  apply([&](HistoryDayInteractionState& next) { next.beginSourceHover(s); });
}

void HistoryDayInteraction::endSourceHover(const HistoryStretchIdentity& s) {
  apply([&](HistoryDayInteractionState& next) { next.endSourceHover(s); });
}

void HistoryDayInteraction::beginCompanionHover(const HistoryStretchIdentity& s) {
  apply([&](HistoryDayInteractionState& next) { next.beginCompanionHover(s); });
}

void HistoryDayInteraction::endCompanionHover(const HistoryStretchIdentity& s) {
  apply([&](HistoryDayInteractionState& next) { next.endCompanionHover(s); });
}

void HistoryDayInteraction::commitCompanionDismissal(const HistoryCompanionDismissal& d) {
  apply([&](HistoryDayInteractionState& next) { next.commitCompanionDismissal(d); });
}

void HistoryDayInteraction::focusDidChange(const std::optional<HistoryDayFocus>& focus) {
  apply([&](HistoryDayInteractionState& next) { next.focusDidChange(focus); });
}

void HistoryDayInteraction::openDetail(const HistoryDayDetailAnchor& anchor, bool openedFromKeyboard) {
  apply([&](HistoryDayInteractionState& next) { next.openDetail(anchor, openedFromKeyboard); });
}

void HistoryDayInteraction::openDayDetail() {
  apply([](HistoryDayInteractionState& next) { next.openDayDetail(); });
}

std::optional<HistoryDetailCloseTransition> HistoryDayInteraction::beginDetailClose(
    const HistoryStretchIdentitySet& ids, const HistoryDayDetailAnchorSet& anchors, bool hasRecordedActivity,
    bool gutterExpanded) {
  return apply([&](HistoryDayInteractionState& next) {
    return next.beginDetailClose(ids, anchors, hasRecordedActivity, gutterExpanded);
  });
}

std::optional<HistoryDayFocus> HistoryDayInteraction::completeDetailClose(
    const HistoryDetailCloseTransition& t) {
  return apply([&](HistoryDayInteractionState& next) { return next.completeDetailClose(t); });
}

std::optional<HistoryDayFocus> HistoryDayInteraction::sync(const HistoryDaySourceSnapshot& snapshot) {
  const HistoryStretchIdentitySet ids(snapshot.stretchIdentities.begin(), snapshot.stretchIdentities.end());
  const HistoryDayDetailAnchorSet anchors(snapshot.detailAnchors.begin(), snapshot.detailAnchors.end());
  return apply([&](HistoryDayInteractionState& next) {
    return next.sync(snapshot.day, ids, anchors, snapshot.hasRecordedActivity);
  });
}

void HistoryDayInteraction::reset() {
  apply([](HistoryDayInteractionState& next) { next.reset(std::nullopt); });
}

}  // namespace orlune
