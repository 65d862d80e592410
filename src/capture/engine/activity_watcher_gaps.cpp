// Start, stop, heartbeat, gaps in observation and the retried writes.

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

#include "base/clock.h"
#include "capture/engine/activity_watcher.h"
#include "capture/engine/observation_day_slices.h"
#include "database/sql/sql_error.h"

namespace orlune {

std::pair<std::optional<std::int64_t>, bool> ActivityWatcher::startOnEngine() {
  if (running_) return {std::nullopt, false};
  running_ = true;
  return {recordGapSinceLastHeartbeat(), true};
}

std::int64_t ActivityWatcher::raisedNow() {
  std::int64_t now = clock_.nowMs();
  if (lastMutationAt_ && *lastMutationAt_ > now) now = *lastMutationAt_;
  lastMutationAt_ = now;
  return now;
}

std::optional<std::int64_t> ActivityWatcher::recordGapSinceLastHeartbeat() {
  const std::int64_t now = raisedNow();
  std::optional<std::int64_t> result;
  std::optional<std::int64_t> heartbeat;
  try {
    heartbeat = store_.captureHeartbeat();
  } catch (const std::exception&) {
    heartbeat.reset();
  }
  if (heartbeat) {
    std::optional<UnobservedCause> cause;
    try {
      if (auto state = store_.captureStopState()) {
        cause = state->running ? UnobservedCause::crash : state->cause;
      }
    } catch (const std::exception&) {
      cause.reset();
    }
    result = recordUnobserved(*heartbeat, now, cause);
  }
  persistHeartbeat(now);
  lastTickAt_ = now;
  lastTickElapsedAt_ = elapsedNow();
  return result;
}

void ActivityWatcher::persistHeartbeat(std::int64_t now) {
  // Taken as written only once the write went through, so a failed write is
  // tried again at the next tick rather than trusted.
  try {
    store_.writeCaptureHeartbeat(now);
    lastPersistedHeartbeatAt_ = now;
    // The journal takes writes again: what waits goes in now.
    if (saving_.problem && !pendingBlocks_.empty()) flushBlocks();
    noteWriteWentThrough();
  } catch (const std::exception&) {
    lastPersistedHeartbeatAt_.reset();
    noteWriteFailed(std::current_exception());
  }
  if (!lastPersistedStopState_ || !lastPersistedStopState_->running) {
    persistStopState(CaptureStopState::runningState());
  }
}

void ActivityWatcher::persistStopState(const CaptureStopState& state) {
  try {
    store_.writeCaptureStopState(state);
    lastPersistedStopState_ = state;
  } catch (const std::exception&) {
    // Unknown now: the next heartbeat or stop writes it again.
    lastPersistedStopState_.reset();
    noteWriteFailed(std::current_exception());
  }
}

void ActivityWatcher::stopOnEngine(UnobservedCause cause, bool wasRunning) {
  const std::int64_t now = raisedNow();
  const std::int64_t elapsed = elapsedNow();
  clockJump(now, elapsed);
  const bool slept = lastTickElapsedAt_ && elapsed - *lastTickElapsedAt_ > 60'000;
  if (current_) {
    std::int64_t end = now;
    if (slept && lastTickAt_) end = lastPresenceAt_.value_or(*lastTickAt_);
    const OpenBlockState block = *current_;
    current_.reset();
    finishBlock(block, end);
  }
  if (wasRunning && lastTickAt_) {
    if (slept) {
      recordUnobserved(*lastTickAt_, now, UnobservedCause::sleep);
    } else {
      flushUnobserved();
    }
    persistHeartbeat(now);
    const CaptureStopState stopped = CaptureStopState::stopped(cause);
    if (lastPersistedStopState_ != stopped) persistStopState(stopped);
  }
  if (!pendingBlocks_.empty() && (!blockRetry_.nextElapsedAt || *blockRetry_.nextElapsedAt <= elapsed)) {
    flushBlocks();
  }
  if (degradedSince_) {
    const std::int64_t end = slept ? lastTickAt_.value_or(now) : now;
    writeDegradedSpan(*degradedSince_, end);
    degradedSince_.reset();
  }
  endUnseen(slept ? lastTickAt_.value_or(now) : now);
  candidate_.reset();
}

void ActivityWatcher::noteUnseen(std::int64_t now, std::int64_t idleMs) {
  if (unseenSince_) {
    if (now - *unseenSince_ >= kUnseenWriteEveryMs) {
      recordUnobservedPiece(*unseenSince_, now, UnobservedCause::unseen);
      unseenSince_ = now;
      unseenContinues_ = true;
    }
    return;
  }
  if (!current_) {
    candidate_.reset();
    unseenSince_ = now;
    return;
  }
  // An open block: the unseen window is a candidate like any other
  // application (an empty key, which no application has), so that a glance
  // at it and back stays a brief departure.
  OpenBlockState& cur = *current_;
  cur.end = now;
  if (!candidate_ || !candidate_->appKey.empty()) {
    Candidate next;
    next.since = now;
    next.idleMsAtSwitch = idleMs;
    next.lastCountedTick = now;
    candidate_ = std::move(next);
    return;
  }
  if (now - candidate_->since < mergeThresholdMs_) return;
  const std::int64_t since = candidate_->since;
  cur.endedPulled = isEngagementEligible(cur.privacy) && candidate_->idleMsAtSwitch > 1'999;
  std::int64_t end = since;
  if (cur.blindSince && *cur.blindSince < end) end = *cur.blindSince;
  const OpenBlockState block = cur;
  current_.reset();
  candidate_.reset();
  finishBlock(block, end);
  pendingCopy_.reset();
  unseenSince_ = since;
  if (now - since >= kUnseenWriteEveryMs) noteUnseen(now, idleMs);
}

void ActivityWatcher::endUnseen(std::int64_t at) {
  if (!unseenSince_) return;
  const std::int64_t since = *unseenSince_;
  const bool continues = std::exchange(unseenContinues_, false);
  unseenSince_.reset();
  if (continues) {
    recordUnobservedPiece(since, at, UnobservedCause::unseen);
  } else {
    recordUnobserved(since, at, UnobservedCause::unseen);
  }
}

void ActivityWatcher::sleepGap(std::int64_t now, std::int64_t elapsed) {
  if (!lastTickAt_) return;
  if (!lastTickElapsedAt_ || elapsed - *lastTickElapsedAt_ < kGapMinimumMs) {
    clockJump(now, elapsed);
    return;
  }
  const std::int64_t elapsedGap = elapsed - *lastTickElapsedAt_;
  const std::int64_t wallGap = now - *lastTickAt_;
  const std::int64_t gapStart = elapsedGap < wallGap ? now - elapsedGap : *lastTickAt_;
  recordUnobserved(gapStart, now, UnobservedCause::sleep);
  closeForGap(*lastTickAt_, lastPresenceAt_.value_or(*lastTickAt_));
}

void ActivityWatcher::clockJump(std::int64_t now, std::int64_t elapsed) {
  if (!lastTickAt_ || now - *lastTickAt_ < kGapMinimumMs) return;
  if (lastTickElapsedAt_ && elapsed - *lastTickElapsedAt_ > 60'000) return;
  logInfo("Wall clock moved forward by " + std::to_string((now - *lastTickAt_) / 1'000) +
          " s; the open block ends at the last reading");
  closeForGap(*lastTickAt_, *lastTickAt_);
  resetAfterClockJump();
}

void ActivityWatcher::resetAfterClockJump() {
  awaySince_.reset();
  awayConfirmed_ = false;
  lastPresenceAt_.reset();
  pendingCopy_.reset();
  rapidSwitchWindow_ = RapidSwitchWindow{};
  rapidSwitchWindow_.clock = [this] { return clock_.nowMs(); };
}

void ActivityWatcher::closeForGap(std::int64_t degradedEnd, std::int64_t blockEnd) {
  endUnseen(degradedEnd);
  if (degradedSince_) {
    writeDegradedSpan(*degradedSince_, degradedEnd);
    degradedSince_.reset();
  }
  if (current_) {
    const OpenBlockState block = *current_;
    current_.reset();
    finishBlock(block, blockEnd);
  }
  candidate_.reset();
}

std::optional<std::int64_t> ActivityWatcher::recordUnobserved(std::int64_t start, std::int64_t end,
                                                              std::optional<UnobservedCause> cause) {
  if (end - start < kGapMinimumMs) return std::nullopt;
  return recordUnobservedPiece(start, end, cause);
}

std::optional<std::int64_t> ActivityWatcher::recordUnobservedPiece(std::int64_t start, std::int64_t end,
                                                                   std::optional<UnobservedCause> cause) {
  if (end <= start) return std::nullopt;
  auto slices = observationDaySlices(start, end, calendar_, cause);
  if (slices.empty()) return std::nullopt;
  const std::int64_t last = slices.back().end;
  pendingUnobserved_.push_back(std::move(slices));
  flushUnobserved();
  return last;
}

std::int64_t ActivityWatcher::retryDelayMs(std::int64_t attempts) const {
  if (attempts >= 7) return kRetryCeilingMs;
  return std::min<std::int64_t>(1'000LL << (attempts - 1), kRetryCeilingMs);
}

namespace {

bool isWatcherLoggedAttempt(std::int64_t attempts) {
  return attempts > 0 && (attempts & (attempts - 1)) == 0;
}

}  // namespace

std::string ActivityWatcher::describeError(const std::exception_ptr& error) const {
  try {
    std::rethrow_exception(error);
  } catch (const SqlError& sql) {
    return "sqlite " + std::to_string(sql.extendedCode());
  } catch (const std::exception& other) {
    const char* mangled = typeid(other).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
  } catch (...) {
    return "unknown";
  }
}

void ActivityWatcher::flushUnobserved() {
  if (pendingUnobserved_.empty()) return;
  std::vector<std::vector<ObservationSlice>> stayed;
  std::exception_ptr lastError;
  for (auto& gap : pendingUnobserved_) {
    try {
      store_.recordUnobservedIntervals(gap, calendar_);
    } catch (const std::exception&) {
      lastError = std::current_exception();
      stayed.push_back(std::move(gap));
    }
  }
  pendingUnobserved_ = std::move(stayed);
  if (!lastError) {
    if (unobservedRetry_.attempts >= 1) {
      logInfo("Unobserved write recovered after " + std::to_string(unobservedRetry_.attempts) +
              " failed attempts");
    }
    unobservedRetry_ = RetryState{};
    noteWriteWentThrough();
    return;
  }
  noteWriteFailed(lastError);
  unobservedRetry_.attempts += 1;
  unobservedRetry_.nextElapsedAt = elapsedNow() + retryDelayMs(unobservedRetry_.attempts);
  if (isWatcherLoggedAttempt(unobservedRetry_.attempts)) {
    std::string causes;
    for (const auto& gap : pendingUnobserved_) {
      if (!causes.empty()) causes += ',';
      if (gap.empty() || !gap.front().cause) {
        causes += "unlabelled";
      } else {
        causes += rawValue(*gap.front().cause);
      }
    }
    logError("Unobserved write failed, attempt " + std::to_string(unobservedRetry_.attempts) + ": " +
             std::to_string(pendingUnobserved_.size()) + " gaps pending (" + causes + "), " +
             describeError(lastError));
  }
}

void ActivityWatcher::flushBlocks() {
  // In order: a later block is never stored before an earlier one, which the
  // write would otherwise cut back to nothing.
  std::exception_ptr lastError;
  bool wrote = false;
  while (!pendingBlocks_.empty()) {
    const PendingBlock& next = pendingBlocks_.front();
    try {
      const CapturedBlockOutcome outcome = store_.recordCapturedBlock(next.row, next.thing, next.calendar);
      if (outcome.result.didTruncate) ++boundaryTruncationCount_;
    } catch (const std::exception&) {
      lastError = std::current_exception();
      break;
    }
    wrote = true;
    pendingBlocks_.pop_front();
  }
  if (!lastError) {
    blockRetry_ = RetryState{};
    // The journal takes writes again: the gaps waiting go in at once too.
    if (wrote && saving_.problem && !pendingUnobserved_.empty()) flushUnobserved();
    noteWriteWentThrough();
    return;
  }
  blockRetry_.attempts += 1;
  blockRetry_.nextElapsedAt =
      elapsedNow() + std::min(retryDelayMs(blockRetry_.attempts), kHeldRetryCeilingMs);
  noteWriteFailed(lastError);
}

void ActivityWatcher::noteWriteFailed(const std::exception_ptr& error) {
  const RecordingSaveProblem problem = captureSavingProblem(error);
  saving_.failedWrites += 1;
  if (saving_.problem == problem) return;
  const std::string why = std::string(captureSavingProblemName(problem)) + " (" + describeError(error) + ")";
  if (!saving_.problem) {
    saving_.since = clock_.nowMs();
    logError("Recording cannot be saved: " + why + "; what is recorded waits in memory for up to " +
             std::to_string(kHeldBlocksMs / 60'000) + " minutes");
  } else {
    logError("Recording still cannot be saved, now because " + why);
  }
  saving_.problem = problem;
}

void ActivityWatcher::noteWriteWentThrough() {
  if (!saving_.problem || !pendingBlocks_.empty() || !pendingUnobserved_.empty()) return;
  std::string given;
  if (saving_.givenUpMs > 0) {
    given =
        "; " + std::to_string((saving_.givenUpMs + 59'999) / 60'000) + " minutes were kept as unsaved time";
  }
  logInfo("Recording is saved again after " + std::to_string(saving_.failedWrites) + " failed writes" +
          given);
  saving_ = Saving{};
}

void ActivityWatcher::keepHeldBlocksWithinBound(std::int64_t now) {
  while (!pendingBlocks_.empty() &&
         (pendingBlocks_.size() > kHeldBlocksMost || pendingBlocks_.front().row.end < now - kHeldBlocksMs)) {
    giveUpHeldBlock(pendingBlocks_.front());
    pendingBlocks_.pop_front();
  }
}

void ActivityWatcher::giveUpHeldBlock(const PendingBlock& block) {
  if (!saving_.givingUpLogged) {
    saving_.givingUpLogged = true;
    logError("Recorded activity waited in memory for more than " + std::to_string(kHeldBlocksMs / 60'000) +
             " minutes; its oldest time is kept as unsaved time instead");
  }
  const std::int64_t start = block.row.start;
  const std::int64_t end = block.row.end;
  if (end <= start) return;
  saving_.givenUpMs += end - start;
  // Joined to the unsaved gap just before it, so a long outage stays one gap.
  if (!pendingUnobserved_.empty()) {
    auto& last = pendingUnobserved_.back();
    if (!last.empty() && last.front().cause == UnobservedCause::unsaved && last.back().end <= start &&
        start - last.back().end <= kUnsavedJoinMs) {
      last = observationDaySlices(last.front().start, end, block.calendar, UnobservedCause::unsaved);
      return;
    }
  }
  auto slices = observationDaySlices(start, end, block.calendar, UnobservedCause::unsaved);
  if (!slices.empty()) pendingUnobserved_.push_back(std::move(slices));
}

}  // namespace orlune
