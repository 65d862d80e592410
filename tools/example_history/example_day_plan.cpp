#include "example_day_plan.h"

#include <algorithm>
#include <utility>

#include "database/days/day_key.h"
#include "example_random.h"

namespace orlune::example {

namespace {

constexpr std::int64_t kSecond = 1'000;
constexpr std::int64_t kMinute = 60 * kSecond;

// A span the plan must leave to something fixed: a meeting, an
// appointment, lunch.
struct FixedSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
  const ExampleMeeting* meeting = nullptr;  // none: lunch
};

// The host of an address ("" without one).
std::string hostOf(const std::optional<std::string>& url) {
  if (!url) return {};
  const auto scheme = url->find("://");
  const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  return url->substr(from, url->find('/', from) - from);
}

// ISO weekday (1 = Monday) of the day `offset` days after a Monday.
int isoWeekday(int offset) { return offset % 7 + 1; }

class DayPlanner {
 public:
  DayPlanner(ExampleRandom random, int weekIndex) : random_(random), week_(exampleWeekPlan(weekIndex)) {}

  std::vector<ExampleStep> steps;

  void front(const ExampleWindow& window, ExampleActivity activity, std::int64_t start, std::int64_t end,
             bool zoom = false, bool copies = false) {
    if (end <= start) return;
    if (!steps.empty() && steps.back().kind == ExampleStep::Kind::front && steps.back().window == window &&
        steps.back().end == start && steps.back().zoomMeetingOpen == zoom) {
      steps.back().end = end;
      steps.back().copies = steps.back().copies || copies;
      return;
    }
    steps.push_back({ExampleStep::Kind::front, start, end, window, activity, zoom, copies});
  }
  void away(std::int64_t start, std::int64_t end) {
    if (end <= start) return;
    ExampleWindow onScreen = steps.empty() ? exampleChat("tundra-dev") : steps.back().window;
    steps.push_back({ExampleStep::Kind::away, start, end, std::move(onScreen), ExampleActivity::reading});
  }

  // A few stops at chat and mail until `end`.
  void messaging(std::int64_t start, std::int64_t end) {
    static const auto places = exampleMessagingPlaces();
    std::int64_t t = start;
    std::size_t last = places.size();
    while (t < end) {
      std::size_t i = pickPlace(places, last);
      last = i;
      const auto& place = places[i];
      const std::int64_t stay = random_.between(place.minSeconds, place.maxSeconds) * kSecond;
      const std::int64_t until = end - (t + stay) < 20 * kSecond ? end : std::min(end, t + stay);
      front(place.window, place.activity, t, until, false, place.copiesFrom && random_.chance(25));
      t = until;
    }
  }

  void breakReading(std::int64_t start, std::int64_t end) {
    static const auto places = exampleBreakPlaces();
    std::int64_t t = start;
    std::size_t last = places.size();
    while (t < end) {
      std::size_t i = pickPlace(places, last);
      last = i;
      const std::int64_t stay = random_.between(places[i].minSeconds, places[i].maxSeconds) * kSecond;
      const std::int64_t until = end - (t + stay) < 30 * kSecond ? end : std::min(end, t + stay);
      front(places[i].window, places[i].activity, t, until);
      t = until;
    }
  }

  // One stretch of a project's work. A deep one stays in one application
  // (on one site, for a browser) and ignores chat; the others wander over
  // the project's windows with a look at chat now and then.
  void stretch(const ExampleProject& project, std::int64_t start, std::int64_t end) {
    static const auto chat = exampleMessagingPlaces();
    std::vector<ExamplePlace> places = project.places;
    const bool deep = random_.chance(55);
    if (deep) {
      std::vector<int> weights;
      for (const auto& place : places) weights.push_back(place.maxSeconds >= 420 ? place.weight : 0);
      const ExampleWindow home = places[random_.pick(weights)].window;
      std::erase_if(places, [&](const ExamplePlace& place) {
        return place.window.bundleID != home.bundleID || hostOf(place.window.url) != hostOf(home.url);
      });
    }
    std::int64_t t = start;
    std::size_t last = places.size();
    while (t < end) {
      const std::size_t i = pickPlace(places, places.size() > 1 ? last : places.size());
      last = i;
      const auto& place = places[i];
      const std::int64_t stay = random_.between(place.minSeconds, place.maxSeconds) * kSecond;
      const std::int64_t until = end - (t + stay) < 40 * kSecond ? end : std::min(end, t + stay);
      front(place.window, place.activity, t, until, false, place.copiesFrom && random_.chance(40));
      t = until;
      if (!deep && t < end - 3 * kMinute && random_.chance(18)) {
        const auto& look = chat[random_.between(0, 3)];  // a channel, not the mail
        const std::int64_t glance = std::min(end, t + random_.between(25, 110) * kSecond);
        front(look.window, look.activity, t, glance);
        t = glance;
      }
    }
  }

  // Work from start to end: stretches of 20 to 90 minutes, chat between.
  void work(std::int64_t start, std::int64_t end, bool afterLunch) {
    std::int64_t t = start;
    if (afterLunch && end - t > 25 * kMinute && random_.chance(35)) {
      const std::int64_t until = t + random_.between(4, 9) * kMinute;
      breakReading(t, until);
      t = until;
    }
    while (t < end) {
      const std::int64_t left = end - t;
      if (left < 12 * kMinute) {
        messaging(t, end);
        return;
      }
      std::int64_t length = random_.between(20, 90) * kMinute;
      if (left - length < 10 * kMinute) length = left;
      if (length > 100 * kMinute) length = random_.between(45, 90) * kMinute;
      const auto& project = week_.projects[random_.pick(week_.shares)];
      stretch(project, t, t + length);
      t += length;
      if (end - t > 15 * kMinute && random_.chance(55)) {
        const std::int64_t until = t + random_.between(2, 7) * kMinute;
        messaging(t, until);
        t = until;
      }
    }
  }

  // A meeting joined a little late and left about on time.
  void meeting(const FixedSpan& span) {
    const ExampleMeeting& m = *span.meeting;
    const ExampleWindow room =
        m.zoom ? exampleZoomMeeting() : exampleBrowser("Meet - " + m.summary, m.joinURL);
    const std::int64_t start = span.start;
    const std::int64_t end = span.end;
    if (m.zoom && end - start >= 40 * kMinute && random_.chance(60)) {
      // A look at chat while the call goes on.
      const std::int64_t at = start + (end - start) / 2 + random_.between(-5, 5) * kMinute;
      const std::int64_t back = at + random_.between(30, 90) * kSecond;
      front(room, ExampleActivity::listening, start, at, true);
      front(exampleChat("tundra-dev"), ExampleActivity::typing, at, back, true);
      front(room, ExampleActivity::listening, back, end, true);
    } else {
      front(room, ExampleActivity::listening, start, end, m.zoom);
    }
  }

 private:
  std::size_t pickPlace(const std::vector<ExamplePlace>& places, std::size_t avoid) {
    std::vector<int> weights;
    weights.reserve(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) weights.push_back(i == avoid ? 0 : places[i].weight);
    return random_.pick(weights);
  }

  ExampleRandom random_;
  ExampleWeekPlan week_;
};

}  // namespace

Calendar exampleCalendar(const ExampleHistoryShape& shape) {
  auto calendar = Calendar::inZone(shape.zone);
  return calendar ? *calendar : Calendar::utc();
}

std::int64_t exampleDayStart(const ExampleHistoryShape& shape, const Calendar& calendar, int dayOffset) {
  return static_cast<std::int64_t>(
      calendar.instantOf(shape.firstYear, shape.firstMonth, shape.firstDay + dayOffset));
}

std::vector<ExampleOccurrence> exampleOccurrences(const ExampleHistoryShape& shape, const Calendar& calendar,
                                                  const std::vector<ExampleMeeting>& meetings,
                                                  int dayOffset) {
  std::vector<ExampleOccurrence> out;
  const int weekday = isoWeekday(dayOffset);
  const int weekIndex = dayOffset / 7;
  for (const auto& m : meetings) {
    bool happens = false;
    if (m.weekdays.empty()) {
      happens = m.dayOffset == dayOffset;
    } else if (std::find(m.weekdays.begin(), m.weekdays.end(), weekday) != m.weekdays.end()) {
      happens = m.everyOtherWeekFrom < 0 ||
                (weekIndex >= m.everyOtherWeekFrom && (weekIndex - m.everyOtherWeekFrom) % 2 == 0);
    }
    if (!happens) continue;
    const std::int64_t start = static_cast<std::int64_t>(
        calendar.instantOf(shape.firstYear, shape.firstMonth, shape.firstDay + dayOffset, m.startMinute / 60,
                           m.startMinute % 60));
    out.push_back({&m, start, start + m.minutes * kMinute});
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.start != b.start ? a.start < b.start : a.meeting->uid < b.meeting->uid;
  });
  return out;
}

std::vector<ExampleDayPlan> planExampleDays(const ExampleHistoryShape& shape,
                                            const std::vector<ExampleMeeting>& meetings) {
  const Calendar calendar = exampleCalendar(shape);
  const ExampleRandom dice(shape.seed);
  std::vector<ExampleDayPlan> days;
  for (int offset = 0; offset < shape.days; ++offset) {
    if (isoWeekday(offset) >= 6) continue;
    ExampleRandom random = dice.fork(static_cast<std::uint64_t>(offset) + 1);
    const bool last = offset == shape.days - 1;
    const std::int64_t midnight = exampleDayStart(shape, calendar, offset);
    const auto at = [&](std::int64_t minute, std::int64_t second = 0) {
      return midnight + minute * kMinute + second * kSecond;
    };
    const auto occurrences = exampleOccurrences(shape, calendar, meetings, offset);

    std::int64_t arrival = at(8 * 60 + 35 + random.between(0, 28), random.between(0, 59));
    std::int64_t departure =
        at((isoWeekday(offset) == 5 ? 16 * 60 + 35 : 17 * 60 + 20) + random.between(0, 45),
           random.between(0, 59));
    // A morning appointment away from the desk: work starts after it.
    for (const auto& o : occurrences) {
      if (o.meeting->awayFromDesk && o.start <= at(10 * 60)) {
        arrival = std::max(arrival, o.end + random.between(15, 30) * kMinute);
      }
    }
    if (last) departure = at(shape.lastDayEndMinute);
    if (departure <= arrival) continue;

    std::vector<FixedSpan> fixed;
    for (const auto& o : occurrences) {
      if (o.end <= arrival || o.start >= departure) continue;
      if (o.meeting->awayFromDesk) {
        fixed.push_back({o.start, o.end, nullptr});
        continue;
      }
      const std::int64_t join = o.start + random.between(0, 100) * kSecond;
      const std::int64_t leave = o.end + random.between(-60, 150) * kSecond;
      fixed.push_back({join, leave, o.meeting});
    }
    // Lunch, moved past a meeting that would cut into it.
    std::int64_t lunch = at(12 * 60 + 10 + random.between(0, 25), random.between(0, 59));
    const std::int64_t lunchLength = random.between(35, 55) * kMinute;
    for (const auto& f : fixed) {
      if (f.start < lunch + lunchLength && lunch < f.end) lunch = f.end + random.between(1, 4) * kMinute;
    }
    if (lunch + lunchLength < departure && lunch > arrival)
      fixed.push_back({lunch, lunch + lunchLength, nullptr});
    std::sort(fixed.begin(), fixed.end(), [](const auto& a, const auto& b) { return a.start < b.start; });

    DayPlanner planner(random.fork(77), offset / 7);
    std::int64_t cursor = arrival;
    // The morning starts with the inbox and the channels.
    const std::int64_t catchUp = std::min(departure, arrival + random.between(8, 18) * kMinute);
    if (fixed.empty() || catchUp <= fixed.front().start) {
      planner.messaging(cursor, catchUp);
      cursor = catchUp;
    }
    bool afterLunch = false;
    for (const auto& f : fixed) {
      if (f.end <= cursor) continue;
      const std::int64_t start = std::max(cursor, f.start);
      const std::int64_t end = std::min(f.end, departure);
      planner.work(cursor, start, afterLunch);
      afterLunch = false;
      if (f.meeting) {
        planner.meeting({start, end, f.meeting});
      } else {
        planner.away(start, end);
        afterLunch = true;
      }
      cursor = end;
      if (cursor >= departure) break;
    }
    planner.work(cursor, departure, afterLunch);

    ExampleDayPlan plan;
    plan.dayOffset = offset;
    plan.day = dayKey(midnight + 12 * 60 * kMinute, calendar);
    plan.steps = std::move(planner.steps);
    days.push_back(std::move(plan));
  }
  return days;
}

}  // namespace orlune::example
