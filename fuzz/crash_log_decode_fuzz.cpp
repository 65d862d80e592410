// Any stored text as the crash log: reading never throws anything but a
// decoding failure, gives at most five entries newest first, and what it
// gives is a fixed point of writing and reading again. The same bytes as a
// single summary and as a call-stack tree go through their own readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "diagnostics/crash_call_stack.h"
#include "diagnostics/crash_log.h"
#include "diagnostics/crash_summary_json.h"
#include "settings/meta_json.h"

namespace {

void requireDecoded(bool holds) {
  if (!holds) std::abort();
}

void checkCrashLogText(const std::string& text) {
  const auto stored = orlune::decodeStoredCrashes(text);
  if (!stored) return;
  orlune::CrashLog log;
  try {
    log = orlune::decodeCrashLog(*stored);
  } catch (const orlune::CrashDecodingFailure&) {
    return;
  }
  requireDecoded(log.crashes.size() <= orlune::CrashLog::kCapacity);
  for (std::size_t i = 1; i < log.crashes.size(); ++i) {
    requireDecoded(!(log.crashes[i - 1].crashedAtMs < log.crashes[i].crashedAtMs));
  }
  const auto written = orlune::encodeStoredCrashes(orlune::encodeCrashLog(log));
  const auto again = orlune::decodeStoredCrashes(written);
  requireDecoded(again.has_value());
  requireDecoded(orlune::decodeCrashLog(*again) == log);
}

void checkSummaryText(const std::string& text) {
  orlune::CrashSummary summary;
  try {
    summary = orlune::decodeCrashSummaryText(text);
  } catch (const orlune::CrashDecodingFailure&) {
    return;
  }
  requireDecoded(summary.frames.size() <= orlune::CrashSummary::kMaxFrames);
  requireDecoded(orlune::decodeCrashSummaryText(orlune::crashSummaryJsonText(summary)) == summary);
}

void checkCallStackText(const std::string& text) {
  const auto stack = orlune::attributedCallStack(text);
  if (stack) requireDecoded(orlune::crashFrames(*stack).size() <= orlune::CrashSummary::kMaxFrames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  checkCrashLogText(text);
  checkSummaryText(text);
  checkCallStackText(text);
  return 0;
}
