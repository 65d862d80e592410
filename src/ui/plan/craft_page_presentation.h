#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "base/localization.h"
#include "calendar/calendar_source_name.h"
#include "ui/plan/craft_content_model.h"
#include "ui/plan/craft_filter_bar_model.h"
#include "ui/plan/craft_readiness.h"
#include "ui/plan/plan_week_content_model.h"

namespace orlune {

// The PLAN page's header: the week's name, the week stepping, next week's
// usable focus time and the calendar filter bar.
struct CraftControlsModel {
  std::string weekLabel;                  // "Jan 6–Jan 10"
  std::optional<std::string> weekPrefix;  // "This week"
  std::string spokenWeekLabel;            // what a screen reader reads for the title
  std::optional<std::string> usableTime;  // "Appreciable focus time 2h → 1h"
  std::optional<std::string> spokenUsableTime;
  std::optional<CraftFilterBarModel> filterBar;  // none hides the bar
  bool hasNext = false;                          // Next week is enabled
  bool operator==(const CraftControlsModel&) const = default;
};

// Everything the page root shows for one state of its stores.
struct CraftPagePresentation {
  // What fills the content area.
  enum class Body {
    nothing,      // loading, a stale mode, or a this-or-past week (shown by its own views)
    unavailable,  // an unavailable state instead of the week
    week,         // next week's content
  };
  CraftControlsModel controls;
  CraftReadinessPresentation readiness;
  Body body = Body::nothing;
  std::optional<CraftUnavailablePresentation> unavailable;
  std::optional<std::string> introText;           // above the week in review
  std::optional<CraftNoticePresentation> notice;  // above the week while learning or with nothing to move
  bool showsReview = false;                       // the side column beside the week
  bool reviewActions = false;                     // Agree, Skip, Previous, Next and Finish act
  std::string selectedDay;                        // the day the narrow layouts show
  bool operator==(const CraftPagePresentation&) const = default;
};

// The inputs of one render.
struct CraftPageInputs {
  std::int64_t weekOffset = 1;
  bool hasLoadedSnapshot = false;
  const CraftReviewSnapshot* snapshot = nullptr;  // required
  const CraftContentModel* model = nullptr;       // next week's, required
  std::optional<std::string> selectedDay;
  std::string otherWeekStart;  // the Monday shown when the offset is below 1
  Calendar calendar = Calendar::utc();
  CalendarSourceName calendarSource;  // named when the calendars cannot be read
};

CraftPagePresentation craftPagePresentation(const CraftPageInputs& inputs, const Localizer& localizer);

// The header of this week or a past week once its content is known: the
// filter bar offers the calendars of the week shown (`weekStart`), never
// next week's. While `week` still holds another week the bar stays hidden.
CraftControlsModel craftShownWeekControls(CraftControlsModel controls, const std::string& weekStart,
                                          const PlanWeekContentModel& week, const Localizer& localizer);

}  // namespace orlune
