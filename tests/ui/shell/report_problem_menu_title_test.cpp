// The problem report's item in the tray menu and the application menu, in
// a build with a report service and in one without.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/shell/main_menu_model.h"
#include "ui/shell/status_menu_model.h"

namespace orlune {
namespace {

std::string reportTitleOf(const std::vector<StatusMenuEntry>& entries) {
  for (const StatusMenuEntry& entry : entries) {
    if (!entry.separator && entry.action == StatusMenuAction::reportProblem) return entry.title;
  }
  return {};
}

std::string reportTitleOf(const std::vector<MainMenuItem>& items) {
  for (const MainMenuItem& item : items) {
    if (item.action == MainMenuAction::reportProblem) return item.title;
  }
  return {};
}

// Only the title differs: the same items in the same places, with the
// same actions, keys and targets.
template <class Item>
std::vector<Item> withoutReportTitle(std::vector<Item> items) {
  for (Item& item : items) {
    if (item.action == decltype(item.action)::reportProblem) item.title.clear();
  }
  return items;
}

TEST(ReportProblemMenuTitleTest, BothMenusSayWhetherTheReportIsSentOrCopiedAndSaved) {
  const struct {
    bool sendsReports;
    std::string title;
  } cases[] = {
      {true, "Report a Problem\u2026"},
      {false, "Copy or Save a Problem Report\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sendsReports);
    for (const bool paused : {false, true}) {
      const auto entries = statusMenuEntries(true, true, paused, c.sendsReports);
      EXPECT_EQ(reportTitleOf(entries), c.title);
      EXPECT_EQ(withoutReportTitle(entries), withoutReportTitle(statusMenuEntries(true, true, paused)));
    }
    const std::vector<MainMenuItem> items = mainMenuItems(c.sendsReports);
    EXPECT_EQ(reportTitleOf(items), c.title);
    EXPECT_EQ(withoutReportTitle(items), withoutReportTitle(mainMenuItems()));
  }
  // The item is offered only when the owner offers it, whatever the build.
  EXPECT_EQ(reportTitleOf(statusMenuEntries(false, true, false, false)), "");
}

TEST(ReportProblemMenuTitleTest, WithoutAServiceNoItemSpeaksOfSendingOrTryingAgain) {
  std::vector<std::string> titles;
  for (const StatusMenuEntry& entry : statusMenuEntries(true, true, false, false))
    titles.push_back(entry.title);
  for (const MainMenuItem& item : mainMenuItems(false)) titles.push_back(item.title);
  for (const std::string& title : titles) {
    for (const char* word : {"Report a Problem", "Send", "send", "Try Again", "Retry"}) {
      EXPECT_EQ(title.find(word), std::string::npos) << title;
    }
  }
}

}  // namespace
}  // namespace orlune
