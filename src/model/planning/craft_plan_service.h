#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/planning/craft_finish_outcome.h"

namespace orlune {

// How a call of the planning service ended: nothing when it ran through,
// otherwise the unqualified type name of the error it threw ("SqlError").
using CraftPlanFailure = std::optional<std::string>;

// What Finish answered: an outcome, or the type name of the error thrown.
struct CraftPlanFinishReply {
  std::optional<CraftFinishOutcome> outcome;
  std::string errorType;  // set exactly when there is no outcome
  bool operator==(const CraftPlanFinishReply&) const = default;
};

// The planning service as the plan page asks for it: each call runs away
// from the calling (main) thread and its answer, when one is asked for,
// arrives on the main thread. Nothing waits for an answer.
class CraftPlanService {
 public:
  virtual ~CraftPlanService() = default;
  // A calendar sync, then the drain and the draft refresh it allows.
  virtual void refresh(std::function<void(CraftPlanFailure)> done) = 0;
  // A new draft of the target week.
  virtual void regenerateDraft(std::function<void(CraftPlanFailure)> done) = 0;
  // A calendar sync now, then the drain a settled snapshot allows.
  virtual void retryCalendar(std::function<void(CraftPlanFailure)> done) = 0;
  // Validates the draft against a fresh sync and commits it.
  virtual void finish(std::int64_t draftID, std::function<void(CraftPlanFinishReply)> done) = 0;
  // Puts the failed hold write of the proposal back to pending and drains.
  virtual void retryHoldWrite(std::int64_t proposalID, std::function<void(CraftPlanFailure)> done) = 0;
};

}  // namespace orlune
