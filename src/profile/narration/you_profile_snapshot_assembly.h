#pragma once

#include <string>

#include "base/calendar.h"
#include "profile/engine/you_profile_analysis.h"
#include "profile/engine/you_profile_engine_input.h"
#include "profile/narration/you_profile_article_sections.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/narration/you_profile_snapshot.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace orlune {

// Turns one loaded source snapshot into the You page: runs the profile
// analysis on it, builds the article's sections, the synthesis paragraph
// (the recent narration topped up with section claims), its evidence and
// tool marks, the sidebar, readiness and the day the evidence runs through.
class YouProfileSnapshotAssembler {
 public:
  // The measures are those the plans, tools and what-you-work-on chapters
  // read the record history with; all are kept by reference.
  YouProfileSnapshotAssembler(const YouProfileSharedCopy& shared,
                              const YouProfilePlansMeasures& plansMeasures,
                              const YouProfileToolLoopMeasures& toolLoopMeasures,
                              const YouProfileWorkOnMeasures& workOnMeasures)
      : shared_(shared), sections_(shared, plansMeasures, toolLoopMeasures, workOnMeasures) {}

  // The engine's input made of the source, pointing at its history and
  // record days (so the source must outlive the input's analysis); of two
  // record days with one key the later one's facts count.
  static YouProfileEngineInput engineInput(const YouProfileSourceSnapshot& source, const Calendar& calendar);
  // The day before `today`, in the shared UTC calendar; the calendar the
  // page is built with plays no part.
  static std::string evidenceThroughDay(const std::string& today);

  YouProfileSnapshot make(const YouProfileSourceSnapshot& source, const Calendar& calendar) const;
  YouProfileSnapshot assemble(const YouProfileSourceSnapshot& source, const YouProfileAnalysis& analysis,
                              const Calendar& calendar) const;

 private:
  const YouProfileSharedCopy& shared_;
  YouProfileArticleSections sections_;
};

}  // namespace orlune
