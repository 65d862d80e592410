#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// The processor family of a crashed process or of the running build, shared
// by crash summaries and problem reports.
enum class ReportArchitecture { arm64, x86, unknown };

// "arm64", "x86_64" or "unknown".
std::string_view rawText(ReportArchitecture architecture);
// Stored or received text: exactly "arm64" or "x86_64"; anything else,
// including no text, is unknown.
ReportArchitecture architectureFromRawText(const std::optional<std::string_view>& text);
// The platform's architecture text of a crash (case-sensitive): "arm64",
// "arm64e" → arm64; "x86_64", "x86_64h" → x86; else unknown.
ReportArchitecture architectureFromPlatformText(const std::optional<std::string_view>& text);
// The family this program was built for.
ReportArchitecture buildArchitecture();

}  // namespace orlune
