#include "things/activity_kind.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "things/activity_type.h"

namespace orlune {
namespace {

using Opt = std::optional<std::string>;
using K = ActivityKind;
using T = ActivityType;

TEST(ActivityTables, SizesAndLabels) {
  EXPECT_EQ(crossPlatformAppKindRows().size(), 108u);
  std::map<int, int> groups;
  std::map<int, int> exact;
  std::set<std::string_view> domains;
  for (const WebRuleRow& row : activityWebRuleRows()) {
    ++groups[row.group];
    if (!row.family) ++exact[row.group];
    domains.insert(row.domain);
  }
  EXPECT_EQ(activityWebRuleRows().size(), 54u);
  EXPECT_EQ(domains.size(), 54u);
  const std::map<int, int> expectedGroups = {{1, 4}, {2, 4}, {3, 4},  {4, 1},  {5, 2},   {6, 4}, {7, 3},
                                             {8, 4}, {9, 4}, {10, 2}, {11, 8}, {12, 10}, {13, 4}};
  EXPECT_EQ(groups, expectedGroups);
  const std::map<int, int> expectedExact = {{1, 2}, {2, 2}, {3, 3}, {4, 1}, {5, 2}, {11, 3}, {12, 1}};
  EXPECT_EQ(exact, expectedExact);
  EXPECT_EQ(activityTypeLabel(T::directChat), "1:1 chat");
  EXPECT_EQ(activityTypeLabel(T::codeReview), "Code review");
  EXPECT_EQ(activityTypeFromLabel("Group chat"), T::groupChat);
  EXPECT_EQ(activityKindRawValue(K::productivity), "Productivity");
  EXPECT_EQ(activityKindFromRawValue("coding"), std::nullopt);
  EXPECT_EQ(allActivityTypes().size(), 23u);
}

TEST(ActivityClassify, BrowserPages) {
  struct Case {
    Opt url;
    ActivityClassification expected;
  };
  const Case cases[] = {
      {std::nullopt, {K::web, T::browsing}},
      {"not a url", {K::web, T::browsing}},
      {"file:///home/ann/a.html", {K::web, T::browsing}},
      {"https://meet.google.com/abc-defg-hij", {K::communication, T::videoMeeting}},
      {"https://acme.zoom.us/j/123", {K::communication, T::videoMeeting}},
      {"https://mail.google.com/mail/u/0/#inbox", {K::communication, T::email}},
      {"https://acme.slack.com/archives/C1", {K::communication, T::messaging}},
      {"https://docs.google.com/SPREADSHEETS/d/x", {K::productivity, T::spreadsheet}},
      {"https://docs.google.com/presentation/d/x", {K::productivity, T::presentation}},
      {"https://docs.google.com/forms/d/x", {K::productivity, T::document}},
      {"https://docs.google.com/document/d/x", {K::writing, T::document}},
      {"https://docs.google.com/", {K::writing, T::document}},
      {"https://drive.google.com/drive/my-drive", {K::productivity, T::files}},
      {"https://calendar.google.com/calendar/r", {K::productivity, T::calendar}},
      {"https://www.notion.so/acme/Plan-123", {K::writing, T::document}},
      {"https://github.com/acme/web/commit/abc1234", {K::coding, T::codeReview}},
      {"https://github.com/acme/web/pull/12", {K::coding, T::codeReview}},
      {"https://gitlab.com/acme/web/-/merge_requests/3", {K::coding, T::codeReview}},
      {"https://github.com/acme/web", {K::coding, T::coding}},
      {"https://stackoverflow.com/questions/1", {K::coding, T::reading}},
      {"https://acme.atlassian.net/browse/ENG-1", {K::productivity, T::planning}},
      {"https://www.figma.com/design/abc", {K::design, T::design}},
      {"https://youtu.be/xyz", {K::media, T::media}},
      {"https://x.com/someone", {K::social, T::social}},
      {"https://api.x.com/someone", {K::web, T::browsing}},  // exact row: no subdomains
      {"https://notx.com/", {K::web, T::browsing}},
      {"https://mynytimes.com/", {K::web, T::browsing}},  // ends with the letters, no "."
      {"https://www.nytimes.com/2026/section", {K::reading, T::reading}},
      {"https://example.org/", {K::web, T::browsing}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classifyActivity("Google Chrome", "com.google.Chrome", Opt("title"), c.url), c.expected)
        << c.url.value_or("<none>");
  }
  // A Linux browser id classifies the same way.
  EXPECT_EQ(classifyActivity("Firefox", "firefox", std::nullopt, Opt("https://reddit.com/r/x")),
            (ActivityClassification{K::social, T::social}));
}

TEST(ActivityClassify, Applications) {
  struct Case {
    const char* appName;
    const char* bundleID;
    Opt title;
    ActivityClassification expected;
  };
  const Case cases[] = {
      {"Code", "com.microsoft.VSCode", std::nullopt, {K::coding, T::coding}},
      {"iTerm2", "com.googlecode.iterm2", std::nullopt, {K::terminal, T::terminal}},
      {"Terminal", "org.gnome.Terminal", std::nullopt, {K::terminal, T::terminal}},
      {"kitty", "kitty", std::nullopt, {K::terminal, T::terminal}},               // alias to the table id
      {"My Terminal", "org.example.term", std::nullopt, {K::coding, T::coding}},  // name list 1
      {"Photo Booth X", "org.example.photo", std::nullopt, {K::media, T::media}},
      {"Widget", "org.example.widget", std::nullopt, {K::other, T::other}},
      {"Notes", "com.apple.Notes", std::nullopt, {K::writing, T::notes}},
      {"Word", "com.microsoft.Word", std::nullopt, {K::writing, T::document}},
      {"Excel", "com.microsoft.Excel", std::nullopt, {K::productivity, T::spreadsheet}},
      {"Keynote", "com.apple.iWork.Keynote", std::nullopt, {K::productivity, T::presentation}},
      {"Fantastical", "com.flexibits.fantastical2.mac", std::nullopt, {K::productivity, T::calendar}},
      {"Linear", "com.linear", std::nullopt, {K::productivity, T::planning}},
      {"Things", "com.culturedcode.ThingsMac", std::nullopt, {K::productivity, T::productivity}},
      {"Calc", "libreoffice-calc", std::nullopt, {K::productivity, T::spreadsheet}},
      {"Mail", "com.apple.mail", Opt("Team meeting notes"), {K::communication, T::email}},
      {"Thunderbird", "org.mozilla.Thunderbird", std::nullopt, {K::communication, T::email}},
      {"zoom.us", "us.zoom.xos", std::nullopt, {K::communication, T::videoMeeting}},
      {"Slack", "com.tinyspeck.slackmacgap", Opt("Huddle with Ann"), {K::communication, T::videoMeeting}},
      {"Slack", "com.tinyspeck.slackmacgap", Opt("  \n"), {K::communication, T::messaging}},
      {"Slack", "slack", Opt("general - Acme"), {K::communication, T::messaging}},
      {"Messages", "com.apple.MobileSMS", Opt("Messages"), {K::communication, T::messaging}},
      {"Messages", "com.apple.MobileSMS", Opt("Ann Lee"), {K::communication, T::directChat}},
      {"Messages", "com.apple.MobileSMS", Opt("Ann, Bo"), {K::communication, T::groupChat}},
      {"Finder", "com.apple.finder", std::nullopt, {K::utilities, T::utilities}},
      {"Spotify", "com.spotify.client", std::nullopt, {K::media, T::media}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classifyActivity(c.appName, c.bundleID, c.title, std::nullopt), c.expected) << c.bundleID;
  }
}

}  // namespace
}  // namespace orlune
