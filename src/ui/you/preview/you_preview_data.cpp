#include "ui/you/preview/you_preview_data.h"

#include <utility>

#include "settings/working_schedule_texts.h"

namespace orlune::YouPreviewData {

namespace {

constexpr std::int64_t kHour = 3'600'000;
const PeriodRange kBaseWindow{"2026-05-04", "2026-08-30"};
const char* const kBasePeriod = "May 4, 2026 \u2013 Aug 30, 2026";
const char* const kBaseSummary =
    "Measured on 42 workdays over 9 weeks, and it still held in the last two weeks. This time of day held "
    "more "
    "long stretches of focus than any other time of the same length.";
const char* const kLessTrueSummary =
    "Measured on 42 workdays over 9 weeks, but it was less true in the last two weeks. This time of day held "
    "more long stretches of focus than any other time of the same length.";

// Days in a window, both ends counted; the sample windows are all in 2026.
int windowDays(const PeriodRange& window) {
  auto ordinal = [](const std::string& day) {
    static constexpr int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int month = std::stoi(day.substr(5, 2));
    return before[month - 1] + std::stoi(day.substr(8, 2));
  };
  return ordinal(window.end) - ordinal(window.start) + 1;
}

YouProfileClaimTenure recurringTenure() { return {"2026-05-04", "2026-08-30", 9}; }

YouProfileSourceRecord sourceRecord(YouProfileEvidenceSource source, bool recurring,
                                    const PeriodRange& window) {
  YouProfileSourceRecord record;
  record.source = source;
  record.window = window;
  record.retention.policy = RetentionPolicy::ninetyDays;
  record.consent = {YouProfileConsent::recording};
  switch (source) {
    case YouProfileEvidenceSource::calendarAndObservedMeetings:
      record.observationCount = 9;
      record.contentClass = YouProfileContentClass::titleAttendee;
      record.consent.push_back(YouProfileConsent::calendar);
      break;
    case YouProfileEvidenceSource::calendarPeopleAndObservedMeetings:
      record.observationCount = 9;
      record.contentClass = YouProfileContentClass::titleAttendee;
      record.consent.push_back(YouProfileConsent::calendar);
      record.consent.push_back(YouProfileConsent::people);
      break;
    case YouProfileEvidenceSource::zoomAndActivity:
      record.observationCount = windowDays(window);
      recurring = false;
      break;
    default:
      record.observationCount = windowDays(window);
      record.retention.outlivesRawHistoryPruning = true;
      break;
  }
  if (recurring) {
    record.tier = YouProfileClaimTier::recurring;
    record.tenure = recurringTenure();
    record.tierRationale = "Found in 21 days across 5 weeks, then confirmed in 21 days across 4 weeks";
  } else {
    record.tier = YouProfileClaimTier::recent;
    record.tierRationale = "Describes only this period; a recent claim needs no multi-week gate";
  }
  return record;
}

YouProfileEvidenceCopy evidence(YouProfileEvidenceSource source, bool recurring, const PeriodRange& window,
                                std::string period, std::string summary,
                                std::optional<YouProfileLoopMovesCopy> loop = std::nullopt) {
  return YouProfileEvidenceCopy::make(sourceRecord(source, recurring, window), {}, std::move(period),
                                      std::move(summary), std::move(loop));
}

YouProfileEvidenceCopy baseEvidence() {
  return evidence(YouProfileEvidenceSource::recordedActivity, true, kBaseWindow, kBasePeriod, kBaseSummary);
}

YouProfileToolMark mark(const char* name, std::vector<YouProfileToolEntryPoint> entryPoints) {
  return {name, std::move(entryPoints), std::nullopt};
}
using EP = YouProfileToolEntryPoint;
YouProfileToolMark claude() { return mark("Claude", {EP::desktop, EP::terminal}); }
YouProfileToolMark codex() { return mark("Codex", {EP::terminal}); }
YouProfileToolMark github() { return mark("GitHub", {EP::web}); }
YouProfileToolMark linear() { return mark("Linear", {EP::desktop, EP::web}); }

YouProfileLoopMovesCopy threeToolLoop() {
  YouProfileLoopMovesCopy loop;
  loop.tools = {"Claude", "Codex", "GitHub"};
  loop.icons = {YouProfileToolIcon::fromKey("tool:claude", "Claude"),
                YouProfileToolIcon::fromKey("tool:codex", "Codex"),
                YouProfileToolIcon::fromKey("tool:github", "GitHub")};
  loop.moves = {{0, 1, 142, "Claude to Codex 142 times"},
                {1, 2, 118, "Codex to GitHub 118 times"},
                {2, 0, 97, "GitHub to Claude 97 times"},
                {2, 1, 21, "GitHub to Codex 21 times"},
                {1, 0, 1, "Codex to Claude once"}};
  loop.title = "Your loop";
  return loop;
}

YouProfileRecordLine line(const char* id, const char* text, std::vector<YouProfileToolMark> marks = {}) {
  return {id, text, baseEvidence(), std::move(marks)};
}
YouProfileArticleBullet bullet(const char* id, const char* text, std::optional<YouProfileEvidenceCopy> copy,
                               std::vector<YouProfileToolMark> marks = {}) {
  return {id, text, std::move(copy), std::move(marks)};
}

YouProfileArticleSection section(YouProfileSectionID id, const char* title, bool supported) {
  YouProfileArticleSection s;
  s.id = id;
  s.title = title;
  s.state = supported ? YouProfileEvidenceState::supported : YouProfileEvidenceState::stillLearning;
  if (supported) s.primaryObservationID = "preview." + std::string(youProfileSectionIDText(id));
  return s;
}

void withRecord(YouProfileArticleSection& s, std::vector<YouProfileRecordLine> lines) {
  s.record = std::move(lines);
  if (!s.record.empty()) s.recordHeading = "In the past 9 weeks:";
}

YouProfileVariantCopy focusVariant() {
  return {
      "Last two weeks",
      "In the last two weeks, that was less true: this time held about 35 minutes of focus a day, and other "
      "times of the same length held about 30 minutes.",
      evidence(
          YouProfileEvidenceSource::recordedActivity, false, {"2026-08-23", "2026-09-05"},
          "Aug 23, 2026 \u2013 Sep 5, 2026",
          "Measured on 9 workdays in the last two weeks, against the longer-term finding above. This time "
          "of day held more long stretches of focus than any other time of the same length.")};
}

YouProfileSnapshot makeSnapshot() {
  YouProfileSnapshot snapshot;
  snapshot.evidenceThroughDay = "2026-09-05";
  snapshot.synthesis =
      "In the last two weeks, you had about 53 hours without meetings. You were active for about 36 hours of "
      "it. "
      "Creating took the most of your active free time: about 2 hours and 15 minutes a day lately, and about "
      "2 "
      "and a half hours a day in a typical week. Your most reliable focus time is 8:30 AM\u201311:00 AM.";
  snapshot.synthesisEvidence = recentEvidence();

  auto working = section(YouProfileSectionID::workingTime, "Your working time", false);
  withRecord(working,
             {line("time.start-finish", "You usually started around 8:40 AM and finished around 5:30 PM."),
              line("time.hours", "You worked about 7 hours and 45 minutes on a typical workday."),
              line("time.within", "About 92% of your work fell within your schedule."),
              line("time.longest", "Your longest day was Tuesday, Aug 18, at about 10 hours."),
              line("time.outside", "You worked outside your schedule on 6 of 42 workdays."),
              line("time.outside-workdays", "You worked on 2 days off, about an hour each.")});
  working.earlier = {{"time.earlier.monday",
                      "Until Aug 14, 2026: on Mondays you tended to start earlier than your schedule.",
                      {}}};

  auto focus = section(YouProfileSectionID::focus, "Focus", true);
  focus.body =
      "Your most reliable time for focus is 8:30 AM\u201311:00 AM. You tend to have more long stretches of "
      "focus "
      "there than at other times of day.";
  focus.evidence =
      evidence(YouProfileEvidenceSource::recordedActivity, true, kBaseWindow, kBasePeriod, kLessTrueSummary);
  focus.variant = focusVariant();
  focus.bullets = {bullet("focus.shape", "Your focus tends to come in stretches of 45 minutes to an hour.",
                          baseEvidence())};
  withRecord(focus, {line("focus.time", "You had about 2 hours of focus on a typical workday."),
                     line("focus.length", "Your longest stretch of focus was 2 hours and 10 minutes.")});

  auto workOn = section(YouProfileSectionID::whatYouWorkOn, "What you work on", true);
  workOn.body = "You tend to work on about 4 streams a week.";
  workOn.evidence = baseEvidence();
  workOn.bullets = {
      bullet("work.kind.coding", "Coding takes the largest share of your work: about 55%.", baseEvidence())};
  withRecord(workOn, {line("work.kinds", "Coding, writing and design made up most of your work."),
                      line("work.streams", "You worked on 11 streams in the past 9 weeks."),
                      line("work.mainStreams", "Orlune and Payments API took half of your tracked time."),
                      line("work.items", "You touched 146 files, pages and documents."),
                      line("work.issueStay", "You usually stayed with an issue for about 2 days.")});

  auto tools = section(YouProfileSectionID::toolsAndFlow, "Tools and flow", true);
  tools.body = "You tend to go from Claude to Codex to GitHub and back.";
  tools.bodyMarks = {claude(), codex(), github()};
  tools.evidence = baseEvidence().withLoopMoves(threeToolLoop());
  tools.bullets = {
      bullet("tools.research-to-creation", "Research tends to turn into creation within about 10 minutes.",
             baseEvidence()),
      bullet("tools.browser", "About a third of your browser time is documentation.", baseEvidence())};
  auto loopLine = line("tools.loop", "Claude, Codex and GitHub formed a loop in 38 sessions.",
                       {claude(), codex(), github()});
  loopLine.evidence = baseEvidence().withLoopMoves(threeToolLoop());
  withRecord(
      tools,
      {line("tools.main", "Your main tools were GitHub, Linear and Claude.", {github(), linear(), claude()}),
       loopLine,
       line("tools.loopCompanion", "Linear was open alongside the loop in 12 sessions.", {linear()})});

  auto meetings = section(YouProfileSectionID::collaborationAndMeetings, "Collaboration and meetings", true);
  meetings.body = "Meetings often land in your 8:30 AM\u201311:00 AM focus time.";
  meetings.evidence =
      evidence(YouProfileEvidenceSource::observedMeetingsAndActivity, true, kBaseWindow, kBasePeriod,
               "Measured on 42 workdays over 9 weeks, and it still held in the last two weeks. This "
               "counts the workdays when a meeting overlapped your focus time.");
  const char* named =
      "Seen 5 times over 5 weeks. The name comes from your calendar; the meeting itself was detected from "
      "your "
      "activity, since an invitation alone doesn't show you were there.";
  meetings.bullets = {
      bullet("collab.maya",
             "Maya Lind appeared in 9 recorded meetings over 6 weeks; about an hour and a half of free time "
             "followed them.",
             evidence(YouProfileEvidenceSource::calendarPeopleAndObservedMeetings, true, kBaseWindow,
                      kBasePeriod, named)),
      bullet("meeting.design",
             "Design critique: 7 recorded meetings over 5 weeks; it broke up a stretch of focus 5 times.",
             evidence(YouProfileEvidenceSource::calendarAndObservedMeetings, true, kBaseWindow, kBasePeriod,
                      named)),
      bullet("meeting.zoom", "Other apps were active during 4 of 6 Zoom meetings.",
             evidence(
                 YouProfileEvidenceSource::zoomAndActivity, false, kBaseWindow, kBasePeriod,
                 "Measured in 6 Zoom meetings, with about 45 minutes spent in other apps. Another app being "
                 "open says nothing about where your attention was."))};
  meetings.weekStrip = meetingWeekStrip();
  withRecord(meetings,
             {line("record.meetings.time", "You spent about 4 hours a week in 6 meetings."),
              line("record.meetings.people", "You met most with Maya Lind, Jonas Berg and Ana Costa."),
              line("record.meetings.timing",
                   "Your meetings tended to fall on Mondays and Thursdays, in the afternoon."),
              line("record.meetings.busyAndClear",
                   "On 11 busy days you had about an hour of focus; on 19 clear days, about 3 hours.")});

  auto personal = section(YouProfileSectionID::workAndPersonal, "Work and personal", true);
  personal.body = "You tend to spend about 1 hour a day on personal things.";
  personal.evidence = baseEvidence();
  personal.bullets = {
      bullet("personal.timeOfDay", "Most of your personal time falls around midday.", baseEvidence())};
  withRecord(personal, {line("personal.split", "About 88% of your recorded time was work."),
                        line("personal.weekends", "You recorded little on weekends: about 20 minutes a day."),
                        line("personal.timeOfDay", "Personal time came mostly between noon and 2 PM.")});

  auto plans = section(YouProfileSectionID::plansAndGoals, "Plans and goals", false);
  plans.planVsRecord = planVsRecord();
  withRecord(
      plans,
      {line("record.plansAndGoals.plannedAndRecorded",
            "You planned about 10 hours a week for Orlune and recorded about 7 in those blocks."),
       line("record.plansAndGoals.keptAndMissed",
            "You kept 9 of 14 planned blocks, partly kept 3, and missed 2."),
       line("record.plansAndGoals.halvesOfDay", "Morning blocks were kept more often than afternoon ones."),
       line("record.plansAndGoals.replacements", "Missed blocks mostly gave way to meetings."),
       line("record.plansAndGoals.goals", "You met your focus goal on 27 of 42 workdays.")});

  auto changing = section(YouProfileSectionID::whatIsChanging, "What is changing", true);
  changing.body = "Your days now start around 8:30 AM; before August, around 9:15 AM.";
  changing.evidence = baseEvidence();
  changing.trend = dayStartTrend();
  changing.bullets = {
      bullet("change.focus", "Your focus time grew by about 20 minutes a day.", baseEvidence())};
  withRecord(
      changing,
      {line("changing.arrived.tool:codex",
            "Codex arrived in late July and has taken about 6 hours a week since.", {codex()}),
       line("changing.faded.tool:figma", "Figma faded in August, from about 3 hours a week to under one.")});

  snapshot.sections = {working, focus, workOn, tools, meetings, personal, plans, changing};

  auto fact = [](YouProfileSidebarFactID id, const char* title, std::string value,
                 std::optional<std::string> detail) {
    return YouProfileSidebarFact{
        id, title, std::move(value), std::move(detail), YouProfileEvidenceState::supported, {}};
  };
  const WorkingSchedule& schedule = WorkingSchedule::defaultSchedule();
  const WorkingScheduleTexts scheduleTexts{Localizer{}, "en"};
  snapshot.sidebar.evidencePeriod = fact(YouProfileSidebarFactID::evidencePeriod, "Evidence period",
                                         kBasePeriod, "Finalized local days only");
  snapshot.sidebar.observedCoverage = fact(YouProfileSidebarFactID::observedCoverage, "Observed workdays",
                                           "5 of 5", "Nearly all of your scheduled time was recorded.");
  snapshot.sidebar.workingSchedule = fact(YouProfileSidebarFactID::workingSchedule, "Normal schedule",
                                          scheduleTexts.summaryText(schedule), std::nullopt);
  snapshot.sidebar.workingSchedule.scheduleGroups = schedule.displayGroups();
  snapshot.sidebar.meetingFreeTime = fact(YouProfileSidebarFactID::meetingFreeTime, "Meeting-free time",
                                          "About 5 hours and 15 minutes a day in the last two weeks",
                                          "About 6 hours and 15 minutes a day in a typical week");
  snapshot.sidebar.reliableFocus = fact(YouProfileSidebarFactID::reliableFocus, "Most reliable focus",
                                        "8:30 AM\u201311:00 AM", "Long stretches of focus");
  snapshot.sidebar.frequentCollaborators =
      fact(YouProfileSidebarFactID::frequentCollaborators, "Frequent collaborators", "Maya Lind, Jonas Berg",
           "Calendar + People + observed meetings");
  snapshot.readiness = {
      43,
      20,
      9,
      4,
      "Recurring patterns evaluated",
      "9 weeks of observed history",
      "A claim is marked Recurring once it has held across independent weeks; the rest describe "
      "the last two weeks."};
  return snapshot;
}

}  // namespace

const YouProfileEvidenceCopy& recentEvidence() {
  static const YouProfileEvidenceCopy copy = evidence(
      YouProfileEvidenceSource::observedMeetingsAndActivity, false, {"2026-08-24", "2026-08-30"},
      "Aug 24, 2026 \u2013 Aug 30, 2026",
      "Measured over the last two weeks and compared with 9 earlier weeks. Nearly all of your scheduled "
      "time was recorded.");
  return copy;
}

const YouProfileTrendCopy& dayStartTrend() {
  static const YouProfileTrendCopy trend = [] {
    YouProfileTrendCopy t;
    t.metricLabel = "start of the day";
    t.direction = InsightDirection::lower;
    t.magnitudeMs = 2'700'000;
    t.magnitudeLabel = "45 minutes";
    t.earlierPeriodLabel = "Jul 20\u2013Aug 2";
    t.laterPeriodLabel = "Aug 3\u201316";
    t.points = {{{"2026-07-20", "2026-07-26"}, "Jul 20\u2013Jul 26", 33'600'000, "9:20 AM"},
                {{"2026-07-27", "2026-08-02"}, "Jul 27\u2013Aug 02", 33'000'000, "9:10 AM"},
                {{"2026-08-03", "2026-08-09"}, "Aug 03\u2013Aug 09", 30'900'000, "8:35 AM"},
                {{"2026-08-10", "2026-08-16"}, "Aug 10\u2013Aug 16", 30'300'000, "8:25 AM"}};
    t.accessibilityLabel =
        "Your days now start around 8:30 AM; before August, around 9:15 AM. Each week: Jul 20\u201326: "
        "around "
        "9:20 AM; Jul 27\u2013Aug 2: around 9:10 AM; Aug 3\u20139: around 8:35 AM; Aug 10\u201316: around "
        "8:25 AM.";
    return t;
  }();
  return trend;
}

const YouProfilePlanVsRecordCopy& planVsRecord() {
  static const YouProfilePlanVsRecordCopy chart = [] {
    YouProfilePlanVsRecordCopy c;
    c.label = "Orlune";
    const std::vector<std::string> weeks = {"2026-06-29", "2026-07-06", "2026-07-13",
                                            "2026-07-20", "2026-07-27", "2026-08-03",
                                            "2026-08-10", "2026-08-17", "2026-08-24"};
    const std::vector<std::optional<std::pair<int, int>>> hours = {
        std::pair{10, 7}, std::pair{12, 9}, std::pair{8, 5}, std::nullopt,    std::pair{10, 8},
        std::pair{10, 6}, std::pair{12, 8}, std::pair{8, 7}, std::pair{10, 6}};
    for (std::size_t i = 0; i < std::min(weeks.size(), hours.size()); ++i) {
      YouProfilePlanVsRecordCopy::Week week{weeks[i], std::nullopt, std::nullopt};
      if (hours[i]) {
        week.plannedMs = hours[i]->first * kHour;
        week.recordedMs = hours[i]->second * kHour;
      }
      c.weeks.push_back(week);
    }
    c.earlierPeriodLabel = "Jun 29, 2026";
    c.laterPeriodLabel = "Aug 24, 2026";
    c.accessibilityLabel =
        "Planned and recorded time for Orlune, by week, from the week of Jun 29, 2026 to the week of Aug 24, "
        "2026. You planned about 10 hours a week and recorded about 7 hours in those blocks.";
    return c;
  }();
  return chart;
}

const YouProfileWeekStripCopy& meetingWeekStrip() {
  static const YouProfileWeekStripCopy strip = [] {
    // Half hours 19 to 33: 9:30 AM to 5:00 PM.
    constexpr int first = 19;
    constexpr int count = 15;
    YouProfileWeekStripCopy s;
    const std::pair<ISOWeekday, const char*> days[] = {
        {ISOWeekday::monday, "Mon"},   {ISOWeekday::tuesday, "Tue"}, {ISOWeekday::wednesday, "Wed"},
        {ISOWeekday::thursday, "Thu"}, {ISOWeekday::friday, "Fri"},  {ISOWeekday::saturday, "Sat"},
        {ISOWeekday::sunday, "Sun"}};
    for (const auto& [weekday, label] : days) {
      YouProfileWeekStripCopy::Column column{weekday, label, std::vector<std::int64_t>(count, 0)};
      const bool workday = weekday != ISOWeekday::saturday && weekday != ISOWeekday::sunday;
      if (workday) column.values[0] = 1'800'000;
      auto set = [&](int halfHour, std::int64_t value) { column.values[halfHour - first] = value; };
      if (weekday == ISOWeekday::monday)
        for (int h = 26; h <= 30; ++h) set(h, 1'800'000);
      if (weekday == ISOWeekday::tuesday) set(29, 900'000);
      if (weekday == ISOWeekday::wednesday) set(33, 1'800'000);
      if (weekday == ISOWeekday::thursday)
        for (int h = 28; h <= 31; ++h) set(h, 1'350'000);
      s.columns.push_back(std::move(column));
    }
    s.startLabel = "9:30 AM";
    s.endLabel = "5:00 PM";
    s.accessibilityLabel =
        "Meetings by time of day, Jul 6 to Sep 4, 2026. Your meetings tended to fall on Mondays and "
        "Thursdays, in "
        "the afternoon.";
    return s;
  }();
  return strip;
}

const YouProfileSnapshot& snapshot() {
  static const YouProfileSnapshot sample = makeSnapshot();
  return sample;
}

YouProfileSnapshot snapshotWithSentences(int sentences) {
  YouProfileSnapshot large = snapshot();
  int have = 0;
  for (const auto& s : large.sections) have += static_cast<int>(s.record.size() + s.bullets.size()) + 1;
  for (int i = 0; have < sentences; ++i, ++have) {
    auto& s = large.sections[static_cast<std::size_t>(i) % large.sections.size()];
    s.record.push_back(
        {"extra." + std::to_string(i),
         "On " + std::to_string(i + 2) +
             " workdays you went from Claude to Codex and on to GitHub before the first meeting.",
         baseEvidence(),
         {claude(), codex(), github()}});
    if (!s.recordHeading) s.recordHeading = "In the past 9 weeks:";
  }
  return large;
}

}  // namespace orlune::YouPreviewData
