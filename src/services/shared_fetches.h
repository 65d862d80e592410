#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/checked_response.h"
#include "services/egress_ledger_recording.h"
#include "services/egress_purpose.h"

namespace orlune {

// Joins concurrent fetches of one URL into one network fetch, records that
// fetch once with the purposes of every caller that joined, and keeps a 2xx
// result for reuse for 600 s of the continuous clock (16 results at most,
// bodies cut to 512 KiB).
//
// fetch() blocks its caller. The first caller of a URL runs the operation on
// its own thread; callers arriving while it runs wait for the same result.
class SharedFetches {
 public:
  // An instant of a monotonic clock that keeps running while the machine
  // sleeps, as a duration since an arbitrary origin.
  using ContinuousClock = std::function<std::chrono::nanoseconds()>;
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  // Performs the request(s); reports each request that left to the sink;
  // throws on failure.
  using Operation = std::function<CheckedResponse(const HopSink&)>;

  static constexpr std::chrono::seconds kKeepWindow{600};
  static constexpr std::size_t kKeptCapacity = 16;
  static constexpr std::size_t kKeptBodyBytes = 524288;

  SharedFetches(std::shared_ptr<EgressLedgerRecording> ledger, ContinuousClock now, WallClock wallNow);

  // The response (whatever its status), or nullopt when the operation failed.
  // Never throws.
  std::optional<CheckedResponse> fetch(const std::string& url, EgressPurpose purpose,
                                       const Operation& operation);

  // The number of callers waiting on a fetch of url in flight, if any.
  std::optional<int> callers(const std::string& url) const;
  bool isKept(const std::string& url) const;

 private:
  struct Pending {
    std::shared_future<std::optional<CheckedResponse>> result;
    std::vector<EgressPurpose> purposes;  // no repeats, in arrival order
    int callers = 1;
    std::vector<EgressHop> hops;
  };
  struct Kept {
    CheckedResponse response;
    std::chrono::nanoseconds keptAt;
  };

  void finish(const std::string& url, const std::shared_ptr<Pending>& pending,
              const std::optional<CheckedResponse>& response);
  void keep(const std::string& url, const CheckedResponse& response);  // under mutex_
  void prune();                                                        // under mutex_

  std::shared_ptr<EgressLedgerRecording> ledger_;
  ContinuousClock now_;
  WallClock wallNow_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Pending>> pending_;
  std::map<std::string, Kept> kept_;
};

// CLOCK_BOOTTIME.
std::chrono::nanoseconds continuousClockNow();

}  // namespace orlune
