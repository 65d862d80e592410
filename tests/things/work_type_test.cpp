#include "things/work_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "things/application_aliases.h"
#include "things/browser_bundle_ids.h"
#include "things/category.h"

namespace orlune {
namespace {

ClassifyWorkInput block(std::string bundleID, Category category, double active, double typing = 0) {
  ClassifyWorkInput input;
  input.bundleID = std::move(bundleID);
  input.category = category;
  input.activeSeconds = active;
  input.typingSeconds = typing;
  return input;
}

ClassifyWorkInput browserBlock(Category category, std::string domain, std::optional<std::string> url,
                               double active, double typing = 0) {
  ClassifyWorkInput input = block("com.google.Chrome", category, active, typing);
  input.siteDomain = std::move(domain);
  input.url = std::move(url);
  return input;
}

TEST(WorkTypeTest, RawValues) {
  EXPECT_EQ(allWorkTypes().size(), 11u);
  for (WorkType type : allWorkTypes()) EXPECT_EQ(workTypeFromRawValue(workTypeRawValue(type)), type);
  EXPECT_EQ(workTypeRawValue(WorkType::unclassified), "Unclassified");
  EXPECT_EQ(workTypeFromRawValue("meeting"), std::nullopt);
  EXPECT_EQ(workTypeFromRawValue("Meeting"), WorkType::meeting);
}

TEST(CategoryTest, RawValuesInOrder) {
  EXPECT_EQ(allCategories().size(), 30u);
  EXPECT_EQ(categoryRawValue(Category::development), "Development");
  EXPECT_EQ(categoryRawValue(Category::projectManagement), "Project Management");
  EXPECT_EQ(categoryRawValue(Category::aiAssistant), "AI Assistant");
  EXPECT_EQ(categoryRawValue(Category::webBrowsing), "Web Browsing");
  EXPECT_EQ(categoryRawValue(Category::other), "Other");
  EXPECT_EQ(static_cast<int>(Category::culture), 27);
  for (Category c : allCategories()) EXPECT_EQ(categoryFromRawValue(categoryDisplayName(c)), c);
  EXPECT_EQ(categoryFromRawValue("development"), std::nullopt);
}

TEST(ClassifyWorkTest, Rules) {
  struct Case {
    const char* name;
    ClassifyWorkInput input;
    WorkType expected;
  };
  ClassifyWorkInput meeting = block("com.microsoft.VSCode", Category::development, 100);
  meeting.inMeeting = true;
  ClassifyWorkInput rapidBrowser =
      browserBlock(Category::reference, "example.com", "https://example.com/a", 0);
  rapidBrowser.rapidSwitching = true;
  ClassifyWorkInput rapidEditor = block("com.microsoft.VSCode", Category::reference, 0);
  rapidEditor.rapidSwitching = true;
  ClassifyWorkInput watching = block("org.videolan.vlc", Category::video, 100);
  watching.mediaSeconds = 60;
  watching.videoSeconds = 30;
  ClassifyWorkInput listening = watching;
  listening.videoSeconds = 29;
  ClassifyWorkInput aiInBrowser = browserBlock(Category::aiAssistant, "chat.example", std::nullopt, 100, 50);

  const Case cases[] = {
      {"meeting first", meeting, WorkType::meeting},
      {"design", block("com.figma.Desktop", Category::design, 0), WorkType::designing},
      {"planning", block("x", Category::projectManagement, 0), WorkType::planning},
      {"chatting at 0.2", block("x", Category::communication, 10, 2), WorkType::chatting},
      {"chat without activity", block("x", Category::communication, 0, 0), WorkType::reading},
      {"chat below 0.2", block("x", Category::communication, 10, 1.9), WorkType::reading},
      {"whole-site search engine", browserBlock(Category::reference, "duckduckgo.com", std::nullopt, 0),
       WorkType::searching},
      {"path search engine",
       browserBlock(Category::reference, "google.com", "https://www.google.com/Search?q=x", 0),
       WorkType::searching},
      {"subdomain of the path engine",
       browserBlock(Category::reference, "Images.Google.com", "https://images.google.com/search", 0),
       WorkType::searching},
      {"engine home page", browserBlock(Category::reference, "google.com", "https://www.google.com/", 0),
       WorkType::reading},
      {"rapid switching in a browser", rapidBrowser, WorkType::searching},
      {"rapid switching elsewhere", rapidEditor, WorkType::reading},
      {"other without activity", block("x", Category::other, 0), WorkType::unclassified},
      {"reference without activity", block("x", Category::reference, 0), WorkType::reading},
      {"watching", watching, WorkType::watching},
      {"listening", listening, WorkType::listening},
      {"writing in an editor", block("com.apple.TextEdit", Category::other, 100, 50), WorkType::writing},
      {"writing on a writing site",
       browserBlock(Category::documentation, "team.atlassian.net", std::nullopt, 100, 50), WorkType::writing},
      {"typing on an unlisted site",
       browserBlock(Category::documentation, "example.com", std::nullopt, 100, 50), WorkType::searching},
      {"typing in a browser without a site", browserBlock(Category::documentation, "", std::nullopt, 100, 50),
       WorkType::searching},
      {"writing with an assistant", aiInBrowser, WorkType::writing},
      {"typing below half", block("com.apple.TextEdit", Category::other, 100, 49), WorkType::unclassified},
      {"typing in news", browserBlock(Category::news, "docs.google.com", std::nullopt, 100, 60),
       WorkType::searching},
      {"linux browser id",
       [] {
         ClassifyWorkInput in = block("firefox", Category::reference, 0);
         in.siteDomain = "kagi.com";
         return in;
       }(),
       WorkType::searching},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.input.classify(), c.expected) << c.name;
  }
}

TEST(ClassifyWorkTest, AMissingKeyCountDecidesNothingThatTypingWouldDecide) {
  const auto unmeasured = [](ClassifyWorkInput input) {
    input.typingMeasured = false;
    input.typingSeconds = 0;
    return input;
  };
  ClassifyWorkInput film = block("org.videolan.vlc", Category::video, 100);
  film.mediaSeconds = 80;
  film.videoSeconds = 80;
  const struct {
    const char* name;
    ClassifyWorkInput input;
    WorkType expected;
  } cases[] = {
      // Where typing would decide: no answer rather than "no typing".
      {"chat", unmeasured(block("x", Category::communication, 10)), WorkType::unclassified},
      {"editor", unmeasured(block("com.apple.TextEdit", Category::other, 100)), WorkType::unclassified},
      {"reference page", unmeasured(browserBlock(Category::reference, "example.com", std::nullopt, 100)),
       WorkType::unclassified},
      // Where it would not, the same answers as with a count.
      {"chat without activity", unmeasured(block("x", Category::communication, 0)), WorkType::reading},
      {"code", unmeasured(block("com.microsoft.VSCode", Category::development, 100)), WorkType::coding},
      {"search page", unmeasured(browserBlock(Category::reference, "duckduckgo.com", std::nullopt, 100)),
       WorkType::searching},
      {"film", unmeasured(film), WorkType::watching},
      {"no activity", unmeasured(block("x", Category::reference, 0)), WorkType::reading},
  };
  for (const auto& c : cases) EXPECT_EQ(c.input.classify(), c.expected) << c.name;
}

TEST(ClassifyWorkTest, NonFiniteEngagementCountsAsZero) {
  ClassifyWorkInput input =
      block("x", Category::reference, std::nan(""), std::numeric_limits<double>::infinity());
  input.mediaSeconds = std::nan("");
  EXPECT_EQ(input.classify(), WorkType::reading);
}

TEST(IsSearchPageTest, Rules) {
  EXPECT_TRUE(isSearchPage("duckduckgo.com", std::nullopt));
  EXPECT_FALSE(isSearchPage("google.com", std::nullopt));
  EXPECT_FALSE(isSearchPage("google.com", std::string("not a url")));
  EXPECT_FALSE(isSearchPage("google.com", std::string("/search?q=1")));  // no scheme
  EXPECT_TRUE(isSearchPage("google.com", std::string("https://google.com/search?q=1")));
  EXPECT_TRUE(isSearchPage("maps.google.com", std::string("https://maps.google.com/searching")));
  EXPECT_FALSE(isSearchPage("notgoogle.com", std::string("https://notgoogle.com/search")));
  EXPECT_TRUE(isSearchPage("bing.com", std::string("https://www.bing.com/search?q=a")));
  EXPECT_FALSE(isSearchPage("www.bing.com", std::string("https://www.bing.com/search?q=a")));
  EXPECT_FALSE(isSearchPage("bing.com", std::string("https://www.bing.com/images")));
  EXPECT_TRUE(isSearchPage("bing.com", std::string("https://www.bing.com/%53earch")));
}

TEST(IsWritingSiteTest, ParentDomains) {
  EXPECT_TRUE(isWritingSite("docs.google.com"));
  EXPECT_TRUE(isWritingSite("a.b.docs.google.com"));
  EXPECT_FALSE(isWritingSite("google.com"));
  EXPECT_FALSE(isWritingSite("notion.so.evil.com"));
  EXPECT_FALSE(isWritingSite(""));
}

TEST(RapidSwitchWindowTest, KeepsTheLastMinute) {
  std::int64_t now = 0;
  RapidSwitchWindow window{[&now] { return now; }, {}};
  for (std::int64_t t : {0, 10'000, 20'000, 70'000}) {
    now = t;
    window.recordSwitch();
  }
  EXPECT_EQ(window.timestamps, (std::vector<std::int64_t>{10'000, 20'000, 70'000}));
  EXPECT_FALSE(window.isRapidSwitching());
  now = 70'000;  // the bound itself stays
  window.recordSwitch();
  EXPECT_TRUE(window.isRapidSwitching());
  now = 200'000;
  EXPECT_FALSE(window.isRapidSwitching());
  EXPECT_TRUE(window.timestamps.empty());

  RapidSwitchWindow extreme{[] { return std::numeric_limits<std::int64_t>::min(); }, {}};
  extreme.recordSwitch();
  EXPECT_EQ(extreme.timestamps.size(), 1u);
}

TEST(ApplicationAliasesTest, MapsLinuxIdsToTableIds) {
  EXPECT_EQ(tableApplicationID("google-chrome"), "com.google.Chrome");
  EXPECT_EQ(tableApplicationID("Google-chrome"), "com.google.Chrome");
  EXPECT_EQ(tableApplicationID("firefox.desktop"), "org.mozilla.firefox");
  EXPECT_EQ(tableApplicationID("code"), "com.microsoft.VSCode");
  EXPECT_EQ(tableApplicationID("slack"), "com.tinyspeck.slackmacgap");
  EXPECT_EQ(tableApplicationID("org.gnome.Terminal"), "org.gnome.Terminal");
  EXPECT_EQ(tableApplicationID(""), "");
  EXPECT_TRUE(isBrowserBundleID("com.apple.Safari"));
  EXPECT_TRUE(isBrowserBundleID("chromium"));
  EXPECT_TRUE(isBrowserBundleID("brave-browser"));
  EXPECT_FALSE(isBrowserBundleID("com.apple.safari"));
  EXPECT_FALSE(isBrowserBundleID("code"));
  EXPECT_EQ(browserBundleIDs().size(), 12u);
}

}  // namespace
}  // namespace orlune
