#include "ui/work/work_roster_list_model.h"

#include <gtest/gtest.h>

#include "ui/work/work_period_control_model.h"
#include "ui/work/work_roster_fixtures.h"

namespace orlune {
namespace {

using namespace work_testing;

struct WorkRosterListModelTest : ::testing::Test {
  RosterTables tables;
  StreamRoster roster;

  WorkRosterListModel make(std::string query = {}, bool showsStopped = false, bool hasLoaded = true,
                           bool loadFailed = false,
                           StreamRosterPeriod period = StreamRosterPeriod::twoWeeks) {
    WorkRosterListInputs inputs;
    inputs.roster = &roster;
    inputs.facts = tables.factsOf();
    inputs.activity = tables.activityOf();
    inputs.period = period;
    inputs.hasLoaded = hasLoaded;
    inputs.loadFailed = loadFailed;
    inputs.query = std::move(query);
    inputs.showsStopped = showsStopped;
    return WorkRosterListModel::make(inputs);
  }
  static std::vector<std::string> names(const std::vector<StreamSummary>& streams) {
    std::vector<std::string> out;
    for (const auto& s : streams) out.push_back(s.name);
    return out;
  }
};

TEST_F(WorkRosterListModelTest, AnEmptyRosterShowsItsStateWhateverTheQuery) {
  struct Case {
    bool hasLoaded, loadFailed;
    std::string query;
    WorkRosterContent content;
  };
  for (const Case& c : std::vector<Case>{{false, false, "", WorkRosterContent::nothing},
                                         {true, false, "x", WorkRosterContent::empty},
                                         {false, true, "x", WorkRosterContent::failure}}) {
    const auto model = make(c.query, false, c.hasLoaded, c.loadFailed);
    EXPECT_EQ(model.content, c.content);
    EXPECT_EQ(model.firstSection, WorkRosterFirstSection::none);
  }
  EXPECT_EQ(workRosterEmptyTitle(StreamRosterPeriod::all), "No projects detected yet");
  EXPECT_EQ(workRosterEmptyTitle(StreamRosterPeriod::month), "Nothing in this period");
  EXPECT_EQ(workRosterFailureText(), "Streams could not be loaded.");
}

TEST_F(WorkRosterListModelTest, SectionsAndDisplayOrder) {
  roster.active = {stream(1, "b"), stream(2, "a")};
  roster.dormant = {stream(3, "z", "dormant"), stream(4, "y", "dormant")};
  tables.facts[1].totalMs = 5;
  tables.facts[2].totalMs = 9;

  auto model = make();
  EXPECT_EQ(model.firstSection, WorkRosterFirstSection::active);
  EXPECT_EQ(model.content, WorkRosterContent::sections);
  EXPECT_EQ(names(model.orderedStreams), (std::vector<std::string>{"a", "b"}));
  model = make("", true);
  EXPECT_EQ(names(model.orderedStreams), (std::vector<std::string>{"a", "b", "y", "z"}));
  model = make("   ");  // spaces only: no search
  EXPECT_FALSE(model.searching);
  EXPECT_EQ(model.content, WorkRosterContent::sections);

  roster.active.clear();
  model = make();
  EXPECT_EQ(model.firstSection, WorkRosterFirstSection::stopped);
  EXPECT_TRUE(model.orderedStreams.empty());
  EXPECT_EQ(workRosterSectionTitle(model.firstSection, model.stopped.size()), "Stopped (2)");
  EXPECT_EQ(workRosterStoppedAccessibilityLabel(false, 2), "Show 2 stopped projects");
  EXPECT_EQ(workRosterStoppedAccessibilityLabel(true, 2), "Hide 2 stopped projects");
}

TEST_F(WorkRosterListModelTest, SearchSectionsSearchStoppedStreamsToo) {
  roster.active = {stream(1, "Atlas"), stream(2, "Budget")};
  roster.dormant = {stream(3, "Old atlas", "dormant")};
  tables.activity[2] = {item(20, "atlas notes", 100)};

  auto model = make("atlas");
  EXPECT_EQ(model.firstSection, WorkRosterFirstSection::matchingProjects);
  EXPECT_EQ(model.content, WorkRosterContent::results);
  EXPECT_EQ(names(model.orderedStreams), (std::vector<std::string>{"Atlas", "Old atlas", "Budget"}));

  model = make("notes");
  EXPECT_EQ(model.firstSection, WorkRosterFirstSection::foundInActivity);
  EXPECT_EQ(names(model.orderedStreams), (std::vector<std::string>{"Budget"}));

  model = make("<b>zzz</b>");
  EXPECT_EQ(model.content, WorkRosterContent::noMatch);
  EXPECT_EQ(workRosterNoMatchTitle("<b>zzz</b>"), "Nothing matches “<b>zzz</b>”");
}

TEST_F(WorkRosterListModelTest, ScrollTargetIsTheCardBeyondTheFocusedOne) {
  const std::vector<StreamSummary> ordered = {stream(1, "a"), stream(2, "b"), stream(3, "c")};
  const auto card = [](int id) {
    return std::optional(WorkRosterFocus::stream("anchor-" + std::to_string(id)));
  };
  struct Case {
    std::optional<WorkRosterFocus> from, to;
    std::optional<std::size_t> target;
  };
  const std::vector<Case> cases = {
      {std::nullopt, card(1), 1},       {card(1), card(2), 2},
      {card(2), card(3), std::nullopt}, {card(3), card(2), 0},
      {card(2), card(1), std::nullopt}, {card(1), WorkRosterFocus::back(), std::nullopt},
      {card(1), card(9), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WorkRosterListModel::scrollTarget(c.from, c.to, ordered), c.target);
}

TEST(WorkPeriodControlModelTest, TitlesAndChoices) {
  const std::vector<std::string> titles = {"This week", "Last 2 weeks", "Last month", "Last 3 months",
                                           "All time"};
  for (std::size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(streamRosterPeriodTitle(kAllStreamRosterPeriods[i]), titles[i]);
  }
  WorkPeriodControlModel control(StreamRosterPeriod::month);
  EXPECT_EQ(control.choose(StreamRosterPeriod::month), std::nullopt);
  EXPECT_EQ(control.choose(StreamRosterPeriod::all), StreamRosterPeriod::all);
  EXPECT_EQ(control.selection, StreamRosterPeriod::all);
  control.follow(StreamRosterPeriod::thisWeek);  // chosen on another page
  EXPECT_EQ(control.selection, StreamRosterPeriod::thisWeek);
  EXPECT_EQ(control.choose(StreamRosterPeriod::thisWeek), std::nullopt);
}

}  // namespace
}  // namespace orlune
