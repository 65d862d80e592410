#include "diagnostics/crash_collector.h"

#include "diagnostics/crash_summary_from_input.h"

namespace orlune {

std::vector<DeliveredCrash> CrashCollector::crashes(const CrashDiagnosticPayload& payload) {
  std::vector<DeliveredCrash> out;
  out.reserve(payload.crashDiagnostics.size());
  for (CrashDiagnosticInput input : payload.crashDiagnostics) {
    input.crashedAtMs = payload.timeStampEndMs;
    out.push_back(DeliveredCrash{payload.timeStampEndMs, crashSummaryFromInput(input)});
  }
  return out;
}

void CrashCollector::collect(const std::vector<CrashDiagnosticPayload>& payloads) const {
  std::vector<DeliveredCrash> all;
  for (const CrashDiagnosticPayload& payload : payloads) {
    auto some = crashes(payload);
    all.insert(all.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
  }
  if (all.empty() || !deliver_) return;
  deliver_(std::move(all));
}

}  // namespace orlune
