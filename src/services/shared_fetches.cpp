#include "services/shared_fetches.h"

#include <time.h>

#include <algorithm>

namespace orlune {

std::chrono::nanoseconds continuousClockNow() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

SharedFetches::SharedFetches(std::shared_ptr<EgressLedgerRecording> ledger, ContinuousClock now,
                             WallClock wallNow)
    : ledger_(std::move(ledger)), now_(std::move(now)), wallNow_(std::move(wallNow)) {}

std::optional<CheckedResponse> SharedFetches::fetch(const std::string& url, EgressPurpose purpose,
                                                    const Operation& operation) {
  std::unique_lock lock(mutex_);
  prune();
  if (auto kept = kept_.find(url); kept != kept_.end()) return kept->second.response;
  if (auto it = pending_.find(url); it != pending_.end()) {
    auto& entry = *it->second;
    if (std::find(entry.purposes.begin(), entry.purposes.end(), purpose) == entry.purposes.end()) {
      entry.purposes.push_back(purpose);
    }
    entry.callers += 1;
    auto result = entry.result;
    lock.unlock();
    return result.get();
  }

  std::promise<std::optional<CheckedResponse>> promise;
  auto pending = std::make_shared<Pending>();
  pending->result = promise.get_future().share();
  pending->purposes = {purpose};
  pending_[url] = pending;
  lock.unlock();

  std::optional<CheckedResponse> response;
  try {
    response = operation([this, pending](const EgressHop& hop) {
      std::lock_guard hopLock(mutex_);
      pending->hops.push_back(hop);
    });
  } catch (...) {
    response.reset();
  }
  finish(url, pending, response);
  promise.set_value(response);
  return response;
}

void SharedFetches::finish(const std::string& url, const std::shared_ptr<Pending>& pending,
                           const std::optional<CheckedResponse>& response) {
  std::vector<EgressPurpose> purposes;
  std::vector<EgressHop> hops;
  {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(url);
    if (it == pending_.end() || it->second != pending) return;
    pending_.erase(it);
    purposes = pending->purposes;
    hops = pending->hops;
    if (response) keep(url, *response);
  }
  // Every request that left is recorded, also when the fetch failed after
  // sending it; only the purposes joined by now are known.
  if (!ledger_) return;
  for (const auto& hop : hops) {
    ledger_->record(EgressRecord::make(wallNow_(), purposes, hop.host, hop.bytesReceived));
  }
}

void SharedFetches::keep(const std::string& url, const CheckedResponse& response) {
  if (response.response.status < 200 || response.response.status > 299) return;
  Kept kept{response, now_()};
  if (kept.response.data.size() > kKeptBodyBytes) kept.response.data.resize(kKeptBodyBytes);
  kept_.insert_or_assign(url, std::move(kept));
  while (kept_.size() > kKeptCapacity) {
    auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
      return a.second.keptAt < b.second.keptAt;
    });
    kept_.erase(oldest);
  }
}

void SharedFetches::prune() {
  const auto cutoff = now_() - std::chrono::duration_cast<std::chrono::nanoseconds>(kKeepWindow);
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (it->second.keptAt <= cutoff) {
      it = kept_.erase(it);
    } else {
      ++it;
    }
  }
}

std::optional<int> SharedFetches::callers(const std::string& url) const {
  std::lock_guard lock(mutex_);
  auto it = pending_.find(url);
  if (it == pending_.end()) return std::nullopt;
  return it->second->callers;
}

bool SharedFetches::isKept(const std::string& url) const {
  std::lock_guard lock(mutex_);
  return kept_.count(url) > 0;
}

}  // namespace orlune
