#include "services/work_items/work_item_opener.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/main_executor.h"

namespace orlune {
namespace {

using Action = WorkItemOpenAction;
using Kind = WorkItemResourceKind;

bool isBrowser(std::string_view id) { return id == "org.mozilla.firefox" || id == "com.google.Chrome"; }

TEST(WorkItemOpenActionTest, LinksAreHttpOrHttpsWithAHost) {
  EXPECT_EQ(Action::webLinkURL("https://example.com/a?b=c#d"), "https://example.com/a?b=c#d");
  EXPECT_EQ(Action::webLinkURL("HTTPS://example.com"), "HTTPS://example.com");
  EXPECT_EQ(Action::webLinkURL("http://[::1]:8080/x"), "http://[::1]:8080/x");
  for (const char* bad :
       {"ftp://example.com", "file:///etc/passwd", "mailto:a@b.c", "https:///path", "https://",
        "https://exa mple.com", "https://example.com/a b", "javascript:alert(1)", "example.com",
        "https://example.com/%zz", "https://ex\xC3\xA4mple.com", "-https://x.y"}) {
    EXPECT_FALSE(Action::webLinkURL(bad)) << bad;
  }
}

TEST(WorkItemOpenActionTest, WebURLsOfIdentityKeys) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"pr:github.com/acme/app/42", "https://github.com/acme/app/pull/42"},
      {"pr:gitlab.com/acme/app/42", "https://gitlab.com/acme/app/-/merge_requests/42"},
      {"issue:gitlab.com/acme/app/7", "https://gitlab.com/acme/app/-/issues/7"},
      {"pr:bitbucket.org/acme/app/3", "https://bitbucket.org/acme/app/pull-requests/3"},
      {"issue:git.github.com/acme/app/7", "https://git.github.com/acme/app/issues/7"},
      {"repo:github.com/acme/app", "https://github.com/acme/app"},
      {"linear:acme/ENG-12", "https://linear.app/acme/issue/ENG-12"},
      {"jira:acme.atlassian.net/ABC-12", "https://acme.atlassian.net/browse/ABC-12"},
      {"pr:github.com/acme/42", std::nullopt},
      {"pr:github.com/acme//42", std::nullopt},
      {"pr:github.com/acme/app/42/", std::nullopt},
      {"pr:github.com/acme/app/4x", std::nullopt},
      {"pr:example.com/acme/app/42", std::nullopt},
      {"pr:notgithub.com/acme/app/42", std::nullopt},
      {"repo:example.com/acme/app", std::nullopt},
      {"PR:github.com/acme/app/42", std::nullopt},
      {"doc:/x", std::nullopt},
      {"nocolon", std::nullopt},
  };
  for (const auto& [key, url] : cases) EXPECT_EQ(Action::webURL(key), url) << key;
}

TEST(WorkItemOpenActionTest, Chooser) {
  EXPECT_EQ(Action::forResource(Kind::url, "https://example.com", "org.mozilla.firefox", isBrowser),
            (Action{Action::OpenLink{"https://example.com", "org.mozilla.firefox", "org.mozilla.firefox"}}));
  EXPECT_EQ(Action::forResource(Kind::url, "https://example.com", "com.slack", isBrowser),
            (Action{Action::OpenLink{"https://example.com", std::nullopt, "com.slack"}}));
  EXPECT_EQ(Action::forResource(Kind::url, "ftp://example.com", "com.slack", isBrowser),
            Action::bringToFront("com.slack"));
  EXPECT_EQ(Action::forResource(Kind::document, "/home/u/a.txt", "gedit", isBrowser),
            (Action{Action::OpenDocument{"/home/u/a.txt", "gedit"}}));
  EXPECT_EQ(Action::forResource(Kind::document, "a.txt", "gedit", isBrowser), Action::bringToFront("gedit"));
  EXPECT_EQ(Action::forResource(Kind::pullRequest, "pr:github.com/a/b/1", "code", isBrowser),
            (Action{Action::OpenLink{"https://github.com/a/b/pull/1", std::nullopt, "code"}}));
  EXPECT_EQ(Action::forResource(Kind::repository, "repo:example.com/a/b", "code", isBrowser),
            Action::bringToFront("code"));
  EXPECT_EQ(Action::forResource(Kind::app, "https://example.com", "code", isBrowser),
            Action::bringToFront("code"));
}

class WorkItemOpenerTest : public ::testing::Test {
 protected:
  WorkItemOpener::System system() {
    WorkItemOpener::System s;
    s.applicationURL = [this](std::string_view id) -> std::optional<std::string> {
      if (!installed.contains(std::string(id))) return std::nullopt;
      return "/apps/" + std::string(id) + ".desktop";
    };
    s.fileExists = [this](const std::string& path) { return files.contains(path); };
    s.open = [this](const WorkItemOpener::Target& target, const std::optional<std::string>& app, auto done) {
      calls.push_back("open " + target.text + " with " + app.value_or("default"));
      done(openSucceeds);
    };
    s.activateRunning = [this](std::string_view id) {
      calls.push_back("activate " + std::string(id));
      return running.contains(std::string(id));
    };
    s.launch = [this](const std::string& app, auto done) {
      calls.push_back("launch " + app);
      done();
    };
    return s;
  }
  void run(const Action& action) {
    WorkItemOpener opener(system(), main);
    bool done = false;
    opener.open(action, [&] { done = true; });
    main.runPending();
    EXPECT_TRUE(done);
  }

  ManualMainExecutor main;
  std::set<std::string> installed{"firefox", "gedit"};
  std::set<std::string> running;
  std::set<std::string> files{"/home/u/a.txt"};
  bool openSucceeds = true;
  std::vector<std::string> calls;
};

TEST_F(WorkItemOpenerTest, LinkOpensInThePreferredBrowserWhenInstalled) {
  run(Action{Action::OpenLink{"https://e.com", "firefox", "firefox"}});
  EXPECT_EQ(calls, std::vector<std::string>{"open https://e.com with /apps/firefox.desktop"});
  calls.clear();
  run(Action{Action::OpenLink{"https://e.com", "chromium", "slack"}});
  EXPECT_EQ(calls, std::vector<std::string>{"open https://e.com with default"});
}

TEST_F(WorkItemOpenerTest, FailedOpenBringsTheRecordingAppForward) {
  openSucceeds = false;
  run(Action{Action::OpenDocument{"/home/u/a.txt", "gedit"}});
  EXPECT_EQ(calls, (std::vector<std::string>{"open /home/u/a.txt with /apps/gedit.desktop", "activate gedit",
                                             "launch /apps/gedit.desktop"}));
}

TEST_F(WorkItemOpenerTest, MissingDocumentIsNotOpened) {
  running.insert("gedit");
  run(Action{Action::OpenDocument{"/home/u/gone.txt", "gedit"}});
  EXPECT_EQ(calls, std::vector<std::string>{"activate gedit"});
}

TEST_F(WorkItemOpenerTest, BringToFrontActivatesLaunchesOrDoesNothing) {
  running.insert("gedit");
  run(Action::bringToFront("gedit"));
  EXPECT_EQ(calls, std::vector<std::string>{"activate gedit"});
  calls.clear();
  run(Action::bringToFront("firefox"));
  EXPECT_EQ(calls, (std::vector<std::string>{"activate firefox", "launch /apps/firefox.desktop"}));
  calls.clear();
  run(Action::bringToFront("nowhere"));
  EXPECT_EQ(calls, std::vector<std::string>{"activate nowhere"});
}

}  // namespace
}  // namespace orlune
