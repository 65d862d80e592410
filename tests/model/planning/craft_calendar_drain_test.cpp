// The hold-write drain end to end: the schedule service through the
// production calendar adapter, the calendar event service and the vdir
// calendar store in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "calendar/calendar_event_service.h"
#include "calendar/calendar_store_event_source.h"
#include "calendar/meeting_span_linker.h"
#include "craft_test_database.h"
#include "database/days/day_key.h"
#include "database/sql/database_queue.h"
#include "model/planning/craft_schedule_runner.h"
#include "model/planning/craft_schedule_service.h"
#include "model/planning/event_service_craft_hold_calendar.h"
#include "platform/vdir_calendar_store.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
using testing::craftDraft;
using testing::craftMondayAt;
using testing::CraftTestDatabase;

constexpr std::int64_t kVdirDrainDayMs = 86'400'000;
constexpr std::int64_t kVdirDrainNow = craftMondayAt(-48);  // the Saturday before the week
constexpr std::int64_t kVdirDrainOs = 12;
constexpr const char* kVdirDrainNonce = "3c9e2a71-5d4b-4f08-8e6a-b1c2d3e4f5a6";

// The main thread of these tests: posted work runs in order on a thread of
// its own, so the planning calls can wait on it as they do in the app.
class VdirDrainMainThread final : public MainExecutor {
 public:
  void post(std::function<void()> fn) override { thread_.post(std::move(fn)); }

 private:
  SerialExecutor thread_{"test-main"};
};

// The real vdir source with faults the test scripts around its hold write.
class VdirDrainScriptedSource final : public CalendarEventSource {
 public:
  explicit VdirDrainScriptedSource(std::shared_ptr<CalendarEventSource> real) : real_(std::move(real)) {}

  // Runs before the real write; may block or change the folder.
  std::function<void()> beforeWrite;
  // Answers the write with this kind instead; `storeFirst` still saves the
  // event (a save that raised after storing it).
  std::optional<CalendarHoldWriteOutcome::Kind> writeAnswer;
  bool storeFirst = true;
  // Runs with the real outcome in place of the completion.
  std::function<void(const CalendarHoldWriteOutcome&)> afterWrite;
  std::atomic<int> fetches{0}, writes{0}, locates{0}, verifies{0};

  void requestAccess(std::function<void(bool)> done) override { real_->requestAccess(std::move(done)); }
  void ensureAccess(std::function<void(bool)> done) override { real_->ensureAccess(std::move(done)); }
  void fetchEvents(std::int64_t startMs, std::int64_t endMs,
                   std::function<void(CalendarFetchOutcome)> done) override {
    ++fetches;
    real_->fetchEvents(startMs, endMs, std::move(done));
  }
  void prepareHoldWrite(CalendarHoldPreparationRequest request,
                        std::function<void(std::optional<CalendarPreparedHoldWrite>)> done) override {
    real_->prepareHoldWrite(std::move(request), std::move(done));
  }
  void writeHold(CalendarPreparedHoldWrite write,
                 std::function<void(CalendarHoldWriteOutcome)> done) override {
    ++writes;
    if (beforeWrite) beforeWrite();
    if (writeAnswer && !storeFirst) return done(CalendarHoldWriteOutcome::of(*writeAnswer));
    real_->writeHold(std::move(write), [this, done = std::move(done)](CalendarHoldWriteOutcome outcome) {
      if (afterWrite) afterWrite(outcome);
      done(writeAnswer ? CalendarHoldWriteOutcome::of(*writeAnswer) : std::move(outcome));
    });
  }
  void locateHold(CalendarMarkerBinding binding,
                  std::function<void(CalendarHoldLocateOutcome)> done) override {
    ++locates;
    real_->locateHold(std::move(binding), std::move(done));
  }
  void verifyHold(std::string eventIdentifier, CalendarMarkerBinding binding,
                  std::function<void(CalendarHoldVerifyOutcome)> done) override {
    ++verifies;
    real_->verifyHold(std::move(eventIdentifier), std::move(binding), std::move(done));
  }

 private:
  std::shared_ptr<CalendarEventSource> real_;
};

std::string vdirDrainText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The calendar stack of one process over the database and the vdir root.
struct VdirDrainStack {
  VdirDrainMainThread main;
  CalendarCapabilityMatrix writable = CalendarCapabilityMatrix::withWritableVdirClasses(kVdirDrainOs);
  std::shared_ptr<VdirDrainScriptedSource> source;
  std::unique_ptr<CalendarEventService> events;
  std::unique_ptr<EventServiceCraftHoldCalendar> calendar;

  VdirDrainStack(DatabaseQueue& database, const fs::path& root, std::function<std::int64_t()> nowMs) {
    VdirCalendarStore::Options options;
    options.root = root;
    source = std::make_shared<VdirDrainScriptedSource>(
        std::make_shared<CalendarStoreEventSource>(CalendarStoreEventSource::Dependencies{
            [options] { return std::make_unique<VdirCalendarStore>(options); }, &writable, kVdirDrainOs}));
    CalendarEventService::Dependencies deps;
    deps.database = &database;
    deps.source = source;
    deps.mainExecutor = &main;
    deps.nowMs = std::move(nowMs);
    deps.calendar = [] { return Calendar::utc(); };
    deps.matrix = &writable;
    deps.meetingSpans = std::make_shared<NoMeetingSpanLinker>();
    deps.dailyScheduler = [](std::chrono::milliseconds, std::function<void()>) {
      return std::make_shared<int>(0);
    };
    events = std::make_unique<CalendarEventService>(std::move(deps));
    calendar = std::make_unique<EventServiceCraftHoldCalendar>(EventServiceCraftHoldCalendar::Dependencies{
        events.get(), source, &main, &database, std::chrono::seconds(60)});
  }
};

// A committed week of 2025-01-06 with one agreed standalone hold (Tuesday
// 09:00–10:00, proposal 1, hold write 1, pending), three worked weeks of
// history and an empty writable calendar folder "personal"; calendar sync on.
class CraftCalendarDrainTest : public ::testing::Test {
 protected:
  CraftTestDatabase db;
  ::orlune::testing::TempDir root;
  std::atomic<std::int64_t> clock{kVdirDrainNow};
  std::atomic<int> settled{0};
  std::unique_ptr<VdirDrainStack> stack;
  std::unique_ptr<CraftScheduleService> schedule;
  std::int64_t seedSnapshot = 0;

  void SetUp() override {
    fs::create_directories(root / "personal");
    seedSnapshot = db.insertPlanningSnapshot();
    db.insertWorkedWeeks();
    db.write(
        [&](CraftPersistence p) { return p.activateDraft(craftDraft({}, 1, seedSnapshot), kVdirDrainNow); });
    db.execute(
        "UPDATE craft_draft_generations SET phase = 'committed'; "
        "UPDATE craft_proposals SET choice = 'agreed'; "
        "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, lifecycle_epoch, deadline_ts, "
        "updated_at) SELECT generation_id, id, 'pending', 0, " +
        std::to_string(craftMondayAt(33)) + ", 0 FROM craft_proposals ORDER BY id");
    setCalendarEnabled(true);
    start(db.queue());
  }
  void TearDown() override {
    ::chmod((root / "personal").c_str(), 0755);
    schedule.reset();
    stack.reset();
  }

  void start(DatabaseQueue& queue) {
    schedule.reset();
    stack = std::make_unique<VdirDrainStack>(queue, root.path(), [this] { return clock.load(); });
    schedule = std::make_unique<CraftScheduleService>(dependencies(queue, *stack->calendar));
  }
  CraftScheduleService::Dependencies dependencies(DatabaseQueue& queue, CraftHoldCalendar& calendar) {
    CraftScheduleService::Dependencies d;
    d.database = &queue;
    d.calendarService = &calendar;
    d.calendar = Calendar::utc();
    d.nowMs = [this] { return clock.load(); };
    d.nonce = [] { return CalendarMarkerNonce{kVdirDrainNonce}; };
    d.consumeDeletionSeed = [](const std::string&) {};
    d.finalizeOutcomes = [this](std::int64_t) { ++settled; };
    d.purgeHistory = [](Connection&, std::string_view) { return std::int64_t{0}; };
    return d;
  }

  void setCalendarEnabled(bool on) {
    db.execute(std::string("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '") +
               (on ? "1" : "0") + "')");
  }
  CraftHoldWriteRow row() {
    return *db.queue().read([](Connection& c) { return CraftHoldWriteRow::fetch(c, 1); });
  }
  std::vector<CraftUnknownRecoveryCapsuleRow> capsules() {
    return db.queue().read([](Connection& c) {
      return c.fetchAll<CraftUnknownRecoveryCapsuleRow>("SELECT * FROM craft_unknown_recovery_capsules", {},
                                                        &CraftUnknownRecoveryCapsuleRow::decode);
    });
  }
  std::vector<fs::path> holdFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root / "personal")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  // The event identifier of the one hold file: its calendar and its UID,
  // which is its name.
  std::string onlyHoldIdentifier() {
    const auto files = holdFiles();
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::string() : "personal/" + files.front().stem().string();
  }
  void writeMeeting(std::int64_t start, std::int64_t end) {
    const auto stamp = [](std::int64_t ms) {
      const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
      std::tm utc{};
      ::gmtime_r(&seconds, &utc);
      char text[32];
      std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
      return std::string(text);
    };
    std::ofstream(root / "personal" / "meeting-1.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:meeting-1\r\n"
        << "DTSTAMP:20250101T000000Z\r\nDTSTART:" << stamp(start) << "\r\nDTEND:" << stamp(end)
        << "\r\nSUMMARY:Review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  }
};

TEST_F(CraftCalendarDrainTest, ACommittedHoldBecomesFreeFocusTimeWithItsMarkerAndIsWritten) {
  schedule->drainHoldWrites();
  const CraftHoldWriteRow written = row();
  ASSERT_EQ(written.state, CraftHoldWriteState::written);
  const std::string identifier = onlyHoldIdentifier();
  EXPECT_EQ(written.receipt, identifier);
  EXPECT_EQ(written.calendarID, "personal");
  EXPECT_EQ(written.sourceID, "vdir:" + root.path().string());
  EXPECT_EQ(written.start, craftMondayAt(33));
  EXPECT_EQ(written.end, craftMondayAt(34));

  const std::string file = vdirDrainText(root / (identifier + ".ics"));
  EXPECT_NE(file.find("SUMMARY:Focus time\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("TRANSP:TRANSPARENT\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find(std::string("URL:orlune-hold://v1/") + kVdirDrainNonce + "\r\n"), std::string::npos)
      << file;
  EXPECT_NE(file.find("DTSTART:20250107T090000Z\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("DTEND:20250107T100000Z\r\n"), std::string::npos) << file;

  // The reconciling snapshot after the write already holds the event under
  // the key the written hold is matched by.
  EXPECT_EQ(
      db.text("SELECT title || '|' || availability || '|' || deletion_state FROM events WHERE event_key = '" +
              identifier + "@" + std::to_string(craftMondayAt(33)) + "'"),
      "Focus time|free|active");

  // Nothing is written twice.
  schedule->drainHoldWrites();
  EXPECT_EQ(holdFiles().size(), 1u);
  EXPECT_EQ(stack->source->writes.load(), 1);
}

TEST_F(CraftCalendarDrainTest, ARejectedWriteFailsAndARetryWritesIt) {
  const fs::path folder = root / "personal";
  // The folder turns read-only between preparing the hold and writing it.
  stack->source->beforeWrite = [folder] { ::chmod(folder.c_str(), 0555); };
  schedule->drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::failed);
  EXPECT_TRUE(holdFiles().empty());

  // Without the user's retry a failed write stays failed.
  ::chmod(folder.c_str(), 0755);
  stack->source->beforeWrite = {};
  schedule->drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::failed);

  EXPECT_TRUE(schedule->retry(row().proposalID));
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  EXPECT_EQ(row().receipt, onlyHoldIdentifier());
  EXPECT_FALSE(schedule->retry(row().proposalID));  // nothing failed any more
}

TEST_F(CraftCalendarDrainTest, AnUnknownSaveIsFoundByItsMarkerAndWrittenOnlyOnceItsTimesAreVerified) {
  stack->source->writeAnswer = CalendarHoldWriteOutcome::Kind::failed;  // stored, yet reported as failed
  schedule->drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::unknown);
  const auto stored = capsules();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].markerNonce, kVdirDrainNonce);
  EXPECT_EQ(stored[0].attemptDay, "2025-01-04");
  EXPECT_EQ(stored[0].state, CraftHoldWriteState::unknown);
  const std::string identifier = onlyHoldIdentifier();

  stack->source->writeAnswer.reset();
  const int verifiesBefore = stack->source->verifies.load();
  schedule->drainHoldWrites();
  EXPECT_EQ(stack->source->locates.load(), 1);
  EXPECT_EQ(stack->source->verifies.load(), verifiesBefore + 1);  // found, then checked again
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  EXPECT_EQ(row().receipt, identifier);
  EXPECT_EQ(capsules()[0].state, CraftHoldWriteState::written);
  EXPECT_EQ(capsules()[0].receipt, identifier);
  EXPECT_EQ(holdFiles().size(), 1u);  // adopted, not written again
}

TEST_F(CraftCalendarDrainTest, AnUnknownSaveWhoseEventMovedIsAConflictNotAWrittenHold) {
  stack->source->writeAnswer = CalendarHoldWriteOutcome::Kind::failed;
  schedule->drainHoldWrites();
  ASSERT_EQ(row().state, CraftHoldWriteState::unknown);
  stack->source->writeAnswer.reset();
  // The user moves the event by an hour before the next pass.
  const fs::path file = root / (onlyHoldIdentifier() + ".ics");
  std::string text = vdirDrainText(file);
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"DTSTART:20250107T090000Z", "DTSTART:20250107T100000Z"},
        {"DTEND:20250107T100000Z", "DTEND:20250107T110000Z"}}) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
  }
  std::ofstream(file, std::ios::binary) << text;

  schedule->drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::conflict);
  EXPECT_EQ(row().receipt, std::nullopt);
  EXPECT_EQ(capsules()[0].state, CraftHoldWriteState::conflict);
}

TEST_F(CraftCalendarDrainTest, AnUnknownSaveThatNeverLandedStaysUnknownAndIsNeverWrittenAgain) {
  stack->source->writeAnswer = CalendarHoldWriteOutcome::Kind::failed;
  stack->source->storeFirst = false;
  schedule->drainHoldWrites();
  ASSERT_EQ(row().state, CraftHoldWriteState::unknown);
  stack->source->writeAnswer.reset();
  for (int pass = 0; pass < 2; ++pass) schedule->drainHoldWrites();
  EXPECT_EQ(stack->source->locates.load(), 2);
  EXPECT_EQ(row().state, CraftHoldWriteState::unknown);
  EXPECT_EQ(capsules()[0].state, CraftHoldWriteState::unknown);
  EXPECT_TRUE(holdFiles().empty());
  EXPECT_EQ(stack->source->writes.load(), 1);
}

TEST_F(CraftCalendarDrainTest, WithCalendarSyncOffRowsAndCapsulesAreLeftAlone) {
  const std::vector<std::string> tables{"craft_hold_writes", "craft_unknown_recovery_capsules",
                                        "calendar_snapshot_generations"};
  const CalendarTruthState ready{CalendarTruthStatus::ready, seedSnapshot, {}, {}, 0, {}};
  setCalendarEnabled(false);
  std::string before = db.dump(tables);
  schedule->drainHoldWrites();
  schedule->handleSnapshot(ready);
  EXPECT_EQ(db.dump(tables), before);  // the pending row waits
  EXPECT_EQ(stack->source->fetches.load(), 0);

  // An unknown write left by a pass while sync was on is not looked up either.
  setCalendarEnabled(true);
  stack->source->writeAnswer = CalendarHoldWriteOutcome::Kind::failed;
  stack->source->storeFirst = false;
  schedule->drainHoldWrites();
  stack->source->writeAnswer.reset();
  ASSERT_EQ(row().state, CraftHoldWriteState::unknown);
  setCalendarEnabled(false);
  before = db.dump(tables);
  schedule->drainHoldWrites();
  schedule->handleSnapshot(ready);
  EXPECT_EQ(db.dump(tables), before);
  EXPECT_EQ(stack->source->locates.load(), 0);
  EXPECT_TRUE(holdFiles().empty());
}

TEST_F(CraftCalendarDrainTest, AHoldWhoseSlotTurnedBusyIsUnavailableWithoutAWrite) {
  writeMeeting(craftMondayAt(33.5), craftMondayAt(34.5));
  schedule->drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::unavailable);
  EXPECT_EQ(stack->source->writes.load(), 0);
  EXPECT_EQ(holdFiles().size(), 1u);  // only the meeting
}

TEST_F(CraftCalendarDrainTest, ASnapshotThatCannotServeTheWeekSkipsTheRowForTheNextPass) {
  // Four weeks early, the snapshot window (14 days either side) ends before
  // the planned week: the row waits instead of being given up.
  clock = kVdirDrainNow - 28 * kVdirDrainDayMs;
  const CraftHoldWriteRow before = row();
  schedule->drainHoldWrites();
  EXPECT_EQ(row(), before);
  EXPECT_EQ(stack->source->writes.load(), 0);

  clock = kVdirDrainNow;
  schedule->drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
}

TEST_F(CraftCalendarDrainTest, SnapshotsArrivingDuringADrainCoalesceIntoOneMorePass) {
  std::promise<void> writing;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  stack->source->beforeWrite = [&writing, released, &first] {
    if (first.exchange(false)) {
      writing.set_value();
      released.wait();
    }
  };
  CraftScheduleRunner runner(*schedule);
  const CalendarTruthState ready{CalendarTruthStatus::ready, seedSnapshot, {}, {}, 0, {}};
  runner.snapshotArrived(ready);
  writing.get_future().wait();
  for (int sync = 0; sync < 10; ++sync) runner.snapshotArrived(ready);
  release.set_value();
  runner.waitUntilIdle();

  EXPECT_EQ(settled.load(), 2);  // the running pass and one for the ten snapshots
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  EXPECT_EQ(stack->source->writes.load(), 1);
  EXPECT_EQ(holdFiles().size(), 1u);
}

TEST_F(CraftCalendarDrainTest, AProcessKilledBetweenWritingAHoldAndRecordingItRecoversAtTheNextStart) {
  // Forked without any thread of ours running.
  schedule.reset();
  stack.reset();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A process of its own on the same files: the event is saved, then the
    // process dies before it records the outcome.
    // The process never returns from this block.
    DatabaseQueue* queue = DatabaseQueue::open(db.path()).release();
    auto* own = new VdirDrainStack(*queue, root.path(), [this] { return clock.load(); });
    own->source->afterWrite = [](const CalendarHoldWriteOutcome& outcome) {
      if (outcome.kind == CalendarHoldWriteOutcome::Kind::written) ::kill(::getpid(), SIGKILL);
    };
    try {
      auto* ownSchedule = new CraftScheduleService(dependencies(*queue, *own->calendar));
      ownSchedule->drainHoldWrites();
    } catch (...) {
    }
    ::_exit(3);  // not killed: the parent's checks fail
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  ASSERT_EQ(row().state, CraftHoldWriteState::writing);
  const std::string identifier = onlyHoldIdentifier();

  // The next start: the launch steps and a refresh on the planning thread.
  start(db.queue());
  {
    CraftScheduleRunner runner(*schedule);
    runner.launch();
    runner.waitUntilIdle();
  }
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  EXPECT_EQ(row().receipt, identifier);
  EXPECT_EQ(stack->source->writes.load(), 0);  // found, not written twice
  EXPECT_EQ(holdFiles().size(), 1u);
}

}  // namespace
}  // namespace orlune
