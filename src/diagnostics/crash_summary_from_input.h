#pragma once

#include "diagnostics/crash_diagnostic_input.h"
#include "diagnostics/crash_summary.h"

namespace orlune {

// Builds a validated summary from what a crash source read: versions and
// numbers through the field rules, the crashed thread's name, queue and
// frames from the call-stack tree, the texts scrubbed. Never fails.
CrashSummary crashSummaryFromInput(const CrashDiagnosticInput& input);

}  // namespace orlune
