#pragma once

#include <ostream>

#include "model/today/today_narration_text.h"

namespace orlune {

// Readable spans in test failures.
inline void PrintTo(const TodayNarrationText::Span& span, std::ostream* out) {
  static constexpr const char* kSpanCaseNames[] = {"text", "stream", "item", "tool", "duration", "time"};
  *out << kSpanCaseNames[static_cast<int>(span.kind)] << "(" << span.value << ", \"" << span.text << "\")";
}

}  // namespace orlune
