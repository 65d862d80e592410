#include "example_calendar_folder.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace orlune::example {

namespace {

namespace fs = std::filesystem;

// The names people carry in invitations.
std::string commonName(const std::string& address) {
  static const std::map<std::string, std::string> kNames = {
      {kExampleOwnAddress, "Maya Lindqvist"},     {"sam@northwind.example", "Sam Okafor"},
      {"jonas@northwind.example", "Jonas Weber"}, {"priya@northwind.example", "Priya Raman"},
      {"lea@northwind.example", "Lea Fischer"},   {"tomas@northwind.example", "Tom\u00E1s Silva"},
      {"noor@northwind.example", "Noor Haddad"},  {"elena@northwind.example", "Elena Petrova"},
      {"cto@northwind.example", "Ada Brennan"},   {"recruiting@northwind.example", "Northwind Recruiting"},
  };
  const auto found = kNames.find(address);
  return found == kNames.end() ? address : found->second;
}

// A local date and time of the shape's first Monday plus `days`, as
// iCalendar writes it ("20250203T093000").
std::string localStamp(const ExampleHistoryShape& shape, const Calendar& calendar, int days, int minute) {
  const auto parts = calendar.components(static_cast<std::int64_t>(calendar.instantOf(
      shape.firstYear, shape.firstMonth, shape.firstDay + days, minute / 60, minute % 60)));
  char text[32];
  std::snprintf(text, sizeof text, "%04lld%02d%02dT%02d%02d00", static_cast<long long>(parts.year),
                parts.month, parts.day, parts.hour, parts.minute);
  return text;
}

std::string weekdayCodes(const std::vector<int>& weekdays) {
  static const char* kCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  std::string out;
  for (const int day : weekdays) {
    if (!out.empty()) out += ",";
    out += kCodes[(day - 1) % 7];
  }
  return out;
}

// The first day offset on or after `from` that falls on one of the weekdays.
int firstOccurrence(const ExampleMeeting& meeting) {
  if (meeting.weekdays.empty()) return meeting.dayOffset;
  const int firstWeek = meeting.everyOtherWeekFrom < 0 ? 0 : meeting.everyOtherWeekFrom;
  for (int offset = firstWeek * 7;; ++offset) {
    for (const int day : meeting.weekdays) {
      if (offset % 7 + 1 == day) return offset;
    }
  }
}

std::string eventText(const ExampleHistoryShape& shape, const Calendar& calendar, const ExampleMeeting& m) {
  const int day = firstOccurrence(m);
  std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Northwind//Calendar 4.2//EN\r\nBEGIN:VEVENT\r\n";
  text += "UID:" + m.uid + "\r\n";
  text += "DTSTAMP:" + localStamp(shape, calendar, -7, 9 * 60) + "Z\r\n";
  text += "DTSTART;TZID=" + shape.zone + ":" + localStamp(shape, calendar, day, m.startMinute) + "\r\n";
  text +=
      "DTEND;TZID=" + shape.zone + ":" + localStamp(shape, calendar, day, m.startMinute + m.minutes) + "\r\n";
  if (!m.weekdays.empty()) {
    text += "RRULE:FREQ=WEEKLY;";
    if (m.everyOtherWeekFrom >= 0) text += "INTERVAL=2;";
    text += "BYDAY=" + weekdayCodes(m.weekdays) + "\r\n";
  }
  text += "SUMMARY:" + m.summary + "\r\n";
  if (!m.joinURL.empty()) {
    text += "LOCATION:" + m.joinURL + "\r\n";
    text += "DESCRIPTION:Join: " + m.joinURL + "\r\n";
  }
  if (!m.attendees.empty()) {
    // The first guest other than the person organises; their own 1:1s
    // and the panels they sit on come from someone else too.
    const std::string& organizer = m.attendees.size() > 1 ? m.attendees[1] : m.attendees[0];
    text += "ORGANIZER;CN=" + commonName(organizer) + ":mailto:" + organizer + "\r\n";
    for (const auto& address : m.attendees) {
      text += "ATTENDEE;CN=" + commonName(address) + ";PARTSTAT=ACCEPTED:mailto:" + address + "\r\n";
    }
  }
  text += "TRANSP:OPAQUE\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  return text;
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void writeExampleCalendarFolder(const fs::path& root, const ExampleHistoryShape& shape,
                                const std::vector<ExampleMeeting>& meetings) {
  const Calendar calendar = exampleCalendar(shape);
  const std::map<std::string, std::pair<std::string, std::string>> calendars = {
      {"work", {"Work", "#3A7BD5"}},
      {"personal", {"Personal", "#2FA36B"}},
  };
  for (const auto& [folder, look] : calendars) {
    const fs::path dir = root / folder;
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeText(dir / "displayname", look.first + "\n");
    writeText(dir / "color", look.second + "\n");
  }
  for (const auto& m : meetings) {
    std::string name = m.uid.substr(0, m.uid.find('@'));
    writeText(root / m.calendar / (name + ".ics"), eventText(shape, calendar, m));
  }
}

}  // namespace orlune::example
