#include "ui/you/you_evidence_preview_interaction.h"

namespace orlune {

using State = YouEvidencePreviewInteractionState;

std::shared_ptr<YouEvidencePreviewInteraction> YouEvidencePreviewInteraction::make(
    std::shared_ptr<YouPreviewCloseScheduler> scheduler, std::chrono::milliseconds closeDelay) {
  return std::shared_ptr<YouEvidencePreviewInteraction>(
      new YouEvidencePreviewInteraction(std::move(scheduler), closeDelay));
}

YouEvidencePreviewInteraction::YouEvidencePreviewInteraction(
    std::shared_ptr<YouPreviewCloseScheduler> scheduler, std::chrono::milliseconds closeDelay)
    : scheduler_(std::move(scheduler)), closeDelay_(closeDelay) {}

YouEvidencePreviewInteraction::~YouEvidencePreviewInteraction() {
  if (closeTask_) scheduler_->cancel(*closeTask_);
}

bool YouEvidencePreviewInteraction::targetHoverChanged(bool hovered) {
  if (hovered == state_.isTargetHovered) return false;
  State next = state_;
  next.isTargetHovered = hovered;
  if (hovered) {
    next.isPresented = true;
    next.isClosePending = false;
  } else if (state_.isPresented && !state_.isCardHovered && !state_.isFocused && !state_.isPinned) {
    next.isClosePending = true;
  }
  return update(next);
}

void YouEvidencePreviewInteraction::cardHoverChanged(bool hovered) {
  if (hovered == state_.isCardHovered) return;
  State next = state_;
  next.isCardHovered = hovered;
  if (hovered) {
    next.isClosePending = false;
  } else if (state_.isPresented && !state_.isTargetHovered && !state_.isFocused && !state_.isPinned) {
    next.isClosePending = true;
  }
  update(next);
}

bool YouEvidencePreviewInteraction::focusChanged(bool focused) {
  if (focused == state_.isFocused) return false;
  State next = state_;
  next.isFocused = focused;
  if (focused) {
    next.isPresented = true;
    next.isClosePending = false;
  } else if (!state_.isTargetHovered && !state_.isCardHovered && !state_.isPinned) {
    next.isPresented = false;
    next.isClosePending = false;
  }
  return update(next);
}

bool YouEvidencePreviewInteraction::activate() {
  State next = state_;
  next.isPresented = true;
  next.isPinned = true;
  next.isClosePending = false;
  return update(next);
}

bool YouEvidencePreviewInteraction::setPresented(bool presented) {
  if (!presented) {
    reset();
    return false;
  }
  State next = state_;
  next.isPresented = true;
  next.isClosePending = false;
  return update(next);
}

void YouEvidencePreviewInteraction::reset() { update(State{}); }

void YouEvidencePreviewInteraction::supersede() {
  State next = state_;
  next.isPresented = false;
  next.isCardHovered = false;
  next.isPinned = false;
  next.isClosePending = false;
  update(next);
}

void YouEvidencePreviewInteraction::settlePendingClose() {
  State next = state_;
  next.isClosePending = false;
  if (state_.isClosePending && !state_.isTargetHovered && !state_.isCardHovered)
    next.isPresented = state_.isFocused || state_.isPinned;
  update(next);
}

void YouEvidencePreviewInteraction::attach(
    const std::shared_ptr<YouEvidencePreviewCoordinator>& coordinator) {
  coordinator_ = coordinator;
}

bool YouEvidencePreviewInteraction::update(const State& next) {
  const bool wasPresented = state_.isPresented;
  const bool wasClosePending = state_.isClosePending;
  const bool changed = next != state_;
  if (changed) state_ = next;
  const bool opened = !wasPresented && state_.isPresented;
  if (opened) {
    if (auto coordinator = coordinator_.lock()) coordinator->present(shared_from_this());
  }
  if (wasClosePending != state_.isClosePending) {
    if (closeTask_) {
      scheduler_->cancel(*closeTask_);
      closeTask_.reset();
    }
    if (state_.isClosePending) {
      std::weak_ptr<YouEvidencePreviewInteraction> weak = weak_from_this();
      closeTask_ = scheduler_->schedule(closeDelay_, [weak] {
        if (auto self = weak.lock()) {
          // This timer has run: it is no longer there to cancel.
          self->closeTask_.reset();
          self->settlePendingClose();
        }
      });
    }
  }
  if (changed && onChange_) onChange_();
  return opened;
}

void YouEvidencePreviewCoordinator::present(
    const std::shared_ptr<YouEvidencePreviewInteraction>& interaction) {
  auto previous = presented_.lock();
  if (previous && previous != interaction) previous->supersede();
  presented_ = interaction;
}

}  // namespace orlune
