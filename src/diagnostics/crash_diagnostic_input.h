#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orlune {

// What was read about one crash before any validation: the values a crash
// source offers, as they came. The summary builder takes only this, so any
// source (this system's crash records, a test) can drive it.
struct CrashDiagnosticInput {
  std::optional<std::string> appVersion;
  std::optional<std::string> appBuild;
  std::optional<std::string> osVersion;
  std::optional<std::string> platformArchitecture;
  std::optional<std::int64_t> exceptionType;
  std::optional<std::int64_t> exceptionCode;
  std::optional<std::int64_t> signal;
  std::optional<double> crashedAtMs;  // epoch milliseconds
  std::optional<std::string> terminationReason;
  std::optional<std::string> objectiveCExceptionMessage;  // the uncaught exception's message
  // The call-stack tree as UTF-8 JSON: {"callStacks":[{"threadAttributed":
  // true, "threadName":…, "queueName":…, "callStackRootFrames":[{"binaryName":
  // …, "offsetIntoBinaryTextSegment":…, "subFrames":[…]}]}]}.
  std::optional<std::string> callStackTree;
  bool operator==(const CrashDiagnosticInput&) const = default;
};

}  // namespace orlune
