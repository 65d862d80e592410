#pragma once

#include <cstdint>
#include <optional>
#include <variant>

namespace orlune {

// Fewer distinct weeks of eligible focus evidence than required.
struct CraftInsufficientWeeks {
  std::int64_t observed = 0;
  std::int64_t required = 0;
  bool operator==(const CraftInsufficientWeeks&) const = default;
};

// Too few of the recent qualifying holds were kept.
struct CraftLowHoldAttainment {
  std::int64_t held = 0;
  std::int64_t total = 0;
  bool operator==(const CraftLowHoldAttainment&) const = default;
};

// No eligible focus outcome exists.
struct CraftNoEligibleFocusOutcomes {
  bool operator==(const CraftNoEligibleFocusOutcomes&) const = default;
};

// Why the planner is still learning.
using CraftLearningReason =
    std::variant<CraftInsufficientWeeks, CraftLowHoldAttainment, CraftNoEligibleFocusOutcomes>;

// The state of a generated draft: learning (with its reason), no safe draft,
// or proposed (at least one consolidation or standalone hold).
struct CraftDraftState {
  enum class Kind { learning, noSafeDraft, proposed };

  Kind kind = Kind::noSafeDraft;
  std::optional<CraftLearningReason> learningReason;  // set exactly when learning

  static CraftDraftState learning(CraftLearningReason reason) { return {Kind::learning, reason}; }
  static CraftDraftState noSafeDraft() { return {Kind::noSafeDraft, std::nullopt}; }
  static CraftDraftState proposed() { return {Kind::proposed, std::nullopt}; }

  bool operator==(const CraftDraftState&) const = default;
};

// The learning gate's answer: ready with a focus threshold, or learning.
struct CraftGateOutcome {
  std::optional<std::int64_t> thresholdMs;            // set when ready
  std::optional<CraftLearningReason> learningReason;  // set when learning

  static CraftGateOutcome ready(std::int64_t threshold) { return {threshold, std::nullopt}; }
  static CraftGateOutcome learning(CraftLearningReason reason) { return {std::nullopt, reason}; }
  bool isReady() const { return thresholdMs.has_value(); }

  bool operator==(const CraftGateOutcome&) const = default;
};

}  // namespace orlune
