// The PLAN page on a real X desktop (Xvfb and openbox) over a database with
// a ready draft of next week and the vdir calendar in a temporary folder:
// the keyboard alone walks every suggestion with Agree and Skip, Finish
// commits through the real schedule service, the action list follows the
// holds as their .ics files appear, and Try Again writes the hold whose
// first write failed. The page runs in a child copy of this binary (the
// probe below) so that its application talks to the private display; the
// test reads the probe's database and calendar folder itself.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/serial_executor.h"
#include "calendar/calendar_event_service.h"
#include "calendar/calendar_name_directory.h"
#include "calendar/calendar_store_event_source.h"
#include "calendar/meeting_span_linker.h"
#include "model/planning/craft_runner_plan_service.h"
#include "model/planning/craft_schedule_runner.h"
#include "model/planning/craft_schedule_service.h"
#include "model/planning/craft_test_database.h"
#include "model/planning/event_service_craft_hold_calendar.h"
#include "platform/vdir_calendar_store.h"
#include "stores/store_test_support.h"
#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "ui/plan/views/craft_action_list.h"
#include "ui/plan/views/craft_review_panel.h"
#include "ui/plan/views/craft_view.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPlanDeskReport = "ORLUNE_PLAN_DESK_REPORT";
constexpr const char* kPlanDeskCalendar = "ORLUNE_PLAN_DESK_CALENDAR";
constexpr std::int64_t kPlanDeskNow = testing::craftMondayAt(-48);  // the Saturday before the week
constexpr std::int64_t kPlanDeskOs = 12;

QApplication& planDeskApp() {
  if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
  static int argc = 1;
  static char name[] = "ui_plan_views_tests";
  static char* argv[] = {name, nullptr};
  static auto* app = new QApplication(argc, argv);
  return *app;
}

void planDeskLine(const fs::path& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

// The real vdir source whose second hold write is refused before it is
// attempted (as a calendar folder that cannot take the file refuses it);
// every other write reaches the folder.
class PlanDeskSource final : public CalendarEventSource {
 public:
  explicit PlanDeskSource(std::shared_ptr<CalendarEventSource> real) : real_(std::move(real)) {}

  void requestAccess(std::function<void(bool)> done) override { real_->requestAccess(std::move(done)); }
  void ensureAccess(std::function<void(bool)> done) override { real_->ensureAccess(std::move(done)); }
  void fetchEvents(std::int64_t startMs, std::int64_t endMs,
                   std::function<void(CalendarFetchOutcome)> done) override {
    real_->fetchEvents(startMs, endMs, std::move(done));
  }
  void prepareHoldWrite(CalendarHoldPreparationRequest request,
                        std::function<void(std::optional<CalendarPreparedHoldWrite>)> done) override {
    real_->prepareHoldWrite(std::move(request), std::move(done));
  }
  void writeHold(CalendarPreparedHoldWrite write,
                 std::function<void(CalendarHoldWriteOutcome)> done) override {
    if (++writes_ == 2) return done(CalendarHoldWriteOutcome::of(CalendarHoldWriteOutcome::Kind::rejected));
    real_->writeHold(std::move(write), std::move(done));
  }
  void locateHold(CalendarMarkerBinding binding,
                  std::function<void(CalendarHoldLocateOutcome)> done) override {
    real_->locateHold(std::move(binding), std::move(done));
  }
  void verifyHold(std::string eventIdentifier, CalendarMarkerBinding binding,
                  std::function<void(CalendarHoldVerifyOutcome)> done) override {
    real_->verifyHold(std::move(eventIdentifier), std::move(binding), std::move(done));
  }

 private:
  std::shared_ptr<CalendarEventSource> real_;
  std::atomic<int> writes_{0};
};

// The child: a provisional draft of the week of 2025-01-06 with three
// standalone holds to review, the page over it with the app's planning
// stack (schedule service, runner, calendar event service, vdir store). It
// reports what the page shows as it changes and quits when the report's
// folder holds "quit".
TEST(CraftDesktopProbe, ShowsThePlanPage) {
  const char* report = std::getenv(kPlanDeskReport);
  const char* calendarRoot = std::getenv(kPlanDeskCalendar);
  if (report == nullptr || calendarRoot == nullptr) GTEST_SKIP() << "runs only as the desktop test's child";
  const fs::path path(report);
  const fs::path root(calendarRoot);
  QApplication& app = planDeskApp();

  testing::CraftTestDatabase db;
  const std::int64_t snapshot = db.insertPlanningSnapshot();
  // Three weeks of morning focus, each day's summary final: the planner has
  // learnt enough to back the holds with evidence.
  db.insertWorkedWeeks([](Connection& c, const std::string& key) {
    c.runWith(
        "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
        "VALUES (?, 'past', 'local', '[]', 'final', 0)",
        key);
  });
  // The draft is current: made over today's evidence, so a refresh keeps it.
  db.write([&](CraftPersistence p) {
    CraftGeneratedDraft draft = testing::craftDraft({}, 3, snapshot, p.evidenceRevision());
    draft.state = CraftDraftState::proposed();
    return p.activateDraft(draft, kPlanDeskNow);
  });
  db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1')");

  ManualMainExecutor main;
  testing::ManualRetryTimer retryTimer;
  Logger logger{std::make_shared<MemoryLogBackend>()};
  const CalendarCapabilityMatrix writable = CalendarCapabilityMatrix::withWritableVdirClasses(kPlanDeskOs);
  VdirCalendarStore::Options options;
  options.root = root;
  auto source = std::make_shared<PlanDeskSource>(
      std::make_shared<CalendarStoreEventSource>(CalendarStoreEventSource::Dependencies{
          [options] { return std::make_unique<VdirCalendarStore>(options); }, &writable, kPlanDeskOs}));
  CalendarEventService::Dependencies events;
  events.database = &db.queue();
  events.source = source;
  events.mainExecutor = &main;
  events.nowMs = [] { return kPlanDeskNow; };
  events.calendar = [] { return Calendar::utc(); };
  events.matrix = &writable;
  events.meetingSpans = std::make_shared<NoMeetingSpanLinker>();
  events.dailyScheduler = [](std::chrono::milliseconds, std::function<void()>) {
    return std::make_shared<int>(0);
  };
  CalendarEventService eventService(std::move(events));
  EventServiceCraftHoldCalendar holdCalendar(EventServiceCraftHoldCalendar::Dependencies{
      &eventService, source, &main, &db.queue(), std::chrono::seconds(60)});
  CraftScheduleService::Dependencies planning;
  planning.database = &db.queue();
  planning.calendarService = &holdCalendar;
  planning.calendar = Calendar::utc();
  planning.nowMs = [] { return kPlanDeskNow; };
  planning.consumeDeletionSeed = [](const std::string&) {};
  planning.finalizeOutcomes = [](std::int64_t) {};
  planning.purgeHistory = [](Connection&, std::string_view) { return std::int64_t{0}; };
  CraftScheduleService schedule(std::move(planning));
  auto runner = std::make_shared<CraftScheduleRunner>(schedule);
  CraftRunnerPlanService planService(runner, schedule, main);

  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  CalendarNameDirectory names;
  SerialExecutor background{"plan-writes"};
  CraftView::Dependencies d{ValueObservationContext{db.queue(), main, retryTimer, &logger}};
  d.calendarNames = &names;
  d.background = &background;
  d.logger = &logger;
  d.planService = &planService;
  d.calendar = [] { return Calendar::utc(); };
  d.nowMs = [] { return kPlanDeskNow; };
  auto view = std::make_unique<CraftView>(theme, localizer, std::move(d));
  view->setWindowTitle(QStringLiteral("Orlune plan probe"));
  view->resize(1194, 760);
  view->show();
  planDeskLine(path, "db " + db.path().string());
  planDeskLine(path, "ready");

  std::vector<std::string> last;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    main.runPending();
    retryTimer.fire();
    std::vector<std::string> now;
    auto* focus = qobject_cast<QPushButton*>(QApplication::focusWidget());
    now.push_back("focus " + (focus ? focus->text().toStdString() : std::string("-")));
    CraftReviewPanel& panel = *view->reviewPanel();
    now.push_back("position " + (panel.isVisible() ? panel.model().position : std::string("-")));
    now.push_back(std::string("finish ") +
                  (panel.isVisible() && panel.finishButton()->isVisible() && panel.finishButton()->isEnabled()
                       ? "enabled"
                       : "off"));
    now.push_back("failure " + (panel.failureLabel()->isVisible() ? panel.failureLabel()->text().toStdString()
                                                                  : std::string("-")));
    CraftActionList& actions = *view->actionList();
    now.push_back("actions " + (actions.isVisible() ? actions.model().summary : std::string("-")));
    now.push_back("retry " + std::to_string(actions.isVisible() ? actions.retryButtons().size() : 0));
    const bool loaded = view->store().hasLoadedSnapshot();
    now.push_back("store " +
                  (loaded ? std::to_string(static_cast<int>(view->store().snapshot().calendarStatus)) + "/" +
                                std::to_string(static_cast<int>(view->store().snapshot().mode.kind))
                          : std::string("-")));
    for (std::size_t i = 0; i < now.size(); ++i)
      if (i >= last.size() || last[i] != now[i]) planDeskLine(path, now[i]);
    last = std::move(now);
    if (fs::exists(path.parent_path() / "quit")) app.quit();
  });
  poll.start(30);
  app.exec();
  poll.stop();
  view.reset();
  runner.reset();
}

std::vector<std::string> planDeskColumn(const fs::path& file, const std::string& sql) {
  std::vector<std::string> values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return values;
}

class CraftDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kPlanDeskReport) != nullptr) GTEST_SKIP() << "the probe's own run";
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!bus_.available()) GTEST_SKIP() << bus_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    fs::create_directories(calendar_ / "personal");
    probe_ = testing::ChildProcess::start(
        {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=CraftDesktopProbe.*"},
        {{"DISPLAY", desktop_.display()},
         {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
         {"HOME", folder_.path().string()},
         {"XDG_RUNTIME_DIR", folder_.path().string()},
         {"QT_QPA_PLATFORM", "xcb"},
         {kPlanDeskReport, report_.string()},
         {kPlanDeskCalendar, calendar_.string()}});
    ASSERT_GT(probe_.pid(), 0);
    ASSERT_TRUE(reported("ready"));
    for (const auto& line : testing::readLines(report_))
      if (line.rfind("db ", 0) == 0) database_ = line.substr(3);
    ASSERT_FALSE(database_.empty());
    ASSERT_TRUE(desktop_.activate("^Orlune plan probe$"));
  }
  void TearDown() override {
    std::ofstream(folder_.path() / "quit") << "quit";
    if (probe_.pid() > 0) probe_.wait(20s);
    if (HasFailure())
      for (const auto& line : testing::readLines(report_)) std::cerr << "probe: " << line << '\n';
  }

  bool key(const std::string& name) { return desktop_.run({"xdotool", "key", name}); }
  // The probe's latest line with the prefix (its state now).
  std::string latest(const std::string& prefix) {
    std::string found;
    for (const auto& line : testing::readLines(report_))
      if (line.rfind(prefix, 0) == 0) found = line;
    return found;
  }
  bool reported(const std::string& line) {
    return testing::eventually([&] {
      const auto lines = testing::readLines(report_);
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    });
  }
  bool shows(const std::string& line) {
    const std::string prefix = line.substr(0, line.find(' ') + 1);
    return testing::eventually([&] { return latest(prefix) == line; });
  }
  // Presses Tab until the button reads `text`; false when a whole round
  // never reached it.
  bool tabTo(const std::string& text) {
    for (int press = 0; press < 40; ++press) {
      if (latest("focus ") == "focus " + text) return true;
      if (!key("Tab")) return false;
      std::this_thread::sleep_for(200ms);
    }
    return latest("focus ") == "focus " + text;
  }
  std::vector<std::string> column(const std::string& sql) { return planDeskColumn(database_, sql); }
  std::size_t holdFiles() {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(calendar_ / "personal"))
      count += entry.path().extension() == ".ics" ? 1 : 0;
    return count;
  }

  testing::TestDesktop desktop_;
  testing::TestBus bus_;
  testing::TempDir folder_;
  fs::path report_ = folder_.path() / "report.txt";
  fs::path calendar_ = folder_.path() / "calendars";
  fs::path database_;
  testing::ChildProcess probe_;
};

TEST_F(CraftDesktopTest, TheKeyboardReviewsEverySuggestionFinishesAndRetriesAFailedHold) {
  const std::string choices =
      "SELECT choice FROM craft_proposals WHERE generation_id = "
      "(SELECT id FROM craft_draft_generations WHERE is_active = 1) ORDER BY sort_index";
  ASSERT_TRUE(shows("position Suggestion 1 of 3"));
  EXPECT_EQ(column(choices), (std::vector<std::string>{"pending", "pending", "pending"}));

  // Agree, Skip, Agree: each choice is stored and the review moves on.
  ASSERT_TRUE(tabTo("Agree"));
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(shows("position Suggestion 2 of 3"));
  EXPECT_TRUE(testing::eventually([&] { return column(choices).front() == "agreed"; }));
  ASSERT_TRUE(tabTo("Skip"));
  ASSERT_TRUE(key("space"));
  ASSERT_TRUE(shows("position Suggestion 3 of 3"));
  ASSERT_TRUE(tabTo("Agree"));
  ASSERT_TRUE(key("Return"));
  EXPECT_TRUE(testing::eventually([&] {
    return column(choices) == std::vector<std::string>{"agreed", "skipped", "agreed"};
  })) << ::testing::PrintToString(column(choices));
  EXPECT_EQ(holdFiles(), 0u);

  // Finish commits through the schedule service; the first agreed hold is
  // written, the second meets a read-only folder and fails.
  ASSERT_TRUE(shows("finish enabled")) << latest("failure ");
  ASSERT_TRUE(tabTo("Finish"));
  ASSERT_TRUE(key("Return"));
  EXPECT_TRUE(testing::eventually([&] {
    return column("SELECT phase FROM craft_draft_generations WHERE is_active = 1") ==
           std::vector<std::string>{"committed"};
  }));
  const std::string holds = "SELECT state FROM craft_hold_writes ORDER BY proposal_id";
  ASSERT_TRUE(testing::eventually([&] {
    return column(holds) == std::vector<std::string>{"written", "failed"};
  })) << ::testing::PrintToString(column(holds));
  EXPECT_EQ(holdFiles(), 1u);
  ASSERT_TRUE(shows("position -"));
  EXPECT_TRUE(shows("retry 1"));
  EXPECT_TRUE(testing::eventually([&] { return latest("actions ").find("1 failed") != std::string::npos; }))
      << latest("actions ");

  // Try Again writes the failed hold; the list follows.
  ASSERT_TRUE(tabTo("Try Again"));
  ASSERT_TRUE(key("Return"));
  EXPECT_TRUE(testing::eventually([&] {
    return column(holds) == std::vector<std::string>{"written", "written"};
  })) << ::testing::PrintToString(column(holds));
  EXPECT_EQ(holdFiles(), 2u);
  EXPECT_TRUE(shows("retry 0"));
  EXPECT_TRUE(testing::eventually([&] { return latest("actions ").find("0 failed") != std::string::npos; }))
      << latest("actions ");
}

}  // namespace
}  // namespace orlune
