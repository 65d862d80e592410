#include "example_cast.h"

#include <utility>

namespace orlune::example {

namespace {

constexpr const char* kHome = "/home/maya";

ExamplePlace typing(ExampleWindow window, int weight, int minSeconds, int maxSeconds, bool copies = false) {
  return {std::move(window), ExampleActivity::typing, weight, minSeconds, maxSeconds, copies};
}
ExamplePlace reading(ExampleWindow window, int weight, int minSeconds, int maxSeconds, bool copies = false) {
  return {std::move(window), ExampleActivity::reading, weight, minSeconds, maxSeconds, copies};
}

ExampleWindow pullRequest(const std::string& repository, int number, const std::string& title,
                          bool files = false) {
  return exampleBrowser(
      title + " \u00B7 Pull Request #" + std::to_string(number) + " \u00B7 northwind/" + repository,
      "https://github.com/northwind/" + repository + "/pull/" + std::to_string(number) +
          (files ? "/files" : ""));
}
ExampleWindow linearIssue(const std::string& key, const std::string& slug, const std::string& title) {
  return exampleBrowser(key + " " + title, "https://linear.app/northwind/issue/" + key + "/" + slug);
}
ExampleWindow googleDoc(const std::string& id, const std::string& title) {
  return exampleBrowser(title + " - Google Docs", "https://docs.google.com/document/d/" + id + "/edit");
}
ExampleWindow googleSheet(const std::string& id, const std::string& title) {
  return exampleBrowser(title + " - Google Sheets", "https://docs.google.com/spreadsheets/d/" + id + "/edit");
}

// The ingest service the person leads: code, its terminal, its pull
// requests and issues, the library docs and the dashboard.
ExampleProject tundra(int weekIndex) {
  ExampleProject p{"Tundra", {}};
  const auto file = [](const std::string& path) { return exampleEditor(path, "tundra"); };
  p.places.push_back(typing(exampleTerminal("tundra"), 5, 30, 200));
  p.places.push_back(reading(
      exampleBrowser("tokio::sync::mpsc - Rust", "https://docs.rs/tokio/latest/tokio/sync/mpsc/index.html"),
      1, 60, 240));
  p.places.push_back(
      reading(exampleBrowser("Tundra ingest - Dashboards - Grafana",
                             "https://grafana.northwind.example/d/tundra-ingest/tundra-ingest"),
              1, 40, 180));
  if (weekIndex <= 1) {
    p.places.push_back(typing(file("src/ingest/batcher.rs"), 8, 180, 840, true));
    p.places.push_back(typing(file("src/ingest/queue.rs"), 5, 120, 600));
    p.places.push_back(typing(file("tests/ingest_load.rs"), 3, 120, 480));
    p.places.push_back(
        reading(pullRequest("tundra", 212, "Batch writes in the ingest queue"), 2, 60, 300, true));
    p.places.push_back(
        reading(linearIssue("TUN-88", "ingest-stalls-under-load", "Ingest stalls under load"), 2, 40, 180));
  } else if (weekIndex <= 3) {
    p.places.push_back(typing(file("src/ingest/retry.rs"), 8, 180, 840, true));
    p.places.push_back(typing(file("src/ingest/queue.rs"), 3, 120, 480));
    p.places.push_back(typing(file("tests/retry_backoff.rs"), 3, 120, 480));
    p.places.push_back(
        reading(pullRequest("tundra", 221, "Retry failed batches with backoff"), 2, 60, 300, true));
    p.places.push_back(
        reading(linearIssue("TUN-97", "retries-hammer-the-store", "Retries hammer the store after an outage"),
                2, 40, 180));
  } else {
    p.places.push_back(typing(file("src/api/routes.rs"), 6, 180, 720, true));
    p.places.push_back(typing(file("CHANGELOG.md"), 2, 120, 420));
    p.places.push_back(typing(file("src/ingest/retry.rs"), 3, 120, 480));
    p.places.push_back(reading(pullRequest("tundra", 230, "Release 2.4"), 2, 60, 300, true));
    p.places.push_back(reading(linearIssue("TUN-104", "release-2-4", "Release 2.4 checklist"), 2, 40, 180));
  }
  return p;
}

// The onboarding redesign done with design: the Figma file, the written
// brief, the web app's code.
ExampleProject atlas() {
  ExampleProject p{"Atlas onboarding", {}};
  p.places.push_back(
      reading(exampleBrowser("Atlas Onboarding \u2013 Figma",
                             "https://www.figma.com/design/Qm3TLx8pAtlasOnbrd01/Atlas-Onboarding"),
              5, 120, 600));
  p.places.push_back(
      typing(googleDoc("1aTlAsOnb0ardingSpecV2xYz", "Atlas onboarding spec"), 5, 180, 720, true));
  p.places.push_back(
      reading(linearIssue("ATL-14", "welcome-screen-copy", "Welcome screen copy"), 2, 40, 180));
  p.places.push_back(typing(exampleEditor("src/onboarding/WelcomeStep.tsx", "atlas-web"), 4, 180, 720));
  p.places.push_back(typing(exampleEditor("src/onboarding/steps.ts", "atlas-web"), 2, 120, 420));
  p.places.push_back(typing(exampleTerminal("atlas-web"), 2, 30, 150));
  return p;
}

// The quarter's plan for the team: a document and its spreadsheet.
ExampleProject roadmap() {
  ExampleProject p{"Q2 roadmap", {}};
  p.places.push_back(
      typing(googleDoc("1Q2r0admapPlatformTeam9", "Q2 roadmap \u2013 Platform team"), 6, 240, 900, true));
  p.places.push_back(typing(googleSheet("1Q2CapacityPlanSheet4kR", "Q2 capacity"), 3, 120, 600));
  p.places.push_back(
      reading(exampleBrowser("Q2 roadmap \u2013 Linear",
                             "https://linear.app/northwind/project/q2-roadmap-5c1e2a9b7d3f/overview"),
              2, 60, 240, true));
  return p;
}

// Teammates' pull requests the person reviews.
ExampleProject reviews(int weekIndex) {
  ExampleProject p{"Code review", {}};
  const int shift = weekIndex % 3;
  p.places.push_back(
      reading(pullRequest("tundra", 209 + shift * 5, "Schema v7 migration", true), 4, 180, 900));
  p.places.push_back(
      reading(pullRequest("tundra", 219 + shift * 4, "Fix flaky retry test", true), 3, 120, 600));
  p.places.push_back(
      reading(pullRequest("harbor", 37 + shift * 3, "Add a metrics endpoint", true), 2, 120, 600));
  p.places.push_back(
      reading(pullRequest("atlas-web", 58 + shift * 2, "Onboarding step indicator", true), 2, 120, 480));
  p.places.push_back(typing(exampleTerminal("tundra"), 1, 30, 120));
  return p;
}

}  // namespace

ExampleWindow exampleBrowser(std::string title, std::string url) {
  return {"Firefox",        "firefox",      2101,        "/usr/share/applications/firefox.desktop",
          std::move(title), std::move(url), std::nullopt};
}

ExampleWindow exampleEditor(std::string file, std::string project) {
  const std::string name = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
  return {"Visual Studio Code",
          "code",
          2202,
          "/usr/share/applications/code.desktop",
          name + " - " + project + " - Visual Studio Code",
          std::nullopt,
          std::string(kHome) + "/code/" + project + "/" + file};
}

ExampleWindow exampleTerminal(std::string project) {
  return {"Terminal",
          "org.gnome.Terminal",
          2303,
          "/usr/share/applications/org.gnome.Terminal.desktop",
          "maya@pine:~/code/" + project,
          std::nullopt,
          std::nullopt};
}

ExampleWindow exampleChat(std::string channel) {
  return {"Slack",
          "slack",
          2404,
          "/usr/share/applications/slack.desktop",
          channel + " - Northwind - Slack",
          std::nullopt,
          std::nullopt};
}

ExampleWindow exampleZoomMeeting() {
  return {"Zoom",         "zoom",       2505,        "/usr/share/applications/Zoom.desktop",
          "Zoom Meeting", std::nullopt, std::nullopt};
}

ExampleWeekPlan exampleWeekPlan(int weekIndex) {
  ExampleWeekPlan plan;
  plan.projects = {tundra(weekIndex), atlas(), roadmap(), reviews(weekIndex)};
  // The weeks' emphasis moves: the ingest work, then the design with the
  // roadmap due, then back to the release.
  static const int kShares[][4] = {
      {60, 10, 12, 18}, {45, 30, 7, 18},  {26, 42, 16, 16},
      {52, 16, 12, 20}, {30, 26, 30, 14}, {46, 30, 8, 16},
  };
  const auto& shares = kShares[static_cast<std::size_t>(weekIndex) % std::size(kShares)];
  plan.shares.assign(std::begin(shares), std::end(shares));
  return plan;
}

std::vector<ExamplePlace> exampleMessagingPlaces() {
  return {
      typing(exampleChat("tundra-dev"), 5, 40, 240, true),
      typing(exampleChat("platform"), 3, 40, 180),
      reading(exampleChat("design-review"), 2, 30, 150),
      typing(exampleChat("Sam Okafor"), 2, 30, 150),
      reading(exampleBrowser("Inbox (3) - maya@northwind.example - Northwind Mail",
                             "https://mail.google.com/mail/u/0/#inbox"),
              3, 60, 300),
  };
}

std::vector<ExamplePlace> exampleBreakPlaces() {
  return {
      reading(exampleBrowser("Hacker News", "https://news.ycombinator.com/"), 2, 60, 300),
      reading(exampleBrowser("BBC News - Home", "https://www.bbc.com/news"), 1, 60, 240),
  };
}

std::vector<ExampleMeeting> exampleMeetings() {
  const std::vector<std::string> team = {kExampleOwnAddress,        "sam@northwind.example",
                                         "jonas@northwind.example", "priya@northwind.example",
                                         "lea@northwind.example",   "tomas@northwind.example"};
  const std::vector<std::string> design = {kExampleOwnAddress, "priya@northwind.example",
                                           "noor@northwind.example", "elena@northwind.example"};
  std::vector<ExampleMeeting> meetings;
  auto weekly = [&](std::string uid, std::string summary, std::vector<int> days, int start, int minutes,
                    std::string url, bool zoom, std::vector<std::string> people) {
    ExampleMeeting m;
    m.uid = std::move(uid);
    m.calendar = "work";
    m.summary = std::move(summary);
    m.weekdays = std::move(days);
    m.startMinute = start;
    m.minutes = minutes;
    m.joinURL = std::move(url);
    m.zoom = zoom;
    m.attendees = std::move(people);
    meetings.push_back(std::move(m));
  };
  weekly("platform-standup@northwind.example", "Platform standup", {1, 2, 3, 4, 5}, 9 * 60 + 30, 15,
         "https://meet.google.com/pqr-stuv-wxy", false, team);
  weekly("sprint-planning@northwind.example", "Sprint planning", {1}, 10 * 60 + 30, 45,
         "https://meet.google.com/kmn-bcdf-ghj", false, team);
  weekly("maya-sam-1on1@northwind.example", "Maya / Sam 1:1", {2}, 14 * 60, 30,
         "https://meet.google.com/tuv-wxyz-abc", false, {kExampleOwnAddress, "sam@northwind.example"});
  weekly("atlas-design-review@northwind.example", "Atlas design review", {3}, 11 * 60, 60,
         "https://northwind.zoom.us/j/81234567890", true, design);
  weekly("maya-priya-1on1@northwind.example", "Priya / Maya 1:1", {4}, 13 * 60 + 30, 30,
         "https://meet.google.com/hjk-lmnp-qrs", false, {kExampleOwnAddress, "priya@northwind.example"});
  weekly("platform-sync@northwind.example", "Platform sync", {4}, 16 * 60, 45,
         "https://meet.google.com/cde-fghj-klm", false, team);
  {
    ExampleMeeting demo;
    demo.uid = "demo-hour@northwind.example";
    demo.calendar = "work";
    demo.summary = "Demo hour";
    demo.weekdays = {5};
    demo.everyOtherWeekFrom = 1;
    demo.startMinute = 15 * 60;
    demo.minutes = 60;
    demo.joinURL = "https://northwind.zoom.us/j/89876543210";
    demo.zoom = true;
    demo.attendees = team;
    meetings.push_back(std::move(demo));
  }
  auto once = [&](std::string uid, std::string calendar, std::string summary, int dayOffset, int start,
                  int minutes, std::string url, bool zoom, bool away, std::vector<std::string> people) {
    ExampleMeeting m;
    m.uid = std::move(uid);
    m.calendar = std::move(calendar);
    m.summary = std::move(summary);
    m.dayOffset = dayOffset;
    m.startMinute = start;
    m.minutes = minutes;
    m.joinURL = std::move(url);
    m.zoom = zoom;
    m.awayFromDesk = away;
    m.attendees = std::move(people);
    meetings.push_back(std::move(m));
  };
  const std::vector<std::string> panel = {kExampleOwnAddress, "jonas@northwind.example",
                                          "recruiting@northwind.example"};
  once("interview-1@northwind.example", "work", "Interview: backend engineer", 8, 15 * 60, 60,
       "https://meet.google.com/int-erv-iewa", false, false, panel);
  once("interview-2@northwind.example", "work", "Interview: backend engineer", 16, 10 * 60 + 30, 60,
       "https://meet.google.com/int-erv-iewb", false, false, panel);
  once("interview-3@northwind.example", "work", "Interview: backend engineer", 29, 15 * 60 + 30, 60,
       "https://meet.google.com/int-erv-iewc", false, false, panel);
  once("incident-review@northwind.example", "work", "Tundra incident review", 22, 11 * 60, 45,
       "https://meet.google.com/inc-iden-trev", false, false, team);
  once("roadmap-review@northwind.example", "work", "Q2 roadmap review", 31, 14 * 60 + 30, 60,
       "https://northwind.zoom.us/j/84561237890", true, false,
       {kExampleOwnAddress, "sam@northwind.example", "elena@northwind.example", "cto@northwind.example"});
  once("dentist@maya.example", "personal", "Dentist", 17, 8 * 60 + 30, 60, "", false, true, {});
  once("parents-evening@maya.example", "personal", "Parents' evening", 30, 18 * 60 + 30, 90, "", false, true,
       {});
  // Next week's calendar, which the plan is made for.
  once("release-retro@northwind.example", "work", "Release 2.4 retro", 43, 11 * 60, 45,
       "https://meet.google.com/rel-retr-oabc", false, false, team);
  once("offsite-prep@northwind.example", "work", "Offsite prep", 44, 15 * 60, 60,
       "https://meet.google.com/off-site-prep", false, false,
       {kExampleOwnAddress, "sam@northwind.example", "priya@northwind.example"});
  return meetings;
}

}  // namespace orlune::example
