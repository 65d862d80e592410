#include "capture/spatial_title_reader.h"

#include <gtest/gtest.h>

#include "capture/fake_accessibility_tree.h"

namespace orlune {
namespace {

using Reader = SpatialTitleReader;

std::pair<AXPoint, AXSize> frame(double x, double y, double w, double h) {
  return {AXPoint{x, y}, AXSize{w, h}};
}

class SpatialTitleReaderTest : public ::testing::Test {
 protected:
  SpatialTitleReaderTest() { tree.add("window", "AXWindow", {}, frame(0, 0, 1000, 800)); }

  std::optional<Reader::Sighting> read(const std::optional<Reader::Sighting>& previous = std::nullopt,
                                       std::int64_t nowMs = 0) {
    Reader reader(tree);
    return reader.read(app, window, "Chat", previous, requests, 7, nowMs);
  }
  void children(const std::string& path, std::vector<std::string> kids) {
    tree.add(path, "", std::move(kids));
  }
  void button(const std::string& path, const std::string& label, double y, double w, double h,
              const std::string& role = "AXButton") {
    tree.add(path, role, {}, frame(10, y, w, h));
    tree.set(path, role == "AXStaticText" ? "AXValue" : "AXTitle", label);
  }

  FakeAccessibilityTree tree;
  AXElement app = FakeAccessibilityTree::applicationOf(7);
  AXElement window = FakeAccessibilityTree::element("window");
  Reader::TreeRequests requests;
};

TEST(SpatialLabelTest, AcceptableLabels) {
  EXPECT_TRUE(Reader::isAcceptableLabel("Orders API", "Chat"));
  EXPECT_FALSE(Reader::isAcceptableLabel("ab", std::nullopt));
  EXPECT_TRUE(Reader::isAcceptableLabel(" abc\n", std::nullopt));
  EXPECT_TRUE(Reader::isAcceptableLabel(std::string(120, 'x'), std::nullopt));
  EXPECT_FALSE(Reader::isAcceptableLabel(std::string(121, 'x'), std::nullopt));
  EXPECT_FALSE(Reader::isAcceptableLabel("  New Chat ", std::nullopt));
  EXPECT_FALSE(Reader::isAcceptableLabel("SIDEBAR", std::nullopt));
  EXPECT_FALSE(Reader::isAcceptableLabel("chat", "Chat"));
  EXPECT_FALSE(Reader::isAcceptableLabel("12:30 - 4", std::nullopt));
  EXPECT_TRUE(Reader::isAcceptableLabel("caf\u00e9", std::nullopt));
}

TEST(SpatialLabelTest, RefinementKeepsOnlyASharedPartSetApartByPunctuation) {
  EXPECT_EQ(Reader::refineTitle("Orders API: design notes", {"Orders API review"}, std::nullopt),
            "Orders API");
  EXPECT_EQ(Reader::refineTitle("Orders API design notes", {"Orders API review"}, std::nullopt),
            "Orders API design notes");
  // A shared part of nine characters is never kept.
  EXPECT_EQ(Reader::refineTitle("Orders AP: design notes", {"Orders AP review"}, std::nullopt),
            "Orders AP: design notes");
  // Shared at the end, after punctuation, and ending the other label.
  EXPECT_EQ(Reader::refineTitle("Inbox \u2014 Quarterly planning", {"Team Quarterly planning"}, std::nullopt),
            "Quarterly planning");
  // Only white space after it: not kept.
  EXPECT_EQ(Reader::refineTitle("Orders API review ", {"Orders API review plan"}, std::nullopt),
            "Orders API review ");
  // The longest kept part wins; equal lengths order as text.
  EXPECT_EQ(
      Reader::refineTitle("Orders API: notes; Billing API", {"Orders API x", "x Billing API"}, std::nullopt),
      "Billing API");
  EXPECT_EQ(Reader::refineTitle("Zebra plans: notes; Alpha plans", {"Zebra plans x", "x Alpha plans"},
                                std::nullopt),
            "Alpha plans");
}

TEST_F(SpatialTitleReaderTest, TheLargestUsableWebAreaTitleWins) {
  children("window", {"split"});
  children("split", {"small", "large", "same", "ignored"});
  tree.add("small", "AXWebArea", {}, frame(0, 0, 100, 100));
  tree.set("small", "AXTitle", std::string("Small page"));
  tree.add("large", "AXWebArea", {"inner"}, frame(0, 0, 400, 400));
  tree.set("large", "AXTitle", std::string("  Large page\n"));
  tree.add("same", "AXWebArea", {}, frame(0, 0, 400, 400));
  tree.set("same", "AXTitle", std::string("Same size later"));
  tree.add("ignored", "AXWebArea", {}, frame(0, 0, 900, 900));
  tree.set("ignored", "AXTitle", std::string(" CHAT "));  // the application's name
  tree.add("inner", "AXWebArea", {}, frame(0, 0, 999, 999));
  tree.set("inner", "AXTitle", std::string("Never searched below"));
  const auto sighting = read();
  ASSERT_TRUE(sighting);
  EXPECT_EQ(sighting->title, "Large page");
  EXPECT_EQ(sighting->label, "  Large page\n");
  EXPECT_EQ(sighting->source, FakeAccessibilityTree::element("large"));
  EXPECT_EQ(sighting->rowY, std::nullopt);
  EXPECT_EQ(tree.reads.count("inner"), 0u);
  // Still valid: returned unchanged.
  const auto again = read(sighting);
  EXPECT_EQ(again, sighting);
  // A changed title invalidates it.
  tree.set("large", "AXTitle", std::string("Renamed page"));
  EXPECT_EQ(read(sighting)->title, "Renamed page");
}

TEST_F(SpatialTitleReaderTest, FallsBackToTheTitleBarLine) {
  children("window", {"web", "bar"});
  tree.add("web", "AXWebArea", {}, frame(0, 60, 1000, 700));
  tree.set("web", "AXTitle", std::string("chat"));  // only the application's name
  tree.add("bar", "AXGroup", {"b7", "b8", "b60", "b61", "narrow", "title", "other", "below"},
           frame(0, 0, 1000, 50));
  button("b7", "Height seven button", 20, 300, 7);
  button("b8", "Height eight", 20, 100, 8);
  button("b60", "Height sixty", 0, 200, 60);
  button("b61", "Height sixty-one wide", 0, 900, 61);
  button("narrow", "Half as wide as high label", 5, 20, 40);
  button("title", "Orders API: design notes", 10, 400, 30, "AXStaticText");
  button("other", "Orders API review", 10, 150, 30, "AXLink");
  button("below", "Far below the line", 300, 900, 30);
  const auto sighting = read();
  ASSERT_TRUE(sighting);
  EXPECT_EQ(sighting->title, "Orders API");
  EXPECT_EQ(sighting->source, FakeAccessibilityTree::element("title"));
  EXPECT_EQ(sighting->rowY, 25.0);  // no close button: 25 below the top

  // The source moves off the line: searched afresh.
  tree.set("title", "AXPosition", AXPoint{10, 200});
  const auto moved = read(sighting);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->source, FakeAccessibilityTree::element("b60"));  // heights 8 to 60 only
  EXPECT_EQ(moved->title, "Height sixty");
}

TEST_F(SpatialTitleReaderTest, TheCloseButtonSetsTheLine) {
  children("window", {"web", "close", "row", "low"});
  tree.add("web", "AXWebArea", {}, frame(0, 60, 1000, 700));
  tree.add("close", "AXButton", {}, frame(5, 100, 10, 10));
  tree.set("window", "AXCloseButton", FakeAccessibilityTree::element("close"));
  button("row", "Top row title", 0, 400, 30);
  button("low", "Lower row title", 95, 400, 30);
  const auto sighting = read();
  ASSERT_TRUE(sighting);
  EXPECT_EQ(sighting->title, "Lower row title");
  EXPECT_EQ(sighting->rowY, 105.0);
}

TEST_F(SpatialTitleReaderTest, NoWebAreaAsksAnEmbeddedEngineForItsTreeEveryThirtySeconds) {
  children("window", {"child"});
  tree.add("child", "AXGroup");
  EXPECT_EQ(read(std::nullopt, 0), std::nullopt);
  EXPECT_TRUE(tree.writes.empty());

  tree.set("child", "ChromeAXNodeId", std::string("12"));
  tree.set("app:7", "AXRole", std::string("AXApplication"));
  EXPECT_EQ(read(std::nullopt, 1000), std::nullopt);
  ASSERT_EQ(tree.writes.size(), 1u);
  EXPECT_EQ(tree.writes[0], (FakeAccessibilityTree::Write{"app:7", "AXEnhancedUserInterface", true}));
  EXPECT_EQ(read(std::nullopt, 30'999), std::nullopt);
  EXPECT_EQ(tree.writes.size(), 1u);
  tree.set("app:7", "AXManualAccessibility", false);
  EXPECT_EQ(read(std::nullopt, 31'000), std::nullopt);  // exactly 30 s later
  ASSERT_EQ(tree.writes.size(), 2u);
  EXPECT_EQ(tree.writes[1].attribute, "AXManualAccessibility");
}

TEST_F(SpatialTitleReaderTest, SearchesAreBounded) {
  // A chain deeper than 40 levels on the line: elements at depth 41 are never reached.
  std::string parent = "window";
  for (int depth = 1; depth <= 45; ++depth) {
    const std::string path = "d" + std::to_string(depth);
    children(parent, {path});
    parent = path;
  }
  tree.add("web", "AXWebArea", {}, frame(0, 60, 10, 10));
  std::vector<std::string> top = {"d1", "web"};
  children("window", top);
  button("d40", "Depth forty label", 10, 400, 30);
  button("d41", "Depth forty-one label wider", 10, 800, 30);
  children("d40", {"d41"});
  const auto sighting = read();
  ASSERT_TRUE(sighting);
  EXPECT_EQ(sighting->title, "Depth forty label");  // the wider label at depth 41 is never reached

  // A web area beyond the 64th element is not found.
  FakeAccessibilityTree wide;
  wide.add("window", "AXWindow", {}, frame(0, 0, 100, 100));
  std::vector<std::string> many;
  for (int i = 0; i < 70; ++i) {
    many.push_back("g" + std::to_string(i));
    wide.add(many.back(), "AXGroup");
  }
  wide.add("g69", "AXWebArea", {}, frame(0, 0, 50, 50));
  wide.set("g69", "AXTitle", std::string("Hidden page"));
  wide.set("window", "AXChildren", std::vector<AXElement>{});
  std::vector<AXElement> elements;
  for (const auto& m : many) elements.push_back(FakeAccessibilityTree::element(m));
  wide.set("window", "AXChildren", elements);
  Reader reader(wide);
  EXPECT_EQ(reader.read(app, window, std::nullopt, std::nullopt, requests, 7, 0), std::nullopt);
  EXPECT_EQ(wide.reads.count("g69"), 0u);
}

}  // namespace
}  // namespace orlune
