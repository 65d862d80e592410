#include "things/work_type.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/unicode_text.h"
#include "things/browser_bundle_ids.h"
#include "things/url_components.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, kWorkTypeCount> kWorkTypeRawValues = {
    "Meeting", "Coding",  "Designing", "Planning",  "Chatting",     "Searching",
    "Writing", "Reading", "Watching",  "Listening", "Unclassified",
};

// Online document editors, wikis, note apps, a LaTeX editor and online word
// processors; a domain matches itself or any of its subdomains.
constexpr std::array<std::string_view, 14> kWritingSites = {
    "docs.google.com",   "notion.so",    "notion.site",   "coda.io",     "quip.com",
    "paper.dropbox.com", "overleaf.com", "evernote.com",  "onenote.com", "hackmd.io",
    "workflowy.com",     "craft.do",     "atlassian.net", "office.com",
};

// Search engines whose every page is a search page.
constexpr std::array<std::string_view, 2> kWholeSiteSearchEngines = {"duckduckgo.com", "kagi.com"};
// Engines that search only under "/search": the first also on its subdomains.
constexpr std::string_view kPathSearchEngineWithSubdomains = "google.com";
constexpr std::string_view kPathSearchEngine = "bing.com";

constexpr Category kWritingCategories[] = {Category::documentation, Category::work, Category::personal};

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

bool isWritingContext(const ClassifyWorkInput& input, bool browser) {
  if (!browser) return true;
  if (input.category == Category::aiAssistant) return true;
  if (std::find(std::begin(kWritingCategories), std::end(kWritingCategories), input.category) ==
      std::end(kWritingCategories)) {
    return false;
  }
  if (!input.siteDomain) return false;
  return isWritingSite(toLowercase(*input.siteDomain));
}

}  // namespace

const std::array<WorkType, kWorkTypeCount>& allWorkTypes() {
  static const std::array<WorkType, kWorkTypeCount> types = [] {
    std::array<WorkType, kWorkTypeCount> out{};
    for (std::size_t i = 0; i < kWorkTypeCount; ++i) out[i] = static_cast<WorkType>(i);
    return out;
  }();
  return types;
}

std::string_view workTypeRawValue(WorkType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kWorkTypeCount ? kWorkTypeRawValues[index] : std::string_view("Unclassified");
}

std::optional<WorkType> workTypeFromRawValue(std::string_view rawValue) {
  for (std::size_t i = 0; i < kWorkTypeCount; ++i) {
    if (kWorkTypeRawValues[i] == rawValue) return static_cast<WorkType>(i);
  }
  return std::nullopt;
}

bool isWritingSite(std::string_view domain) {
  std::string_view candidate = domain;
  while (true) {
    if (std::find(kWritingSites.begin(), kWritingSites.end(), candidate) != kWritingSites.end()) return true;
    const std::size_t dot = candidate.find('.');
    if (dot == std::string_view::npos) return false;
    candidate.remove_prefix(dot + 1);
  }
}

bool isSearchPage(std::string_view domain, const std::optional<std::string>& url) {
  if (std::find(kWholeSiteSearchEngines.begin(), kWholeSiteSearchEngines.end(), domain) !=
      kWholeSiteSearchEngines.end()) {
    return true;
  }
  if (!url) return false;
  const auto components = parseUrl(*url);
  if (!components || components->scheme.empty()) return false;
  const bool pathEngine = domain == kPathSearchEngineWithSubdomains ||
                          (domain.ends_with(kPathSearchEngineWithSubdomains) &&
                           domain.size() > kPathSearchEngineWithSubdomains.size() &&
                           domain[domain.size() - kPathSearchEngineWithSubdomains.size() - 1] == '.') ||
                          domain == kPathSearchEngine;
  if (!pathEngine) return false;
  const std::string path = components->decodedPath().value_or(components->percentEncodedPath);
  return toLowercase(path).starts_with("/search");
}

WorkType ClassifyWorkInput::classify() const {
  const double typing = finiteOrZero(typingSeconds);
  const double active = finiteOrZero(activeSeconds);
  const double media = finiteOrZero(mediaSeconds);
  const double video = finiteOrZero(videoSeconds);

  if (inMeeting) return WorkType::meeting;
  switch (category) {
    case Category::development:
      return WorkType::coding;
    case Category::design:
      return WorkType::designing;
    case Category::projectManagement:
      return WorkType::planning;
    case Category::communication:
      if (active > 0 && !typingMeasured) return WorkType::unclassified;
      return active > 0 && typing / active >= 0.2 ? WorkType::chatting : WorkType::reading;
    default:
      break;
  }

  const bool browser = isBrowserBundleID(bundleID);
  if (browser) {
    if (siteDomain && isSearchPage(toLowercase(*siteDomain), url)) return WorkType::searching;
    if (rapidSwitching) return WorkType::searching;
  }

  const WorkType fallback = category == Category::other ? WorkType::unclassified : WorkType::reading;
  if (active <= 0) return fallback;
  if (media > 0 && media / active >= 0.5) {
    return media <= 2 * video ? WorkType::watching : WorkType::listening;
  }
  if (!typingMeasured) return WorkType::unclassified;
  if (typing / active < 0.5) return fallback;
  return isWritingContext(*this, browser) ? WorkType::writing : WorkType::searching;
}

void RapidSwitchWindow::prune(std::int64_t now) {
  const std::int64_t bound = now < std::numeric_limits<std::int64_t>::min() + kWindowMs
                                 ? std::numeric_limits<std::int64_t>::min()
                                 : now - kWindowMs;
  timestamps.erase(
      std::remove_if(timestamps.begin(), timestamps.end(), [bound](std::int64_t t) { return t < bound; }),
      timestamps.end());
}

void RapidSwitchWindow::recordSwitch() {
  const std::int64_t now = clock ? clock() : 0;
  timestamps.push_back(now);
  prune(now);
}

bool RapidSwitchWindow::isRapidSwitching() {
  prune(clock ? clock() : 0);
  return timestamps.size() > kRapidAbove;
}

}  // namespace orlune
