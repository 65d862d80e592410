// Any bytes as a crash record left by a crashed run: the reader refuses or
// reads them, and what it reads becomes a valid summary of at most 64
// frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "diagnostics/crash_field_rules.h"
#include "diagnostics/crash_summary_from_input.h"
#include "platform/crash_record_reader.h"

namespace {

void requireRead(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto record = orlune::parseCrashRecord(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!record) return 0;
  const orlune::CrashSummary summary =
      orlune::crashSummaryFromInput(orlune::crashRecordInput(*record, "12.11.0", "x86_64"));
  requireRead(summary.frames.size() <= orlune::CrashSummary::kMaxFrames);
  for (const auto& frame : summary.frames) {
    requireRead(frame.offset <= orlune::kMaxCrashFrameOffset);
    requireRead(orlune::validatedCrashImage(frame.image) == frame.image);
  }
  requireRead(orlune::validatedCrashVersion(summary.appVersion) == summary.appVersion);
  return 0;
}
