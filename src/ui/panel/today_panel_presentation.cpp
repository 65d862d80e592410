#include "ui/panel/today_panel_presentation.h"

#include <set>
#include <utility>

#include "database/days/duration_labels.h"
#include "model/day/stable_hash.h"
#include "model/today/today_narration_realizer.h"
#include "settings/working_schedule.h"
#include "stores/day_store.h"
#include "stores/day_store_snapshot_reader.h"
#include "stores/today_panel_store.h"
#include "ui/components/calendar_source_texts.h"
#include "ui/worksummary/work_category_name.h"

namespace orlune {

namespace {

constexpr std::string_view kPanelDot = " \u00B7 ";

constexpr LocalizedString kPanelUnnamedStream{"Stream", "Stream",
                                              "Today panel: a stream whose name is not loaded"};
constexpr LocalizedString kPanelUntitledItem{"Untitled item", "Untitled item",
                                             "Today panel: a work item with no title"};
constexpr LocalizedString kPanelNotInStream{"Not in a stream", "Not in a stream",
                                            "Today panel: a work item that belongs to no stream (O39)"};
constexpr LocalizedString kPanelUntitledMeeting{"today.meeting.untitled", "Meeting",
                                                "Today panel: one meeting with no title"};
constexpr LocalizedString kPanelMeetingsTitle{"Meetings", "Meetings",
                                              "Today panel: two or more meetings in one row"};
constexpr LocalizedString kPanelMeetingsCount{
    "%lld meetings", "%lld meetings",
    "Today panel Meetings row: how many meetings it holds. Placeholder: count"};
constexpr LocalizedString kPanelPersonal{"Personal", "Personal", "Today panel: the row for personal time"};
constexpr LocalizedString kPanelMorePeople{
    "%@ and %lld more", "%@ and %lld more",
    "Today panel meeting row: attendees beyond the first two. Placeholders: two names, how many more"};
constexpr LocalizedString kPanelActive{"%@ active", "%@ active",
                                       "Today panel header: active time today. Placeholder: duration"};
constexpr LocalizedString kPanelOneMeeting{"1 meeting", "1 meeting", "Today panel header: one meeting today"};
constexpr LocalizedString kPanelHeaderMeetings{
    "%lld meetings", "%lld meetings", "Today panel header: meetings observed today. Placeholder: count"};
constexpr LocalizedString kPanelNoMeetingsYet{
    "no meetings yet", "no meetings yet",
    "Today panel header: no meeting observed today while work hours are still ahead"};
constexpr LocalizedString kPanelLongestStretch{
    "longest stretch %@", "longest stretch %@",
    "Today panel header: the longest focus stretch today, 25m or more. Placeholder: duration"};
constexpr LocalizedString kPanelBarLabel{
    "Today's work, %@ active: %@", "Today's work, %@ active: %@",
    "Today panel bar accessibility summary. Placeholders: active duration, each row and its time"};
constexpr LocalizedString kPanelBarEverythingElse{
    "everything else %@", "everything else %@",
    "Today panel bar accessibility: time in no listed row. Placeholder: duration"};
constexpr LocalizedString kPanelEverythingElse{
    "Everything else, %@", "Everything else, %@",
    "Today panel Today's work: time that belongs to no subject. Placeholder: duration"};
constexpr LocalizedString kPanelMoreSubjects{
    "+%lld more, %@", "+%lld more, %@",
    "Today panel Today's work: subjects without a row and their time. Placeholders: count, duration"};
constexpr LocalizedString kPanelNoStreamsNote{
    "Orlune groups related work into projects once it has seen enough of them. Keep working and they will "
    "appear "
    "here.",
    "Orlune groups related work into projects once it has seen enough of them. Keep working and they will "
    "appear "
    "here.",
    "Streams roster when no stream exists yet; also Today's work before any stream"};
constexpr LocalizedString kPanelNothingElse{"Nothing else on the calendar today",
                                            "Nothing else on the calendar today",
                                            "Today panel Rest of today: no timed events left before work "
                                            "hours end, drawn heavier like the Next label"};
constexpr LocalizedString kPanelNext{
    "today.rest.next", "Next:",
    "Today panel Rest of today: the label before the next event's time and title, drawn heavier than them"};
constexpr LocalizedString kPanelNextEvent{
    "today.rest.nextEvent", "%@ %@",
    "Today panel Rest of today: the next event, after the Next label. Placeholders: start time, event title"};
constexpr LocalizedString kPanelInUntitledEvent{
    "In an event until %@", "In an event until %@",
    "Today panel Rest of today: inside an untitled event. Placeholder: end time"};
constexpr LocalizedString kPanelInEvent{
    "%@ until %@", "%@ until %@",
    "Today panel Rest of today: inside an event now. Placeholders: event title, end time"};
constexpr LocalizedString kPanelCalendarOff{"Turn on Calendar to see the rest of your day.",
                                            "Turn on Calendar to see the rest of your day.",
                                            "Today panel Rest of today: Calendar is off in Orlune Settings"};
constexpr LocalizedString kPanelCalendarChecking{
    "Checking Calendar.", "Checking Calendar.",
    "Today panel Rest of today: the first Calendar read has not finished"};
constexpr LocalizedString kPanelCalendarStale{
    "Calendar changed since it was last read.", "Calendar changed since it was last read.",
    "Today panel Rest of today: the latest Calendar read is out of date"};
constexpr LocalizedString kPanelPickBackUpDetail{
    "%@ of focus, cut off by %@", "%@ of focus, cut off by %@",
    "Today panel Pick back up: how long the work held and what interrupted it. Placeholders: duration, "
    "interruption"};
constexpr LocalizedString kPanelCutByCall{
    "the %@ call", "the %@ call",
    "Today panel Pick back up: a meeting interrupted the work. Placeholder: start time"};
constexpr LocalizedString kPanelCutByBreak{
    "a %@ break", "a %@ break",
    "Today panel Pick back up: a break interrupted the work. Placeholder: duration"};
constexpr LocalizedString kPanelOtherWork{"today.pickBackUp.otherWork", "other work",
                                          "Today panel Pick back up: unnamed work interrupted the item"};

std::string panelToolName(const TodayNarration::Tool& tool) {
  if (const auto* site = std::get_if<TodayNarration::Tool::Site>(&tool.value)) return site->domain;
  return std::get<TodayNarration::Tool::App>(tool.value).name;
}

std::string panelJoin(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

bool panelWorkHoursOver(const DaySnapshot& snapshot, const Calendar& calendar) {
  std::vector<WorkingScheduleInterval> intervals;
  try {
    intervals = WorkingSchedule{snapshot.config.workingHours}.intervals(snapshot.day, calendar);
  } catch (const WorkingScheduleValidationFailure&) {
    // No working day at all, or a day key that is not one: no working time.
  }
  if (intervals.empty()) return true;
  std::int64_t latest = intervals.front().endMs;
  for (const auto& interval : intervals) latest = std::max(latest, interval.endMs);
  return latest <= snapshot.now;
}

}  // namespace

StreamColor todayPanelStreamColor(const std::string& anchorKey) {
  return kAllStreamColors[static_cast<std::size_t>(stableHash(anchorKey) % kAllStreamColors.size())];
}

TodayPanelPresentation TodayPanelPresentation::build(const Inputs& inputs,
                                                     TodayPanelNarrationMemory& memory) {
  const DaySnapshot& snapshot = inputs.snapshot;
  memory.enterDay(snapshot.day);
  const TodayRestOfDay rest =
      inputs.rest.value_or(TodayRestOfDay::unavailable(TodayCalendarUnavailable::checking));

  TodayPanelPresentation out;
  out.model = TodayPanelModel::build(snapshot, inputs.calendar, rest, memory.memory);
  memory.memory = out.model.memory;
  for (const auto& stream : inputs.streams) {
    out.streams.try_emplace(
        stream.id, TodayPanelStreamInfo{stream.name, stream.anchorKey,
                                        !stream.namedByUser && stream.nameRung == StreamNameRung::composite});
  }
  out.workHoursOver = panelWorkHoursOver(snapshot, inputs.calendar);
  out.noStreamsYet = inputs.hasLoaded && !inputs.hasAnyStream;
  out.recordingPaused = inputs.recordingPaused;
  out.saveStatus = inputs.saveStatus;
  out.now = snapshot.now;
  out.calendar = inputs.calendar;
  out.locale = inputs.locale;
  out.localizer = inputs.localizer;
  out.calendarSource = inputs.calendarSource;

  std::map<std::int64_t, std::string> names;
  std::set<std::int64_t> composite;
  for (const auto& [id, info] : out.streams) {
    names.emplace(id, info.name);
    if (info.compositeName) composite.insert(id);
  }
  TodayNarrationRealizer::Style style;
  style.day = snapshot.day;
  style.locale = inputs.locale;
  style.timeZone = inputs.calendar;
  style.localizer = inputs.localizer;
  out.narration =
      TodayNarrationRealizer::realize(
          out.model, TodayNarrationRealizer::names(snapshot, std::move(names), std::move(composite)), style)
          .text;
  return out;
}

TodayPanelPresentation TodayPanelPresentation::build(const DayStore& dayStore, TodayPanelStore& panelStore,
                                                     std::int64_t now, TodayPanelNarrationMemory& memory,
                                                     bool recordingPaused, const Calendar& calendar,
                                                     std::string locale,
                                                     std::shared_ptr<const Localizer> localizer,
                                                     CalendarSourceName calendarSource) {
  Inputs inputs;
  inputs.snapshot = DaySnapshot::live(DayStoreSnapshotReader(dayStore), panelStore, now);
  inputs.streams = dayStore.streams();
  inputs.rest = panelStore.restOfDay(now);
  inputs.hasLoaded = panelStore.hasLoaded();
  inputs.hasAnyStream = panelStore.hasAnyStream();
  inputs.recordingPaused = recordingPaused;
  inputs.saveStatus = dayStore.recordingSaveStatus();
  inputs.calendar = calendar;
  inputs.locale = std::move(locale);
  inputs.localizer = std::move(localizer);
  inputs.calendarSource = std::move(calendarSource);
  return build(inputs, memory);
}

const Localizer& TodayPanelPresentation::strings() const {
  static const Localizer kEnglishPanel;
  return localizer ? *localizer : kEnglishPanel;
}

std::string TodayPanelPresentation::timeText(std::int64_t ms) const {
  TodayNarrationRealizer::Style style;
  style.locale = locale;
  style.timeZone = calendar;
  return TodayNarrationRealizer::timeText(ms, style);
}

std::optional<std::string> TodayPanelPresentation::meetingPeopleText(
    const std::vector<std::string>& attendees, const std::optional<std::string>& trailing,
    const Localizer& localizer) {
  std::optional<std::string> people;
  if (attendees.size() == 1 || attendees.size() == 2) {
    people = panelJoin(attendees, ", ");
  } else if (attendees.size() >= 3) {
    people = localizer.format(kPanelMorePeople, {attendees[0] + ", " + attendees[1],
                                                 static_cast<std::int64_t>(attendees.size() - 2)});
  }
  if (people && trailing) return *people + std::string(kPanelDot) + *trailing;
  if (people) return people;
  return trailing;
}

std::string TodayPanelPresentation::rowTitle(const TodayPanelModel::Row& row) const {
  const auto& subject = row.subject;
  using Case = TodayPanelModel::RowSubject::Case;
  switch (subject.kind) {
    case Case::stream:
      if (const auto found = streams.find(subject.id); found != streams.end()) return found->second.name;
      if (!subject.tools.empty()) return panelToolName(subject.tools.front().tool);
      return strings().text(kPanelUnnamedStream);
    case Case::item:
      if (subject.title) return *subject.title;
      if (subject.tool) return panelToolName(subject.tool->tool);
      return strings().text(kPanelUntitledItem);
    case Case::meeting:
      if (subject.meeting && subject.meeting->title && !subject.meeting->title->empty())
        return *subject.meeting->title;
      return strings().text(kPanelUntitledMeeting);
    case Case::meetings:
      return strings().text(kPanelMeetingsTitle);
    case Case::personal:
      return strings().text(kPanelPersonal);
  }
  return {};
}

std::optional<std::string> TodayPanelPresentation::rowDetail(const TodayPanelModel::Row& row) const {
  const auto& subject = row.subject;
  using Case = TodayPanelModel::RowSubject::Case;
  switch (subject.kind) {
    case Case::stream: {
      std::vector<std::string> tools;
      for (std::size_t i = 0; i < subject.tools.size() && i < 2; ++i)
        tools.push_back(panelToolName(subject.tools[i].tool));
      if (tools.empty()) return std::nullopt;
      return panelJoin(tools, kPanelDot);
    }
    case Case::item: {
      std::string detail = strings().text(kPanelNotInStream);
      if (subject.tool) detail += std::string(kPanelDot) + panelToolName(subject.tool->tool);
      return detail;
    }
    case Case::meeting:
      if (!subject.meeting) return std::nullopt;
      return meetingPeopleText(subject.meeting->attendees, timeText(subject.meeting->start), strings());
    case Case::meetings: {
      std::string detail = strings().format(kPanelMeetingsCount, {static_cast<std::int64_t>(subject.count)});
      if (subject.meeting) {
        if (auto people = meetingPeopleText(subject.meeting->attendees, std::nullopt, strings()))
          detail += std::string(kPanelDot) + *people;
      }
      return detail;
    }
    case Case::personal: {
      std::vector<std::string> parts;
      for (const auto& category : subject.categories) {
        parts.push_back(localizedWorkCategoryName(categoryDisplayName(category.category), strings()) + " " +
                        compactDuration(category.ms, strings()));
      }
      if (parts.empty()) return std::nullopt;
      return panelJoin(parts, kPanelDot);
    }
  }
  return std::nullopt;
}

TodayPanelMark TodayPanelPresentation::rowMark(const TodayPanelModel::Row& row) const {
  using Case = TodayPanelModel::RowSubject::Case;
  switch (row.subject.kind) {
    case Case::stream:
      if (const auto found = streams.find(row.subject.id); found != streams.end())
        return TodayPanelMark::stream(todayPanelStreamColor(found->second.anchorKey));
      return TodayPanelMark::of(TodayPanelMark::Case::neutral);
    case Case::item:
      return TodayPanelMark::of(TodayPanelMark::Case::item);
    case Case::meeting:
    case Case::meetings:
      return TodayPanelMark::of(TodayPanelMark::Case::meeting);
    case Case::personal:
      return TodayPanelMark::of(TodayPanelMark::Case::neutral);
  }
  return {};
}

TodayPanelDestination TodayPanelPresentation::rowDestination(const TodayPanelModel::Row& row) const {
  using Case = TodayPanelModel::RowSubject::Case;
  if (row.subject.kind == Case::stream) {
    if (const auto found = streams.find(row.subject.id); found != streams.end())
      return TodayPanelDestination::stream(found->second.anchorKey);
  }
  if (row.subject.kind == Case::item) return TodayPanelDestination::thing(row.subject.id);
  return TodayPanelDestination::today();
}

std::vector<TodayPanelRow> TodayPanelPresentation::rows() const {
  std::vector<TodayPanelRow> out;
  if (!model.work) return out;
  out.reserve(model.work->rows.size());
  for (const auto& row : model.work->rows) {
    TodayPanelRow shown;
    shown.title = rowTitle(row);
    shown.detail = rowDetail(row);
    shown.duration = compactDuration(row.ms, strings());
    shown.mark = rowMark(row);
    shown.titleTinted =
        row.subject.kind == TodayPanelModel::RowSubject::Case::stream && streams.contains(row.subject.id);
    shown.destination = rowDestination(row);
    shown.accessibilityLabel = shown.title + ", " + shown.duration;
    if (shown.detail) shown.accessibilityLabel += ", " + *shown.detail;
    out.push_back(std::move(shown));
  }
  return out;
}

std::vector<TodayPanelSegment> TodayPanelPresentation::segments() const {
  std::vector<TodayPanelSegment> out;
  if (!model.work || model.work->activeMs < 1) return out;
  const double active = static_cast<double>(model.work->activeMs);
  for (const auto& row : model.work->rows)
    out.push_back({rowMark(row), static_cast<double>(row.ms) / active});
  if (model.work->everythingElse && model.work->everythingElse->ms > 0) {
    out.push_back({TodayPanelMark::of(TodayPanelMark::Case::everythingElse),
                   static_cast<double>(model.work->everythingElse->ms) / active});
  }
  return out;
}

std::string TodayPanelPresentation::headerText() const {
  std::vector<std::string> parts;
  parts.push_back(strings().format(kPanelActive, {compactDuration(model.header.activeMs, strings())}));
  const int meetings = model.header.meetingCount;
  if (meetings == 1) {
    parts.push_back(strings().text(kPanelOneMeeting));
  } else if (meetings != 0 || workHoursOver) {
    parts.push_back(strings().format(kPanelHeaderMeetings, {static_cast<std::int64_t>(meetings)}));
  } else {
    parts.push_back(strings().text(kPanelNoMeetingsYet));
  }
  if (const auto& stretch = model.header.longestStretch) {
    parts.push_back(
        strings().format(kPanelLongestStretch, {compactDuration(stretch->end - stretch->start, strings())}));
  }
  return panelJoin(parts, kPanelDot);
}

std::optional<std::string> TodayPanelPresentation::barAccessibilityLabel() const {
  if (!model.work) return std::nullopt;
  std::vector<std::string> items;
  for (const auto& row : model.work->rows)
    items.push_back(rowTitle(row) + " " + compactDuration(row.ms, strings()));
  if (model.work->everythingElse) {
    items.push_back(strings().format(kPanelBarEverythingElse,
                                     {compactDuration(model.work->everythingElse->ms, strings())}));
  }
  return strings().format(kPanelBarLabel,
                          {compactDuration(model.work->activeMs, strings()), panelJoin(items, ", ")});
}

std::optional<std::string> TodayPanelPresentation::everythingElseText() const {
  if (!model.work || !model.work->everythingElse) return std::nullopt;
  const auto& rest = *model.work->everythingElse;
  // "+3 more" follows the rows it adds to; with no row listed, the bar's one
  // piece and this line are the whole day's time.
  if (rest.subjectCount < 1 || model.work->rows.empty())
    return strings().format(kPanelEverythingElse, {compactDuration(rest.ms, strings())});
  return strings().format(kPanelMoreSubjects, {static_cast<std::int64_t>(rest.subjectCount),
                                               compactDuration(rest.ms, strings())});
}

std::optional<std::string> TodayPanelPresentation::noStreamsYetNote() const {
  if (!noStreamsYet || !model.work) return std::nullopt;
  return strings().text(kPanelNoStreamsNote);
}

std::optional<TodayPanelRestLine> TodayPanelPresentation::restLine() const {
  const TodayRestOfDay& rest = model.rest;
  switch (rest.kind) {
    case TodayRestOfDay::Case::hidden:
      return std::nullopt;
    case TodayRestOfDay::Case::clear:
      return TodayPanelRestLine{strings().text(kPanelNothingElse), std::nullopt};
    case TodayRestOfDay::Case::upcoming: {
      const TodayRestEvent event = rest.event.value_or(TodayRestEvent{});
      std::string detail = event.title.empty()
                               ? timeText(event.start)
                               : strings().format(kPanelNextEvent, {timeText(event.start), event.title});
      return TodayPanelRestLine{strings().text(kPanelNext), std::move(detail)};
    }
    case TodayRestOfDay::Case::inEvent: {
      const std::string title = rest.event ? rest.event->title : std::string();
      if (title.empty())
        return TodayPanelRestLine{std::nullopt,
                                  strings().format(kPanelInUntitledEvent, {timeText(rest.until)})};
      return TodayPanelRestLine{std::nullopt, strings().format(kPanelInEvent, {title, timeText(rest.until)})};
    }
    case TodayRestOfDay::Case::unavailable: {
      const LocalizedString* text = &kPanelCalendarChecking;
      switch (rest.reason) {
        case TodayCalendarUnavailable::calendarOff:
          text = &kPanelCalendarOff;
          break;
        case TodayCalendarUnavailable::checking:
          text = &kPanelCalendarChecking;
          break;
        case TodayCalendarUnavailable::stale:
          text = &kPanelCalendarStale;
          break;
        case TodayCalendarUnavailable::revoked:
          // What cannot be read, named as every page names it.
          return TodayPanelRestLine{std::nullopt, calendarUnreadableSentence(calendarSource, strings())};
        case TodayCalendarUnavailable::failed:
          return TodayPanelRestLine{std::nullopt, calendarReadFailedSentence(calendarSource, strings())};
      }
      return TodayPanelRestLine{std::nullopt, strings().text(*text)};
    }
  }
  return std::nullopt;
}

std::optional<std::string> TodayPanelPresentation::pickBackUpDetail() const {
  if (!model.pickBackUp) return std::nullopt;
  const auto& item = *model.pickBackUp;
  std::string cut;
  switch (item.interruption.kind) {
    case TodayPickBackUp::Interruption::Case::meeting:
      cut = strings().format(kPanelCutByCall, {timeText(item.interruption.start)});
      break;
    case TodayPickBackUp::Interruption::Case::idle:
      cut = strings().format(kPanelCutByBreak, {compactDuration(item.interruption.ms, strings())});
      break;
    case TodayPickBackUp::Interruption::Case::otherWork: {
      const auto& key = item.interruption.key;
      const auto found = key.kind == DayFacts::WorkKey::Case::stream ? streams.find(key.id) : streams.end();
      if (found != streams.end()) {
        cut = found->second.name;
      } else if (item.interruption.tool) {
        cut = panelToolName(item.interruption.tool->tool);
      } else {
        cut = strings().text(kPanelOtherWork);
      }
      break;
    }
  }
  return strings().format(kPanelPickBackUpDetail, {compactDuration(item.focusMs, strings()), cut});
}

}  // namespace orlune
