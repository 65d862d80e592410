#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/day/summary_segment.h"

namespace orlune {

// The one-sentence subtitle of a stretch card: the one or two work items it
// was about (accented) and its leading activity (plain), told as dominating
// the stretch or as leading the mix. The seed picks the wording, so a
// stretch always reads the same and neighbouring stretches vary.
struct HistoryEpisodePhrasing {
  enum class OnePlace { workedOn, timeOn, focusedOn, spentTimeOn };
  enum class TwoPlaces { workedAcross, movedBetween, splitBetween, across };
  enum class Leading { leadingMix, largestShare, outInFront };
  enum class ActivityOnly { madeUpMost, whereWent, accountedFor };
  enum class LeadingActivityOnly { activityMix, acrossStretch, mixOfActivities };

  // The sentence of the chosen variant as segments. Only the first two
  // names are used.
  static SummarySegments sentence(const std::vector<std::string>& workItems, std::string_view activity,
                                  bool dominant, std::uint64_t seed,
                                  const Localizer& localizer = Localizer{});

  // The localised sentence with a "%@" per value (also its key), as chosen
  // by the seed for this many names and dominance.
  static std::string templateText(std::size_t nameCount, bool dominant, std::uint64_t seed);

  // A work item's name as the sentence shows it: 41 or more characters are
  // cut to 39, trimmed of spaces and tabs, and followed by "…".
  static std::string shortenedName(std::string_view name);
};

}  // namespace orlune
