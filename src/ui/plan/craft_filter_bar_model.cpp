#include "ui/plan/craft_filter_bar_model.h"

#include <algorithm>

namespace orlune {

namespace {

std::string craftCalendarMenuLabel(std::int64_t shown, std::int64_t total, const Localizer& localizer) {
  if (shown == total)
    return localizer.text({"All calendars", "All calendars", "Craft calendar menu, closed"});
  return localizer.format({"%lld of %lld calendars", "%lld of %lld calendars",
                           "Craft calendar menu, closed, some hidden. Shown, then total."},
                          {shown, total});
}

}  // namespace

CraftFilterBarModel craftFilterBarModel(const std::vector<CraftCalendarOption>& options, bool hasReminders,
                                        const CraftCanvasFilter& filter, const Localizer& localizer) {
  CraftFilterBarModel model;
  if (!options.empty()) {
    CraftFilterBarModel::Menu menu;
    menu.icon = IconGlyph::calendar;
    std::int64_t shown = 0;
    for (const auto& option : options) {
      const bool visible = !filter.hiddenCalendarIDs.contains(option.id);
      if (visible) ++shown;
      menu.items.push_back({option.id, option.title, visible});
    }
    const auto total = static_cast<std::int64_t>(options.size());
    menu.label = craftCalendarMenuLabel(shown, total, localizer);
    for (std::int64_t count = 0; count <= total; ++count) {
      menu.alternatives.push_back(craftCalendarMenuLabel(count, total, localizer));
    }
    model.calendars = std::move(menu);
  }
  if (hasReminders || !filter.showsReminders) {
    CraftFilterBarModel::Menu menu;
    const std::string shownText =
        localizer.text({"Reminders shown", "Reminders shown", "Craft reminder menu, closed"});
    const std::string hiddenText =
        localizer.text({"Reminders hidden", "Reminders hidden", "Craft reminder menu, closed"});
    menu.icon = filter.showsReminders ? IconGlyph::bell : IconGlyph::bellOff;
    menu.label = filter.showsReminders ? shownText : hiddenText;
    menu.alternatives = {shownText, hiddenText};
    menu.items.push_back({"", localizer.text({"Show reminders", "Show reminders", "Craft reminder menu"}),
                          filter.showsReminders});
    model.reminders = std::move(menu);
  }
  return model;
}

CraftCanvasFilter craftToggledCalendar(const CraftCanvasFilter& filter, const std::string& calendarID) {
  CraftCanvasFilter next = filter;
  if (!next.hiddenCalendarIDs.erase(calendarID)) next.hiddenCalendarIDs.insert(calendarID);
  return next;
}

CraftCanvasFilter craftToggledReminders(const CraftCanvasFilter& filter) {
  CraftCanvasFilter next = filter;
  next.showsReminders = !filter.showsReminders;
  return next;
}

}  // namespace orlune
