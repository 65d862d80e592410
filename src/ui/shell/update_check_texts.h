#pragma once

#include <string>
#include <string_view>

#include "base/localization.h"
#include "services/update_feed.h"

namespace orlune {

// What a check for updates the user asked for ends with, shown to them:
// up to date, a newer version (named, installed by the distribution's
// package manager), or why the check failed.
struct UpdateCheckMessage {
  std::string title;
  std::string body;
  bool operator==(const UpdateCheckMessage&) const = default;
};

UpdateCheckMessage updateCheckMessage(const UpdateCheckOutcome& outcome, std::string_view currentVersion,
                                      const Localizer& localizer = Localizer{});

// The update item of a build without an update feed, disabled: why no check
// can run.
std::string updatesUnavailableTitle(const Localizer& localizer = Localizer{});

}  // namespace orlune
