#pragma once

#include <string>
#include <vector>

#include "base/localization.h"
#include "profile/narration/you_profile_sidebar.h"
#include "settings/working_schedule_texts.h"
#include "ui/theme/typography.h"

namespace orlune {

// The readiness block of the summary card: title in capitals, value and
// detail, spoken as one element.
struct YouReadinessBlock {
  std::string title;  // upper-cased for display
  std::string value;
  std::string detail;
  std::string accessibilityLabel;
  bool operator==(const YouReadinessBlock&) const = default;
};
YouReadinessBlock youReadinessBlock(const YouProfileReadinessCopy& readiness, const Localizer& localizer);

// One row of the working-schedule table.
struct YouScheduleRow {
  std::string days;
  std::string hours;
  bool operator==(const YouScheduleRow&) const = default;
};

// One shown fact of the summary card.
struct YouSummaryFactRow {
  YouProfileSidebarFactID id = YouProfileSidebarFactID::evidencePeriod;
  bool dividerAbove = false;
  std::string title;  // upper-cased for display
  std::string value;  // empty when the schedule table stands in its place
  TextRole valueRole = TextRole::primary;
  std::string detail;  // empty: no detail line
  std::vector<YouScheduleRow> schedule;
  TextRole scheduleHoursRole = TextRole::primary;
  std::string accessibilityLabel;
  bool operator==(const YouSummaryFactRow&) const = default;
};

// Which localised form speaks a fact: title and value, title, value and
// detail, or for the schedule title, source line and schedule.
const LocalizedString& youSidebarFactLabelKey(const YouProfileSidebarFact& fact);
std::string youSidebarFactAccessibilityLabel(const YouProfileSidebarFact& fact, const Localizer& localizer);

// The card's content: the readiness block, a divider when any fact shows,
// then the shown facts in order.
struct YouSummaryCard {
  std::string heading;
  YouReadinessBlock readiness;
  bool dividerAfterReadiness = false;
  std::vector<YouSummaryFactRow> facts;
  bool operator==(const YouSummaryCard&) const = default;
};
YouSummaryCard youSummaryCard(const YouProfileSidebar& sidebar, const YouProfileReadinessCopy& readiness,
                              const Localizer& localizer, const WorkingScheduleTexts& scheduleTexts);

}  // namespace orlune
