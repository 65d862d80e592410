#include "ui/worksummary/work_item_icons.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orlune {
namespace {

WorkItemIcon icon(const char* app) {
  return WorkItemIcon{app, std::string("org.example.") + app, std::nullopt};
}

// A history's icons with a period's newer sightings over them read as one
// map, equal to the same map built whole, and leave the shared history's
// icons as they were.
TEST(WorkItemIconsTest, AnOverlayReadsAsOneMapAndLeavesTheSharedBaseAlone) {
  const WorkItemIcons history(WorkItemIcons::Map{{1, icon("Editor")}, {2, icon("Viewer")}});
  const WorkItemIcons period = history.overlaidWith({{2, icon("Chat")}, {3, icon("Mail")}});

  EXPECT_EQ(period.size(), 3u);
  EXPECT_EQ(period.at(1).appName, "Editor");
  EXPECT_EQ(period.at(2).appName, "Chat");
  EXPECT_EQ(period.at(3).appName, "Mail");
  EXPECT_FALSE(period.contains(4));
  EXPECT_EQ(period.find(4), nullptr);
  EXPECT_THROW(period.at(4), std::out_of_range);
  EXPECT_EQ(history.at(2).appName, "Viewer");
  EXPECT_EQ(history.size(), 2u);

  const WorkItemIcons whole(WorkItemIcons::Map{{1, icon("Editor")}, {2, icon("Chat")}, {3, icon("Mail")}});
  EXPECT_EQ(period, whole);
  EXPECT_EQ(whole, period);
  EXPECT_NE(period, history);
  EXPECT_NE(period, whole.overlaidWith({{1, icon("Viewer")}}));
  EXPECT_EQ(WorkItemIcons(), WorkItemIcons(WorkItemIcons::Map{}));
  EXPECT_TRUE(WorkItemIcons().empty());
}

}  // namespace
}  // namespace orlune
