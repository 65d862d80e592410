#pragma once

#include <functional>
#include <vector>

#include "diagnostics/crash_diagnostic_input.h"
#include "diagnostics/crash_log.h"

namespace orlune {

// One delivery of a crash source: the crashes it reports, all filed under
// the delivery's end instant.
struct CrashDiagnosticPayload {
  double timeStampEndMs = 0;  // epoch milliseconds
  std::vector<CrashDiagnosticInput> crashDiagnostics;
  bool operator==(const CrashDiagnosticPayload&) const = default;
};

// Turns the crashes a source delivers into summaries and hands them on in
// one call. It keeps nothing but its deliver closure, which may be called
// from any thread and should return at once (recording and sending run
// elsewhere).
class CrashCollector {
 public:
  using Deliver = std::function<void(std::vector<DeliveredCrash>)>;

  explicit CrashCollector(Deliver deliver) : deliver_(std::move(deliver)) {}

  // Every crash of every payload, in order, one pair each; deliver is called
  // once with all of them, or not at all when there are none.
  void collect(const std::vector<CrashDiagnosticPayload>& payloads) const;

  static std::vector<DeliveredCrash> crashes(const CrashDiagnosticPayload& payload);

 private:
  Deliver deliver_;
};

}  // namespace orlune
