#include "ui/shell/page_host_root.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/work/work_roster_snapshot.h"
#include "ui/shell/history_selection_store.h"

namespace orlune {
namespace {

TEST(PageHostRootTest, EachSelectionHasItsRoot) {
  struct Case {
    HistorySelection selection;
    PageHostRootChoice root;
  };
  const std::vector<Case> cases{
      {HistorySelection::week("2026-03-02"),
       {PageHostRoot::you, WorkRosterPageKind::streams, {}, {}, "2026-03-02"}},
      {HistorySelection::dayPage("2026-03-02"),
       {PageHostRoot::none, WorkRosterPageKind::streams, {}, {}, ""}},
      {HistorySelection::thing(42), {PageHostRoot::thing, WorkRosterPageKind::streams, {}, 42, ""}},
      {HistorySelection::stream("a:1"),
       {PageHostRoot::workRoster, WorkRosterPageKind::streams, "a:1", {}, ""}},
      {HistorySelection::streams(), {PageHostRoot::workRoster, WorkRosterPageKind::streams, {}, {}, ""}},
      {HistorySelection::insights(), {PageHostRoot::workRoster, WorkRosterPageKind::insights, {}, {}, ""}},
      {HistorySelection::craft(), {PageHostRoot::craft, WorkRosterPageKind::streams, {}, {}, ""}},
      {HistorySelection::settings(), {PageHostRoot::settings, WorkRosterPageKind::streams, {}, {}, ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pageHostRoot(c.selection), c.root) << static_cast<int>(c.selection.kind);
    EXPECT_EQ(pageHostEditsStreams(pageHostRoot(c.selection).root), c.root.root == PageHostRoot::workRoster);
  }
}

StreamSummary pageHostStream(const std::string& key, const std::string& name) {
  StreamSummary summary;
  summary.anchorKey = key;
  summary.name = name;
  return summary;
}

TEST(PageHostRootTest, BackTitleFollowsMergesElseStreams) {
  WorkRosterSnapshot snapshot;
  snapshot.roster.active = {pageHostStream("doc:essay", "Essay"), pageHostStream("doc:book", "Book")};
  snapshot.everyStream["doc:old"] = pageHostStream("doc:old", "Old notes");
  // "doc:draft" was merged into the book.
  snapshot.roster.absorbed["doc:book"] = {"doc:draft"};
  struct Case {
    HistorySelection from;
    const char* title;
  };
  for (const Case& c : {
           Case{HistorySelection::stream("doc:essay"), "Essay"},
           Case{HistorySelection::stream("doc:draft"), "Book"},
           Case{HistorySelection::stream("doc:old"), "Old notes"},
           Case{HistorySelection::stream("doc:gone"), "Streams"},
           Case{HistorySelection::streams(), "Streams"},
           Case{HistorySelection::insights(), "Streams"},
       }) {
    EXPECT_EQ(thingPageBackTitle(c.from, snapshot), c.title) << c.from.anchorKey;
  }
  EXPECT_EQ(thingPageBackTitle(HistorySelection::stream("doc:essay"), WorkRosterSnapshot::empty()),
            "Streams");
}

TEST(PageHostRootTest, CalendarSettingsLinkOpensPermissionsAndRemembersIt) {
  HistorySelectionStore store(HistorySelection::craft(),
                              SettingsSection::of(SettingsSection::Body::recording),
                              [] { return std::string("2026-03-02"); });
  std::vector<std::string> remembered;
  openCalendarSettings(store, [&](const std::string& section) {
    // The section is set before it is stored, and Settings is opened last.
    EXPECT_EQ(store.settingsSection().body, SettingsSection::Body::permissions);
    EXPECT_EQ(store.current(), HistorySelection::craft());
    remembered.push_back(section);
  });
  EXPECT_EQ(remembered, std::vector<std::string>{"permissions"});
  EXPECT_EQ(store.current(), HistorySelection::settings());
  EXPECT_EQ(store.settingsSection().label, "Permissions");
  // Leaving Settings returns to the Plan page, and the stored text reopens
  // on Permissions after a restart.
  EXPECT_EQ(store.settingsReturnSelection(), HistorySelection::craft());
  EXPECT_EQ(SettingsSection::fromStoredValue(remembered.front()).body, SettingsSection::Body::permissions);
}

}  // namespace
}  // namespace orlune
