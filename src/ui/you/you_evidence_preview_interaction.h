#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orlune {

// The six flags of one evidence trigger; all false at first.
struct YouEvidencePreviewInteractionState {
  bool isPresented = false;      // the card is shown
  bool isTargetHovered = false;  // the pointer is over the trigger
  bool isCardHovered = false;    // the pointer is over the card
  bool isFocused = false;        // the trigger holds keyboard focus
  bool isPinned = false;         // activated: stays when pointer and focus leave
  bool isClosePending = false;   // the close timer runs
  bool operator==(const YouEvidencePreviewInteractionState&) const = default;
};

// Runs a function once after a delay on the main thread, until cancelled.
// A QTimer in the app, a hand-driven queue in tests.
class YouPreviewCloseScheduler {
 public:
  using Handle = std::uint64_t;
  virtual ~YouPreviewCloseScheduler() = default;
  virtual Handle schedule(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
  // Cancelling a handle that ran or was cancelled does nothing.
  virtual void cancel(Handle handle) = 0;
};

class YouEvidencePreviewCoordinator;

// What pointer, focus, clicks and card dismissal do to one trigger's card.
// The card opens at once on hover, focus or a click; leaving the trigger and
// the card closes it after a grace period unless it is focused or pinned; a
// click pins it until it is dismissed, superseded or the trigger goes away.
//
// Operations that can open the card return whether it went from hidden to
// shown, so the trigger reports each presentation exactly once. The close
// timer holds the interaction weakly and is cancelled when the interaction
// goes away. Main thread only; always held by a shared_ptr (see `make`).
class YouEvidencePreviewInteraction : public std::enable_shared_from_this<YouEvidencePreviewInteraction> {
 public:
  static constexpr std::chrono::milliseconds kCloseDelay{500};

  static std::shared_ptr<YouEvidencePreviewInteraction> make(
      std::shared_ptr<YouPreviewCloseScheduler> scheduler,
      std::chrono::milliseconds closeDelay = kCloseDelay);
  ~YouEvidencePreviewInteraction();
  YouEvidencePreviewInteraction(const YouEvidencePreviewInteraction&) = delete;
  YouEvidencePreviewInteraction& operator=(const YouEvidencePreviewInteraction&) = delete;

  const YouEvidencePreviewInteractionState& state() const { return state_; }
  // Called after every change of the state (not for an update that changes
  // nothing).
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
  bool hasCloseTimer() const { return closeTask_.has_value(); }

  bool targetHoverChanged(bool hovered);
  void cardHoverChanged(bool hovered);
  bool focusChanged(bool focused);
  bool activate();
  // true shows the card; false (a dismissal) clears every flag.
  bool setPresented(bool presented);
  void reset();
  // Another card of the same coordinator opened.
  void supersede();
  // The close timer ran out.
  void settlePendingClose();
  void attach(const std::shared_ptr<YouEvidencePreviewCoordinator>& coordinator);
  // Stores a new state; returns whether the card went from hidden to shown.
  bool update(const YouEvidencePreviewInteractionState& next);

 private:
  YouEvidencePreviewInteraction(std::shared_ptr<YouPreviewCloseScheduler> scheduler,
                                std::chrono::milliseconds closeDelay);

  std::shared_ptr<YouPreviewCloseScheduler> scheduler_;
  std::chrono::milliseconds closeDelay_;
  YouEvidencePreviewInteractionState state_;
  std::optional<YouPreviewCloseScheduler::Handle> closeTask_;
  std::weak_ptr<YouEvidencePreviewCoordinator> coordinator_;
  std::function<void()> onChange_;
};

// Keeps at most one card open among the triggers that share it: opening a
// card supersedes the one recorded before it. One per page.
class YouEvidencePreviewCoordinator {
 public:
  void present(const std::shared_ptr<YouEvidencePreviewInteraction>& interaction);
  std::shared_ptr<YouEvidencePreviewInteraction> presented() const { return presented_.lock(); }

 private:
  std::weak_ptr<YouEvidencePreviewInteraction> presented_;
};

}  // namespace orlune
