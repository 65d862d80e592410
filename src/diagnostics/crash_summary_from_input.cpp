#include "diagnostics/crash_summary_from_input.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "diagnostics/crash_call_stack.h"
#include "diagnostics/crash_field_rules.h"
#include "diagnostics/crash_text_scrub.h"

namespace orlune {

namespace {

std::optional<std::string> callStackText(const nlohmann::ordered_json& stack, const char* key) {
  const auto found = stack.find(key);
  if (found == stack.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

CrashSummary crashSummaryFromInput(const CrashDiagnosticInput& input) {
  CrashSummary out;
  out.architecture = architectureFromPlatformText(
      input.platformArchitecture ? std::optional<std::string_view>(*input.platformArchitecture)
                                 : std::nullopt);
  out.appVersion = validatedCrashVersion(input.appVersion);
  out.appBuild = validatedCrashVersion(input.appBuild);
  out.macOSVersion = normalizedMacOSVersion(input.osVersion);
  out.exceptionType = validExceptionType(input.exceptionType);
  out.signal = validCrashSignal(input.signal);
  if (input.exceptionCode) {
    // The code's 64-bit pattern: a negative code gives sixteen digits.
    char code[24];
    std::snprintf(code, sizeof code, "0x%llx",
                  static_cast<unsigned long long>(static_cast<std::uint64_t>(*input.exceptionCode)));
    out.exceptionCode = normalizedExceptionCode(std::string(code));
  }
  if (input.crashedAtMs) out.crashedAt = crashTimestampText(*input.crashedAtMs);
  if (input.callStackTree) {
    if (const auto stack = attributedCallStack(*input.callStackTree)) {
      out.threadName = scrubCrashText(callStackText(*stack, "threadName"), kCrashThreadNameLimit);
      out.queueName = scrubCrashText(callStackText(*stack, "queueName"), kCrashQueueNameLimit);
      out.frames = crashFrames(*stack);
    }
  }
  out.exceptionMessage = scrubCrashText(input.objectiveCExceptionMessage, kCrashMessageLimit);
  out.terminationReason = scrubCrashText(input.terminationReason, kCrashTerminationReasonLimit);
  return out;
}

}  // namespace orlune
