#pragma once

// The person of the example history and what they work with: the
// applications, the windows of each project, the people they chat with and
// the meetings on their calendar. Plain data, the same on every run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlune::example {

// One window the person can have in front, as the desktop reports it.
struct ExampleWindow {
  std::string appName;
  std::string bundleID;  // the desktop-file id, as the X11 backend reads it
  std::int32_t pid = 0;
  std::string appPath;
  std::optional<std::string> title;
  std::optional<std::string> url;  // a browser tab
  std::optional<std::string> documentPath;
  bool operator==(const ExampleWindow&) const = default;
};

// What the hands do while the window is in front.
enum class ExampleActivity {
  typing,     // keys most seconds
  reading,    // the pointer and the odd key
  listening,  // a call: audio plays, hands mostly still
};

// A window of a project and how the person stays in it.
struct ExamplePlace {
  ExampleWindow window;
  ExampleActivity activity = ExampleActivity::reading;
  int weight = 1;  // how often it comes up among the project's places
  int minSeconds = 60;
  int maxSeconds = 300;
  bool copiesFrom = false;  // something is copied out of it now and then
};

// A piece of work followed across days.
struct ExampleProject {
  std::string name;
  std::vector<ExamplePlace> places;
};

// The projects the person works on in a given week of the history (0 is
// the first), each with its share of the week's focused time.
struct ExampleWeekPlan {
  std::vector<ExampleProject> projects;
  std::vector<int> shares;
};
ExampleWeekPlan exampleWeekPlan(int weekIndex);

// Short stops between and inside stretches of work: chat and mail.
std::vector<ExamplePlace> exampleMessagingPlaces();
// What a stretch of reading after lunch looks like.
std::vector<ExamplePlace> exampleBreakPlaces();

// A meeting on the calendar. Recurring ones repeat weekly on their
// weekdays from the history's first week on; one-off ones happen on
// their day (a day offset from the history's first Monday).
struct ExampleMeeting {
  std::string uid;
  std::string calendar;  // folder name: "work" or "personal"
  std::string summary;
  std::vector<int> weekdays;    // ISO 1 (Monday) to 7; empty: a one-off
  int dayOffset = 0;            // one-off: days after the first Monday
  int everyOtherWeekFrom = -1;  // recurring every second week from this week index; -1: weekly
  int startMinute = 0;          // local minutes of the day
  int minutes = 30;
  std::string joinURL;                 // a meeting room, or empty
  bool zoom = false;                   // joined in the Zoom application
  bool awayFromDesk = false;           // an appointment away from the computer
  std::vector<std::string> attendees;  // e-mail addresses, the person included
};
std::vector<ExampleMeeting> exampleMeetings();

// The person's own address, as the calendar settings name it.
inline constexpr const char* kExampleOwnAddress = "maya@northwind.example";

// Applications.
ExampleWindow exampleBrowser(std::string title, std::string url);
ExampleWindow exampleEditor(std::string file, std::string project);
ExampleWindow exampleTerminal(std::string project);
ExampleWindow exampleChat(std::string channel);
ExampleWindow exampleZoomMeeting();

}  // namespace orlune::example
