#include "things/entity_resolver.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/unicode_text.h"
#include "things/tracker_things.h"
#include "things/web_identity_keys.h"

namespace orlune::EntityResolver {
namespace {

using Opt = std::optional<std::string>;
using Anchors = std::vector<std::string>;

constexpr const char* kChrome = "com.google.Chrome";

struct Expected {
  std::string key;
  std::string label;
  ThingKind kind;
  Anchors anchors = {};
  Opt projectRoot = std::nullopt;
  Opt pageLabel = std::nullopt;
};

void expectThing(const DerivedThing& thing, const Expected& e, const std::string& context) {
  EXPECT_EQ(thing.identityKey, e.key) << context;
  EXPECT_EQ(thing.label, e.label) << context;
  EXPECT_EQ(thing.kind, e.kind) << context;
  EXPECT_EQ(thing.anchors, e.anchors) << context;
  EXPECT_EQ(thing.projectRoot, e.projectRoot) << context;
  EXPECT_EQ(thing.pageLabel, e.pageLabel) << context;
}

struct BrowserCase {
  Opt title;
  std::string url;
  Expected expected;
};

void runBrowserCases(const std::vector<BrowserCase>& cases, const SiteNames& names = {}) {
  for (const BrowserCase& c : cases) {
    const Input input{"Google Chrome", kChrome, c.title, c.url, std::nullopt, std::nullopt};
    const DerivedThing thing = resolve(input, names);
    expectThing(thing, c.expected, c.url);
    EXPECT_EQ(resolve(input, names), thing) << "not deterministic: " << c.url;
  }
}

TEST(ResolveCodeHosts, PullRequestsIssuesRepositoriesAndPages) {
  const Anchors repoAnchor = {"repo-4-acme-web-app"};
  runBrowserCases({
      {"Fix login \u00B7 Pull Request #42 \u00B7 Acme/Web-App",
       "https://github.com/Acme/Web-App/pull/42/files",
       {"pr:github.com/Acme/Web-App/42", "Acme/Web-App \u00B7 Fix login", ThingKind::pullRequest, repoAnchor,
        "Acme/Web-App"}},
      {std::nullopt,
       "https://www.GitHub.com/Acme/Web-App/issues/7",
       {"issue:github.com/Acme/Web-App/7", "Acme/Web-App \u00B7 Issue #7", ThingKind::issue, repoAnchor,
        "Acme/Web-App"}},
      {"Acme/Web-App",
       "https://github.com/Acme/Web-App/",
       {"repo:github.com/Acme/Web-App", "Acme/Web-App \u00B7 Acme/Web-App", ThingKind::repository, repoAnchor,
        "Acme/Web-App"}},
      {std::nullopt,
       "https://github.com/Acme/Web-App/tree/main",
       {"page:github.com/Acme/Web-App/tree/main", "Acme/Web-App", ThingKind::webPage, repoAnchor,
        "Acme/Web-App"}},
      // Both patterns: the pull request wins the key; the label takes the first number of the path.
      {std::nullopt,
       "https://github.com/acme/web/issues/3/pull/9",
       {"pr:github.com/acme/web/9",
        "acme/web \u00B7 PR #3",
        ThingKind::pullRequest,
        {"repo-4-acme-web"},
        "acme/web"}},
      {"Merge request",
       "https://gitlab.com/acme/web/-/merge_requests/5",
       {"pr:gitlab.com/acme/web/5",
        "acme/web \u00B7 Merge request",
        ThingKind::pullRequest,
        {"repo-4-acme-web"},
        "acme/web"}},
      {std::nullopt,
       "https://bitbucket.org/acme/web/pull-requests/12/overview",
       {"pr:bitbucket.org/acme/web/12",
        "acme/web \u00B7 PR #12",
        ThingKind::pullRequest,
        {"repo-4-acme-web"},
        "acme/web"}},
      // No repository: an ordinary site page.
      {"Your repositories",
       "https://github.com/acme",
       {"page:github.com/acme", "Your repositories", ThingKind::webPage}},
  });
}

TEST(ResolveDocumentsAndChat, OnlineDocumentsAndTeamChat) {
  runBrowserCases({
      {"Q3 plan ENG-12 - Google Docs",
       "https://docs.google.com/document/d/1AbC_def/edit#heading=h.1",
       {"gdoc:1AbC_def", "Q3 plan ENG-12", ThingKind::document, {"eng"}}},
      {std::nullopt,
       "https://docs.google.com/spreadsheets/d/XYZ",
       {"gdoc:XYZ", "Google Docs", ThingKind::document}},
      // A published document is an ordinary page.
      {"Published",
       "https://docs.google.com/document/d/e/2PACX/pub",
       {"page:docs.google.com/document/d/e/2PACX/pub", "Published", ThingKind::webPage}},
      {"design-review (Acme) | Slack",
       "https://app.slack.com/client/T0ACME/C0DESIGN",
       {"slack:T0ACME/C0DESIGN",
        "design-review \u00B7 Acme",
        ThingKind::slackChannel,
        {"slack-6-t0acme-c0design"}}},
  });
}

// A tab with an address always has a label (the site's name at least), so
// the resolvers' own fallbacks show only when they are called directly.
TEST(ResolveTrackers, IssueTrackersNotesDesignAndStorage) {
  runBrowserCases({
      {"ENG-142 Fix the thing",
       "https://linear.app/acme/issue/ENG-142/fix-the-thing",
       {"linear:acme/ENG-142", "ENG-142 Fix the thing", ThingKind::issue, {"tracker-4-acme-eng"}}},
      {std::nullopt,
       "https://linear.app/acme/project/mobile-onboarding-0a1b2c3d4e5f/overview",
       {"linear-project:acme/0a1b2c3d4e5f",
        "Linear",
        ThingKind::webPage,
        {"mobile-onboarding"},
        "mobile-onboarding"}},
      // An upper-case id is no project: the page falls through to an ordinary page.
      {std::nullopt,
       "https://linear.app/acme/project/mobile-0A1B2C3D4E5F",
       {"page:linear.app/acme/project/mobile-0A1B2C3D4E5F", "Linear", ThingKind::webPage}},
      {std::nullopt,
       "https://acme.atlassian.net/browse/OPS-7",
       {"jira:acme.atlassian.net/OPS-7",
        "acme.atlassian.net",
        ThingKind::issue,
        {"tracker-18-acme-atlassian-net-ops"}}},
      {"ENG-42 \u00B7 Board",
       "https://acme.atlassian.net/jira/software/projects/ENG/issues/ENG-42",
       {"jira:acme.atlassian.net/ENG-42",
        "ENG-42 \u00B7 Board",
        ThingKind::issue,
        {"tracker-18-acme-atlassian-net-eng"}}},
      {"Roadmap",
       "https://www.notion.so/acme/Roadmap-0123456789ABCDEF0123456789ABCDEF",
       {"notion:0123456789abcdef0123456789abcdef", "Roadmap", ThingKind::document}},
      {std::nullopt,
       "https://acme.notion.site/01234567-89ab-cdef-0123-456789abcdef",
       {"notion:0123456789abcdef0123456789abcdef", "acme.notion.site", ThingKind::document}},
      {std::nullopt,
       "https://www.figma.com/design/AbCdEfGhIjKlMnOpQrStUv/Onboarding-Flows?node-id=1",
       {"figma:AbCdEfGhIjKlMnOpQrStUv",
        "Figma",
        ThingKind::document,
        {"onboarding-flows"},
        "Onboarding Flows"}},
      {std::nullopt,
       "https://www.figma.com/design/AbCdEfGhIjKlMnOpQrStUv/branch/ZyXwVuTsRq",
       {"figma:AbCdEfGhIjKlMnOpQrStUv", "Figma", ThingKind::document}},
      {std::nullopt,
       "https://drive.google.com/file/d/1aB2cD3eF4gH5iJ6k/view",
       {"gdrive:1aB2cD3eF4gH5iJ6k", "Google Drive", ThingKind::document}},
      {"Team folder",
       "https://drive.google.com/drive/u/0/folders/0AbCdEfGhIjKlMnOp",
       {"gdrive:0AbCdEfGhIjKlMnOp", "Team folder", ThingKind::document}},
      {std::nullopt,
       "https://drive.google.com/drive/my-drive",
       {"page:drive.google.com/drive/my-drive", "Google Drive", ThingKind::webPage}},
  });
}

TEST(ResolveWebPages, SitesPagesVideoAndMail) {
  const SiteNames names = {{"acme.com", "Acme"}};
  runBrowserCases(
      {
          {"Pricing | Acme",
           "https://acme.com/pricing/",
           {"page:acme.com/pricing", "Pricing", ThingKind::webPage}},
          // Two visits to a site root: the same key and label, each with its own page label.
          {"Welcome to Acme",
           "https://www.acme.com/",
           {"site:acme.com", "Acme", ThingKind::webPage, {}, std::nullopt, "Welcome to Acme"}},
          {"Acme", "https://acme.com", {"site:acme.com", "Acme", ThingKind::webPage}},
          {"Cats - YouTube",
           "https://www.youtube.com/watch?list=PL1&v=dQw4w9WgXcQ&t=42",
           {"page:youtube.com/watch?v=dQw4w9WgXcQ", "Cats", ThingKind::webPage}},
          {"Short",
           "https://m.youtube.com/watch?v=abc",
           {"page:m.youtube.com/watch", "Short", ThingKind::webPage}},
          {"Inbox (3) - ann@example.com - Gmail",
           "https://mail.google.com/mail/u/2/",
           {"page:mail.google.com/mail/u/2",
            "Gmail",
            ThingKind::webPage,
            {},
            std::nullopt,
            "Inbox (3) - ann@example.com"}},
          {"Re: ENG-7 rollout",
           "https://mail.google.com/mail/u/0/#inbox/FMfcgz",
           {"page:mail.google.com/mail/u/0",
            "Gmail",
            ThingKind::webPage,
            {"eng"},
            std::nullopt,
            "Re: ENG-7 rollout"}},
          {"Report ENG-9",
           "https://intranet.example.org/reports/q3?user=ann",
           {"page:intranet.example.org/reports/q3", "Report ENG-9", ThingKind::webPage, {"eng"}}},
          // A local file: the empty host.
          {"notes.html",
           "file:///home/ann/notes.html",
           {"page:/home/ann/notes.html", "notes.html", ThingKind::webPage}},
          {std::nullopt, "file:///", {"site:", "", ThingKind::webPage}},
          // Credentials never reach the label.
          {"see https://ann:secret@example.com/x",
           "https://example.com/x",
           {"page:example.com/x", "see https://example.com/x", ThingKind::webPage}},
      },
      names);
}

TEST(ResolveBrowsers, PrivateWindowsAndTabsWithoutAddress) {
  expectThing(resolve({"Google Chrome (Private Mode)", kChrome, "Secret - Google Chrome",
                       "https://secret.example/x", std::nullopt, std::nullopt},
                      {}),
              {"private-app:com.google.Chrome", "Google Chrome (Private Mode)", ThingKind::app}, "private");
  expectThing(
      resolve({"Firefox (Private Mode)", "firefox", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
              {}),
      {"private-app:firefox", "Firefox (Private Mode)", ThingKind::app}, "private Linux id");
  // The marker on another application means nothing.
  expectThing(resolve({"Editor (Private Mode)", "org.example.editor", std::nullopt, std::nullopt,
                       std::nullopt, std::nullopt},
                      {}),
              {"app:org.example.editor", "Editor (Private Mode)", ThingKind::app}, "non-browser marker");
  expectThing(resolve({"Google Chrome", kChrome, "Release Notes - Google Chrome", std::nullopt, std::nullopt,
                       std::nullopt},
                      {}),
              {"doc:com.google.Chrome:release notes", "Release Notes", ThingKind::document}, "no address");
  expectThing(resolve({"Google Chrome", kChrome, std::nullopt, "", std::nullopt, std::nullopt}, {}),
              {"app:com.google.Chrome", "Google Chrome", ThingKind::app}, "empty address");
}

TEST(ResolveApplications, DocumentsTitledWindowsAndPlainApps) {
  struct Case {
    Input input;
    Expected expected;
  };
  const std::vector<Case> cases = {
      {{"Code", "com.microsoft.VSCode", "main.c \u2014 orbit", std::nullopt,
        "/Users/ann/code/orbit/src/main.c", std::nullopt},
       {"file:/Users/ann/code/orbit/src/main.c",
        "main.c \u2014 orbit",
        ThingKind::document,
        {"orbit"},
        "orbit"}},
      {{"Preview", "com.apple.Preview", std::nullopt, std::nullopt, "/home/ann/Documents/Taxes 2025/./w2.pdf",
        std::nullopt},
       {"file:/home/ann/Documents/Taxes 2025/./w2.pdf", "w2.pdf", ThingKind::document, {}, std::nullopt}},
      {{"Editor", "org.example.editor", "notes.txt \u2014 Acme Site", std::nullopt, std::nullopt,
        std::nullopt},
       {"doc:org.example.editor:notes.txt \u2014 acme site",
        "notes.txt \u2014 Acme Site",
        ThingKind::document,
        {"acme-site"},
        "Acme Site"}},
      {{"Slack", "com.tinyspeck.slackmacgap", "ENG-7 launch - Slack", std::nullopt, std::nullopt,
        std::nullopt},
       {"doc:com.tinyspeck.slackmacgap:eng-7 launch", "ENG-7 launch", ThingKind::document, {"eng"}}},
      {{"Calculator", "org.gnome.Calculator", "Calculator", std::nullopt, std::nullopt, std::nullopt},
       {"app:org.gnome.Calculator", "Calculator", ThingKind::app}},
      {{"Spotify", "com.spotify.client", std::nullopt, std::nullopt, "", std::nullopt},
       {"app:com.spotify.client", "Spotify", ThingKind::app}},
  };
  for (const Case& c : cases) expectThing(resolve(c.input, {}), c.expected, c.input.appName);
}

TEST(ResolveTerminals, ProjectsAgentsAndShells) {
  struct Case {
    Input input;
    Expected expected;
  };
  const std::vector<Case> cases = {
      {{"Terminal", "com.apple.Terminal", "~/code/Orbit-App", std::nullopt, "/ignored/doc.txt", std::nullopt},
       {"project:orbit-app", "Orbit-App", ThingKind::document, {"orbit-app"}, "Orbit-App"}},
      {{"Terminal", "org.gnome.Terminal", "ann@box:~/src/orlune", std::nullopt, std::nullopt,
        TerminalAgent::codex},
       {"project:orlune", "orlune", ThingKind::document, {"orlune"}, "orlune"}},
      {{"kitty", "kitty", "zsh", std::nullopt, std::nullopt, TerminalAgent::codex},
       {"agent:codex", "Codex", ThingKind::app}},
      {{"iTerm2", "com.googlecode.iterm2", "zsh", std::nullopt, std::nullopt, TerminalAgent::claudeCode},
       {"agent:claude_code", "Claude Code", ThingKind::app}},
      {{"Konsole", "org.kde.konsole", "zsh", std::nullopt, std::nullopt, std::nullopt},
       {"app:org.kde.konsole", "Konsole", ThingKind::app}},
  };
  for (const Case& c : cases) expectThing(resolve(c.input, {}), c.expected, c.input.bundleId);
}

TEST(ResolveTotal, OddInputStillGiveAThing) {
  const std::vector<Input> inputs = {
      {"", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"Chrome", kChrome, std::string("\xff\xfe bad"), std::string("https://exa mple.com/\xff"), std::nullopt,
       std::nullopt},
      {"Chrome", kChrome, std::string(5000, '('), std::string("http://[::1]:99999/"), std::nullopt,
       std::nullopt},
      {"Editor", "org.example", std::string("\xe2\x80"), std::nullopt, std::string("/"), std::nullopt},
  };
  for (const Input& input : inputs) {
    const DerivedThing thing = resolve(input, {});
    EXPECT_FALSE(thing.identityKey.empty());
    EXPECT_NE(thing.identityKey.find(':'), std::string::npos);
    EXPECT_EQ(resolve(input, {}), thing);
  }
}

TEST(IdentityKeys, HostsSuffixesAndSiteKeys) {
  EXPECT_EQ(hostOf("https://WWW.Example.COM/a"), "example.com");
  EXPECT_EQ(hostOf("https://www.www.example.com/"), "www.example.com");
  EXPECT_EQ(hostOf("mailto:ann@example.com"), "");
  EXPECT_EQ(hostOf("example.com/x"), "");
  EXPECT_EQ(repoSlug("//acme//web/"), Opt("acme/web"));
  EXPECT_EQ(repoSlug("/acme"), std::nullopt);
  EXPECT_EQ(repoAnchors("Acme Corp/Web-App"), Anchors{"repo-9-acme-corp-web-app"});
  EXPECT_EQ(repoAnchors("a/b/c"), Anchors{});
  EXPECT_EQ(identityQuerySuffix("youtube.com", "/watch", "https://youtube.com/watch?v=&v=abcdefg"), "");
  EXPECT_EQ(identityQuerySuffix("youtube.com", "/watch", "https://youtube.com/watch?v=abc"), "");
  EXPECT_EQ(identityQuerySuffix("music.youtube.com", "/watch", "https://music.youtube.com/watch?v=a_b-c1D2"),
            "?v=a_b-c1D2");
  EXPECT_EQ(identityQuerySuffix("youtube.com", "/embed", "https://youtube.com/embed?v=abcdefg"), "");
  EXPECT_EQ(canonicalIdentityKey("site:"), std::nullopt);
  EXPECT_EQ(canonicalIdentityKey("site:acme.com"), Opt("acme.com"));
  EXPECT_EQ(canonicalIdentityKey("page:mail.google.com/mail"), Opt("mail.google.com"));
  EXPECT_EQ(canonicalIdentityKey("page:mail.google.com/mail/u/2"), Opt("mail.google.com"));
  EXPECT_EQ(canonicalIdentityKey("page:mail.google.com/mail/u/"), std::nullopt);
  EXPECT_EQ(canonicalIdentityKey("page:mail.google.com/mail/u/0/FMfcgz"), std::nullopt);
  EXPECT_EQ(canonicalIdentityKey("page:acme.com/x"), std::nullopt);
}

TEST(IdentityKeys, TrackerGrammars) {
  EXPECT_EQ(linearProjectParts("mobile-onboarding-0a1b2c3d4e5f"),
            (std::pair<std::string, std::string>{"mobile-onboarding", "0a1b2c3d4e5f"}));
  EXPECT_EQ(linearProjectParts("-0a1b2c3d"), std::nullopt);
  EXPECT_EQ(linearProjectParts("x-0a1b2c3"), std::nullopt);
  EXPECT_EQ(opaqueID("abc_DEF-1234567"), Opt("abc_DEF-1234567"));
  EXPECT_EQ(opaqueID("abc_DEF-123456"), std::nullopt);
  const auto segments = [](std::initializer_list<std::string_view> s) {
    return std::vector<std::string_view>(s);
  };
  EXPECT_EQ(jiraThing(segments({"browse", "eng-42"}), "acme.atlassian.net", std::nullopt), std::nullopt);
  EXPECT_EQ(jiraThing(segments({"jira", "software", "c", "ENG", "issues", "ENG-42"}), "acme.atlassian.net",
                      std::nullopt),
            std::nullopt);
  EXPECT_EQ(linearThing(segments({"acme", "issue", "eng-1"}), std::nullopt), std::nullopt);
  EXPECT_EQ(driveThing(segments({"drive", "my-files"}), std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(figmaThing(segments({"file", "short"}), std::nullopt), std::nullopt);
  EXPECT_EQ(figmaThing(segments({"view", "AbCdEfGhIjKl"}), std::nullopt), std::nullopt);
  EXPECT_EQ(notionPageID("Plan-01234567-89AB-CDEF-0123-456789ABCDEF"),
            Opt("0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(notionPageID("0123456789abcdef0123456789abcde"), std::nullopt);
  EXPECT_EQ(trackerThing("example.com", "/browse/ENG-1", std::nullopt, std::nullopt), std::nullopt);
  // Without a label each resolver names its own.
  const auto figma = trackerThing("figma.com", "/design/AbCdEfGhIjKlMnOpQrStUv/Onboarding-Flows",
                                  std::nullopt, std::nullopt);
  ASSERT_TRUE(figma);
  EXPECT_EQ(figma->label, "Onboarding Flows");
  EXPECT_EQ(figma->projectRoot, Opt("Onboarding Flows"));
  const auto branch = trackerThing("figma.com", "/design/AbCdEfGhIjKlMnOpQrStUv/branch/ZyXwVuTsRq",
                                   std::nullopt, std::nullopt);
  ASSERT_TRUE(branch);
  EXPECT_EQ(branch->label, "Figma file");
  EXPECT_EQ(branch->projectRoot, std::nullopt);
  const auto issue = trackerThing("acme.atlassian.net", "/browse/OPS-7", std::nullopt, std::nullopt);
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->label, "OPS-7");
  const auto project =
      trackerThing("linear.app", "/acme/project/mobile-onboarding-0a1b2c3d4e5f", std::nullopt, std::nullopt);
  ASSERT_TRUE(project);
  EXPECT_EQ(project->label, "mobile-onboarding");
  EXPECT_EQ(trackerThing("notion.so", "/x/Plan-0123456789abcdef0123456789abcdef", std::nullopt, std::nullopt)
                ->label,
            "Notion page");
  EXPECT_EQ(
      trackerThing("drive.google.com", "/file/d/1aB2cD3eF4gH5iJ6k/view", std::nullopt, std::nullopt)->label,
      "Drive file");
}

}  // namespace
}  // namespace orlune::EntityResolver

namespace orlune::EntityResolver {
namespace {

bool hasKnownPrefix(const std::string& key) {
  static const char* kPrefixes[] = {
      "file:",           "doc:",  "app:",    "private-app:", "agent:", "project:", "page:",
      "site:",           "repo:", "pr:",     "issue:",       "gdoc:",  "slack:",   "linear:",
      "linear-project:", "jira:", "notion:", "figma:",       "gdrive:"};
  for (const char* prefix : kPrefixes) {
    if (key.starts_with(prefix)) return true;
  }
  return false;
}

TEST(ResolveTotal, GeneratedInputsGiveValidDeterministicThings) {
  const std::vector<std::string> urlPieces = {"https://",
                                              "http://",
                                              "file://",
                                              "github.com",
                                              "www.",
                                              "linear.app",
                                              "docs.google.com",
                                              "app.slack.com",
                                              "acme.atlassian.net",
                                              "figma.com",
                                              "drive.google.com",
                                              "notion.so",
                                              "youtube.com",
                                              "mail.google.com",
                                              "/",
                                              "/pull/",
                                              "/issues/",
                                              "42",
                                              "acme",
                                              "web",
                                              "/client/",
                                              "/document/d/",
                                              "e/",
                                              "/browse/",
                                              "ENG-1",
                                              "?v=",
                                              "abcdefgh",
                                              "&",
                                              "#",
                                              "%20",
                                              "%zz",
                                              " ",
                                              ":",
                                              "@",
                                              "[",
                                              "\xff",
                                              "\u00e9",
                                              "/u/",
                                              "/mail"};
  const std::vector<std::string> titlePieces = {
      "Fix",        " - ",      " \u00B7 ", "(3) ", "10:30 am", "ENG-12", " by x",  "Google Chrome", "(Acme)",
      "~/code/app", "ann@box:", "\n",       "\xc3", "\u2605",   "|",      "\u2014", " new items",    ".docx"};
  const std::vector<std::string> bundles = {
      kChrome,           "firefox", "com.apple.Terminal", "org.gnome.Terminal", "com.microsoft.VSCode",
      "org.example.app", ""};
  std::mt19937 random(4242);
  const auto compose = [&](const std::vector<std::string>& pieces, int maxLength) {
    std::string out;
    for (int n = std::uniform_int_distribution<int>(0, maxLength)(random); n > 0; --n) {
      out += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
    return out;
  };
  for (int i = 0; i < 3000; ++i) {
    Input input;
    input.appName = random() % 5 == 0 ? "Google Chrome (Private Mode)" : compose(titlePieces, 2);
    input.bundleId = bundles[random() % bundles.size()];
    if (random() % 4) input.windowTitle = compose(titlePieces, 6);
    if (random() % 3) input.url = compose(urlPieces, 8);
    if (random() % 5 == 0) input.documentPath = "/home/ann/code/app/" + compose(titlePieces, 2);
    if (random() % 4 == 0) input.terminalAgent = TerminalAgent::codex;
    const DerivedThing thing = resolve(input, {{"acme.com", "Acme"}});
    ASSERT_TRUE(hasKnownPrefix(thing.identityKey)) << thing.identityKey;
    ASSERT_EQ(resolve(input, {{"acme.com", "Acme"}}), thing);
    if (!input.documentPath) {
      ASSERT_EQ(sanitizeUtf8(thing.identityKey), thing.identityKey);
    }
    ASSERT_EQ(sanitizeUtf8(thing.label), thing.label);
  }
}

TEST(Utf8Validity, AgreesWithRepair) {
  std::mt19937 random(99);
  const std::vector<std::string> pieces = {
      "a",        "\xc3\xa9",     "\xe2\x80\x94", "\xf0\x9f\x98\x80", "\xc3",
      "\xe2\x80", "\xed\xa0\x80", "\xc0\xaf",     "\xf4\x90\x80\x80", "\xff",
      "\x80",     "abcdefgh"};
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    for (int n = static_cast<int>(random() % 6); n > 0; --n) text += pieces[random() % pieces.size()];
    ASSERT_EQ(isValidUtf8(text), sanitizeUtf8(text) == text) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace orlune::EntityResolver
