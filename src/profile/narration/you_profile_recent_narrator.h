#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/you_profile_claim_tier.h"
#include "database/records/you_profile_section_id.h"
#include "profile/engine/you_profile_analysis.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_evidence_copy.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/source/you_profile_early_activity.h"
#include "settings/retention_policy.h"

namespace orlune {

// A finished sentence of the synthesis and how strongly it is held.
struct YouProfileTieredSentence {
  std::string text;
  YouProfileClaimTier tier = YouProfileClaimTier::recent;
  bool operator==(const YouProfileTieredSentence&) const = default;
};

// The words on the last two weeks (or on the days recorded so far) with
// one evidence disclosure behind them.
struct YouProfileRecentNarration {
  std::vector<YouProfileTieredSentence> sentences;
  YouProfileEvidenceCopy evidence;
  bool operator==(const YouProfileRecentNarration&) const = default;
};

// The order in which sections offer their sentences to the synthesis.
inline constexpr YouProfileSectionID kYouProfileSynthesisSectionOrder[] = {
    YouProfileSectionID::focus,           YouProfileSectionID::collaborationAndMeetings,
    YouProfileSectionID::toolsAndFlow,    YouProfileSectionID::whatIsChanging,
    YouProfileSectionID::workingTime,     YouProfileSectionID::whatYouWorkOn,
    YouProfileSectionID::workAndPersonal, YouProfileSectionID::plansAndGoals};

// Writes the synthesis paragraph at the top of the You article. Pure.
class YouProfileRecentNarrator {
 public:
  // The work modes a synthesis sentence can name; raw values "creating",
  // "reading and research", "messaging", "meetings".
  enum class Mode { creating, readingAndResearch, messaging, meetings };
  struct LeadingMode {
    Mode mode = Mode::creating;
    std::string sentenceName;
    std::int64_t amountMs = 0;
    bool operator==(const LeadingMode&) const = default;
  };
  static std::string_view rawValue(Mode mode);

  explicit YouProfileRecentNarrator(const YouProfileSharedCopy& shared) : shared_(shared) {}

  std::optional<YouProfileRecentNarration> narrate(const YouProfileAnalysis& analysis,
                                                   RetentionPolicy retention) const;
  std::optional<YouProfileRecentNarration> narrateEarly(
      const std::optional<YouProfileEarlyActivitySummary>& early, RetentionPolicy retention) const;
  std::string synthesisText(
      const std::optional<YouProfileRecentNarration>& narration,
      const std::map<YouProfileSectionID, YouProfileRenderedObservation>& primaries) const;

  std::string evidenceSummary(std::optional<std::int64_t> earlierWeeks,
                              const YouProfileRecentSummary& recent) const;
  static std::vector<YouProfileClaimContributors> recentContributors(const YouProfileAnalysis& analysis);
  // Meetings never lead free time.
  std::optional<LeadingMode> leadingFreeTimeMode(std::int64_t messagingMs, std::int64_t outputMs,
                                                 std::int64_t intakeMs) const;
  std::optional<LeadingMode> leadingMode(std::int64_t meetingsMs, std::int64_t messagingMs,
                                         std::int64_t outputMs, std::int64_t intakeMs) const;
  std::string sentenceName(Mode mode) const;

 private:
  std::optional<LeadingMode> leadingOf(const std::vector<std::pair<Mode, std::int64_t>>& candidates) const;
  std::string periodLabel(const PeriodRange& range) const;

  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
