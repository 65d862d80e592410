#include "ui/plan/plan_labelling.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using Entry = PlanLabelMenuEntry;
using EntryKind = PlanLabelMenuEntry::Kind;

std::vector<PlanLabel> twoLabels() {
  return {{3, "Coding", {WorkType::coding, std::nullopt, std::nullopt}, std::nullopt},
          {5, "R&D <b>x</b>", {}, "work"}};
}

std::vector<std::string> titles(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const Entry& entry : entries) out.push_back(entry.title);
  return out;
}

TEST(PlanLabelMenuTest, SubmenuByCurrentLabel) {
  const Localizer localizer;
  struct Case {
    std::vector<PlanLabel> labels;
    std::optional<std::int64_t> current;
    std::vector<std::string> titles;
    std::optional<std::int64_t> checked;
    bool noLabelEnabled;
    std::optional<std::string> edit;
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt, {"No Label", "New Label…"}, std::nullopt, false, std::nullopt},
      {twoLabels(),
       std::nullopt,
       {"Coding", "R&D <b>x</b>", "", "No Label", "New Label…"},
       std::nullopt,
       false,
       std::nullopt},
      {twoLabels(),
       5,
       {"Coding", "R&D <b>x</b>", "", "No Label", "New Label…"},
       5,
       true,
       "Edit “R&D <b>x</b>”…"},
      // A label id that names no label reads as no label.
      {twoLabels(),
       42,
       {"Coding", "R&D <b>x</b>", "", "No Label", "New Label…"},
       std::nullopt,
       false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current ? std::to_string(*c.current) : "none");
    const auto menu = PlanLabelMenuModel::forBlock(c.labels, c.current, localizer);
    EXPECT_EQ(menu.submenuTitle, "Label");
    EXPECT_EQ(titles(menu.submenu), c.titles);
    for (const Entry& entry : menu.submenu) {
      if (entry.kind == EntryKind::label) {
        EXPECT_EQ(entry.isChecked, entry.labelID == c.checked);
      }
      if (entry.kind == EntryKind::noLabel) {
        EXPECT_EQ(entry.isEnabled, c.noLabelEnabled);
      }
    }
    EXPECT_EQ(menu.edit.has_value(), c.edit.has_value());
    if (menu.edit) {
      EXPECT_EQ(menu.edit->title, *c.edit);
      EXPECT_EQ(menu.edit->labelID, c.current);
    }
  }
  const auto chooser = planLabelChooserEntries(twoLabels(), 3, localizer);
  EXPECT_EQ(titles(chooser), (std::vector<std::string>{"Coding", "R&D <b>x</b>", "No Label"}));
  EXPECT_TRUE(chooser[0].isChecked);
  EXPECT_TRUE(chooser[2].isEnabled);
  EXPECT_EQ(titles(planLabelChooserEntries({}, std::nullopt, localizer)),
            (std::vector<std::string>{"No Label"}));
}

TEST(PlanLabelSheetRequestTest, IdentitiesAndWhatSaveStores) {
  PlanLabel label{9, "Coding", {}, std::nullopt};
  struct Case {
    PlanLabelSheetRequest request;
    std::string identity;
    PlanLabelSheetRequest saved;
  };
  const std::vector<Case> cases = {
      {PlanLabelSheetRequest::makeNew(std::nullopt), "new-", PlanLabelSheetRequest::makeNew(std::nullopt)},
      {PlanLabelSheetRequest::makeNew("event:a"), "new-event:a", PlanLabelSheetRequest::makeNew("event:a")},
      {PlanLabelSheetRequest::makeEdit(label), "edit-9", PlanLabelSheetRequest::makeEdit(label)},
      {PlanLabelSheetRequest::makeChoose("series:b", "Standup", 9), "choose-series:b",
       PlanLabelSheetRequest::makeNew("series:b")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.request.identity(), c.identity);
    EXPECT_EQ(c.request.saveRequest(), c.saved) << c.identity;
  }
}

TEST(PlanLabelAccessibilityTest, OneActionPerBlockWithAKey) {
  CraftCanvasBlockModel keyed;
  keyed.id = "event-1";
  keyed.title = "Standup";
  keyed.blockKey = "event:1";
  keyed.planLabelID = 4;
  CraftCanvasBlockModel hold;
  hold.id = "hold-2";
  hold.title = "Focus";
  CraftCanvasBlockModel other = keyed;
  other.id = "event-3";
  other.title = "1:1 & sync";
  other.blockKey = "event:3";
  other.planLabelID.reset();
  const auto actions = planLabelAccessibilityActions({keyed, hold, other}, Localizer{});
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].name, "Label Standup…");
  EXPECT_EQ(actions[0].request, PlanLabelSheetRequest::makeChoose("event:1", "Standup", 4));
  EXPECT_EQ(actions[1].blockID, "event-3");
  EXPECT_EQ(actions[1].name, "Label 1:1 & sync…");
}

TEST(PlanLabelSheetTest, FailureMessages) {
  const Localizer localizer;
  const std::vector<std::pair<PlanLabelFailureCase, std::string>> cases = {
      {PlanLabelFailureCase::emptyName, "Give the label a name."},
      {PlanLabelFailureCase::duplicateName, "There's already a label with this name."},
      {PlanLabelFailureCase::unknownLabel, "This label was deleted."},
      {PlanLabelFailureCase::calendarTaken, "Another label already stands for this calendar."},
  };
  // Looked up through the localisation table by their English text.
  Localizer translated;
  for (const auto& [failure, message] : cases)
    translated.addTranslation(message, "\u00ab" + message + "\u00bb");
  for (const auto& [failure, message] : cases) {
    EXPECT_EQ(planLabelFailureMessage(failure, localizer), message);
    EXPECT_EQ(planLabelFailureMessage(failure, translated), "\u00ab" + message + "\u00bb");
  }
}

TEST(PlanLabelSheetTest, FormStartsFromTheRequestAndNamesItselfAfterACalendar) {
  const PlanLabelMatch match{WorkType::coding, Category::development, std::string("anchor-1")};
  const PlanLabel label{9, "Coding", match, std::string("work")};
  const auto edit = PlanLabelForm::of(PlanLabelSheetRequest::makeEdit(label));
  EXPECT_EQ(edit.name, "Coding");
  EXPECT_EQ(edit.match(), label.match);
  EXPECT_EQ(edit.calendarID, "work");
  EXPECT_EQ(PlanLabelForm::of(PlanLabelSheetRequest::makeChoose("k", "T", 9)), PlanLabelForm{});

  const std::vector<CraftCalendarOption> calendars = {{"work", "Work", "#3366CC"},
                                                      {"home", "Home", std::nullopt}};
  struct Case {
    std::string typed;
    std::optional<std::string> chosen;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"", "work", "Work"},   {"  \n", "home", "Home"}, {"Mine", "work", "Mine"},
      {"", std::nullopt, ""}, {"", "gone", ""},
  };
  for (const Case& c : cases) {
    PlanLabelForm form;
    form.name = c.typed;
    form.chooseCalendar(c.chosen, calendars);
    EXPECT_EQ(form.name, c.name) << c.typed;
    EXPECT_EQ(form.calendarID, c.chosen);
  }
  for (const auto& [name, canSave] : std::vector<std::pair<std::string, bool>>{
           {"", false}, {" \t\n", false}, {"\u00a0", false}, {" x ", true}}) {
    PlanLabelForm form;
    form.name = name;
    EXPECT_EQ(form.canSave(), canSave) << name;
  }
}

TEST(PlanLabelSheetTest, PickersKeepAChoiceThatIsGone) {
  const Localizer localizer;
  const std::vector<PlanLabelStreamOption> streams = {{"a", "Alpha"}, {"b", "Beta"}};
  EXPECT_EQ(planLabelStreamOptions(streams, std::nullopt, localizer), streams);
  EXPECT_EQ(planLabelStreamOptions(streams, "b", localizer), streams);
  const auto gone = planLabelStreamOptions(streams, "merged", localizer);
  ASSERT_EQ(gone.size(), 3u);
  EXPECT_EQ(gone.back(), (PlanLabelStreamOption{"merged", "A stream that no longer exists"}));

  const std::vector<CraftCalendarOption> calendars = {{"work", "Work", "#3366CC"}};
  EXPECT_EQ(planLabelCalendarOptions(calendars, "work", localizer), calendars);
  const auto away = planLabelCalendarOptions(calendars, "old", localizer);
  ASSERT_EQ(away.size(), 2u);
  EXPECT_EQ(away.back(), (CraftCalendarOption{"old", "A calendar not on this week", std::nullopt}));

  std::vector<std::string> types;
  for (WorkType type : planLabelWorkTypes()) types.emplace_back(workTypeRawValue(type));
  EXPECT_EQ(types, (std::vector<std::string>{"Coding", "Designing", "Planning", "Chatting", "Searching",
                                             "Writing", "Reading", "Watching", "Listening"}));
}

}  // namespace
}  // namespace orlune
