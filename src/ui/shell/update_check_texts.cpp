#include "ui/shell/update_check_texts.h"

namespace orlune {

namespace {

constexpr LocalizedString kUpToDateTitle{"Orlune is up to date", "Orlune is up to date",
                                         "Update check outcome: title when no newer version exists"};
constexpr LocalizedString kUpToDateBody{"Version %@ is the newest version.",
                                        "Version %@ is the newest version.",
                                        "Update check outcome. Placeholder: the running version"};
constexpr LocalizedString kAvailableTitle{"A newer version of Orlune is available",
                                          "A newer version of Orlune is available",
                                          "Update check outcome: title when a newer version exists"};
constexpr LocalizedString kAvailableBody{
    "Orlune %@ is available; you have %@. Your distribution's package manager installs it.",
    "Orlune %@ is available; you have %@. Your distribution's package manager installs it.",
    "Update check outcome. Placeholders: the newer version, the running version"};
constexpr LocalizedString kFailedTitle{"Orlune couldn't check for updates",
                                       "Orlune couldn't check for updates",
                                       "Update check outcome: title when the check failed"};
constexpr LocalizedString kFailedBody{
    "The update feed didn't answer as expected. Check your connection and try again later.",
    "The update feed didn't answer as expected. Check your connection and try again later.",
    "Update check outcome: why the check failed"};
constexpr LocalizedString kUnavailable{
    "Updates Come from Your Package Manager", "Updates Come from Your Package Manager",
    "Application menu: the update item, disabled, in a build that has no update feed"};

}  // namespace

UpdateCheckMessage updateCheckMessage(const UpdateCheckOutcome& outcome, std::string_view currentVersion,
                                      const Localizer& localizer) {
  const std::string current(currentVersion);
  switch (outcome.kind) {
    case UpdateCheckOutcome::Kind::upToDate:
      return {localizer.text(kUpToDateTitle), localizer.format(kUpToDateBody, {current})};
    case UpdateCheckOutcome::Kind::updateAvailable:
      if (outcome.available) {
        return {localizer.text(kAvailableTitle),
                localizer.format(kAvailableBody, {outcome.available->version, current})};
      }
      break;
    case UpdateCheckOutcome::Kind::failed:
      break;
  }
  return {localizer.text(kFailedTitle), localizer.text(kFailedBody)};
}

std::string updatesUnavailableTitle(const Localizer& localizer) { return localizer.text(kUnavailable); }

}  // namespace orlune
