#include "ui/history/chronology/history_day_interaction_state.h"

#include <utility>

namespace orlune {

namespace {

bool isStretchAnchor(const HistoryDayDetailAnchor& anchor) {
  return anchor.kind != HistoryDayDetailAnchor::Kind::day;
}

// Whether a detail can no longer be shown: its stretch left the day, or the
// day detail's day has nothing recorded.
bool detailIsGone(const HistoryDayDetailIdentity& detail, const HistoryStretchIdentitySet& ids,
                  bool hasRecordedActivity) {
  if (detail.kind == HistoryDayDetailIdentity::Kind::day) return !hasRecordedActivity;
  return !ids.contains(detail.stretch);
}

}  // namespace

void HistoryDayInteractionState::cancelDismissal() {
  if (!pendingDismissal) return;
  bumpOwnership();
  pendingDismissal.reset();
}

void HistoryDayInteractionState::releaseForOpenDetail(const HistoryStretchIdentity& s) {
  if (pointerOwner == s) pointerOwner.reset();
  cancelDismissal();
}

void HistoryDayInteractionState::beginSourceHover(const HistoryStretchIdentity& s) {
  if (isDetailOpenOrClosing() || (hoveredSource == s && pointerOwner == s)) return;
  bumpOwnership();
  hoveredSource = s;
  hoveredCompanion.reset();
  pointerOwner = s;
  pendingDismissal.reset();
}

std::optional<HistoryCompanionDismissal> HistoryDayInteractionState::endSourceHover(
    const HistoryStretchIdentity& s) {
  if (hoveredSource == s) {
    hoveredSource.reset();
  } else if (pointerOwner != s) {
    return std::nullopt;
  }
  if (isDetailOpenOrClosing()) {
    releaseForOpenDetail(s);
    return std::nullopt;
  }
  if (hoveredCompanion == s) return std::nullopt;
  bumpOwnership();
  pendingDismissal = HistoryCompanionDismissal{s, ownershipGeneration};
  return pendingDismissal;
}

void HistoryDayInteractionState::beginCompanionHover(const HistoryStretchIdentity& s) {
  if (isDetailOpenOrClosing()) return;
  if (!(pointerOwner == s || (!pointerOwner && focusedStretch == s))) return;
  bumpOwnership();
  hoveredSource.reset();
  hoveredCompanion = s;
  pointerOwner = s;
  pendingDismissal.reset();
}

std::optional<HistoryCompanionDismissal> HistoryDayInteractionState::endCompanionHover(
    const HistoryStretchIdentity& s) {
  if (hoveredCompanion != s) return std::nullopt;
  hoveredCompanion.reset();
  if (isDetailOpenOrClosing()) {
    releaseForOpenDetail(s);
    return std::nullopt;
  }
  if (hoveredSource == s || pointerOwner != s) return std::nullopt;
  bumpOwnership();
  pendingDismissal = HistoryCompanionDismissal{s, ownershipGeneration};
  return pendingDismissal;
}

void HistoryDayInteractionState::commitCompanionDismissal(const HistoryCompanionDismissal& d) {
  if (pendingDismissal != d || ownershipGeneration != d.generation || pointerOwner != d.identity ||
      hoveredSource == d.identity || hoveredCompanion == d.identity) {
    return;
  }
  ownershipGeneration = d.generation + 1;
  pointerOwner.reset();
  pendingDismissal.reset();
  pendingFocusRestoration.reset();
}

void HistoryDayInteractionState::focusDidChange(const std::optional<HistoryDayFocus>& focus) {
  const std::optional<HistoryDayFocus> restoration = std::exchange(pendingFocusRestoration, std::nullopt);
  if (restoration && !isDetailOpenOrClosing() && focus == restoration) return;

  std::optional<HistoryStretchIdentity> stretch;
  if (focus) {
    if (const HistoryStretchIdentity* s = focus->stretchOf()) stretch = *s;
  }
  if (stretch == focusedStretch) return;

  bumpOwnership();
  focusedStretch = stretch;
  if (pendingDismissal) {
    if (stretch == pendingDismissal->identity) {
      pendingDismissal.reset();
    } else {
      pendingDismissal->generation = ownershipGeneration;
    }
  }
  if (!pendingDismissal && !stretch && !hoveredSource && !hoveredCompanion) pointerOwner.reset();
}

void HistoryDayInteractionState::open(const HistoryDayDetailAnchor& anchor, bool fromKeyboard) {
  cancelDismissal();
  pointerOwner.reset();
  hoveredSource.reset();
  hoveredCompanion.reset();
  detailWasOpenedFromKeyboardFocus = fromKeyboard;
  bumpDetail();
  detailAnchor = anchor;
  pendingFocusRestoration.reset();
}

void HistoryDayInteractionState::openDetail(const HistoryDayDetailAnchor& anchor, bool openedFromKeyboard) {
  if (isDetailOpenOrClosing() || !isStretchAnchor(anchor)) return;
  open(anchor, anchor.kind == HistoryDayDetailAnchor::Kind::companion && openedFromKeyboard);
}

void HistoryDayInteractionState::openDayDetail() {
  if (isDetailOpenOrClosing()) return;
  open(HistoryDayDetailAnchor::day(), false);
}

std::optional<HistoryDetailCloseTransition> HistoryDayInteractionState::beginDetailClose(
    const HistoryStretchIdentitySet& ids, const HistoryDayDetailAnchorSet& anchors, bool hasRecordedActivity,
    bool gutterExpanded) {
  if (closingDetail || !detailAnchor) return std::nullopt;
  const HistoryDayDetailIdentity identity = detailAnchor->detail();
  reanchorDetail(anchors);
  cancelDismissal();
  bumpDetail();
  closingDetail = HistoryDetailCloseTransition{identity, detailGeneration};

  const std::optional<HistoryDayFocus> dayFocus =
      hasRecordedActivity ? std::optional(HistoryDayFocus::day()) : std::nullopt;
  if (identity.kind == HistoryDayDetailIdentity::Kind::day || !ids.contains(identity.stretch)) {
    pendingFocusRestoration = dayFocus;
    return closingDetail;
  }
  const HistoryStretchIdentity s = detailAnchor->stretch;
  switch (detailAnchor->kind) {
    case HistoryDayDetailAnchor::Kind::stretchCard:
      pendingFocusRestoration = HistoryDayFocus::source(s);
      break;
    case HistoryDayDetailAnchor::Kind::stretchTail:
      pendingFocusRestoration = HistoryDayFocus::tail(s);
      break;
    case HistoryDayDetailAnchor::Kind::companion:
      if (gutterExpanded) {
        pendingFocusRestoration = HistoryDayFocus::companion(s);
      } else {
        // The insight card is gone with the collapsed gutter: close into the card.
        detailAnchor = HistoryDayDetailAnchor::stretchCard(s);
        pendingFocusRestoration = HistoryDayFocus::source(s);
      }
      break;
    case HistoryDayDetailAnchor::Kind::day:
      pendingFocusRestoration = dayFocus;
      break;
  }
  return closingDetail;
}

std::optional<HistoryDayFocus> HistoryDayInteractionState::completeDetailClose(
    const HistoryDetailCloseTransition& t) {
  if (closingDetail != t || detailGeneration != t.generation) return std::nullopt;
  const std::optional<HistoryDayFocus> restoration = pendingFocusRestoration;
  const std::optional<HistoryDayDetailAnchor> anchor = detailAnchor;
  const bool fromKeyboard = detailWasOpenedFromKeyboardFocus;
  closingDetail.reset();
  detailAnchor.reset();
  detailWasOpenedFromKeyboardFocus = false;
  if (anchor && anchor->kind == HistoryDayDetailAnchor::Kind::companion && !fromKeyboard) {
    // Opened with the pointer from the insight card: the card lingers as if
    // the pointer had just left it.
    pointerOwner = anchor->stretch;
    bumpOwnership();
    pendingDismissal = HistoryCompanionDismissal{anchor->stretch, ownershipGeneration};
  } else {
    pendingFocusRestoration.reset();
  }
  return restoration;
}

void HistoryDayInteractionState::reanchorDetail(const HistoryDayDetailAnchorSet& anchors) {
  if (!detailAnchor || detailAnchor->kind != HistoryDayDetailAnchor::Kind::stretchTail) return;
  const HistoryStretchIdentity s = detailAnchor->stretch;
  if (anchors.contains(HistoryDayDetailAnchor::stretchTail(s)) ||
      !anchors.contains(HistoryDayDetailAnchor::stretchCard(s))) {
    return;
  }
  detailAnchor = HistoryDayDetailAnchor::stretchCard(s);
  if (pendingFocusRestoration) pendingFocusRestoration = HistoryDayFocus::source(s);
}

std::optional<HistoryDayFocus> HistoryDayInteractionState::sync(const std::string& day,
                                                                const HistoryStretchIdentitySet& ids,
                                                                const HistoryDayDetailAnchorSet& anchors,
                                                                bool hasRecordedActivity) {
  const std::optional<HistoryDayFocus> dayFocus =
      hasRecordedActivity ? std::optional(HistoryDayFocus::day()) : std::nullopt;
  if (selectedDay && *selectedDay != day) {
    const bool anythingSet =
        focusedStretch || pointerOwner || pendingDismissal || closingDetail || detailAnchor;
    reset(day);
    return anythingSet ? dayFocus : std::nullopt;
  }

  selectedDay = day;
  reanchorDetail(anchors);
  bool changed = false;
  bool lost = false;
  if (pointerOwner && !ids.contains(*pointerOwner)) {
    pointerOwner.reset();
    hoveredSource.reset();
    hoveredCompanion.reset();
    changed = true;
  }
  if (focusedStretch && !ids.contains(*focusedStretch)) {
    focusedStretch.reset();
    changed = true;
    lost = true;
  }
  if (pendingDismissal && !ids.contains(pendingDismissal->identity)) {
    pendingDismissal.reset();
    changed = true;
  }
  const bool gone = closingDetail
                        ? detailIsGone(closingDetail->identity, ids, hasRecordedActivity)
                        : detailAnchor && detailIsGone(detailAnchor->detail(), ids, hasRecordedActivity);
  if (gone) {
    closingDetail.reset();
    detailAnchor.reset();
    pendingFocusRestoration.reset();
    detailWasOpenedFromKeyboardFocus = false;
    bumpDetail();
    lost = true;
  }
  if (changed || lost) {
    bumpOwnership();
    if (pendingDismissal) pendingDismissal->generation = ownershipGeneration;
  }
  return lost ? dayFocus : std::nullopt;
}

void HistoryDayInteractionState::reset(std::optional<std::string> day) {
  const std::uint64_t ownership = ownershipGeneration;
  const std::uint64_t detail = detailGeneration;
  *this = HistoryDayInteractionState{};
  selectedDay = std::move(day);
  ownershipGeneration = ownership + 1;
  detailGeneration = detail + 1;
}

}  // namespace orlune
