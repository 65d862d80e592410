#include "model/work/work_item_icons.h"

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

// Items that share an icon each read it as their own, and icons that differ
// only in their site (or in having one) stay apart.
TEST(WorkItemIconsTest, ItemsSharingAnIconEachReadItAndNearIconsStayApart) {
  const WorkItemIcon site{"Browser", "org.example.Browser", std::string("example.org")};
  const WorkItemIcon otherSite{"Browser", "org.example.Browser", std::string("example.com")};
  const WorkItemIcon noSite{"Browser", "org.example.Browser", std::nullopt};
  const WorkItemIcons shared(WorkItemIcons::Map{
      {5, site}, {9, noSite}, {12, site}, {40, otherSite}, {41, site}, {77, icon("Editor")}});
  EXPECT_EQ(shared.size(), 6u);
  EXPECT_EQ(shared.at(5), site);
  EXPECT_EQ(shared.at(9), noSite);
  EXPECT_EQ(shared.at(12), site);
  EXPECT_EQ(shared.at(40), otherSite);
  EXPECT_EQ(shared.at(41), site);
  EXPECT_EQ(shared.at(77), icon("Editor"));
  for (const std::int64_t absent : {0, 6, 13, 78}) EXPECT_FALSE(shared.contains(absent)) << absent;
  EXPECT_NE(shared,
            WorkItemIcons(WorkItemIcons::Map{
                {5, site}, {9, site}, {12, site}, {40, otherSite}, {41, site}, {77, icon("Editor")}}));
  EXPECT_EQ(shared.overlaidWith({{9, site}}),
            WorkItemIcons(WorkItemIcons::Map{
                {5, site}, {9, site}, {12, site}, {40, otherSite}, {41, site}, {77, icon("Editor")}}));
}

}  // namespace
}  // namespace orlune
