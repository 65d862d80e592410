#include <algorithm>

#include "base/integer_text.h"
#include "model/day/saturating_ms.h"
#include "model/planning/focus_session.h"
#include "model/planning/hold_attainment_updater.h"

namespace orlune {
namespace {

constexpr std::string_view kHoldStreamKeyPrefix = "stream:";

// The overlap of [start, end) with [otherStart, otherEnd), at least 0.
std::int64_t holdWindowOverlap(std::int64_t start, std::int64_t end, std::int64_t otherStart,
                               std::int64_t otherEnd) {
  return std::max<std::int64_t>(0, saturatingSubMs(std::min(end, otherEnd), std::max(start, otherStart)));
}

}  // namespace

HoldOutcome HoldAttainmentUpdater::computeOutcome(std::int64_t start, std::int64_t end,
                                                  std::optional<std::int64_t> intendedStreamID,
                                                  const std::vector<Block>& blocks,
                                                  const StreamOwnershipSnapshot& ownership,
                                                  const std::unordered_set<std::int64_t>& workStreamIDs,
                                                  const std::vector<HoldMeetingSpan>& meetingSpans,
                                                  std::optional<std::int64_t> ownEventID) {
  const std::int64_t duration = saturatingSubMs(end, start);
  const double denominator = static_cast<double>(std::max<std::int64_t>(duration, 0));

  HoldOutcome outcome;
  const auto measured = FocusSession::contextDurations(blocks, ownership, start, end);
  outcome.activeMs = measured.totalMs;
  for (const auto& [key, ms] : measured.byContext) {
    if (!key.starts_with(kHoldStreamKeyPrefix)) continue;
    const auto stream = parsePlatformInteger(std::string_view(key).substr(kHoldStreamKeyPrefix.size()));
    if (!stream) continue;
    if (workStreamIDs.contains(*stream)) outcome.onWorkMs = saturatingAddMs(outcome.onWorkMs, ms);
    if (intendedStreamID && *intendedStreamID == *stream) {
      outcome.onIntendedMs = saturatingAddMs(outcome.onIntendedMs, ms);
    }
  }

  const std::string intendedKey = intendedStreamID
                                      ? std::string(kHoldStreamKeyPrefix) + std::to_string(*intendedStreamID)
                                      : std::string();
  const auto sessions = FocusSession::sessions(blocks, ownership, FocusSession::kMinimumSpanMs,
                                               FocusSession::kMaximumGapMs, FocusSession::kMinimumShare);
  for (const FocusSession& session : sessions) {
    const bool counts = intendedStreamID ? session.contextKey == intendedKey
                                         : session.contextKey.starts_with(kHoldStreamKeyPrefix);
    if (counts) {
      outcome.sessionMs =
          saturatingAddMs(outcome.sessionMs, holdWindowOverlap(start, end, session.start, session.end));
    }
  }
  outcome.elsewhereMs = std::max<std::int64_t>(saturatingSubMs(outcome.activeMs, outcome.onWorkMs), 0);

  if (duration >= 1 &&
      static_cast<double>(outcome.activeMs) / denominator < HoldOutcome::kNeverStartedBelowShare) {
    outcome.displacedBy = std::string(HoldOutcome::kNeverStarted);
    return outcome;
  }
  std::int64_t meetingMs = 0;
  for (const HoldMeetingSpan& span : meetingSpans) {
    const bool ownSpan = span.eventID && ownEventID && *span.eventID == *ownEventID;
    if (!ownSpan) meetingMs = saturatingAddMs(meetingMs, holdWindowOverlap(start, end, span.start, span.end));
  }
  if (duration >= 1 && static_cast<double>(meetingMs) / denominator >= HoldOutcome::kMeetingOverrunShare) {
    outcome.displacedBy = std::string(HoldOutcome::kMeetingOverrun);
    return outcome;
  }
  const bool pulled = std::any_of(blocks.begin(), blocks.end(), [&](const Block& block) {
    return block.endedPulled && start < block.end && block.end <= end;
  });
  if (pulled) outcome.displacedBy = std::string(HoldOutcome::kPulledSwitch);
  return outcome;
}

}  // namespace orlune
