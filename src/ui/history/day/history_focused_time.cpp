#include "ui/history/day/history_focused_time.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/unicode_text.h"
#include "database/days/duration_labels.h"
#include "model/day/localized_template.h"

namespace orlune {

namespace {

constexpr std::size_t kFocusedTimeShownEach = 3;
constexpr std::string_view kFocusedTimeAppsPlace = "apps";
constexpr std::string_view kFocusedTimeSitesPlace = "websites";

constexpr LocalizedString kFocusedTimeLabel{
    "Focused Time: %@", "Focused Time: %@",
    "History stream card focused-time label. Placeholder: the stream's "
    "focused time"};

constexpr LocalizedString kFocusedWebsites{"history.focusedTime.websites", "in %@",
                                           "History Focused Time: site icons. Placeholder: site icons"};
constexpr LocalizedString kFocusedWebsitesExtraWebsite{
    "history.focusedTime.websites.extraWebsite", "in %@ as well as 1 additional website",
    "History Focused Time: site icons and one more site. Placeholder: site icons"};
constexpr LocalizedString kFocusedWebsitesExtraWebsites{
    "history.focusedTime.websites.extraWebsites", "in %@ as well as %lld additional websites",
    "History Focused Time: site icons and more sites. Placeholders: site icons, sites not shown"};
constexpr LocalizedString kFocusedApps{"history.focusedTime.apps", "in %@",
                                       "History Focused Time: app icons. Placeholder: app icons"};
constexpr LocalizedString kFocusedAppsExtraApp{
    "history.focusedTime.apps.extraApp", "in %@ as well as 1 additional app",
    "History Focused Time: app icons and one more app. Placeholder: app icons"};
constexpr LocalizedString kFocusedAppsExtraApps{
    "history.focusedTime.apps.extraApps", "in %@ as well as %lld additional apps",
    "History Focused Time: app icons and more apps. Placeholders: app icons, apps not shown"};
constexpr LocalizedString kFocusedBoth{
    "history.focusedTime.both", "in %@ and %@",
    "History Focused Time: app then site icons. Placeholders: app icons, site "
    "icons"};
constexpr LocalizedString kFocusedBothExtraApp{
    "history.focusedTime.both.extraApp", "in %@ and %@ as well as 1 additional app",
    "History Focused Time: app then site icons and one more app. Placeholders: app icons, site icons"};
constexpr LocalizedString kFocusedBothExtraApps{
    "history.focusedTime.both.extraApps", "in %@ and %@ as well as %lld additional apps",
    "History Focused Time: app then site icons and more apps. Placeholders: app icons, site icons, apps not "
    "shown"};
constexpr LocalizedString kFocusedBothExtraWebsite{
    "history.focusedTime.both.extraWebsite", "in %@ and %@ as well as 1 additional website",
    "History Focused Time: app then site icons and one more site. Placeholders: app icons, site icons"};
constexpr LocalizedString kFocusedBothExtraWebsites{"history.focusedTime.both.extraWebsites",
                                                    "in %@ and %@ as well as %lld additional websites",
                                                    "History Focused Time: app then site icons and more "
                                                    "sites. Placeholders: app icons, site icons, sites not "
                                                    "shown"};
constexpr LocalizedString kFocusedBothExtraAppExtraWebsite{
    "history.focusedTime.both.extraApp.extraWebsite",
    "in %@ and %@ as well as 1 additional app and 1 website",
    "History Focused Time: app then site icons, one more app and one more site. Placeholders: app icons, "
    "site "
    "icons"};
constexpr LocalizedString kFocusedBothExtraAppExtraWebsites{
    "history.focusedTime.both.extraApp.extraWebsites",
    "in %@ and %@ as well as 1 additional app and %lld websites",
    "History Focused Time: app then site icons, one more app and more sites. Placeholders: app icons, site "
    "icons, sites not shown"};
constexpr LocalizedString kFocusedBothExtraAppsExtraWebsite{
    "history.focusedTime.both.extraApps.extraWebsite",
    "in %@ and %@ as well as %lld additional apps and 1 website",
    "History Focused Time: app then site icons, more apps and one more site. Placeholders: app icons, site "
    "icons, apps not shown"};
constexpr LocalizedString kFocusedBothExtraAppsExtraWebsites{
    "history.focusedTime.both.extraApps.extraWebsites",
    "in %@ and %@ as well as %lld additional apps and %lld websites",
    "History Focused Time: app then site icons. Placeholders: app icons, site icons, apps not shown, sites "
    "not "
    "shown"};

std::vector<HistoryContribution> focusedTimeFirstThree(const std::vector<HistoryContribution>& list) {
  const std::size_t shown = std::min(list.size(), kFocusedTimeShownEach);
  return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(shown)};
}

int focusedTimeExtraCount(const std::vector<HistoryContribution>& list) {
  return list.size() > kFocusedTimeShownEach ? static_cast<int>(list.size() - kFocusedTimeShownEach) : 0;
}

}  // namespace

std::int64_t historyRoundedMinutes(std::int64_t ms) {
  return std::max<std::int64_t>(0, std::llround(static_cast<double>(ms) / 60'000.0));
}

std::string focusedTimeLabel(std::int64_t focusedMs, const Localizer& localizer) {
  return localizer.format(kFocusedTimeLabel,
                          {compactMinutesText(historyRoundedMinutes(focusedMs), localizer)});
}

HistoryFocusedTimeEvidence HistoryFocusedTimeEvidence::build(std::int64_t durationMs,
                                                             const std::vector<HistoryContribution>& websites,
                                                             const std::vector<HistoryContribution>& apps,
                                                             const Localizer& localizer) {
  return HistoryFocusedTimeEvidence{compactMinutesText(historyRoundedMinutes(durationMs), localizer),
                                    focusedTimeFirstThree(apps), focusedTimeFirstThree(websites),
                                    focusedTimeExtraCount(apps), focusedTimeExtraCount(websites)};
}

std::vector<HistoryFocusedTimePart> HistoryFocusedTimeEvidence::parts(const Localizer& localizer) const {
  const bool hasApps = !apps.empty();
  const bool hasSites = !websites.empty();
  if (!hasApps && !hasSites) return {};
  // The icon places are registered by name: the template's values stay
  // strings, which keeps GCC's optimiser from a false uninitialised-enum
  // warning when the pieces move.
  LocalizedTemplate<std::string> sentence;
  const std::string appsMarker = sentence.placeholder(std::string(kFocusedTimeAppsPlace));
  const std::string sitesMarker = sentence.placeholder(std::string(kFocusedTimeSitesPlace));
  const std::int64_t extraApps = std::max(extraAppCount, 0);
  const std::int64_t extraSites = std::max(extraWebsiteCount, 0);

  std::string localized;
  if (!hasApps) {
    if (extraSites <= 0) {
      localized = localizer.format(kFocusedWebsites, {sitesMarker});
    } else if (extraSites == 1) {
      localized = localizer.format(kFocusedWebsitesExtraWebsite, {sitesMarker});
    } else {
      localized = localizer.format(kFocusedWebsitesExtraWebsites, {sitesMarker, extraSites});
    }
  } else if (!hasSites) {
    if (extraApps <= 0) {
      localized = localizer.format(kFocusedApps, {appsMarker});
    } else if (extraApps == 1) {
      localized = localizer.format(kFocusedAppsExtraApp, {appsMarker});
    } else {
      localized = localizer.format(kFocusedAppsExtraApps, {appsMarker, extraApps});
    }
  } else if (extraApps <= 0 && extraSites <= 0) {
    localized = localizer.format(kFocusedBoth, {appsMarker, sitesMarker});
  } else if (extraSites <= 0) {
    localized = extraApps == 1
                    ? localizer.format(kFocusedBothExtraApp, {appsMarker, sitesMarker})
                    : localizer.format(kFocusedBothExtraApps, {appsMarker, sitesMarker, extraApps});
  } else if (extraApps <= 0) {
    localized = extraSites == 1
                    ? localizer.format(kFocusedBothExtraWebsite, {appsMarker, sitesMarker})
                    : localizer.format(kFocusedBothExtraWebsites, {appsMarker, sitesMarker, extraSites});
  } else if (extraApps == 1) {
    localized =
        extraSites == 1
            ? localizer.format(kFocusedBothExtraAppExtraWebsite, {appsMarker, sitesMarker})
            : localizer.format(kFocusedBothExtraAppExtraWebsites, {appsMarker, sitesMarker, extraSites});
  } else {
    localized = extraSites == 1 ? localizer.format(kFocusedBothExtraAppsExtraWebsite,
                                                   {appsMarker, sitesMarker, extraApps})
                                : localizer.format(kFocusedBothExtraAppsExtraWebsites,
                                                   {appsMarker, sitesMarker, extraApps, extraSites});
  }

  std::vector<HistoryFocusedTimePart> result;
  for (auto& piece : sentence.pieces(localized)) {
    if (const auto* text = std::get_if<LocalizedTemplate<std::string>::Text>(&piece)) {
      std::string words = trimWhitespaceAndNewlines(text->text);
      if (!words.empty()) result.push_back(HistoryFocusedTimePart::words(std::move(words)));
    } else {
      result.push_back(std::get<std::string>(piece) == kFocusedTimeAppsPlace
                           ? HistoryFocusedTimePart::apps()
                           : HistoryFocusedTimePart::websites());
    }
  }
  return result;
}

HistoryFocusedTimePart::Leading HistoryFocusedTimePart::leadingWords(
    std::vector<HistoryFocusedTimePart> parts) {
  if (!parts.empty() && parts.front().kind == Kind::words) {
    std::string words = std::move(parts.front().text);
    parts.erase(parts.begin());
    return Leading{std::move(words), std::move(parts)};
  }
  return Leading{std::nullopt, std::move(parts)};
}

}  // namespace orlune
