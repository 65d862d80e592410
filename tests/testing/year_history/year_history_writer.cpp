#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "database/sql/connection.h"
#include "testing/year_history/year_history.h"
#include "testing/year_history/year_history_plan.h"

namespace orlune::testing {

namespace year_history_detail {

namespace {

constexpr std::int64_t kYearMinuteMs = 60'000;
constexpr std::int64_t kYearHourMs = 3'600'000;

constexpr std::array<const char*, 30> kProjectWords = {
    "atlas",   "billing", "checkout", "ledger", "orbit", "pulse", "quartz",  "relay",  "sprout", "tundra",
    "harbor",  "beacon",  "cobalt",   "delta",  "ember", "fjord", "granite", "helix",  "iris",   "juniper",
    "kestrel", "lumen",   "meridian", "nimbus", "onyx",  "prism", "raven",   "sierra", "talon",  "vertex"};
constexpr std::array<const char*, 16> kProjectSuffixes = {
    "",     "-api",   "-web",    "-infra", "-mobile", "-sync",  "-docs",  "-cli",
    "-sdk", "-admin", "-search", "-ml",    "-auth",   "-queue", "-store", "-edge"};

struct WebSite {
  const char* domain;
  const char* name;
  const char* category;
  const char* activityType;
  const char* workType;
  const char* section;
};

constexpr std::array<WebSite, 40> kWebSites = {{
    {"docs.python.org", "Python docs", "Reference", "Reading", "Reading", "library"},
    {"en.cppreference.com", "cppreference", "Reference", "Reading", "Reading", "w/cpp"},
    {"stackoverflow.com", "Stack Overflow", "Reference", "Reading", "Searching", "questions"},
    {"developer.mozilla.org", "MDN", "Reference", "Reading", "Reading", "en-US/docs"},
    {"news.ycombinator.com", "Hacker News", "News", "Browsing", "Reading", "item"},
    {"www.google.com", "Google", "Reference", "Browsing", "Searching", "search"},
    {"duckduckgo.com", "DuckDuckGo", "Reference", "Browsing", "Searching", "q"},
    {"docs.google.com", "Google Docs", "Documentation", "Document", "Writing", "document/d"},
    {"mail.google.com", "Gmail", "Communication", "Email", "Chatting", "mail/u/0"},
    {"calendar.google.com", "Google Calendar", "Project Management", "Calendar", "Planning", "calendar/r"},
    {"www.notion.so", "Notion", "Documentation", "Notes", "Writing", "team"},
    {"figma.com", "Figma", "Design", "Design", "Designing", "file"},
    {"www.youtube.com", "YouTube", "Video", "Media", "Watching", "watch"},
    {"en.wikipedia.org", "Wikipedia", "Reference", "Reading", "Reading", "wiki"},
    {"crates.io", "crates.io", "Development", "Reading", "Reading", "crates"},
    {"pkg.go.dev", "Go packages", "Development", "Reading", "Reading", "std"},
    {"docs.rs", "Docs.rs", "Development", "Reading", "Reading", "crate"},
    {"kubernetes.io", "Kubernetes", "Reference", "Reading", "Reading", "docs/concepts"},
    {"grafana.internal.example", "Grafana", "Development", "Browsing", "Reading", "d"},
    {"sentry.io", "Sentry", "Development", "Browsing", "Reading", "issues"},
    {"console.aws.amazon.com", "AWS Console", "Development", "Browsing", "Planning", "ec2/home"},
    {"chat.openai.com", "ChatGPT", "AI Assistant", "Productivity", "Writing", "c"},
    {"www.reddit.com", "Reddit", "Social Media", "Social", "Reading", "r/cpp"},
    {"medium.com", "Medium", "News", "Reading", "Reading", "p"},
    {"www.sqlite.org", "SQLite", "Reference", "Reading", "Reading", "lang"},
    {"cmake.org", "CMake", "Reference", "Reading", "Reading", "cmake/help"},
    {"gcc.gnu.org", "GCC", "Reference", "Reading", "Reading", "onlinedocs"},
    {"www.postgresql.org", "PostgreSQL", "Reference", "Reading", "Reading", "docs/current"},
    {"react.dev", "React", "Reference", "Reading", "Reading", "reference"},
    {"tailwindcss.com", "Tailwind CSS", "Reference", "Reading", "Reading", "docs"},
    {"www.bbc.com", "BBC", "News", "Reading", "Reading", "news"},
    {"www.spiegel.de", "Der Spiegel", "News", "Reading", "Reading", "wirtschaft"},
    {"www.linkedin.com", "LinkedIn", "Social Media", "Social", "Reading", "feed/update"},
    {"www.amazon.de", "Amazon", "Shopping", "Browsing", "Searching", "dp"},
    {"www.deepl.com", "DeepL", "Productivity", "Productivity", "Writing", "translator"},
    {"miro.com", "Miro", "Design", "Design", "Planning", "app/board"},
    {"confluence.example.com", "Confluence", "Documentation", "Document", "Reading", "wiki/spaces"},
    {"ci.example.com", "Buildkite", "Development", "Browsing", "Reading", "builds"},
    {"www.figma.com", "Figma community", "Design", "Design", "Designing", "community"},
    {"open.spotify.com", "Spotify", "Audio", "Media", "Listening", "playlist"},
}};

constexpr std::array<const char*, 24> kTopicWords = {
    "Retry budget",  "Cache invalidation", "Quarterly plan", "Onboarding",     "Incident review",
    "Release notes", "Schema change",      "Latency report", "Pricing update", "Hiring loop",
    "API design",    "Migration guide",    "Roadmap",        "Postmortem",     "Load test",
    "Error budget",  "Feature flags",      "Accessibility",  "Search ranking", "Data retention",
    "Token refresh", "Dark mode",          "Offline sync",   "Billing export"};

constexpr std::array<const char*, 12> kFileNames = {"main.cpp",  "server.go", "handler.ts", "schema.sql",
                                                    "README.md", "app.py",    "index.tsx",  "config.yaml",
                                                    "queue.rs",  "Makefile",  "client.cpp", "store.h"};

struct AppThing {
  const char* bundleID;
  const char* appName;
  const char* category;
  const char* activityType;
  const char* workType;
};

// The first entries stand for the apps blocks use without a finer thing.
constexpr std::array<AppThing, 12> kApps = {{
    {"org.gnome.Terminal", "Terminal", "Development", "Terminal", "Coding"},
    {"code", "Code", "Development", "Coding", "Coding"},
    {"firefox", "Firefox", "Web Browsing", "Browsing", "Reading"},
    {"slack", "Slack", "Communication", "Group chat", "Chatting"},
    {"zoom", "Zoom", "Meetings", "Video meeting", "Meeting"},
    {"thunderbird", "Thunderbird", "Communication", "Email", "Chatting"},
    {"org.gnome.Nautilus", "Files", "System", "Files", "Unclassified"},
    {"org.gnome.Calendar", "Calendar", "Project Management", "Calendar", "Planning"},
    {"libreoffice-writer", "LibreOffice Writer", "Documentation", "Document", "Writing"},
    {"libreoffice-calc", "LibreOffice Calc", "Documentation", "Spreadsheet", "Planning"},
    {"spotify", "Spotify", "Audio", "Media", "Listening"},
    {"obsidian", "Obsidian", "Personal", "Notes", "Writing"},
}};
constexpr std::size_t kTerminalApp = 0, kCodeApp = 1, kFirefoxApp = 2, kSlackApp = 3, kZoomApp = 4;

enum class YearThingKind { page, document, repository, issue, pullRequest, channel, app };

struct YearThing {
  std::int64_t id = 0;
  YearThingKind kind = YearThingKind::app;
  std::string identityKey;
  std::string label;
  int anchor = -1;
  std::string url;       // browser things
  std::string domain;    // browser things
  std::string path;      // documents
  std::size_t site = 0;  // pages: index into kWebSites
  std::size_t app = 0;   // apps
};

std::string anchorName(int index) {
  const int words = static_cast<int>(kProjectWords.size());
  const int suffixes = static_cast<int>(kProjectSuffixes.size());
  std::string name = std::string(kProjectWords[index % words]) + kProjectSuffixes[(index / words) % suffixes];
  if (index >= words * suffixes) name += "-" + std::to_string(index / (words * suffixes));
  return name;
}

std::string titleCase(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  for (auto& ch : text) {
    if (ch == '-') ch = ' ';
  }
  return text;
}

std::string ticketPrefix(const std::string& anchor) {
  std::string prefix;
  for (char ch : anchor) {
    if (ch != '-' && prefix.size() < 5)
      prefix += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return prefix;
}

std::string anchorsJson(int anchor, const std::vector<std::string>& names) {
  return anchor < 0 ? std::string() : "[\"" + names[static_cast<std::size_t>(anchor)] + "\"]";
}

// Every thing of the history, with the anchors and the lookups blocks need.
class YearThings {
 public:
  std::vector<YearThing> all;
  std::vector<std::size_t> pages, documents, repositories, issues, pullRequests, channels, apps;
  std::vector<std::size_t> unanchoredDocuments, unanchoredRepositories, unanchoredIssues,
      unanchoredPullRequests;
  std::vector<std::vector<std::size_t>> byAnchor;  // active anchors only
  std::vector<std::size_t> thin;                   // things of anchors seen once

  std::size_t add(YearThing thing, std::vector<std::size_t>& list) {
    all.push_back(std::move(thing));
    list.push_back(all.size() - 1);
    return all.size() - 1;
  }
};

YearThings makeThings(const YearHistoryShape& shape, const YearPlan& plan,
                      const std::vector<std::string>& anchors, YearRandom& random) {
  YearThings t;
  // Which things carry an anchor: half of them documents of project folders,
  // then repositories, issues and pull requests; the thin anchors' things are
  // documents too.
  const int thinThings = plan.thinAnchors * plan.thinThingsPerAnchor;
  const int activeAnchored = std::max(0, shape.anchoredThings - thinThings);
  const int otherAfterApps = std::max(0, shape.otherThings - static_cast<int>(kApps.size()));
  const int channelCount = otherAfterApps / 10;
  const int issueCount = (otherAfterApps - channelCount) / 2;
  const int pullCount = otherAfterApps - channelCount - issueCount;
  int anchoredDocs = std::min(shape.documents - thinThings, activeAnchored / 2);
  int anchoredRepos = std::min(shape.repositories, activeAnchored * 3 / 20);
  int anchoredIssues = std::min(issueCount, activeAnchored / 5);
  int anchoredPulls = std::min(pullCount, activeAnchored - anchoredDocs - anchoredRepos - anchoredIssues);
  anchoredDocs =
      std::min(shape.documents - thinThings, activeAnchored - anchoredRepos - anchoredIssues - anchoredPulls);
  // Anchors dealt round-robin over a shuffled order, so every project gets
  // things of several kinds.
  std::vector<int> dealt(
      static_cast<std::size_t>(anchoredDocs + anchoredRepos + anchoredIssues + anchoredPulls));
  for (std::size_t i = 0; i < dealt.size(); ++i)
    dealt[i] = static_cast<int>(i % static_cast<std::size_t>(plan.activeAnchors));
  for (std::size_t i = dealt.size(); i > 1; --i)
    std::swap(dealt[i - 1], dealt[static_cast<std::size_t>(random.below(static_cast<std::int64_t>(i)))]);
  std::size_t nextDealt = 0;
  const auto deal = [&] { return dealt[nextDealt++]; };
  t.byAnchor.resize(static_cast<std::size_t>(plan.activeAnchors));

  for (std::size_t a = 0; a < kApps.size(); ++a) {
    YearThing thing;
    thing.kind = YearThingKind::app;
    thing.identityKey = std::string("app:") + kApps[a].bundleID;
    thing.label = kApps[a].appName;
    thing.app = a;
    t.add(std::move(thing), t.apps);
  }
  for (int i = 0; i < shape.documents; ++i) {
    YearThing thing;
    thing.kind = YearThingKind::document;
    if (i < anchoredDocs) {
      thing.anchor = deal();
    } else if (i >= shape.documents - thinThings) {
      thing.anchor = plan.activeAnchors + (shape.documents - 1 - i) / plan.thinThingsPerAnchor;
    }
    const std::string file = kFileNames[static_cast<std::size_t>(i) % kFileNames.size()];
    if (thing.anchor >= 0) {
      const std::string& project = anchors[static_cast<std::size_t>(thing.anchor)];
      thing.path = "/home/sam/src/" + project + "/src/m" + std::to_string(i) + "/" + file;
    } else {
      thing.path = "/home/sam/Documents/" +
                   std::string(kTopicWords[static_cast<std::size_t>(i) % kTopicWords.size()]) + " " +
                   std::to_string(i) + ".odt";
    }
    thing.identityKey = "file:" + thing.path;
    thing.label = thing.path.substr(thing.path.rfind('/') + 1);
    const std::size_t index = t.add(std::move(thing), t.documents);
    const int anchor = t.all[index].anchor;
    if (anchor < 0)
      t.unanchoredDocuments.push_back(index);
    else if (anchor < plan.activeAnchors)
      t.byAnchor[static_cast<std::size_t>(anchor)].push_back(index);
    else
      t.thin.push_back(index);
  }
  const auto addBrowserThing = [&](YearThingKind kind, int anchor, const std::string& key,
                                   const std::string& label, const std::string& domain,
                                   const std::string& url, std::vector<std::size_t>& list,
                                   std::vector<std::size_t>& unanchored) {
    YearThing thing;
    thing.kind = kind;
    thing.anchor = anchor;
    thing.identityKey = key;
    thing.label = label;
    thing.domain = domain;
    thing.url = url;
    const std::size_t index = t.add(std::move(thing), list);
    if (anchor < 0)
      unanchored.push_back(index);
    else
      t.byAnchor[static_cast<std::size_t>(anchor)].push_back(index);
  };
  for (int i = 0; i < shape.repositories; ++i) {
    const int anchor = i < anchoredRepos ? deal() : -1;
    const std::string org = anchor >= 0 ? "northwind" : "oss-" + std::to_string(i % 97);
    const std::string name = anchor >= 0 ? anchors[static_cast<std::size_t>(anchor)] + "-" + std::to_string(i)
                                         : "lib" + std::to_string(i);
    addBrowserThing(YearThingKind::repository, anchor, "repo:github.com/" + org + "/" + name,
                    org + "/" + name, "github.com", "https://github.com/" + org + "/" + name, t.repositories,
                    t.unanchoredRepositories);
  }
  for (int i = 0; i < issueCount; ++i) {
    const int anchor = i < anchoredIssues ? deal() : -1;
    const std::string prefix = anchor >= 0 ? ticketPrefix(anchors[static_cast<std::size_t>(anchor)]) : "OPS";
    const std::string ticket = prefix + "-" + std::to_string(100 + i);
    addBrowserThing(YearThingKind::issue, anchor, "jira:" + ticket,
                    "[" + ticket + "] " + kTopicWords[static_cast<std::size_t>(i) % kTopicWords.size()],
                    "northwind.atlassian.net", "https://northwind.atlassian.net/browse/" + ticket, t.issues,
                    t.unanchoredIssues);
  }
  for (int i = 0; i < pullCount; ++i) {
    const int anchor = i < anchoredPulls ? deal() : -1;
    const std::string repo = anchor >= 0 ? anchors[static_cast<std::size_t>(anchor)] : "platform";
    const std::string path = "northwind/" + repo + "/pull/" + std::to_string(1000 + i);
    addBrowserThing(YearThingKind::pullRequest, anchor, "pr:github.com/" + path,
                    std::string(kTopicWords[static_cast<std::size_t>(i) % kTopicWords.size()]) + " #" +
                        std::to_string(1000 + i),
                    "github.com", "https://github.com/" + path, t.pullRequests, t.unanchoredPullRequests);
  }
  for (int i = 0; i < channelCount; ++i) {
    YearThing thing;
    thing.kind = YearThingKind::channel;
    const std::string channel = i < static_cast<int>(kProjectWords.size())
                                    ? std::string("team-") + kProjectWords[static_cast<std::size_t>(i)]
                                    : "dm-" + std::to_string(i);
    thing.identityKey = "slack:northwind/" + channel;
    thing.label = "#" + channel;
    t.add(std::move(thing), t.channels);
  }
  for (int i = 0; i < shape.pages; ++i) {
    YearThing thing;
    thing.kind = YearThingKind::page;
    thing.site = static_cast<std::size_t>(i) % kWebSites.size();
    const WebSite& site = kWebSites[thing.site];
    const std::string slug = std::string(kTopicWords[static_cast<std::size_t>(i / 40) % kTopicWords.size()]);
    std::string pathSlug = slug;
    for (auto& ch : pathSlug)
      ch = ch == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string path = std::string(site.section) + "/" + pathSlug + "-" + std::to_string(i);
    thing.domain = site.domain;
    thing.url = "https://" + std::string(site.domain) + "/" + path;
    thing.identityKey = "page:" + std::string(site.domain) + "/" + path;
    thing.label = slug + " " + std::to_string(i / 40) + " - " + site.name;
    t.add(std::move(thing), t.pages);
  }
  return t;
}

// How a block shows its thing: app, title, URL and classification.
struct BlockLook {
  const char* appName;
  const char* bundleID;
  std::string title;
  std::optional<std::string> url;
  std::optional<std::string> site;
  std::optional<std::string> documentPath;
  const char* category;
  const char* activityType;
  const char* workType;
  bool typing;
};

BlockLook lookOf(const YearThing& thing, bool terminal, const std::vector<std::string>& anchors) {
  const auto browser = [&](const char* category, const char* activity, const char* work) {
    return BlockLook{kApps[kFirefoxApp].appName,
                     kApps[kFirefoxApp].bundleID,
                     thing.label + " — Mozilla Firefox",
                     thing.url,
                     thing.domain,
                     std::nullopt,
                     category,
                     activity,
                     work,
                     false};
  };
  switch (thing.kind) {
    case YearThingKind::document:
      if (terminal) {
        const std::string folder = thing.path.substr(0, thing.path.rfind('/'));
        return BlockLook{kApps[kTerminalApp].appName,
                         kApps[kTerminalApp].bundleID,
                         "sam@workstation: " + folder,
                         std::nullopt,
                         std::nullopt,
                         thing.path,
                         "Development",
                         "Terminal",
                         "Coding",
                         true};
      }
      if (thing.anchor >= 0) {
        return BlockLook{
            kApps[kCodeApp].appName,
            kApps[kCodeApp].bundleID,
            thing.label + " - " + anchors[static_cast<std::size_t>(thing.anchor)] + " - Visual Studio Code",
            std::nullopt,
            std::nullopt,
            thing.path,
            "Development",
            "Coding",
            "Coding",
            true};
      }
      return BlockLook{kApps[8].appName,
                       kApps[8].bundleID,
                       thing.label + " - LibreOffice Writer",
                       std::nullopt,
                       std::nullopt,
                       thing.path,
                       "Documentation",
                       "Document",
                       "Writing",
                       true};
    case YearThingKind::repository:
      return browser("Development", "Code review", "Reading");
    case YearThingKind::pullRequest:
      return browser("Development", "Code review", "Reading");
    case YearThingKind::issue:
      return browser("Project Management", "Planning", "Planning");
    case YearThingKind::page: {
      const WebSite& site = kWebSites[thing.site];
      return browser(site.category, site.activityType, site.workType);
    }
    case YearThingKind::channel:
      return BlockLook{kApps[kSlackApp].appName,
                       kApps[kSlackApp].bundleID,
                       thing.label + " - Northwind - Slack",
                       std::nullopt,
                       std::nullopt,
                       std::nullopt,
                       "Communication",
                       "Group chat",
                       "Chatting",
                       true};
    case YearThingKind::app: {
      const AppThing& app = kApps[thing.app];
      return BlockLook{app.appName,  app.bundleID, app.appName,      std::nullopt, std::nullopt,
                       std::nullopt, app.category, app.activityType, app.workType, false};
    }
  }
  return BlockLook{"Other",      "other", thing.label, std::nullopt,   std::nullopt,
                   std::nullopt, "Other", "Other",     "Unclassified", false};
}

// Picks a thing of a list, favouring its first entries, with a cursor that
// brings every entry in now and then.
class ThingPicker {
 public:
  std::size_t pick(const std::vector<std::size_t>& list, YearRandom& random, std::size_t& cursor,
                   double freshShare) {
    if (random.chance(freshShare)) return list[cursor++ % list.size()];
    const double u = random.unit();
    return list[static_cast<std::size_t>(u * u * u * static_cast<double>(list.size())) % list.size()];
  }
};

constexpr std::array<const char*, 3> kMeetingSources = {"zoom", "google-meet", "teams-webex"};

struct DayTotals {
  std::int64_t activeMs = 0;
  std::int64_t firstTs = 0;
  std::int64_t lastTs = 0;
  std::int64_t meetingMs = 0;
  int meetingCount = 0;
  int switches = 0;
  std::array<int, 24> switchHourly{};
  std::int64_t messagingMs = 0;
  std::int64_t outputMs = 0;
  std::int64_t intakeMs = 0;
};

// Pin payload text as the pin writer stores it ("/" written as "\\/"); the
// values here hold no quotes or backslashes.
std::string pinPayloadText(std::initializer_list<std::pair<const char*, std::string>> entries) {
  std::string out = "{";
  for (const auto& [key, value] : entries) {
    if (out.size() > 1) out += ",";
    out += "\"" + std::string(key) + "\":\"";
    for (char ch : value) {
      if (ch == '/')
        out += "\\/";
      else
        out += ch;
    }
    out += "\"";
  }
  return out + "}";
}

std::string hourlyJson(const std::array<int, 24>& hours) {
  std::string out = "[";
  for (std::size_t i = 0; i < hours.size(); ++i) {
    if (i) out += ",";
    out += std::to_string(hours[i]);
  }
  return out + "]";
}

}  // namespace

}  // namespace year_history_detail

YearHistorySummary writeYearHistory(Connection& c, const YearHistoryShape& shape) {
  using namespace year_history_detail;
  const YearPlan plan = planYearHistory(shape);
  // A page cache that holds the whole year, so the transaction's pages are
  // not spilled to the log while it runs; SQLite's default size (which the
  // connections keep) comes back afterwards.
  c.execute("PRAGMA cache_size = -524288");
  YearRandom random(shape.seed);

  std::vector<std::string> anchors;
  for (int i = 0; i < plan.activeAnchors + plan.thinAnchors; ++i) anchors.push_back(anchorName(i));
  YearThings things = makeThings(shape, plan, anchors, random);

  const std::int64_t createdTs = plan.days.front().midnightMs;
  c.runWith("INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES (?, ?, 0)", kYearHistoryZone,
            createdTs - 30 * 86'400'000LL);
  for (auto& thing : things.all) {
    std::optional<std::string> root;
    if (thing.kind == YearThingKind::document && thing.anchor >= 0) {
      root = "/home/sam/src/" + anchors[static_cast<std::size_t>(thing.anchor)];
    }
    const char* kind = "app";
    switch (thing.kind) {
      case YearThingKind::page:
        kind = "web_page";
        break;
      case YearThingKind::document:
        kind = "document";
        break;
      case YearThingKind::repository:
        kind = "repository";
        break;
      case YearThingKind::issue:
        kind = "issue";
        break;
      case YearThingKind::pullRequest:
        kind = "pull_request";
        break;
      case YearThingKind::channel:
        kind = "slack_channel";
        break;
      case YearThingKind::app:
        kind = "app";
        break;
    }
    const std::string anchorText = anchorsJson(thing.anchor, anchors);
    c.runWith("INSERT INTO things (identity_key, label, kind, anchors, project_root) VALUES (?, ?, ?, ?, ?)",
              thing.identityKey, thing.label, kind,
              anchorText.empty() ? std::optional<std::string>() : std::optional<std::string>(anchorText),
              root);
    thing.id = c.lastInsertRowId();
  }
  for (const auto& site : kWebSites) {
    c.runWith(
        "INSERT OR IGNORE INTO site_identity (domain, name, category, category_source, category_resolved, "
        "resolved, "
        "updated_at) VALUES (?, ?, ?, 'builtin', 1, 1, ?)",
        site.domain, site.name, site.category, createdTs);
  }
  for (const char* domain : {"github.com", "northwind.atlassian.net"}) {
    c.runWith(
        "INSERT OR IGNORE INTO site_identity (domain, name, category, category_source, category_resolved, "
        "resolved, "
        "updated_at) VALUES (?, ?, 'Development', 'builtin', 1, 1, ?)",
        domain, domain, createdTs);
  }
  for (const auto& [calendarID, color] : std::array<std::pair<const char*, const char*>, 4>{
           {{"work", "#1E88E5"}, {"team", "#43A047"}, {"personal", "#8E24AA"}, {"holidays", "#F4511E"}}}) {
    c.runWith("INSERT INTO calendars (calendar_id, color_hex, updated_at) VALUES (?, ?, ?)", calendarID,
              color, createdTs);
  }

  std::size_t pageCursor = 0, docCursor = 0, repoCursor = 0, issueCursor = 0, pullCursor = 0,
              channelCursor = 0;
  std::size_t thinCursor = 0;
  ThingPicker picker;
  std::int64_t eventSerial = 0;
  const std::size_t dayCount = plan.days.size();
  const auto activeAnchors = static_cast<std::size_t>(plan.activeAnchors);
  // Thin things: one block each, on days spread over the history.
  std::vector<std::vector<std::size_t>> thinByDay(dayCount);
  for (std::size_t i = 0; i < things.thin.size(); ++i)
    thinByDay[(i * 7 + 1) % dayCount].push_back(things.thin[i]);

  for (std::size_t d = 0; d < dayCount; ++d) {
    const PlannedDay& day = plan.days[d];
    // The day's projects: four in rotation (so every project comes back on
    // several days) and two favourites.
    std::vector<std::size_t> projects;
    for (std::size_t j = 0; j < 4; ++j) projects.push_back((d * 4 + j) % activeAnchors);
    for (int j = 0; j < 2; ++j) {
      const double u = random.unit();
      projects.push_back(static_cast<std::size_t>(u * u * static_cast<double>(activeAnchors)) %
                         activeAnchors);
    }
    const int meetingCount = day.meetings;
    const int workBlocks = day.blocks - meetingCount;
    std::vector<std::int64_t> meetingLengths;
    std::int64_t meetingTotal = 0;
    for (int m = 0; m < meetingCount; ++m) {
      const std::int64_t length = m == 0 ? 15 * kYearMinuteMs : (25 + random.below(31)) * kYearMinuteMs;
      meetingLengths.push_back(length);
      meetingTotal += length;
    }
    const bool peak = d == plan.peakIndex;
    const std::int64_t workSpan = (peak ? 11 : 9) * kYearHourMs + random.below(60) * kYearMinuteMs;
    const std::int64_t average =
        std::max<std::int64_t>(4'000, (workSpan - meetingTotal) / std::max(1, workBlocks));
    std::int64_t t = day.midnightMs + 8 * kYearHourMs + random.below(50) * kYearMinuteMs;
    DayTotals totals;
    totals.firstTs = t;
    std::vector<std::size_t> used;
    std::vector<std::int64_t> blockStarts;
    std::string lastApp;
    int nextMeeting = 0;
    int kind = 0;
    std::vector<std::int64_t> meetingEventIDs;
    const auto insertEvent = [&](const std::string& title, const char* calendarID,
                                 const std::string& anchorsText, std::int64_t start, std::int64_t end,
                                 bool allDay, const char* availability, const char* response, int attendees,
                                 bool selfOrganized, bool video,
                                 const std::optional<std::string>& recurrence) {
      const std::string key = "evt-" + std::to_string(++eventSerial);
      c.runWith(
          "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, recurrence_id, "
          "attendee_count, availability, self_organized, response_status, updated_at, is_all_day, source_id, "
          "other_attendee_count, organizer_status, deletion_state, has_video_link) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'active', ?)",
          key, calendarID, title, anchorsText, start, end, day.key, recurrence, attendees, availability,
          selfOrganized, response ? std::optional<std::string>(response) : std::nullopt,
          day.midnightMs - 86'400'000LL, allDay, std::string("local-") + calendarID,
          std::max(0, attendees - 1), selfOrganized ? "self" : "other", video);
      return c.lastInsertRowId();
    };
    for (int b = 0; b < workBlocks; ++b) {
      if (nextMeeting < meetingCount && b == (nextMeeting + 1) * workBlocks / (meetingCount + 1)) {
        // A meeting: its event, one long block in the meeting app, its span.
        const std::int64_t length = meetingLengths[static_cast<std::size_t>(nextMeeting)];
        const std::size_t project = projects[static_cast<std::size_t>(nextMeeting) % projects.size()];
        const std::string& projectName = anchors[project];
        const std::string title = nextMeeting == 0 ? "Daily standup" : titleCase(projectName) + " sync";
        const std::int64_t eventID =
            insertEvent(title, "work", nextMeeting == 0 ? "[]" : "[\"" + projectName + "\"]", t, t + length,
                        false, "busy", "accepted", 3 + static_cast<int>(random.below(9)), random.chance(0.3),
                        true, nextMeeting == 0 ? std::optional<std::string>("standup-series") : std::nullopt);
        meetingEventIDs.push_back(eventID);
        const AppThing& zoom = kApps[kZoomApp];
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, "
            "activity_type, day, "
            "thing_id, work_type, typing_seconds, active_seconds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
            "?)",
            t, t + length, zoom.appName, zoom.bundleID, "Zoom Meeting - " + title, zoom.category,
            zoom.activityType, day.key, things.all[things.apps[kZoomApp]].id, zoom.workType, length / 1000);
        c.runWith(
            "INSERT INTO meeting_spans (source, start_ts, end_ts, day, event_id) VALUES (?, ?, ?, ?, ?)",
            kMeetingSources[static_cast<std::size_t>(random.below(3))], t, t + length, day.key, eventID);
        totals.meetingMs += length;
        ++totals.meetingCount;
        totals.activeMs += length;
        blockStarts.push_back(t);
        if (lastApp != zoom.bundleID) {
          ++totals.switches;
          ++totals.switchHourly[static_cast<std::size_t>(((t - day.midnightMs) / kYearHourMs) % 24)];
          lastApp = zoom.bundleID;
        }
        t += length + random.below(60) * 1000;
        ++nextMeeting;
      }
      if (b == workBlocks / 2) {
        const std::int64_t lunch = 40 * kYearMinuteMs + random.below(20) * kYearMinuteMs;
        c.runWith("INSERT INTO day_events (day, kind, start_ts, end_ts) VALUES (?, 'break', ?, ?)", day.key,
                  t, t + lunch);
        t += lunch;
      }
      // Switching: stay with the last kind of work now and then, else move.
      if (!random.chance(0.4)) {
        const std::int64_t roll = random.below(100);
        kind = roll < 28   ? 0
               : roll < 42 ? 1
               : roll < 54 ? 2
               : roll < 60 ? 3
               : roll < 82 ? 4
               : roll < 94 ? 5
                           : 6;
      }
      std::size_t chosen = 0;
      bool terminal = kind == 1;
      if (kind == 0 && !thinByDay[d].empty() && thinCursor < thinByDay[d].size()) {
        chosen = thinByDay[d][thinCursor++];
      } else if (kind <= 3 && random.chance(0.65)) {
        const auto& mine = things.byAnchor[projects[static_cast<std::size_t>(random.below(6))]];
        // A thing of the project that suits the kind of work, else any.
        std::size_t pickIndex =
            mine[static_cast<std::size_t>(random.below(static_cast<std::int64_t>(mine.size())))];
        for (int attempt = 0; attempt < 4; ++attempt) {
          const std::size_t candidate =
              mine[static_cast<std::size_t>(random.below(static_cast<std::int64_t>(mine.size())))];
          const YearThingKind k = things.all[candidate].kind;
          const bool fits =
              (kind <= 1 && k == YearThingKind::document) ||
              (kind == 2 && (k == YearThingKind::repository || k == YearThingKind::pullRequest)) ||
              (kind == 3 && k == YearThingKind::issue);
          if (fits) {
            pickIndex = candidate;
            break;
          }
        }
        chosen = pickIndex;
        terminal = terminal && things.all[chosen].kind == YearThingKind::document;
      } else {
        switch (kind) {
          case 0:
            chosen = picker.pick(
                things.unanchoredDocuments.empty() ? things.documents : things.unanchoredDocuments, random,
                docCursor, 0.3);
            break;
          case 1:
            chosen = things.apps[kTerminalApp];
            break;
          case 2:
            chosen = random.chance(0.5) && !things.unanchoredPullRequests.empty()
                         ? picker.pick(things.unanchoredPullRequests, random, pullCursor, 0.3)
                         : picker.pick(things.unanchoredRepositories.empty() ? things.repositories
                                                                             : things.unanchoredRepositories,
                                       random, repoCursor, 0.3);
            break;
          case 3:
            chosen = picker.pick(things.unanchoredIssues.empty() ? things.issues : things.unanchoredIssues,
                                 random, issueCursor, 0.3);
            break;
          case 4:
            chosen = picker.pick(things.pages, random, pageCursor, 0.3);
            break;
          case 5:
            chosen = things.channels.empty() ? things.apps[kSlackApp]
                                             : picker.pick(things.channels, random, channelCursor, 0.05);
            break;
          default:
            chosen = things.apps[5 + static_cast<std::size_t>(random.below(7))];
            break;
        }
      }
      const YearThing& thing = things.all[chosen];
      const BlockLook look = lookOf(thing, terminal, anchors);
      const std::int64_t length = std::max<std::int64_t>(
          2'000, static_cast<std::int64_t>(static_cast<double>(average) * (0.35 + 1.3 * random.unit())));
      const std::int64_t active = length / 1000;
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, category, "
          "activity_type, "
          "day, thing_id, site_domain, work_type, document_path, typing_seconds, active_seconds) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          t, t + length, look.appName, look.bundleID, look.title, look.url, look.category, look.activityType,
          day.key, thing.id, look.site, look.workType, look.documentPath,
          look.typing ? random.below(active + 1) : std::int64_t{0}, active);
      used.push_back(chosen);
      blockStarts.push_back(t);
      totals.activeMs += length;
      if (std::string_view(look.workType) == "Chatting")
        totals.messagingMs += length;
      else if (std::string_view(look.workType) == "Reading" || std::string_view(look.workType) == "Searching")
        totals.intakeMs += length;
      else
        totals.outputMs += length;
      if (lastApp != look.bundleID) {
        ++totals.switches;
        ++totals.switchHourly[static_cast<std::size_t>(((t - day.midnightMs) / kYearHourMs) % 24)];
        lastApp = look.bundleID;
      }
      t += length + random.below(std::min<std::int64_t>(average / 8, 4'000) + 1);
    }
    thinCursor = 0;
    totals.lastTs = t;
    c.runWith("INSERT INTO day_events (day, kind, start_ts, end_ts) VALUES (?, 'login', ?, ?)", day.key,
              totals.firstTs, totals.firstTs);
    c.runWith("INSERT INTO day_events (day, kind, start_ts, end_ts) VALUES (?, 'logout', ?, ?)", day.key, t,
              t);

    // The day's other events: declined and tentative invitations, focus
    // holds for its projects, and now and then an all-day one.
    for (int e = meetingCount; e < day.events; ++e) {
      const std::int64_t start =
          day.midnightMs + (8 + random.below(10)) * kYearHourMs + random.below(2) * 30 * kYearMinuteMs;
      const std::int64_t roll = random.below(100);
      const std::string& projectName = anchors[projects[static_cast<std::size_t>(e) % projects.size()]];
      if (roll < 8) {
        insertEvent(roll < 4 ? "Release freeze" : "Company offsite planning", roll < 4 ? "team" : "holidays",
                    "[]", day.midnightMs, day.midnightMs + 86'400'000LL, true, "free", nullptr, 0, false,
                    false, std::nullopt);
      } else if (roll < 35) {
        insertEvent("Focus: " + titleCase(projectName), "work", "[\"" + projectName + "\"]", start,
                    start + 90 * kYearMinuteMs, false, "busy", "accepted", 1, true, false, std::nullopt);
      } else if (roll < 60) {
        insertEvent(titleCase(projectName) + " design review", "team", "[\"" + projectName + "\"]", start,
                    start + 60 * kYearMinuteMs, false, "busy", "declined", 6, false, true, std::nullopt);
      } else if (roll < 80) {
        insertEvent(
            "Lunch & learn: " + std::string(kTopicWords[static_cast<std::size_t>(e) % kTopicWords.size()]),
            "team", "[]", start, start + 45 * kYearMinuteMs, false, "tentative", "tentative", 25, false, true,
            std::nullopt);
      } else {
        insertEvent(roll < 90 ? "Dentist" : "Pick up parcel", "personal", "[]", start,
                    start + 30 * kYearMinuteMs, false, "busy", nullptr, 1, true, false, std::nullopt);
      }
    }

    // Copy edges between things of the day, at the start of one of its blocks.
    for (int e = 0; e < day.copyEdges; ++e) {
      const std::size_t from =
          used[static_cast<std::size_t>(random.below(static_cast<std::int64_t>(used.size())))];
      std::size_t to = used[static_cast<std::size_t>(random.below(static_cast<std::int64_t>(used.size())))];
      if (to == from) to = things.apps[kSlackApp] == from ? things.apps[kCodeApp] : things.apps[kSlackApp];
      const std::int64_t ts =
          blockStarts[static_cast<std::size_t>(random.below(static_cast<std::int64_t>(blockStarts.size())))];
      c.runWith("INSERT INTO copy_edges (ts, day, from_key, to_key) VALUES (?, ?, ?, ?)", ts, day.key,
                things.all[from].identityKey, things.all[to].identityKey);
    }

    c.runWith(
        "INSERT INTO day_rollups (day, total_active_ms, first_ts, last_ts, deep_work_ms, deep_buckets, "
        "focus_run_count, context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, "
        "mix_messaging_ms, mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts, observed_ms) "
        "VALUES (?, ?, ?, ?, 0, '[]', 0, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, ?, ?)",
        day.key, totals.activeMs, totals.firstTs, totals.lastTs, totals.switches,
        hourlyJson(totals.switchHourly), totals.meetingCount, totals.meetingMs, totals.meetingMs,
        totals.messagingMs, totals.outputMs, totals.intakeMs, day.midnightMs + 86'400'000LL,
        totals.lastTs - totals.firstTs);
  }

  // Pins: merges of project anchors into others, splits, goal changes and
  // unlinks of project things, spread over the year.
  const auto pinTs = [&](int index) {
    return plan.days[static_cast<std::size_t>(index) * dayCount /
                     static_cast<std::size_t>(std::max(1, shape.pins))]
               .midnightMs +
           17 * kYearHourMs;
  };
  int pinIndex = 0;
  const auto insertPin = [&](const char* kind, const std::string& payload) {
    c.runWith("INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES (?, NULL, ?, ?)", kind, payload,
              pinTs(pinIndex++));
  };
  const int qualified = shape.qualifiedAnchors;
  for (int m = 0; m < plan.mergePins; ++m) {
    insertPin("merge", pinPayloadText({{"from", anchors[static_cast<std::size_t>(qualified + m)]},
                                       {"into", anchors[static_cast<std::size_t>(m)]}}));
  }
  for (int s = 0; s < plan.splitPins; ++s) {
    // Two anchors that no merge joins.
    const int left = plan.mergePins + (2 * s) % std::max(1, qualified - plan.mergePins - 1);
    insertPin("split", pinPayloadText({{"left", anchors[static_cast<std::size_t>(left)]},
                                       {"right", anchors[static_cast<std::size_t>(left + 1)]}}));
  }
  for (int g = 0; g < plan.goalPins; ++g) {
    if (g % 2 == 0)
      insertPin("deepWorkGoal", pinPayloadText({{"hoursPerDay", std::to_string(3 + g % 3)}}));
    else
      insertPin("meetingCapGoal", pinPayloadText({{"hoursPerWeek", std::to_string(8 + g % 5)}}));
  }
  for (int u = 0; u < plan.unlinkPins; ++u) {
    const auto& mine = things.byAnchor[static_cast<std::size_t>(u) % activeAnchors];
    const YearThing& thing = things.all[mine[static_cast<std::size_t>(u) / activeAnchors % mine.size()]];
    insertPin("unlink", pinPayloadText({{"anchor", anchors[static_cast<std::size_t>(thing.anchor)]},
                                        {"thing", thing.identityKey}}));
  }
  return plan.summary;
}

}  // namespace orlune::testing
