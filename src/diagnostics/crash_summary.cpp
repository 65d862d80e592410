#include "diagnostics/crash_summary.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "diagnostics/crash_field_rules.h"
#include "diagnostics/crash_text_scrub.h"

namespace orlune {

namespace {

constexpr std::array<std::string_view, 13> kExceptionTypeNames = {
    "EXC_BAD_ACCESS", "EXC_BAD_INSTRUCTION", "EXC_ARITHMETIC",   "EXC_EMULATION", "EXC_SOFTWARE",
    "EXC_BREAKPOINT", "EXC_SYSCALL",         "EXC_MACH_SYSCALL", "EXC_RPC_ALERT", "EXC_CRASH",
    "EXC_RESOURCE",   "EXC_GUARD",           "EXC_CORPSE_NOTIFY"};

constexpr std::array<std::string_view, 15> kSignalNames = {
    "SIGHUP",  "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGEMT", "SIGFPE",
    "SIGKILL", "SIGBUS", "SIGSEGV", "SIGSYS", "SIGPIPE", "SIGALRM", "SIGTERM"};

std::string lowerHex(std::uint64_t value) {
  char out[24];
  std::snprintf(out, sizeof out, "%llx", static_cast<unsigned long long>(value));
  return out;
}

}  // namespace

std::optional<CrashSummary::Frame> CrashSummary::Frame::make(const std::optional<std::string>& image,
                                                             std::optional<std::uint64_t> offset) {
  if (!offset || *offset > kMaxCrashFrameOffset) return std::nullopt;
  return Frame{validatedCrashImage(image), *offset};
}

CrashSummary CrashSummary::sanitized(double crashedAtMs) const {
  CrashSummary out;
  out.appVersion = validatedCrashVersion(appVersion);
  out.appBuild = validatedCrashVersion(appBuild);
  out.macOSVersion = normalizedMacOSVersion(macOSVersion);
  out.architecture = architecture;
  out.exceptionType = validExceptionType(exceptionType);
  out.exceptionCode = normalizedExceptionCode(exceptionCode);
  out.signal = validCrashSignal(signal);
  out.crashedAt = crashTimestampText(crashedAtMs);
  out.exceptionMessage = scrubCrashText(exceptionMessage, kCrashMessageLimit);
  out.terminationReason = scrubCrashText(terminationReason, kCrashTerminationReasonLimit);
  out.threadName = scrubCrashText(threadName, kCrashThreadNameLimit);
  out.queueName = scrubCrashText(queueName, kCrashQueueNameLimit);
  out.frames.assign(frames.begin(),
                    frames.begin() + static_cast<std::ptrdiff_t>(std::min(frames.size(), kMaxFrames)));
  return out;
}

bool isSameCrash(double crashedAtMsA, const CrashSummary& a, double crashedAtMsB, const CrashSummary& b) {
  return crashedAtMsA == crashedAtMsB && a.appVersion == b.appVersion && a.appBuild == b.appBuild &&
         a.macOSVersion == b.macOSVersion && a.architecture == b.architecture &&
         a.exceptionType == b.exceptionType && a.exceptionCode == b.exceptionCode && a.signal == b.signal &&
         a.frames == b.frames;
}

std::string exceptionTypeName(std::int64_t type) {
  if (type >= 1 && type <= static_cast<std::int64_t>(kExceptionTypeNames.size())) {
    return std::string(kExceptionTypeNames[static_cast<std::size_t>(type - 1)]);
  }
  return "exception type " + std::to_string(type);
}

std::string signalName(std::int64_t signal) {
  if (signal >= 1 && signal <= static_cast<std::int64_t>(kSignalNames.size())) {
    return "signal " + std::string(kSignalNames[static_cast<std::size_t>(signal - 1)]);
  }
  return "signal " + std::to_string(signal);
}

std::string CrashSummary::exceptionDescription() const {
  std::string out = exceptionType ? exceptionTypeName(*exceptionType) : std::string("unknown exception");
  if (exceptionCode) out += ", code " + *exceptionCode;
  if (signal) out += ", " + signalName(*signal);
  return out;
}

std::vector<std::string> CrashSummary::reviewLines() const {
  std::vector<std::string> lines;
  lines.push_back("- Crashed in: " + appVersion + " (build " + appBuild + "), Linux distribution " +
                  macOSVersion + ", " + std::string(rawText(architecture)));
  if (crashedAt) {
    std::string when;
    for (const char c : *crashedAt) {
      if (c == 'T') {
        when += ' ';
      } else if (c == 'Z') {
        when += " UTC";
      } else {
        when += c;
      }
    }
    lines.push_back("- Crashed at: " + when);
  }
  lines.push_back("- Exception: " + exceptionDescription());
  const std::pair<const char*, const std::optional<std::string>*> texts[] = {
      {"Message", &exceptionMessage},
      {"Termination reason", &terminationReason},
      {"Thread", &threadName},
      {"Queue", &queueName}};
  for (const auto& [label, value] : texts) {
    if (*value) lines.push_back(std::string("- ") + label + ": " + **value);
  }
  lines.emplace_back();
  lines.emplace_back("```text");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    lines.push_back(std::to_string(i) + " " + frames[i].image + " +0x" + lowerHex(frames[i].offset));
  }
  lines.emplace_back("```");
  return lines;
}

}  // namespace orlune
