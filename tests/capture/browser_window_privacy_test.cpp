#include "capture/browser_window_privacy.h"

#include <gtest/gtest.h>

#include "capture/fake_accessibility_tree.h"

namespace orlune {
namespace {

using Status = BrowserPrivateMode::Status;

TEST(BrowserWindowPrivacyTest, TitleRulesOfEachFamily) {
  struct Case {
    std::string bundleID;
    std::optional<std::string> title;
    Status status;
  };
  const Case cases[] = {
      {"com.google.Chrome", "Inbox - Google Chrome", Status::regular},
      {"com.google.Chrome", "Inbox - Google Chrome (Incognito)", Status::privateMode},
      {"com.google.Chrome", "Inbox - Google Chrome - Work", Status::regular},
      {"com.google.Chrome", "Inbox - Google Chrome - Work - Old", Status::indeterminate},
      {"com.google.Chrome", "Inbox - Google Chrome - Work \u2013 Old", Status::indeterminate},
      {"com.google.Chrome", "Inbox", Status::indeterminate},
      {"com.google.Chrome", " google chrome ", Status::regular},
      {"com.google.Chrome", " \n\t", Status::indeterminate},
      {"com.google.Chrome", std::nullopt, Status::indeterminate},
      {"com.google.Chrome", "Inbox \u2014 Google Chrome", Status::regular},
      {"org.mozilla.firefox", "New Tab \u2014 Mozilla Firefox Private Browsing", Status::indeterminate},
      {"org.mozilla.firefox", "Page \u2014 Private Browsing", Status::privateMode},
      {"org.mozilla.firefox", "Page - Private Browsing", Status::privateMode},
      {"org.mozilla.firefox", "Docs \u2014 Mozilla Firefox", Status::regular},
      {"org.mozilla.firefox", "Saved Tab", Status::regular},  // one of the session's tabs
      {"org.mozilla.firefox", "Unsaved", Status::indeterminate},
      {"com.brave.Browser", "Docs (Private)", Status::privateMode},
      {"com.brave.Browser", "Docs (InPrivate)", Status::privateMode},
      {"com.brave.Browser", "Docs", Status::unsupported},
      {"com.brave.Browser", std::nullopt, Status::unsupported},
      {"org.gnome.Epiphany", "Docs (Private)", Status::unsupported},
      {"chromium", "Example Page - Chromium", Status::regular},
      {"chromium", "Example Page - Chromium (Incognito)", Status::privateMode},
  };
  FakeAccessibilityTree tree;
  int sessionCalls = 0;
  auto tabTitles = [&] {
    ++sessionCalls;
    return std::set<std::string>{"saved tab"};
  };
  for (const auto& c : cases) {
    std::optional<std::string_view> title;
    if (c.title) title = *c.title;
    EXPECT_EQ(browserWindowPrivacy(tree, c.bundleID, title, tabTitles, FakeAccessibilityTree::element("w")),
              c.status)
        << c.bundleID << " " << c.title.value_or("<none>");
  }
  EXPECT_EQ(sessionCalls, 3);  // only Firefox titles that no marker or product name decides
}

TEST(BrowserWindowPrivacyTest, ProfileTails) {
  EXPECT_TRUE(BrowserPrivateMode::hasProfileSuffix("a - google chrome - work", " - google chrome - "));
  EXPECT_FALSE(BrowserPrivateMode::hasProfileSuffix("a - google chrome - ", " - google chrome - "));
  EXPECT_FALSE(BrowserPrivateMode::hasProfileSuffix("a - google chrome - w \u2014 x", " - google chrome - "));
  EXPECT_FALSE(BrowserPrivateMode::hasProfileSuffix("a", " - google chrome - "));
  EXPECT_TRUE(BrowserPrivateMode::isBareProductTitle(" Google Chrome\n", "com.google.Chrome"));
  EXPECT_FALSE(BrowserPrivateMode::isBareProductTitle("Google Chrome Help", "com.google.Chrome"));
  EXPECT_TRUE(BrowserPrivateMode::isProductTitled("com.apple.Safari"));
  EXPECT_FALSE(BrowserPrivateMode::isProductTitled("com.brave.Browser"));
}

// A Safari window: toolbar → group → group → field, with the field's
// description as given.
FakeAccessibilityTree safariWindow(std::optional<std::string> description, int fieldDepth = 3) {
  FakeAccessibilityTree tree;
  tree.add("window", "AXWindow", {"tabs", "toolbar"});
  tree.add("tabs", "AXTabGroup");
  std::string parent = "toolbar";
  tree.add("toolbar", "AXToolbar");
  for (int level = 1; level < fieldDepth; ++level) {
    const std::string group = "group" + std::to_string(level);
    tree.add(parent, parent == "toolbar" ? "AXToolbar" : "AXGroup", {group});
    parent = group;
  }
  tree.add(parent, parent == "toolbar" ? "AXToolbar" : "AXGroup", {"field"});
  tree.add("field", "AXTextField");
  tree.set("field", "AXIdentifier", std::string("WEB_BROWSER_ADDRESS_AND_SEARCH_FIELD"));
  if (description) tree.set("field", "AXDescription", *description);
  return tree;
}

TEST(BrowserWindowPrivacyTest, SafariReadsItsAddressField) {
  const auto window = FakeAccessibilityTree::element("window");
  auto status = [&](FakeAccessibilityTree tree) {
    return browserWindowPrivacy(tree, "com.apple.Safari", "T", {}, window);
  };
  EXPECT_EQ(status(safariWindow(" Smart Search Field\n")), Status::regular);
  EXPECT_EQ(status(safariWindow("smart search field in a private window")), Status::privateMode);
  EXPECT_EQ(status(safariWindow("address")), Status::indeterminate);
  EXPECT_EQ(status(safariWindow("  ")), Status::indeterminate);
  EXPECT_EQ(status(safariWindow(std::nullopt)), Status::indeterminate);
  EXPECT_EQ(status(safariWindow("smart search field", 4)), Status::regular);
  EXPECT_EQ(status(safariWindow("smart search field", 5)), Status::indeterminate);  // five levels down
  FakeAccessibilityTree noToolbar;
  noToolbar.add("window", "AXWindow", {"tabs"});
  noToolbar.add("tabs", "AXTabGroup");
  EXPECT_EQ(status(noToolbar), Status::indeterminate);
  EXPECT_EQ(status(FakeAccessibilityTree{}), Status::indeterminate);
}

}  // namespace
}  // namespace orlune
