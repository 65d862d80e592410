#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "profile/narration/you_profile_article.h"
#include "settings/retention_policy.h"

namespace orlune {

// A chapter's Record line over the days it counted: its evidence is the
// Record-line disclosure of those days with the given summary, and it marks
// no tool. None without text or without a counted day.
std::optional<YouProfileRecordLine> youProfileRecordLineOverDays(std::string id,
                                                                 std::optional<std::string> text,
                                                                 const std::vector<std::string>& days,
                                                                 std::string summary, RetentionPolicy policy,
                                                                 const Localizer& localizer);

}  // namespace orlune
