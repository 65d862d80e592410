#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/crash_diagnostic_input.h"

namespace orlune {

// What one crash record says, read back from its untrusted bytes.
struct CrashRecord {
  int linuxSignal = 0;
  int signalCode = 0;
  double crashedAtMs = 0;  // epoch milliseconds
  std::string threadName;
  std::string appVersion;
  std::string appBuild;
  std::string exceptionMessage;                // empty when none
  std::vector<std::uint64_t> returnAddresses;  // innermost first
  std::string maps;                            // the copy of /proc/self/maps, whole lines only
  bool operator==(const CrashRecord&) const = default;
};

// The record, or nullopt when the bytes are not one: too short for the
// header, another magic or layout, counts out of range. Maps cut short by a
// crash while writing keep their whole lines.
std::optional<CrashRecord> parseCrashRecord(std::string_view bytes);

// The signal's number in the crash summaries' numbering (SIGBUS 10,
// SIGSYS 12; the others agree with Linux's); an unknown one is kept.
std::int64_t crashTableSignal(int linuxSignal);

// The call-stack tree of the record's thread in the crash summaries' JSON
// shape: one attributed call stack with the thread's name and a chain of
// frames (at most 64), each with its image's file name and its offset from
// the image's load address (the lowest mapping of that file), read from the
// saved maps. An address outside every file mapping has neither.
std::string crashRecordCallStackTree(const CrashRecord& record);

// The input a crash summary is built from. osVersion and the architecture
// text are the machine's (see hostOsVersion); a message is taken only from
// a SIGABRT record.
CrashDiagnosticInput crashRecordInput(const CrashRecord& record, const std::string& osVersion,
                                      const std::string& platformArchitecture);

// "x86_64" or "arm64" (for Linux's "aarch64"), else the machine's own name.
std::string hostPlatformArchitecture();

}  // namespace orlune
