#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile/claims/you_profile_plan_replacement.h"
#include "profile/claims/you_profile_plans.h"
#include "profile/claims/you_profile_plans_source.h"
#include "profile/claims/you_profile_record_history.h"
#include "profile/daily_facts/you_profile_chapter_facts.h"
#include "settings/working_schedule.h"

namespace orlune {

class Calendar;

// The measures of the plans chapter that its copy words: the planned blocks
// of the record history, how they were kept, what took the place of those
// that slipped, planned against recorded time per label, and how the goals
// held. The plans chapter computes them; the copy only reads them.
class YouProfilePlansMeasures {
 public:
  // What a planned block was for.
  struct Label {
    enum class Kind { plan, stream, unspecified };
    Kind kind = Kind::unspecified;
    std::int64_t id = 0;  // the plan label or stream id; 0 for unspecified
    bool operator==(const Label&) const = default;

    static Label plan(std::int64_t labelID) { return {Kind::plan, labelID}; }
    static Label stream(std::int64_t streamID) { return {Kind::stream, streamID}; }
    static Label unspecified() { return {}; }
  };

  // One planned block of a history day.
  // A planned block with its day, week and streams: the claims' own, so
  // the measures pass the chapter's blocks on without copying them.
  using Block = YouProfilePlans::Block;

  // One week of one label: planned time and the part of it on plan.
  struct WeekTotals {
    std::string weekStart;
    std::int64_t plannedMs = 0;
    std::int64_t inBlocksMs = 0;
    bool operator==(const WeekTotals&) const = default;
  };

  // Planned against recorded time of one label, weeks ascending; other time
  // only for a stream.
  struct PlannedAndRecorded {
    Label label;
    std::vector<WeekTotals> weeks;
    std::optional<std::int64_t> otherTimeMs;
    bool operator==(const PlannedAndRecorded&) const = default;
  };

  // Kept, partly kept and missed blocks, overall, in the morning and in the
  // afternoon.
  struct KeptCounts {
    int kept = 0;
    int partlyKept = 0;
    int missed = 0;
    int morningKept = 0;
    int morningPartlyKept = 0;
    int morningMissed = 0;
    int afternoonKept = 0;
    int afternoonPartlyKept = 0;
    int afternoonMissed = 0;
    bool operator==(const KeptCounts&) const = default;
  };

  // What took the place of slipped blocks: all slipped blocks and the
  // replacements by count, largest first.
  struct Slips {
    int slipped = 0;
    std::vector<std::pair<YouProfilePlanReplacement, int>> entries;
    bool operator==(const Slips&) const = default;
  };

  // A count of days or weeks that met a test, of those counted, and the day
  // keys counted.
  struct Progress {
    int met = 0;
    int counted = 0;
    std::vector<std::string> days;
    bool operator==(const Progress&) const = default;
  };

  virtual ~YouProfilePlansMeasures() = default;

  virtual std::vector<Block> blocks(const YouProfileRecordHistory& record, const YouProfilePlansSource& plans,
                                    const Calendar& calendar) const = 0;
  virtual std::optional<Progress> startedBeforeSchedule(const YouProfileRecordHistory& record,
                                                        const WorkingSchedule& schedule,
                                                        const Calendar& calendar) const = 0;
  virtual std::vector<PlannedAndRecorded> plannedAndRecorded(const std::vector<Block>& blocks,
                                                             const YouProfilePlansSource& plans,
                                                             const Calendar& calendar) const = 0;
  virtual std::optional<KeptCounts> keptCounts(const std::vector<Block>& blocks) const = 0;
  virtual std::optional<Slips> slipReplacements(const std::vector<Block>& blocks,
                                                const YouProfilePlansSource& plans) const = 0;
  virtual std::optional<Progress> focusGoalProgress(const YouProfilePlansSource::Goal& goal,
                                                    const YouProfileRecordHistory& record,
                                                    const WorkingSchedule& schedule,
                                                    const Calendar& calendar) const = 0;
  virtual std::optional<Progress> meetingCapProgress(const YouProfilePlansSource::Goal& cap,
                                                     const YouProfileRecordHistory& record,
                                                     const WorkingSchedule& schedule,
                                                     const std::string& today,
                                                     const Calendar& calendar) const = 0;
};

}  // namespace orlune
