#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "ui/history/day/history_day_identities.h"

namespace orlune {

// A scheduled end of pointer ownership, stamped with the ownership
// generation it was scheduled under.
struct HistoryCompanionDismissal {
  HistoryStretchIdentity identity;
  std::uint64_t generation = 0;

  bool operator==(const HistoryCompanionDismissal&) const = default;
};

// A close of the detail in progress, stamped with the detail generation at
// which it began.
struct HistoryDetailCloseTransition {
  HistoryDayDetailIdentity identity;
  std::uint64_t generation = 0;

  bool operator==(const HistoryDetailCloseTransition&) const = default;
};

using HistoryStretchIdentitySet = std::unordered_set<HistoryStretchIdentity>;
using HistoryDayDetailAnchorSet = std::unordered_set<HistoryDayDetailAnchor>;

// Everything about the person's interaction with the day page that several
// views must agree on: the hovered card, the stretch owning the pointer-driven
// insight card, the focused stretch, the open or closing detail and where
// focus returns once it has closed. The operations are pure transitions; one
// whose guard fails leaves the value unchanged.
//
// The detail is closed (no anchor, no close), open (anchor, no close) or
// closing (both, the close naming the anchor's detail).
struct HistoryDayInteractionState {
  std::optional<std::string> selectedDay;
  std::optional<HistoryStretchIdentity> focusedStretch;
  std::optional<HistoryStretchIdentity> pointerOwner;
  std::optional<HistoryCompanionDismissal> pendingDismissal;
  std::optional<HistoryDetailCloseTransition> closingDetail;
  std::optional<HistoryDayDetailAnchor> detailAnchor;
  std::optional<HistoryStretchIdentity> hoveredSource;
  std::optional<HistoryStretchIdentity> hoveredCompanion;
  std::optional<HistoryDayFocus> pendingFocusRestoration;
  bool detailWasOpenedFromKeyboardFocus = false;  // companion detail opened with the keyboard
  std::uint64_t ownershipGeneration = 0;
  std::uint64_t detailGeneration = 0;

  bool operator==(const HistoryDayInteractionState&) const = default;

  bool isDetailOpenOrClosing() const { return detailAnchor.has_value() || closingDetail.has_value(); }

  // The pointer is over a stretch's card (reported on every movement).
  void beginSourceHover(const HistoryStretchIdentity& s);
  // The pointer left it; returns the dismissal this scheduled.
  std::optional<HistoryCompanionDismissal> endSourceHover(const HistoryStretchIdentity& s);
  // The pointer entered the stretch's insight card; taken only by the stretch
  // owning the pointer, or by the focused one while nobody owns it.
  void beginCompanionHover(const HistoryStretchIdentity& s);
  std::optional<HistoryCompanionDismissal> endCompanionHover(const HistoryStretchIdentity& s);
  // A scheduled dismissal fired; acts only while it is still current.
  void commitCompanionDismissal(const HistoryCompanionDismissal& d);
  void focusDidChange(const std::optional<HistoryDayFocus>& focus);
  // Opens a stretch's detail (never the day's).
  void openDetail(const HistoryDayDetailAnchor& anchor, bool openedFromKeyboard);
  void openDayDetail();
  std::optional<HistoryDetailCloseTransition> beginDetailClose(const HistoryStretchIdentitySet& ids,
                                                               const HistoryDayDetailAnchorSet& anchors,
                                                               bool hasRecordedActivity, bool gutterExpanded);
  // The close animation ended; returns where focus goes (none for a stale close).
  std::optional<HistoryDayFocus> completeDetailClose(const HistoryDetailCloseTransition& t);
  // A tail anchor whose stretch is no longer split moves to the stretch's card.
  void reanchorDetail(const HistoryDayDetailAnchorSet& anchors);
  // The page's snapshot changed; returns the focus the page should move to.
  std::optional<HistoryDayFocus> sync(const std::string& day, const HistoryStretchIdentitySet& ids,
                                      const HistoryDayDetailAnchorSet& anchors, bool hasRecordedActivity);
  // Starts over for a day (none: no day yet).
  void reset(std::optional<std::string> day);

 private:
  void bumpOwnership() { ++ownershipGeneration; }
  void bumpDetail() { ++detailGeneration; }
  void cancelDismissal();
  void releaseForOpenDetail(const HistoryStretchIdentity& s);
  void open(const HistoryDayDetailAnchor& anchor, bool fromKeyboard);
};

}  // namespace orlune
