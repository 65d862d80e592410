#include "ui/you/you_summary_card.h"

#include "base/unicode_text.h"
#include "ui/you/you_page_texts.h"

namespace orlune {

YouReadinessBlock youReadinessBlock(const YouProfileReadinessCopy& readiness, const Localizer& localizer) {
  return {toUppercase(readiness.title), readiness.value, readiness.detail,
          localizer.format(you_texts::readinessAccessibility,
                           {readiness.title, readiness.value, readiness.detail})};
}

const LocalizedString& youSidebarFactLabelKey(const YouProfileSidebarFact& fact) {
  if (!fact.detail) return you_texts::factAccessibility;
  return fact.scheduleGroups.empty() ? you_texts::factAccessibilityDetail
                                     : you_texts::scheduleAccessibilityDetail;
}

std::string youSidebarFactAccessibilityLabel(const YouProfileSidebarFact& fact, const Localizer& localizer) {
  const LocalizedString& key = youSidebarFactLabelKey(fact);
  if (!fact.detail) return localizer.format(key, {fact.title, fact.value});
  if (fact.scheduleGroups.empty()) return localizer.format(key, {fact.title, fact.value, *fact.detail});
  return localizer.format(key, {fact.title, *fact.detail, fact.value});
}

YouSummaryCard youSummaryCard(const YouProfileSidebar& sidebar, const YouProfileReadinessCopy& readiness,
                              const Localizer& localizer, const WorkingScheduleTexts& scheduleTexts) {
  YouSummaryCard card;
  card.heading = localizer.text(you_texts::profileSummary);
  card.readiness = youReadinessBlock(readiness, localizer);
  const std::vector<YouProfileSidebarFact> shown = sidebar.visibleFacts();
  card.dividerAfterReadiness = !shown.empty();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const YouProfileSidebarFact& fact = shown[i];
    YouSummaryFactRow row;
    row.id = fact.id;
    row.dividerAbove = i > 0;
    row.title = toUppercase(fact.title);
    const TextRole stateRole =
        fact.state == YouProfileEvidenceState::supported ? TextRole::primary : TextRole::secondary;
    if (fact.scheduleGroups.empty()) {
      row.value = fact.value;
      row.valueRole = stateRole;
    } else {
      for (const auto& group : fact.scheduleGroups) {
        row.schedule.push_back({scheduleTexts.dayText(group),
                                scheduleTexts.timeRangeText(group.range.startMinute, group.range.endMinute)});
      }
      row.scheduleHoursRole = stateRole;
    }
    row.detail = fact.detail.value_or(std::string());
    row.accessibilityLabel = youSidebarFactAccessibilityLabel(fact, localizer);
    card.facts.push_back(std::move(row));
  }
  return card;
}

}  // namespace orlune
