#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/report_architecture.h"

namespace orlune {

// The validated, scrubbed summary of one crash of this program: the only
// form in which a crash is kept or shared. Every road that makes one (built
// from a crash, decoded from JSON, sanitized, recorded) applies the same
// field rules, so its invariants hold whatever the source.
struct CrashSummary {
  // One frame of the crashed thread's stack: the executable image that
  // holds it and the offset into that image. No address, identifier or
  // symbol name.
  struct Frame {
    std::string image;         // "^[A-Za-z0-9_][A-Za-z0-9_.+-]{0,99}$" or "unknown"
    std::uint64_t offset = 0;  // at most 2^48
    bool operator==(const Frame&) const = default;

    // The frame rule: no offset, or one above 2^48, gives no frame; an image
    // that fails the pattern (or none) becomes "unknown".
    static std::optional<Frame> make(const std::optional<std::string>& image,
                                     std::optional<std::uint64_t> offset);
  };

  static constexpr std::size_t kMaxFrames = 64;

  std::string appVersion = "unknown";
  std::string appBuild = "unknown";
  std::string macOSVersion = "unknown";  // the operating system's, as major.minor.patch
  ReportArchitecture architecture = ReportArchitecture::unknown;
  std::optional<std::int64_t> exceptionType;     // 0…255
  std::optional<std::string> exceptionCode;      // "0x…", lower case, no leading zeros
  std::optional<std::int64_t> signal;            // 1…64, numbered as the name table
  std::optional<std::string> crashedAt;          // "YYYY-MM-DDTHH:MM:SSZ"
  std::optional<std::string> exceptionMessage;   // scrubbed, ≤ 1000 scalars
  std::optional<std::string> terminationReason;  // scrubbed, ≤ 500 scalars
  std::optional<std::string> threadName;         // scrubbed, ≤ 100 scalars
  std::optional<std::string> queueName;          // scrubbed, ≤ 100 scalars
  std::vector<Frame> frames;                     // innermost first, at most 64

  bool operator==(const CrashSummary&) const = default;

  // Every field through the field rules again, crashedAt from the given
  // instant (the summary's own text is ignored); frames are only capped.
  CrashSummary sanitized(double crashedAtMs) const;

  // The Markdown lines that show the crash inside a problem report's review.
  std::vector<std::string> reviewLines() const;
  // "EXC_BAD_ACCESS, code 0x1, signal SIGSEGV", with "unknown exception" when
  // there is no exception type.
  std::string exceptionDescription() const;
};

// The same crash for the log: equal instants and equal identity fields
// (versions, architecture, exception, signal, frames); the texts and the
// crashedAt text take no part.
bool isSameCrash(double crashedAtMsA, const CrashSummary& a, double crashedAtMsB, const CrashSummary& b);

// The exception type's name for 1–13, else "exception type <n>".
std::string exceptionTypeName(std::int64_t type);
// "signal SIGSEGV" for 1–15 (numbered as SIGHUP 1 … SIGTERM 15, SIGBUS 10,
// SIGSYS 12), else "signal <n>".
std::string signalName(std::int64_t signal);

}  // namespace orlune
