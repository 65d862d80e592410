#include "diagnostics/report_architecture.h"

namespace orlune {

std::string_view rawText(ReportArchitecture architecture) {
  switch (architecture) {
    case ReportArchitecture::arm64:
      return "arm64";
    case ReportArchitecture::x86:
      return "x86_64";
    case ReportArchitecture::unknown:
      break;
  }
  return "unknown";
}

ReportArchitecture architectureFromRawText(const std::optional<std::string_view>& text) {
  if (text == "arm64") return ReportArchitecture::arm64;
  if (text == "x86_64") return ReportArchitecture::x86;
  return ReportArchitecture::unknown;
}

ReportArchitecture architectureFromPlatformText(const std::optional<std::string_view>& text) {
  if (text == "arm64" || text == "arm64e") return ReportArchitecture::arm64;
  if (text == "x86_64" || text == "x86_64h") return ReportArchitecture::x86;
  return ReportArchitecture::unknown;
}

ReportArchitecture buildArchitecture() {
#if defined(__x86_64__)
  return ReportArchitecture::x86;
#elif defined(__aarch64__)
  return ReportArchitecture::arm64;
#else
  return ReportArchitecture::unknown;
#endif
}

}  // namespace orlune
