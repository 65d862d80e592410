#include "ui/plan/plan_labelling.h"

#include <algorithm>

#include "base/unicode_text.h"

namespace orlune {

PlanLabelSheetRequest PlanLabelSheetRequest::makeNew(std::optional<std::string> blockKey) {
  PlanLabelSheetRequest request;
  request.kind = Kind::newLabel;
  request.blockKey = std::move(blockKey);
  return request;
}

PlanLabelSheetRequest PlanLabelSheetRequest::makeEdit(PlanLabel label) {
  PlanLabelSheetRequest request;
  request.kind = Kind::edit;
  request.label = std::move(label);
  return request;
}

PlanLabelSheetRequest PlanLabelSheetRequest::makeChoose(std::string blockKey, std::string title,
                                                        std::optional<std::int64_t> current) {
  PlanLabelSheetRequest request;
  request.kind = Kind::choose;
  request.blockKey = std::move(blockKey);
  request.title = std::move(title);
  request.currentID = current;
  return request;
}

std::string PlanLabelSheetRequest::identity() const {
  switch (kind) {
    case Kind::newLabel:
      return "new-" + blockKey.value_or("");
    case Kind::edit:
      return "edit-" + std::to_string(label.id);
    case Kind::choose:
      break;
  }
  return "choose-" + blockKey.value_or("");
}

PlanLabelSheetRequest PlanLabelSheetRequest::saveRequest() const {
  if (kind != Kind::choose) return *this;
  return makeNew(blockKey);
}

const PlanLabel* findPlanLabel(std::optional<std::int64_t> id, const std::vector<PlanLabel>& labels) {
  if (!id) return nullptr;
  const auto found =
      std::find_if(labels.begin(), labels.end(), [&](const PlanLabel& l) { return l.id == *id; });
  return found == labels.end() ? nullptr : &*found;
}

namespace {

PlanLabelMenuEntry planLabelEntry(const PlanLabel& label, const PlanLabel* current) {
  PlanLabelMenuEntry entry;
  entry.kind = PlanLabelMenuEntry::Kind::label;
  entry.title = label.name;
  entry.labelID = label.id;
  entry.isChecked = current != nullptr && current->id == label.id;
  return entry;
}

PlanLabelMenuEntry planNoLabelEntry(const PlanLabel* current, const Localizer& localizer) {
  PlanLabelMenuEntry entry;
  entry.kind = PlanLabelMenuEntry::Kind::noLabel;
  entry.title = localizer.text({"No Label", "No Label", "Plan label menu: remove the block's label"});
  entry.isEnabled = current != nullptr;
  return entry;
}

}  // namespace

PlanLabelMenuModel PlanLabelMenuModel::forBlock(const std::vector<PlanLabel>& labels,
                                                std::optional<std::int64_t> currentLabelID,
                                                const Localizer& localizer) {
  const PlanLabel* current = findPlanLabel(currentLabelID, labels);
  PlanLabelMenuModel menu;
  menu.submenuTitle = localizer.text({"Label", "Label", "Plan label menu: title of the block's submenu"});
  for (const PlanLabel& label : labels) menu.submenu.push_back(planLabelEntry(label, current));
  if (!labels.empty()) menu.submenu.push_back({PlanLabelMenuEntry::Kind::divider, {}, {}, false, true});
  menu.submenu.push_back(planNoLabelEntry(current, localizer));
  menu.submenu.push_back({PlanLabelMenuEntry::Kind::newLabel,
                          localizer.text({"New Label…", "New Label…", "Plan label menu: make a label"}),
                          {},
                          false,
                          true});
  if (current != nullptr) {
    menu.edit = PlanLabelMenuEntry{
        PlanLabelMenuEntry::Kind::editCurrent,
        localizer.format(
            {"Edit “%@”…", "Edit “%@”…", "Plan label menu: change the current label. Placeholder: its name"},
            {current->name}),
        current->id, false, true};
  }
  return menu;
}

std::vector<PlanLabelMenuEntry> planLabelChooserEntries(const std::vector<PlanLabel>& labels,
                                                        std::optional<std::int64_t> currentLabelID,
                                                        const Localizer& localizer) {
  const PlanLabel* current = findPlanLabel(currentLabelID, labels);
  std::vector<PlanLabelMenuEntry> entries;
  entries.reserve(labels.size() + 1);
  for (const PlanLabel& label : labels) entries.push_back(planLabelEntry(label, current));
  entries.push_back(planNoLabelEntry(current, localizer));
  return entries;
}

std::vector<PlanLabelAccessibilityAction> planLabelAccessibilityActions(
    const std::vector<CraftCanvasBlockModel>& blocks, const Localizer& localizer) {
  std::vector<PlanLabelAccessibilityAction> actions;
  for (const CraftCanvasBlockModel& block : blocks) {
    if (!block.blockKey) continue;
    actions.push_back(
        {block.id,
         localizer.format({"Label %@…", "Label %@…",
                           "Plan canvas, VoiceOver action: label a block. Placeholder: its title"},
                          {block.title}),
         PlanLabelSheetRequest::makeChoose(*block.blockKey, block.title, block.planLabelID)});
  }
  return actions;
}

std::string planLabelFailureMessage(PlanLabelFailureCase failure, const Localizer& localizer) {
  const std::string text(planLabelFailureText(failure));
  return localizer.text({text, text, "Plan label sheet: why a label was not saved"});
}

PlanLabelForm PlanLabelForm::of(const PlanLabelSheetRequest& request) {
  PlanLabelForm form;
  if (request.kind != PlanLabelSheetRequest::Kind::edit) return form;
  form.name = request.label.name;
  form.workType = request.label.match.workType;
  form.category = request.label.match.category;
  form.streamAnchor = request.label.match.streamAnchor;
  form.calendarID = request.label.calendarID;
  return form;
}

bool PlanLabelForm::canSave() const { return !trimWhitespaceAndNewlines(name).empty(); }

void PlanLabelForm::chooseCalendar(std::optional<std::string> id,
                                   const std::vector<CraftCalendarOption>& calendars) {
  calendarID = std::move(id);
  if (!calendarID || canSave()) return;
  const auto option = std::find_if(calendars.begin(), calendars.end(),
                                   [&](const CraftCalendarOption& o) { return o.id == *calendarID; });
  if (option != calendars.end()) name = option->title;
}

const std::vector<WorkType>& planLabelWorkTypes() {
  static const std::vector<WorkType> types = [] {
    std::vector<WorkType> out;
    for (WorkType type : allWorkTypes()) {
      if (type != WorkType::meeting && type != WorkType::unclassified) out.push_back(type);
    }
    return out;
  }();
  return types;
}

std::vector<PlanLabelStreamOption> planLabelStreamOptions(const std::vector<PlanLabelStreamOption>& streams,
                                                          const std::optional<std::string>& chosen,
                                                          const Localizer& localizer) {
  std::vector<PlanLabelStreamOption> options = streams;
  if (chosen && std::none_of(streams.begin(), streams.end(),
                             [&](const PlanLabelStreamOption& s) { return s.anchor == *chosen; })) {
    options.push_back(
        {*chosen, localizer.text({"A stream that no longer exists", "A stream that no longer exists",
                                  "Plan label sheet: the label's stream is gone"})});
  }
  return options;
}

std::vector<CraftCalendarOption> planLabelCalendarOptions(const std::vector<CraftCalendarOption>& calendars,
                                                          const std::optional<std::string>& chosen,
                                                          const Localizer& localizer) {
  std::vector<CraftCalendarOption> options = calendars;
  if (chosen && std::none_of(calendars.begin(), calendars.end(),
                             [&](const CraftCalendarOption& c) { return c.id == *chosen; })) {
    options.push_back({*chosen,
                       localizer.text({"A calendar not on this week", "A calendar not on this week",
                                       "Plan label sheet: the label's calendar has nothing this week"}),
                       std::nullopt});
  }
  return options;
}

}  // namespace orlune
