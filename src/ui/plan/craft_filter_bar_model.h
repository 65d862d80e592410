#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "model/planning/craft_canvas_filter.h"
#include "ui/plan/craft_calendar_option.h"
#include "ui/theme/icon_glyph.h"

namespace orlune {

// The calendar filter bar's two pull-downs as the page shows them.
struct CraftFilterBarModel {
  struct Item {
    std::string id;  // the calendar's id; empty for the reminders item
    std::string title;
    bool checked = false;
    bool operator==(const Item&) const = default;
  };
  struct Menu {
    IconGlyph icon = IconGlyph::calendar;
    std::string label;                      // the closed pull-down's text
    std::vector<std::string> alternatives;  // every text it can show, for a steady width
    std::vector<Item> items;
    bool operator==(const Menu&) const = default;
  };
  std::optional<Menu> calendars;  // none without calendar options
  std::optional<Menu> reminders;  // none when the week has no reminders and they are shown
  bool operator==(const CraftFilterBarModel&) const = default;
};

CraftFilterBarModel craftFilterBarModel(const std::vector<CraftCalendarOption>& options, bool hasReminders,
                                        const CraftCanvasFilter& filter, const Localizer& localizer);

// The complete new filter after choosing a calendar's item: that calendar
// shown if it was hidden, hidden if it was shown.
CraftCanvasFilter craftToggledCalendar(const CraftCanvasFilter& filter, const std::string& calendarID);
// The complete new filter after choosing "Show reminders".
CraftCanvasFilter craftToggledReminders(const CraftCanvasFilter& filter);

}  // namespace orlune
