#include "ui/settings/designation_row_texts.h"

#include "database/days/duration_labels.h"

namespace orlune {

std::string designationCandidateDisplayName(const DesignationCandidate& candidate,
                                            const Localizer& localizer) {
  if (candidate.name && !candidate.name->empty()) return *candidate.name;
  if (candidate.kind == DesignationOverrides::Kind::calendar) {
    return localizer.text(designation_texts::kUntitledCalendar);
  }
  return candidate.key;
}

std::string designationCandidateTimeLine(const DesignationCandidate& candidate, const Localizer& localizer) {
  if (candidate.durationMs < 1) return localizer.text(designation_texts::kNotSeen);
  return compactDuration(candidate.durationMs, localizer);
}

std::string folderDisplayName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string tildeAbbreviatedPath(std::string_view path, std::string_view home) {
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  if (home.empty() || home == "/") return std::string(path);
  if (path == home) return "~";
  if (path.size() > home.size() && path.starts_with(home) && path[home.size()] == '/') {
    return "~" + std::string(path.substr(home.size()));
  }
  return std::string(path);
}

}  // namespace orlune
