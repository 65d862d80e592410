#include "ui/shell/history_selection_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlune {
namespace {

std::string selectionTestToday() { return "2024-03-08"; }

struct ScreenLog {
  std::vector<UsageScreen> screens;
  void attach(HistorySelectionStore& store) {
    store.onScreenOpened = [this](UsageScreen screen) { screens.push_back(screen); };
  }
};

TEST(HistorySelectionStoreTest, SettingsLeadsBackToThePageItWasOpenedFrom) {
  HistorySelectionStore store(HistorySelection::dayPage("2024-03-05"),
                              SettingsSection::of(SettingsSection::Body::data), selectionTestToday);
  EXPECT_EQ(store.settingsReturnSelection(), HistorySelection::dayPage("2024-03-05"));
  store.setCurrent(HistorySelection::insights());
  store.setCurrent(HistorySelection::settings());
  EXPECT_EQ(store.settingsReturnSelection(), HistorySelection::insights());
  // Settings → Settings keeps the first return selection.
  store.setCurrent(HistorySelection::settings());
  EXPECT_EQ(store.settingsReturnSelection(), HistorySelection::insights());
  store.setCurrent(store.settingsReturnSelection());
  EXPECT_EQ(store.current(), HistorySelection::insights());
  EXPECT_EQ(store.settingsSection(), SettingsSection::of(SettingsSection::Body::data));

  // A store made on Settings leaves it for today's day page.
  HistorySelectionStore onSettings(HistorySelection::settings(),
                                   SettingsSection::fromStoredValue(std::nullopt), selectionTestToday);
  EXPECT_EQ(onSettings.settingsReturnSelection(), HistorySelection::dayPage("2024-03-08"));
  EXPECT_EQ(onSettings.thingReturnSelection(), HistorySelection::streams());
}

TEST(HistorySelectionStoreTest, AThingPageLeadsBackToTheStreamOrRosterItWasOpenedFrom) {
  HistorySelectionStore store(HistorySelection::insights(),
                              SettingsSection::of(SettingsSection::Body::recording), selectionTestToday);
  // From Insights the way back is the roster it started with.
  store.setCurrent(HistorySelection::thing(7));
  EXPECT_EQ(store.thingReturnSelection(), HistorySelection::streams());
  // A stream, then a thing, another stream, a thing again: back to the second stream.
  store.setCurrent(HistorySelection::stream("anchor:a"));
  store.setCurrent(HistorySelection::thing(8));
  EXPECT_EQ(store.thingReturnSelection(), HistorySelection::stream("anchor:a"));
  store.setCurrent(HistorySelection::stream("anchor:b"));
  store.setCurrent(HistorySelection::thing(9));
  EXPECT_EQ(store.thingReturnSelection(), HistorySelection::stream("anchor:b"));
  // From a day page or another thing it keeps its value.
  store.setCurrent(HistorySelection::dayPage("2024-03-01"));
  store.setCurrent(HistorySelection::thing(10));
  store.setCurrent(HistorySelection::thing(11));
  EXPECT_EQ(store.thingReturnSelection(), HistorySelection::stream("anchor:b"));
}

TEST(HistorySelectionStoreTest, OnlyAChangeOfCountedScreenIsReported) {
  HistorySelectionStore store(HistorySelection::dayPage("2024-03-05"), SettingsSection{}, selectionTestToday);
  ScreenLog log;
  log.attach(store);
  store.setCurrent(HistorySelection::dayPage("2024-03-05"));  // the same page
  store.setCurrent(HistorySelection::dayPage("2024-03-06"));  // another day
  store.setCurrent(HistorySelection::week("2024-03-06"));     // you
  store.setCurrent(HistorySelection::streams());              // streams
  store.setCurrent(HistorySelection::stream("a"));            // roster to stream: nothing
  store.setCurrent(HistorySelection::thing(3));               // stream to thing: nothing
  store.setCurrent(HistorySelection::craft());                // plan
  store.setCurrent(HistorySelection::settings());             // settings
  store.setCurrent(HistorySelection::insights());             // insights
  store.setCurrent(HistorySelection::dayPage("2024-03-06"));  // today
  EXPECT_EQ(log.screens,
            (std::vector<UsageScreen>{UsageScreen::you, UsageScreen::streams, UsageScreen::plan,
                                      UsageScreen::settings, UsageScreen::insights, UsageScreen::today}));
}

TEST(HistorySelectionStoreTest, ObserversHearOnlyOfChangedValues) {
  HistorySelectionStore store(HistorySelection::streams(), SettingsSection{}, selectionTestToday);
  std::vector<HistorySelectionStore::Field> heard;
  const auto id = store.addObserver([&](HistorySelectionStore::Field field) { heard.push_back(field); });
  store.setCurrent(HistorySelection::streams());
  store.setSettingsSection(SettingsSection{});
  EXPECT_TRUE(heard.empty());
  store.setCurrent(HistorySelection::settings());
  store.setSettingsSection(SettingsSection::of(SettingsSection::Body::privacy));
  EXPECT_EQ(heard,
            (std::vector<HistorySelectionStore::Field>{HistorySelectionStore::Field::current,
                                                       HistorySelectionStore::Field::settingsSection}));
  store.removeObserver(id);
  store.setCurrent(HistorySelection::craft());
  EXPECT_EQ(heard.size(), 2U);
}

TEST(HistorySelectionTest, RailSectionsAndPagesMapBothWays) {
  using Kind = HistorySelection::Kind;
  const struct {
    HistorySelection selection;
    std::optional<HistoryPrimarySection> section;
    UsageScreen screen;
  } cases[] = {
      {HistorySelection::week("d"), HistoryPrimarySection::you, UsageScreen::you},
      {HistorySelection::dayPage("d"), HistoryPrimarySection::today, UsageScreen::today},
      {HistorySelection::thing(1), HistoryPrimarySection::streams, UsageScreen::streams},
      {HistorySelection::stream("a"), HistoryPrimarySection::streams, UsageScreen::streams},
      {HistorySelection::streams(), HistoryPrimarySection::streams, UsageScreen::streams},
      {HistorySelection::insights(), HistoryPrimarySection::insights, UsageScreen::insights},
      {HistorySelection::craft(), HistoryPrimarySection::craft, UsageScreen::plan},
      {HistorySelection::settings(), std::nullopt, UsageScreen::settings},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(primarySection(c.selection), c.section) << static_cast<int>(c.selection.kind);
    EXPECT_EQ(usageScreen(c.selection), c.screen) << static_cast<int>(c.selection.kind);
  }
  EXPECT_EQ(selectionOf(HistoryPrimarySection::today, "2024-03-08"), HistorySelection::dayPage("2024-03-08"));
  EXPECT_EQ(selectionOf(HistoryPrimarySection::you, "2024-03-08"), HistorySelection::week("2024-03-08"));
  EXPECT_EQ(selectionOf(HistoryPrimarySection::craft, "x").kind, Kind::craft);
  for (const auto section : kHistoryPrimarySections)
    EXPECT_EQ(historyPrimarySection(rawValue(section)), section);
  EXPECT_EQ(historyPrimarySection("plan"), std::nullopt);
  EXPECT_EQ(historyPrimarySection("Today"), std::nullopt);
  // Two day pages are the same page only on the same day.
  EXPECT_NE(HistorySelection::dayPage("2024-03-08"), HistorySelection::week("2024-03-08"));
  EXPECT_NE(HistorySelection::dayPage("2024-03-08"), HistorySelection::dayPage("2024-03-09"));
}

TEST(SettingsSectionTest, AStoredTextNamesItsSectionAndAnythingElseIsRecording) {
  for (const auto body : SettingsSection::kAllBodies) {
    EXPECT_EQ(SettingsSection::fromStoredValue(std::string(rawValue(body))).body, body);
  }
  EXPECT_EQ(SettingsSection::fromStoredValue(std::string("personalAndWork")).label, "Personal and work");
  EXPECT_EQ(SettingsSection::fromStoredValue(std::nullopt),
            SettingsSection::of(SettingsSection::Body::recording));
  EXPECT_EQ(SettingsSection::fromStoredValue(std::string("Privacy")).label, "Recording");
  EXPECT_EQ(SettingsSection::fromStoredValue(std::string("")).body, SettingsSection::Body::recording);
}

}  // namespace
}  // namespace orlune
