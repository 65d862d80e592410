#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/records/you_profile_section_id.h"
#include "profile/engine/you_profile_analysis.h"
#include "profile/engine/you_profile_evidence_state.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_plans_measures.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/narration/you_profile_tool_loop_measures.h"
#include "profile/narration/you_profile_work_on_measures.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace orlune {

// The frame of the You article: the eight sections in article order, each
// with its heading, state, claim and bullets, Record lines and their
// heading, charts, recommendation and earlier claims, or the text it shows
// when it has nothing to say. The sentences come from the chapter copy; this
// class orders, limits and joins them.
class YouProfileArticleSections {
 public:
  // At most this many bullets under a body, Record lines and earlier claims.
  static constexpr std::size_t kBulletLimit = 4;
  static constexpr std::size_t kRecordLineLimit = 8;
  static constexpr std::size_t kEarlierClaimLimit = 3;
  // Chapters are asked for Record lines only with this many active days.
  static constexpr std::size_t kRecordActiveDayFloor = 5;

  struct Built {
    std::vector<YouProfileArticleSection> sections;  // eight, in article order
    // The rendered primary claim of every section that has one.
    std::map<YouProfileSectionID, YouProfileRenderedObservation> primaries;
  };

  // The measures are those the plans, tools and what-you-work-on chapters
  // read the record history with; all are kept by reference.
  YouProfileArticleSections(const YouProfileSharedCopy& shared, const YouProfilePlansMeasures& plansMeasures,
                            const YouProfileToolLoopMeasures& toolLoopMeasures,
                            const YouProfileWorkOnMeasures& workOnMeasures)
      : shared_(shared),
        plansMeasures_(plansMeasures),
        toolLoopMeasures_(toolLoopMeasures),
        workOnMeasures_(workOnMeasures) {}

  Built build(const YouProfileSourceSnapshot& source, const YouProfileAnalysis& analysis,
              const Calendar& calendar) const;

  // The texts of one engine observation, with its evidence and the sentence
  // on the last two weeks when they differed.
  YouProfileRenderedObservation render(const YouProfileObservation& observation, RetentionPolicy retention,
                                       const std::optional<std::string>& gapNote) const;
  // None unless the last two weeks differed and were measured.
  std::optional<YouProfileVariantCopy> fortnight(const YouProfileObservation& observation,
                                                 RetentionPolicy retention) const;
  std::string title(YouProfileSectionID section) const;
  // Same order; drops the primary's id and every repeated id.
  static std::vector<YouProfileArticleBullet> filteredBullets(
      const std::vector<YouProfileArticleBullet>& bullets, const std::optional<std::string>& primaryID);
  // The chapter's own Record lines; none below the active-day floor.
  std::vector<YouProfileRecordLine> chapterRecordLines(YouProfileSectionID section,
                                                       const YouProfileSourceSnapshot& source,
                                                       const Calendar& calendar) const;
  // "Across your 9 recorded days:" or "In the past 3 weeks:".
  std::string recordHeadingText(const YouProfileRecordHistory& record, const Calendar& calendar) const;
  // Focus and meetings only: an intent set before the evidence began (a
  // goal) or held inside the window (a closed hold).
  std::optional<YouProfileRecommendationCopy> recommendation(YouProfileSectionID section,
                                                             const std::string& windowStart,
                                                             const std::string& windowEnd,
                                                             const YouProfileSourceSnapshot& source) const;
  std::string emptySectionText(YouProfileSectionID section, YouProfileEvidenceState state,
                               bool hasCurrentIntent) const;

 private:
  // Claim body, synthesis sentence and the frame's bullets of a finding.
  void fillTexts(const YouProfileObservation& observation, bool recent,
                 YouProfileRenderedObservation& rendered) const;

  const YouProfileSharedCopy& shared_;
  const YouProfilePlansMeasures& plansMeasures_;
  const YouProfileToolLoopMeasures& toolLoopMeasures_;
  const YouProfileWorkOnMeasures& workOnMeasures_;
};

}  // namespace orlune
