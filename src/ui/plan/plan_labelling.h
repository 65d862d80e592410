#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "model/planning/plan_label.h"
#include "ui/plan/craft_calendar_option.h"
#include "ui/plan/craft_canvas_block_model.h"

namespace orlune {

// What the label sheet is opened for: making a label (given to the block
// when there is one), changing or deleting a label, or choosing the label of
// one block.
struct PlanLabelSheetRequest {
  enum class Kind { newLabel, edit, choose };

  Kind kind = Kind::newLabel;
  std::optional<std::string> blockKey;    // newLabel (optional) and choose
  PlanLabel label;                        // edit
  std::string title;                      // choose: the block's display title
  std::optional<std::int64_t> currentID;  // choose: the block's label now

  bool operator==(const PlanLabelSheetRequest&) const = default;

  static PlanLabelSheetRequest makeNew(std::optional<std::string> blockKey);
  static PlanLabelSheetRequest makeEdit(PlanLabel label);
  static PlanLabelSheetRequest makeChoose(std::string blockKey, std::string title,
                                          std::optional<std::int64_t> current);

  // "new-<block key>", "edit-<label id>" or "choose-<block key>".
  std::string identity() const;
  // What Save stores: a choice becomes a new label for the same block, so
  // that a label made from the chooser is given to it at once.
  PlanLabelSheetRequest saveRequest() const;
};

// The first label with the id; none without an id or a match.
const PlanLabel* findPlanLabel(std::optional<std::int64_t> id, const std::vector<PlanLabel>& labels);

// One entry of a block's labelling menu or of the chooser's list.
struct PlanLabelMenuEntry {
  enum class Kind { label, divider, noLabel, newLabel, editCurrent };

  Kind kind = Kind::label;
  std::string title;  // a label's name verbatim; empty for the divider
  std::optional<std::int64_t> labelID;
  bool isChecked = false;
  bool isEnabled = true;

  bool operator==(const PlanLabelMenuEntry&) const = default;
};

// The "Label" submenu of a calendar block and, with a current label, the
// "Edit “…”…" entry after it. A label id that names no label reads as none.
struct PlanLabelMenuModel {
  std::string submenuTitle;
  std::vector<PlanLabelMenuEntry> submenu;
  std::optional<PlanLabelMenuEntry> edit;

  bool operator==(const PlanLabelMenuModel&) const = default;

  static PlanLabelMenuModel forBlock(const std::vector<PlanLabel>& labels,
                                     std::optional<std::int64_t> currentLabelID, const Localizer& localizer);
};

// The chooser's list: one entry per label (the current one checked), then
// "No Label", disabled without a current label.
std::vector<PlanLabelMenuEntry> planLabelChooserEntries(const std::vector<PlanLabel>& labels,
                                                        std::optional<std::int64_t> currentLabelID,
                                                        const Localizer& localizer);

// A screen-reader action of a day: "Label <title>…" for a block that can
// carry a label, opening the chooser for it.
struct PlanLabelAccessibilityAction {
  std::string blockID;
  std::string name;
  PlanLabelSheetRequest request;

  bool operator==(const PlanLabelAccessibilityAction&) const = default;
};

// One action per block with a block key, in the blocks' order.
std::vector<PlanLabelAccessibilityAction> planLabelAccessibilityActions(
    const std::vector<CraftCanvasBlockModel>& blocks, const Localizer& localizer);

// The sheet's message for a refusal.
std::string planLabelFailureMessage(PlanLabelFailureCase failure, const Localizer& localizer);

// What the label form holds while the user edits it.
struct PlanLabelForm {
  static constexpr std::size_t kNameLimit = 200;  // UTF-8 bytes the name field takes

  std::string name;
  std::optional<WorkType> workType;
  std::optional<Category> category;
  std::optional<std::string> streamAnchor;
  std::optional<std::string> calendarID;

  bool operator==(const PlanLabelForm&) const = default;

  // Empty, or the label's values for an edit.
  static PlanLabelForm of(const PlanLabelSheetRequest& request);
  PlanLabelMatch match() const { return {workType, category, streamAnchor}; }
  // Save is offered while the name has more than white space.
  bool canSave() const;
  // Choosing a calendar names a still unnamed label after it; a typed name
  // stays. "No calendar" changes no name.
  void chooseCalendar(std::optional<std::string> id, const std::vector<CraftCalendarOption>& calendars);
};

// The kinds of work a label can stand for: every work type but meeting and
// unclassified, in declaration order.
const std::vector<WorkType>& planLabelWorkTypes();

// The stream picker's entries: the streams, then "A stream that no longer
// exists" for a chosen anchor none of them has.
std::vector<PlanLabelStreamOption> planLabelStreamOptions(const std::vector<PlanLabelStreamOption>& streams,
                                                          const std::optional<std::string>& chosen,
                                                          const Localizer& localizer);
// The calendar picker's entries: the week's calendars, then "A calendar not
// on this week" for a chosen id none of them has.
std::vector<CraftCalendarOption> planLabelCalendarOptions(const std::vector<CraftCalendarOption>& calendars,
                                                          const std::optional<std::string>& chosen,
                                                          const Localizer& localizer);

}  // namespace orlune
