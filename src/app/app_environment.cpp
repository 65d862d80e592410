#include "app/app_environment.h"

#include <exception>
#include <utility>

#include "app/database_opening.h"
#include "app/qt_app_icon_codec.h"
#include "app/qt_favicon_image.h"
#include "app/store_wiring.h"
#include "app/you_profile_maintenance_wiring.h"
#include "app/you_store_wiring.h"
#include "base/calendar.h"
#include "base/clock.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "base/user_folders.h"
#include "calendar/calendar_name_directory.h"
#include "capture/app_icon_cache.h"
#include "database/days/day_key.h"
#include "database/orlune_database.h"
#include "database/upkeep/block_recategorization.h"
#include "model/sites/favicon_service.h"
#include "model/sites/favicon_store.h"
#include "model/streams/candidate_category_filing.h"
#include "model/streams/designation_store.h"
#include "model/streams/goal_pins.h"
#include "platform/xdg_autostart_login_item.h"
#include "profile/daily_facts/plan_week_chapter_fact_builder.h"
#include "services/login_item/login_item_service.h"
#include "services/work_items/work_item_opener.h"
#include "settings/appearance_store.h"
#include "settings/category_override_store.h"
#include "settings/meta_store.h"
#include "settings/settings_store.h"
#include "stores/craft_store.h"
#include "stores/observation_retry_timer.h"
#include "stores/plan_week_store.h"
#include "stores/thing_store.h"
#include "stores/today_panel_store.h"
#include "stores/uncategorized_store.h"
#include "stores/value_observation.h"
#include "stores/work_roster_store.h"

namespace orlune {

struct AppEnvironment::Parts {
  explicit Parts(OrluneDatabase& db) : database(db) {}

  OrluneDatabase& database;
  std::shared_ptr<CalendarNameDirectory> calendarNames = std::make_shared<CalendarNameDirectory>();
  std::shared_ptr<WorkItemOpener> workItemOpener;
  SystemClock clock;
  DerivedDayWriters* derivedDays = nullptr;
  // The planning and designation stores' fetch thread and retry timer.
  ThreadObservationRetryTimer retryTimer;
  SerialExecutor fetches{"planning view fetches", SerialExecutor::ShutdownPolicy::FinishPending,
                         BackgroundPriority::low};
  // The roster's whole-history and member reads, and the You page's read ahead.
  SerialExecutor rosterReads{"roster reads", SerialExecutor::ShutdownPolicy::DropPending,
                             BackgroundPriority::low};
  // The roster's snapshots put together, apart from the reads so that a
  // whole-history read never holds up the period's snapshot.
  SerialExecutor rosterSnapshots{"roster snapshots", SerialExecutor::ShutdownPolicy::DropPending,
                                 BackgroundPriority::low};
  std::unique_ptr<ValueObservationContext> context;
  PlanWeekChapterFactBuilder planWeekFacts;
  std::unique_ptr<StoreWiring> dayAndWeek;
  std::unique_ptr<YouStoreWiring> you;
  std::unique_ptr<YouProfileMaintenanceWiring> youProfileMaintenance;
  std::unique_ptr<SettingsStore> settingsStore;
  std::unique_ptr<CraftStore> craftStore;
  std::unique_ptr<PlanWeekStore> planWeekStore;
  std::unique_ptr<CategoryOverrideStore> categoryOverrides;
  std::unique_ptr<StoredCategoryFiling> categoryFiling;
  std::unique_ptr<DesignationStore> designationStore;
  std::unique_ptr<GoalPins> goalPins;
  std::unique_ptr<AppearanceStore> appearanceStore;
  XdgAutostartLoginItem loginItem = XdgAutostartLoginItem::fromEnvironment();
  std::unique_ptr<LoginItemService> loginItemService;
  std::unique_ptr<FaviconStore> faviconStore;
  QtAppIconCodec iconCodec;
  // The icons' files are written (and synced) here, never on the main
  // thread; what is queued is written before the app ends.
  SerialExecutor appIconFiles{"app icon files", SerialExecutor::ShutdownPolicy::FinishPending,
                              BackgroundPriority::low};
  std::unique_ptr<AppIconCache> appIconCache;
  std::unique_ptr<UncategorizedStore> uncategorizedStore;
  std::unique_ptr<TodayPanelStore> todayPanelStore;
  std::unique_ptr<WorkRosterStore> workRosterStore;
  std::unique_ptr<ThingStore> thingStore;
};

AppEnvironment::AppEnvironment(Inputs inputs) : parts_(std::make_unique<Parts>(inputs.database)) {
  Parts& p = *parts_;
  DatabaseQueue& db = inputs.database.writer();
  MainExecutor& main = inputs.mainExecutor;
  p.workItemOpener = std::move(inputs.workItemOpener);
  // The stores ask for the calendar at each use, so they follow a change of
  // the host's zone.
  auto calendar = [] { return Calendar::current(); };
  auto nowMs = [clock = &p.clock] { return clock->nowMs(); };

  p.dayAndWeek = std::make_unique<StoreWiring>(db, inputs.database.readers(), main, inputs.logger);
  // The You page is read ahead on the roster's thread: the launch's read
  // ahead of the roster's whole history and this one then come one after
  // the other, instead of holding their passing memory at once.
  p.you =
      std::make_unique<YouStoreWiring>(db, &inputs.database.readers(), main, inputs.logger, &p.rosterReads);
  p.youProfileMaintenance =
      std::make_unique<YouProfileMaintenanceWiring>(db, inputs.opening, p.clock, inputs.logger);
  // A schedule is saved on the profile maintenance's own queue.
  p.settingsStore = std::make_unique<SettingsStore>(
      db, StoreObservationHooks{}, main,
      p.youProfileMaintenance->scheduleSaver(SettingsStore::defaultSaveSchedule(
          db, {&p.clock, inputs.opening.scheduleRevisionApplier()}, calendar)),
      &p.fetches, &inputs.database.readers());

  p.context = std::make_unique<ValueObservationContext>(
      ValueObservationContext{db, main, p.retryTimer, inputs.logger, &p.fetches, &inputs.database.readers()});
  const ValueObservationContext& context = *p.context;
  p.craftStore =
      std::make_unique<CraftStore>(context, calendar, nowMs, StoreObservationHooks{}, *p.calendarNames);
  p.planWeekStore = std::make_unique<PlanWeekStore>(context, calendar, nowMs, StoreObservationHooks{},
                                                    *p.calendarNames, &p.planWeekFacts);
  DerivedDayWriters& writers = inputs.opening.derivedDayWriters();
  p.derivedDays = &writers;
  p.categoryOverrides = std::make_unique<CategoryOverrideStore>(
      db,
      [&writers, nowMs, calendar](Connection& c, const std::string& appName, const std::string& category) {
        return recategorizeAppBlocks(c, appName, category, nowMs(), calendar(), writers);
      });
  p.categoryFiling =
      std::make_unique<StoredCategoryFiling>(db, *p.categoryOverrides, writers, nowMs, calendar);
  p.designationStore = std::make_unique<DesignationStore>(
      db, [names = p.calendarNames] { return names->names(); }, nowMs, StoreObservationHooks{}, main,
      *p.categoryFiling);
  p.goalPins = std::make_unique<GoalPins>(db, p.clock);

  p.uncategorizedStore = std::make_unique<UncategorizedStore>(context, StoreObservationHooks{});
  p.thingStore = std::make_unique<ThingStore>(context, calendar, StoreObservationHooks{});
  {
    TodayPanelStore::Dependencies panel{context, calendar, StoreObservationHooks{},
                                        dayKey(nowMs(), calendar()), &p.fetches};
    p.todayPanelStore = std::make_unique<TodayPanelStore>(std::move(panel));
  }
  {
    WorkRosterStore::Dependencies roster{context, calendar, nowMs, StoreObservationHooks{}, {}, {}};
    roster.background = [reads = &p.rosterReads](std::function<void()> task) {
      reads->post(std::move(task));
    };
    roster.compose = [snapshots = &p.rosterSnapshots](std::function<void()> task) {
      snapshots->post(std::move(task));
    };
    p.workRosterStore = std::make_unique<WorkRosterStore>(std::move(roster));
  }

  // Reads the theme and the colour (a failure ends the making) and puts
  // the theme in force before any window exists.
  p.appearanceStore =
      inputs.appearance
          ? std::make_unique<AppearanceStore>(MetaStore(db), std::move(inputs.applyAppearance),
                                              inputs.appearance->first, inputs.appearance->second)
          : std::make_unique<AppearanceStore>(MetaStore(db), std::move(inputs.applyAppearance));
  p.loginItemService = std::make_unique<LoginItemService>(MetaStore(db), p.loginItem);
  try {
    p.faviconStore = std::make_unique<FaviconStore>(db, main, makeQtFaviconLoader(),
                                                    FaviconService::defaultDirectory(inputs.folders));
  } catch (const std::exception&) {
    p.faviconStore.reset();  // no data folder: sites show without icons
  }
  // Application icons can be made again: they live in the user's cache
  // folder. An older version kept them in the data folder, whose copy goes.
  try {
    std::error_code ec;
    std::filesystem::remove_all(OrluneDatabase::directoryURL(inputs.folders) / "AppIcons", ec);
  } catch (const std::exception&) {
  }
  if (inputs.folders.cache) {
    try {
      p.appIconCache = std::make_unique<AppIconCache>(*inputs.folders.cache / "Orlune" / "AppIcons",
                                                      p.iconCodec, &p.appIconFiles);
    } catch (const std::exception&) {
      p.appIconCache.reset();
    }
  }
}

AppEnvironment::~AppEnvironment() {
  Parts& p = *parts_;
  // Stores end their observations before the threads they fetch on go.
  p.todayPanelStore.reset();
  p.thingStore.reset();
  p.workRosterStore.reset();
  p.uncategorizedStore.reset();
  p.rosterReads.shutdown();
  p.rosterSnapshots.shutdown();
  p.designationStore.reset();
  p.planWeekStore.reset();
  p.craftStore.reset();
  p.settingsStore.reset();
  p.fetches.shutdown();
}

OrluneDatabase& AppEnvironment::database() { return parts_->database; }
DayStore& AppEnvironment::dayStore() { return parts_->dayAndWeek->dayStore(); }
WeekStore& AppEnvironment::weekStore() { return parts_->dayAndWeek->weekStore(); }
YouStore& AppEnvironment::youStore() { return parts_->you->store(); }
SettingsStore& AppEnvironment::settingsStore() { return *parts_->settingsStore; }
YouProfileMaintenanceWiring& AppEnvironment::youProfileMaintenance() {
  return *parts_->youProfileMaintenance;
}
CraftStore& AppEnvironment::craftStore() { return *parts_->craftStore; }
PlanWeekStore& AppEnvironment::planWeekStore() { return *parts_->planWeekStore; }
DerivedDayWriters& AppEnvironment::derivedDayWriters() { return *parts_->derivedDays; }
DesignationStore& AppEnvironment::designationStore() { return *parts_->designationStore; }
const std::shared_ptr<CalendarNameDirectory>& AppEnvironment::calendarNames() const {
  return parts_->calendarNames;
}
AppearanceStore& AppEnvironment::appearanceStore() { return *parts_->appearanceStore; }
LoginItemService& AppEnvironment::loginItemService() { return *parts_->loginItemService; }
FaviconStore* AppEnvironment::faviconStore() { return parts_->faviconStore.get(); }
AppIconCache* AppEnvironment::appIconCache() { return parts_->appIconCache.get(); }
WorkItemOpener& AppEnvironment::workItemOpener() { return *parts_->workItemOpener; }
StoreWiring& AppEnvironment::storeWiring() { return *parts_->dayAndWeek; }
UncategorizedStore& AppEnvironment::uncategorizedStore() { return *parts_->uncategorizedStore; }
CandidateCategoryFiling& AppEnvironment::categoryFiling() { return *parts_->categoryFiling; }
const GoalPins& AppEnvironment::goalPins() const { return *parts_->goalPins; }
TodayPanelStore& AppEnvironment::todayPanelStore() { return *parts_->todayPanelStore; }
WorkRosterStore& AppEnvironment::workRosterStore() { return *parts_->workRosterStore; }
ThingStore& AppEnvironment::thingStore() { return *parts_->thingStore; }
const ValueObservationContext& AppEnvironment::observationContext() const { return *parts_->context; }

}  // namespace orlune
