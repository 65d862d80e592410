#include "example_history.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <stdexcept>
#include <thread>
#include <variant>

#include "app/database_opening.h"
#include "app/stream_model_passes.h"
#include "base/main_executor.h"
#include "base/manual_clock.h"
#include "calendar/calendar_event_service.h"
#include "calendar/calendar_store_event_source.h"
#include "calendar/sha256_hex.h"
#include "capture/engine/activity_watcher.h"
#include "capture/engine/capture_record_store.h"
#include "capture/engine/fake_capture_context_reader.h"
#include "capture/fake_desktop.h"
#include "capture/meeting_span_storage.h"
#include "capture/meeting_span_tracker.h"
#include "database/days/civil_time_eras.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "example_calendar_folder.h"
#include "example_random.h"
#include "model/day/meeting_span_links.h"
#include "model/sites/site_category_inference.h"
#include "model/streams/stream_editor.h"
#include "platform/vdir_calendar_store.h"
#include "settings/calendar_folder_settings.h"

namespace orlune::example {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kTickMs = 1'000;
// Idle ticks once the person has gone: the engine needs no more to see it.
constexpr std::int64_t kIdleTickMs = 5'000;
// The screen locks this long after the person left.
constexpr std::int64_t kLockAfterMs = 8 * 60'000;

// The desktop the engine reads, moved by the recorder one second at a time.
struct ScriptedDesktop {
  FakeCaptureContextReader reader;
  FakeDesktopInput input;
  std::optional<FrontmostApp> front;
  MediaActivity media = MediaActivity::none;

  void show(const ExampleWindow& window) {
    front = FrontmostApp{window.appName, window.bundleID, window.pid, window.appPath, false, false};
    reader.window = WindowContextSample{window.title, window.documentPath};
    if (window.url) {
      reader.tab = BrowserTabSample{window.title, window.url, BrowserPrivateMode::Status::regular};
    } else {
      reader.tab.reset();
    }
  }
};

// The calendar as the app syncs it: its event service over the vdir root.
class CalendarSync {
 public:
  CalendarSync(DatabaseQueue& database, const fs::path& root, const fs::path& readerProgram,
               const ManualClock& clock, const Calendar& calendar, DerivedDayWriters& derived) {
    VdirCalendarStore::Options options;
    options.root = root;
    options.ownAddresses = {kExampleOwnAddress};
    options.readerProgram = readerProgram;
    CalendarStoreEventSource::Dependencies source;
    source.makeStore = [options] { return std::make_unique<VdirCalendarStore>(options); };
    CalendarEventService::Dependencies deps;
    deps.database = &database;
    deps.source = std::make_shared<CalendarStoreEventSource>(std::move(source));
    deps.mainExecutor = &main_;
    deps.nowMs = [&clock] { return clock.nowMs(); };
    deps.calendar = [calendar] { return calendar; };
    deps.meetingSpans = std::make_shared<DayMeetingSpanLinker>();
    // Not owned: the writers belong to the database opening.
    deps.derivedDays = std::shared_ptr<DerivedDayWriters>(std::shared_ptr<void>(), &derived);
    deps.dailyScheduler = [](std::chrono::milliseconds, std::function<void()>) {
      return std::make_shared<int>(0);
    };
    service_ = std::make_unique<CalendarEventService>(std::move(deps));
  }

  // One sync, waited for; the state it ended in.
  CalendarTruthStatus syncNow() {
    std::optional<CalendarTruthStatus> status;
    service_->syncNow(CalendarSnapshotRequest::background,
                      [&status](const CalendarTruthState& state) { status = state.status; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!status) {
      if (main_.runPending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("the calendar sync did not end");
    }
    return *status;
  }

 private:
  ManualMainExecutor main_;
  std::unique_ptr<CalendarEventService> service_;
};

// Drives the engine through the planned days.
class Recorder {
 public:
  Recorder(DatabaseQueue& database, DerivedDayWriters& derived, ManualClock& clock, const Calendar& calendar,
           std::uint64_t seed)
      : clock_(clock),
        calendar_(calendar),
        random_(seed),
        store_(database, clock, derived),
        meetings_(makeDatabaseMeetingSpanSink(
            database, derived, [calendar] { return calendar; }, [&clock] { return clock.nowMs(); })) {
    desktop_.input.idle = 0.0;
    desktop_.input.keys = 0;
    desktop_.input.clipboard = 0;
    ActivityWatcherDependencies deps;
    deps.store = &store_;
    deps.context = &desktop_.reader;
    deps.input = &desktop_.input;
    deps.clock = &clock_;
    deps.readFrontmostApp = [this] { return desktop_.front; };
    deps.readMediaActivity = [this](std::int32_t, std::string_view) { return desktop_.media; };
    deps.currentCalendar = [calendar] { return calendar; };
    const CategoryMapping mapping = CategoryMapping::withOverrides(CategoryMapping{});
    deps.readCategoryMapping = [mapping] { return mapping; };
    deps.lookupSiteCategory = [](std::string_view domain) { return builtInSiteCategory(domain); };
    deps.lookupPageCategory = [](const VisitedPage&) -> std::optional<Category> { return std::nullopt; };
    // Called on the engine's executor, which the recorder waits for after
    // every reading: the tracker is never touched by two threads at once.
    deps.updateMeetingSignal = [this](const MeetingSample& sample) {
      meetings_.observe(sample, clock_.nowMs());
    };
    deps.excludedBundleIDs = std::set<std::string>{};
    deps.runPollLoop = false;
    watcher_ = std::make_unique<ActivityWatcher>(std::move(deps));
  }

  void start() { watcher_->start(); }

  // Runs between readings once per `every` of recorded time.
  void everyWhile(std::int64_t every, std::function<void()> job) {
    periodicEvery_ = every;
    periodic_ = std::move(job);
    nextPeriodicAt_ = clock_.nowMs() + every;
  }

  void stop(UnobservedCause cause) {
    watcher_->stop(cause);
    watcher_->drain();
    meetings_.stop(clock_.nowMs());
  }

  // The night (or weekend) between two days: the computer sleeps.
  void sleepUntil(std::int64_t wall) {
    meetings_.stop(clock_.nowMs());
    if (wall > clock_.nowMs()) clock_.advance(wall - clock_.nowMs());
  }

  void play(const ExampleStep& step) {
    if (step.kind == ExampleStep::Kind::away) return away(step);
    desktop_.show(step.window);
    if (step.zoomMeetingOpen != zoomOpen_) {
      zoomOpen_ = step.zoomMeetingOpen;
      meetings_.setZoomDetected(zoomOpen_, clock_.nowMs());
    }
    const std::int64_t seconds = (step.end - step.start) / kTickMs;
    const std::int64_t copyAt = step.copies ? random_.between(2, std::max<std::int64_t>(2, seconds - 2)) : -1;
    for (std::int64_t s = 0; s < seconds; ++s) {
      hands(step.activity);
      desktop_.media =
          step.activity == ExampleActivity::listening ? MediaActivity::audio : MediaActivity::none;
      if (s == copyAt) desktop_.input.clipboard = *desktop_.input.clipboard + 1;
      tick(kTickMs);
    }
  }

 private:
  // One second of the person's hands: keys pressed, or time since the last
  // touch of the keyboard or pointer.
  void hands(ExampleActivity activity) {
    int keyChance = 0;
    int touchChance = 0;
    switch (activity) {
      case ExampleActivity::typing:
        keyChance = 70;
        touchChance = 95;
        break;
      case ExampleActivity::reading:
        keyChance = 6;
        touchChance = 35;
        break;
      case ExampleActivity::listening:
        keyChance = 1;
        touchChance = 4;
        break;
    }
    if (random_.chance(keyChance)) {
      desktop_.input.keys = *desktop_.input.keys + static_cast<std::uint64_t>(random_.between(1, 4));
      idleSeconds_ = 0;
    } else if (random_.chance(touchChance)) {
      idleSeconds_ = 0;
    } else {
      ++idleSeconds_;
    }
    desktop_.input.idle = static_cast<double>(idleSeconds_);
  }

  // The person leaves: the engine sees the idle time grow, then the
  // screen locks until they come back.
  void away(const ExampleStep& step) {
    desktop_.media = MediaActivity::none;
    std::int64_t idleMs = 0;
    const std::int64_t lockAt = step.start + kLockAfterMs;
    while (clock_.nowMs() < std::min(step.end, lockAt)) {
      const std::int64_t stepMs = idleMs < 6 * 60'000 ? kTickMs : kIdleTickMs;
      idleMs += stepMs;
      desktop_.input.idle = static_cast<double>(idleMs) / 1000.0;
      tick(stepMs);
    }
    if (clock_.nowMs() < step.end) {
      stop(UnobservedCause::lock);
      clock_.advance(step.end - clock_.nowMs());
      start();
    }
    idleSeconds_ = 0;
    desktop_.input.idle = 0.0;
  }

  void tick(std::int64_t ms) {
    clock_.advance(ms);
    watcher_->pollNow();
    watcher_->drain();
    if (periodic_ && clock_.nowMs() >= nextPeriodicAt_) {
      periodic_();
      nextPeriodicAt_ = clock_.nowMs() + periodicEvery_;
    }
  }

  ManualClock& clock_;
  Calendar calendar_;
  ExampleRandom random_;
  ScriptedDesktop desktop_;
  DatabaseCaptureRecordStore store_;
  MeetingSpanTracker meetings_;
  std::unique_ptr<ActivityWatcher> watcher_;
  bool zoomOpen_ = false;
  std::int64_t idleSeconds_ = 0;
  std::function<void()> periodic_;
  std::int64_t periodicEvery_ = 0;
  std::int64_t nextPeriodicAt_ = 0;
};

// The person tidies the stream roster a few days in, as the Streams page
// lets them: the editor's project and the code host's repository are one
// piece of work, and so are the issues filed for it.
struct PlannedStreamEdit {
  int fromDayOffset = 0;
  std::string targetAnchor;
  std::vector<std::string> absorbedAnchors;
  std::string name;
  std::optional<std::int64_t> survivor = std::nullopt;
  bool named = false;
};

class StreamEdits {
 public:
  StreamEdits(DatabaseQueue& database, StreamLinker& linker, const Calendar& calendar,
              const ManualClock& clock)
      : database_(database), editor_(database, linker, calendar, [&clock] { return clock.nowMs(); }) {
    planned_ = {
        {6, "repo-9-northwind-tundra", {"tundra", "tracker-9-northwind-tun"}, "Tundra ingest"},
        {9,
         "atlas-onboarding",
         {"repo-9-northwind-atlas-web", "tracker-9-northwind-atl"},
         "Atlas onboarding"},
        {9, "q2-roadmap", {}, "Q2 roadmap"},
    };
  }

  // Whatever is due by this day and has its streams.
  void apply(int dayOffset) {
    for (auto& edit : planned_) {
      if (edit.fromDayOffset > dayOffset) continue;
      if (!edit.survivor) edit.survivor = streamOf(edit.targetAnchor);
      if (!edit.survivor) continue;
      for (auto it = edit.absorbedAnchors.begin(); it != edit.absorbedAnchors.end();) {
        const auto absorbed = streamOf(*it);
        if (!absorbed || *absorbed == *edit.survivor) {
          ++it;
          continue;
        }
        const auto survivor =
            database_.write([&](Connection& c) { return editor_.merge(c, *absorbed, *edit.survivor); });
        if (survivor) edit.survivor = survivor;
        it = edit.absorbedAnchors.erase(it);
      }
      if (!edit.named && editor_.rename(*edit.survivor, edit.name)) edit.named = true;
    }
  }

 private:
  std::optional<std::int64_t> streamOf(const std::string& anchor) {
    return database_.read([&](Connection& c) {
      return c.queryInt64("SELECT id FROM streams WHERE anchor_key = ? AND status = 'active'", {anchor});
    });
  }

  DatabaseQueue& database_;
  StreamEditor editor_;
  std::vector<PlannedStreamEdit> planned_;
};

std::int64_t countRows(DatabaseQueue& database, const char* sql) {
  return database.read([&](Connection& c) { return c.queryInt64(sql).value_or(0); });
}

std::string valueText(const SqlValue& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return "N";
  if (auto i = std::get_if<std::int64_t>(&v)) return "I" + std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) return "R" + std::to_string(*d);
  if (auto s = std::get_if<std::string>(&v)) return "T" + std::to_string(s->size()) + ":" + *s;
  return "B";
}

// Tables holding a token the schema draws at random on every change, so
// that readers notice one: never the same twice, by design.
bool isRandomRevision(const std::string& table) {
  return table == "block_focus_revisions" || table == "stream_ownership_revisions" ||
         table == "thing_revisions";
}

}  // namespace

ExampleHistoryOutcome recordExampleHistory(const fs::path& dataFolder, const ExampleHistoryShape& shape,
                                           const fs::path& readerProgram) {
  const auto meetings = exampleMeetings();
  const auto days = planExampleDays(shape, meetings);
  if (days.empty() || days.front().steps.empty()) throw std::runtime_error("the shape has no working day");
  const Calendar calendar = exampleCalendar(shape);

  UserFolders folders;
  folders.applicationSupport = dataFolder;
  const fs::path appFolder = OrluneDatabase::directoryURL(folders);
  const fs::path journal = appFolder / "journal.db";
  if (fs::exists(journal)) throw std::runtime_error(journal.string() + " exists already");
  fs::create_directories(appFolder);
  fs::permissions(appFolder, fs::perms::owner_all, fs::perm_options::replace);
  writeExampleCalendarFolder(CalendarFolderSettings::defaultRoot(folders), shape, meetings);
  // The calendar folder is the default one; the settings name the person.
  {
    std::ofstream settings(appFolder / CalendarFolderSettingsStore::kFileName, std::ios::trunc);
    settings << "{\"ownAddresses\":[\"" << kExampleOwnAddress << "\"]}\n";
  }

  ManualClock clock(days.front().steps.front().start - 60'000, 50'000'000);
  DatabaseOpening opening(
      folders, [&clock] { return clock.nowMs(); }, [calendar] { return calendar; });
  auto database = OrluneDatabase::open(journal, opening.context());
  opening.shareStreamOwnership(*database);
  DatabaseQueue& queue = database->writer();
  // The app's first launch records the zone before anything is recorded,
  // so the person's time zone is known for the whole history (observed from
  // the start, not assumed later for days recorded without it).
  queue.write([&](Connection& c) {
    c.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1')");
    CivilTimeEras::recordCurrentZone(calendar, clock.nowMs(), c);
  });

  CalendarSync calendarSync(queue, CalendarFolderSettings::defaultRoot(folders), readerProgram, clock,
                            calendar, opening.derivedDayWriters());
  // The stream model as the app keeps it: a full pass at each day's start
  // and every half hour.
  StreamModelPasses streamModel(
      *database, opening.dayRollups(), opening.derivedDayRefresh(), nullptr,
      [&clock] { return clock.nowMs(); }, calendar);
  StreamEdits edits(queue, streamModel.linker(), calendar, clock);
  Recorder recorder(queue, opening.derivedDayWriters(), clock, calendar, shape.seed ^ 0x5EED);
  recorder.everyWhile(StreamModelPasses::kPeriodicPassSeconds * 1000LL, [&] { streamModel.runFullPass(); });
  bool started = false;
  for (const auto& day : days) {
    recorder.sleepUntil(day.steps.front().start);
    // The morning's calendar pass, as the app's daily sync makes it.
    const CalendarTruthStatus synced = calendarSync.syncNow();
    if (synced != CalendarTruthStatus::ready)
      throw std::runtime_error("the calendar sync failed on " + day.day);
    streamModel.runFullPass();
    edits.apply(day.dayOffset);
    if (!started) {
      recorder.start();
      started = true;
    }
    for (const auto& step : day.steps) recorder.play(step);
  }
  // The app takes over from here.
  recorder.stop(UnobservedCause::quit);
  streamModel.stop();
  queue.writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });

  ExampleHistoryOutcome outcome;
  outcome.endMs = clock.nowMs();
  outcome.lastDay = days.back().day;
  outcome.blocks = countRows(queue, "SELECT COUNT(*) FROM blocks");
  outcome.meetingSpans = countRows(queue, "SELECT COUNT(*) FROM meeting_spans");
  outcome.events = countRows(queue, "SELECT COUNT(*) FROM events");
  return outcome;
}

std::string exampleHistoryDigest(const fs::path& journal) {
  Connection::Options options;
  options.readOnly = true;
  options.walJournal = false;
  auto connection = Connection::open(journal, options);
  std::vector<std::string> tables;
  connection->forEach("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {},
                      [&](const Row& row) { tables.push_back(row.optionalText("name").value_or("")); });
  std::string all;
  for (const auto& table : tables) {
    if (isRandomRevision(table)) continue;
    std::vector<std::string> rows;
    // Names from the file's own schema, quoted as identifiers.
    connection->forEach("SELECT * FROM \"" + table + "\"", {}, [&](const Row& row) {
      std::string line;
      for (int i = 0; i < row.columnCount(); ++i) line += valueText(row.value(i)) + "|";
      rows.push_back(std::move(line));
    });
    std::sort(rows.begin(), rows.end());
    all += table + "\n";
    for (const auto& line : rows) all += line + "\n";
  }
  return sha256Hex(all);
}

}  // namespace orlune::example
