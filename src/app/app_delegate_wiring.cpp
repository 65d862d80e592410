// The delegate's wiring: every long-lived service made in a fixed order, each
// given its neighbours and callbacks, the launch-time tasks and the timer
// started, and finally the tray item.

#include <time.h>

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <utility>

#include "app/app_delegate.h"
#include "app/app_environment.h"
#include "app/calendar_wiring.h"
#include "app/capture_wiring.h"
#include "app/claim_history_refresh.h"
#include "app/crash_wiring.h"
#include "app/database_opening.h"
#include "app/day_summary_wiring.h"
#include "app/global_history_shortcut.h"
#include "app/journal_keeping.h"
#include "app/launch_opening.h"
#include "app/launch_steps.h"
#include "app/planning_wiring.h"
#include "app/quit_sequence.h"
#include "app/retention_wiring.h"
#include "app/status_tray_icon.h"
#include "app/store_wiring.h"
#include "app/stream_model_passes.h"
#include "app/you_profile_maintenance_wiring.h"
#include "base/application_id.h"
#include "base/calendar.h"
#include "base/clock.h"
#include "base/logger.h"
#include "base/serial_executor.h"
#include "calendar/calendar_event_source.h"
#include "capture/recording/recording_controller.h"
#include "database/days/day_key.h"
#include "database/meta_table.h"
#include "database/orlune_database.h"
#include "database/sql/connection.h"
#include "model/day/day_rollup_backfills.h"
#include "model/day/day_summary_service.h"
#include "model/sites/favicon_service.h"
#include "model/sites/favicon_store.h"
#include "model/sites/site_category_caches.h"
#include "model/sites/site_category_resolver.h"
#include "model/sites/site_fetchers.h"
#include "model/sites/site_override_matcher.h"
#include "model/sites/sql_site_category_records.h"
#include "platform/desktop_launcher.h"
#include "platform/installed_applications.h"
#include "platform/portal/dbus_global_shortcuts_portal.h"
#include "platform/time_zone_watch.h"
#include "platform/vcard_folder_contacts_source.h"
#include "services/curl_http_transport.h"
#include "services/host_resolver.h"
#include "services/login_item/login_item_service.h"
#include "services/network_gate.h"
#include "services/people/people_service.h"
#include "services/persistent_egress_ledger.h"
#include "services/public_suffix_list.h"
#include "services/shared_fetches.h"
#include "services/usage/usage_counts_reporter.h"
#include "services/usage/usage_screen_opens.h"
#include "services/work_items/work_item_opener.h"
#include "settings/meta_store.h"
#include "settings/recording_settings_store.h"
#include "settings/settings.h"
#include "ui/shell/views/history_window.h"

namespace orlune {

namespace {

// Nanoseconds of the clock that keeps counting while the machine sleeps.
std::chrono::nanoseconds wiringContinuousClock() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

void AppDelegate::wireServices() {
  if (wiring_) return;  // wiring runs once
  // One step per turn of the main loop, in this order; a quit (or a failed
  // step) between two steps ends the wiring before the next.
  wiring_ =
      std::make_unique<LaunchSteps>(mainExecutor_, [this] { return !wiringFailed_ && !quit_->requested(); });
  // A step that holds the main loop longer than a frame is noted in the
  // journal.
  wiring_->onTimed([this](std::string_view step, std::chrono::nanoseconds took) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    if (ms > 16)
      logger_.debug(LogCategory::History,
                    "wiring step " + std::string(step) + " took " + std::to_string(ms) + " ms");
    if (onWiringStepTimed) onWiringStepTimed(step, took);
  });
  std::weak_ptr<AppDelegate*> weak = self_;
  LaunchSteps& steps = *wiring_;

  // 1. The start-up items go; whether the window was up is remembered.
  // 2. The opener of recorded work items, with the desktop's operations.
  // 3. The environment; without it nothing else can be wired.
  steps.add("environment", [this] {
    if (startupWindow_) {
      if (startupWindow_->isVisible()) openHistoryAfterWiring_ = true;
      startupWindow_->closeAfterCatchingUp();
      startupWindow_.release()->deleteLater();
    }
    if (tray_) tray_->onLeftClick = {};
    catchingUp_ = false;
    auto launcher = std::make_shared<DesktopLauncher>(DesktopLauncher::Options{});
    // The programs' exits are waited for on threads of their own.
    WorkItemOpener::System system = launcher->system();
    system.open = [open = std::move(system.open), gate = &lateResults_](
                      const WorkItemOpener::Target& target, const std::optional<std::string>& application,
                      std::function<void(bool)> done) {
      open(target, application, gate->guard(std::move(done)));
    };
    system.launch = [launch = std::move(system.launch), gate = &lateResults_](const std::string& application,
                                                                              std::function<void()> done) {
      launch(application, gate->guard(std::move(done)));
    };
    auto opener = std::make_shared<WorkItemOpener>(std::move(system), mainExecutor_);
    try {
      environment_ = std::make_unique<AppEnvironment>(
          AppEnvironment::Inputs{*database_, *opening_, mainExecutor_, folders_, &logger_, opener,
                                 [this](AppearanceTheme theme) { appearance_.apply(theme); },
                                 launchReads_ ? launchReads_->appearance : std::nullopt});
    } catch (const std::exception& error) {
      wiringFailed_ = true;
      return launchFailed("Orlune could not start",
                          std::string("Orlune could not read its settings: ") + error.what() + ".",
                          std::string("environment failed: ") + error.what());
    }
  });

  steps.add("settings section, icons and login item", [this] {
    // 4. The Settings section last chosen (read with the launch's markers).
    historySelection_.setSettingsSection(SettingsSection::fromStoredValue(markers_->lastSettingsSection));
    // 5. Site icons for the views; the login item as the user left it.
    if (environment_->faviconStore()) environment_->faviconStore()->start();
    try {
      environment_->loginItemService().configureIfNeeded();
    } catch (const std::exception&) {
    }
  });

  // 6–7. Notifications (the daily recap) and the day summaries.
  steps.add("day summaries", [this, weak] {
    daySummaries_ = std::make_unique<DaySummaryWiring>(database_->writer(), opening_->derivedDayWriters(),
                                                       mainExecutor_, &logger_, [weak] {
                                                         if (auto self = weak.lock(); self && *self)
                                                           (*self)->openHistory();
                                                       });
    daySummaries_->start();
  });

  steps.add("profile maintenance and time zone", [this, weak] {
    // 8–9. The profile maintenance, and the time zone followed from now on.
    YouProfileMaintenanceWiring& maintenance = environment_->youProfileMaintenance();
    TimeZoneWatch::Options zoneWatch;
    zoneWatch.onChange = [weak, main = &mainExecutor_] {
      main->post([weak] {
        if (auto self = weak.lock(); self && *self) (*self)->systemTimeZoneDidChange();
      });
    };
    timeZoneWatch_ = TimeZoneWatch::start(std::move(zoneWatch));

    // 10. Launch maintenance: the zone, the rollup backfills, the repair and
    // the claim history, off the main thread.
    OrluneDatabase* database = database_.get();
    DatabaseOpening* opening = opening_.get();
    const Logger* logger = &logger_;
    maintenance.startLaunchTasks(
        [database, opening, &maintenance] {
          const Calendar calendar = Calendar::current();
          const std::int64_t now = SystemClock().nowMs();
          // A quit ends the backfills before their next day.
          DayRollupBackfills backfills(database->writer(), calendar, opening->dayRollups(),
                                       [&maintenance](const std::string&) { maintenance.throwIfStopping(); });
          for (const auto& step : std::initializer_list<std::function<void()>>{
                   [&] { backfills.backfillMissingDays(currentDayKey(now, calendar), now); },
                   [&] { backfills.backfillObservedMs(now); }, [&] { backfills.backfillCreditedMs(); }}) {
            try {
              step();
            } catch (const std::exception&) {
              // Tried again at the next launch.
            }
          }
        },
        [database, logger] { refreshClaimHistoryAtLaunch(database->writer(), *logger); });

    // 11. The zone checked, then the past days finalised.
    auto zoneChecked = std::make_shared<std::future<void>>(maintenance.checkTimeZoneIfChanged());
    background_->post([zoneChecked, weak, main = &mainExecutor_] {
      zoneChecked->wait();
      main->post([weak] {
        if (auto self = weak.lock(); self && *self) (*self)->finalizePastDays();
      });
    });
  });

  // 12. Calendars, with the names the planning views share.
  steps.add("calendars", [this] {
    calendars_ =
        std::make_unique<CalendarWiring>(database_->writer(), mainExecutor_, folders_, &logger_,
                                         &opening_->derivedDayWriters(), environment_->calendarNames());
    calendars_->start();
  });

  // 13–15. Planning: the day summaries' callbacks, each background snapshot,
  // and the first sync and refresh.
  steps.add("planning", [this] {
    planning_ = std::make_unique<PlanningWiring>(
        database_->writer(), *calendars_, mainExecutor_, daySummaries_->summaries(),
        retentionHistoryPurge(opening_->dayRollups(), streamModel_->scheduler()));
    planning_->start();
  });

  // 16. People, with the contacts' thumbnails and an avatar folder.
  steps.add("people", [this] {
    PeopleService::Dependencies people;
    people.database = &database_->writer();
    people.contacts = std::make_shared<VCardFolderContactsSource>(VCardFolderContactsSource::defaultFolder());
    people.mainExecutor = &mainExecutor_;
    try {
      people.avatarDirectory = OrluneDatabase::directoryURL(folders_) / "avatars";
    } catch (const std::exception&) {
      people.avatarDirectory.reset();
    }
    people.nowMs = [] { return SystemClock().nowMs(); };
    people.runInBackground = [background = background_.get()](std::function<void()> job) {
      background->post(std::move(job));
    };
    people_ = std::make_shared<PeopleService>(std::move(people));
    people_->refreshOnLaunch(launchReads_->peopleEnabled);
  });

  // 17–18 (and the readers of 28–30). Capture's readers and engine, the
  // permission poll.
  // (26: capture reads the thresholds from the stored settings once.)
  steps.add("capture", [this] {
    wireCapture();
    capture_->startPermissionMonitor();
  });

  // 19–24. The network, crash collection, usage counts, updates and sites.
  steps.add("network", [this] { wireNetwork(); });
  steps.add("sites", [this] { wireSites(); });

  // 25. Meetings.
  steps.add("meetings", [this] { capture_->startMeetingScan(); });

  // 27. Work streams: the launch pass now, then the periodic pass.
  steps.add("stream passes", [this, weak] {
    auto pass = std::make_shared<std::future<StreamModelPassOutcome>>(streamModel_->startFullPass());
    background_->post([pass, weak, main = &mainExecutor_] {
      try {
        pass->get();
      } catch (const std::exception&) {
      }
      main->post([weak] {
        if (auto self = weak.lock(); self && *self) (*self)->afterStreamPass();
      });
    });
    streamModelTimer_.setInterval(StreamModelPasses::kPeriodicPassSeconds * 1000);
    QObject::connect(&streamModelTimer_, &QTimer::timeout, this, [this] {
      if (streamModel_) streamModel_->startFullPass();
    });
    streamModelTimer_.start();
  });

  // 31. The live state of capture, once a second.
  steps.add("live feed", [this] { capture_->startLiveFeed(); });

  // 32. Onboarding as stored when the database opened (a failed read counts
  // as unfinished); nothing completes it before wiring.
  // 33. The Hide item's controller (the menu bar comes with the main window).
  steps.add("hide controller", [this] { makeApplicationHideController(markers_->onboardingCompleted); });

  // 34–35. Recording control.
  steps.add("recording", [this, weak] {
    capture_->recordingController().onStateChanged = [weak] {
      auto self = weak.lock();
      if (!self || !*self || !(*self)->capture_) return;
      std::fprintf(stderr, "Orlune: recording state %s\n",
                   std::string(rawValue((*self)->capture_->recordingController().state())).c_str());
      (*self)->refreshStatusItemPauseState();
    };
    capture_->startRecording(launchReads_->recordingState);
    refreshStatusItemPauseState();
  });

  // 36. Immediate readings on front-window changes.
  steps.add("event source", [this] { capture_->startEventSource(); });

  // 37. The recording settings, whose exclusions reach capture.
  steps.add("recording settings", [this, weak] {
    RecordingSettingsStore::Dependencies recording;
    recording.database = &database_->writer();
    recording.mainExecutor = &mainExecutor_;
    // The pages' choices are written with the window's other small writes.
    recording.writes = windowQueue_.get();
    recording.applyExclusions = [weak](const std::set<std::string>& bundleIDs) {
      auto self = weak.lock();
      if (!self || !*self || !(*self)->capture_) return;
      auto& controller = (*self)->capture_->recordingController();
      if (controller.onExclusionsChanged) controller.onExclusionsChanged(bundleIDs);
    };
    recording.loadInstalledApplications =
        [load = makeInstalledApplicationsLoader(),
         gate = &lateResults_](std::function<void(std::vector<InstalledApplication>)> completion) {
          load(gate->guard(std::move(completion)));
        };
    recording.nowMs = [] { return static_cast<double>(SystemClock().nowMs()); };
    recording.today = [] { return currentDayKey(); };
    recording.cleanup = [weak](std::string cutoffDay, std::function<void(std::int64_t)> done) {
      auto self = weak.lock();
      if (!self || !*self || !(*self)->planning_) return done(0);
      PlanningWiring* planning = (*self)->planning_.get();
      QtMainExecutor* main = &(*self)->mainExecutor_;
      (*self)->background_->post([planning, main, cutoffDay = std::move(cutoffDay), done = std::move(done)] {
        const std::int64_t purged = planning->purgeBefore(cutoffDay);
        main->post([done, purged] { done(purged); });
      });
    };
    recording.ownBundleID = std::string(kApplicationId);
    recording.initial = launchReads_->recordingSettings;
    recordingSettings_ = std::make_unique<RecordingSettingsStore>(std::move(recording));
    // The Settings pages reach the stores and services wired by now.
    settingsDataSections();
  });

  // 38. Retention, enforced now and every six hours.
  steps.add("retention", [this] {
    retention_ = std::make_unique<RetentionWiring>(database_->writer(), *planning_);
    retention_->start();
  });

  // 39. The tray item, or the onboarding item until onboarding completes.
  steps.add("tray item", [this] {
    wired_ = true;
    const bool onboardingCompleted = markers_->onboardingCompleted;
    if (onboardingCompleted) {
      installStatusItem();
    } else {
      showOnboardingStatusItem();
    }
    // Ctrl+Shift+H from anywhere on the desktop, where it can be had; taken
    // before the first run opens, whose texts say where the keys work (in a
    // Wayland session, once the desktop portal has answered).
    std::weak_ptr<AppDelegate*> weak = self_;
    GlobalHistoryShortcut::Options shortcutOptions;
    shortcutOptions.waylandSession = waylandSession();
    if (shortcutOptions.waylandSession)
      shortcutOptions.portal = std::make_unique<DBusGlobalShortcutsPortal>();
    // Given to the portal once: KDE's opens its shortcut settings at each
    // binding, and keeps the keys confirmed there for the later starts,
    // whose sessions of the same token receive their presses unbound.
    shortcutOptions.portalAskedBefore = markers_->historyShortcutPortalAsked;
    shortcutOptions.portalAsked = [weak] {
      auto self = weak.lock();
      if (!self || !*self) return;
      (*self)->background_->post([database = (*self)->database_.get()] {
        try {
          MetaStore(database->writer()).write(MetaKey::historyShortcutPortalAsked, std::string("1"));
        } catch (const std::exception&) {
          // Unstored, the next start gives the shortcut again.
        }
      });
    };
    historyShortcut_ = GlobalHistoryShortcut::start(std::move(shortcutOptions), [weak] {
      if (auto self = weak.lock(); self && *self) (*self)->openHistory();
    });
    historyShortcut_->whenSettled([weak, onboardingCompleted] {
      auto self = weak.lock();
      if (!self || !*self || (*self)->quit_->requested()) return;
      AppDelegate& app = **self;
      if (app.historyShortcut_->boundThroughPortal())
        app.logger_.info(LogCategory::History, "Ctrl+Shift+H opens History through the desktop portal");
      if (app.historyShortcutReach() == HistoryShortcutReach::orluneWindows)
        app.logger_.info(LogCategory::History, "Ctrl+Shift+H opens History from its own windows only");
      if (!onboardingCompleted || app.openHistoryAfterWiring_) {
        app.openHistory();
      } else {
        app.openHistoryWhenNoTray(20);
      }
    });
  });

  steps.start([this] {
    launchReads_.reset();
    if (onWired) onWired();
  });
}

void AppDelegate::wireCapture() {
  std::weak_ptr<AppDelegate*> weak = self_;
  CaptureWiring::Options options;
  options.onDayRollover = [weak, main = &mainExecutor_] {
    main->post([weak] {
      if (auto self = weak.lock(); self && *self) (*self)->dayRolledOver();
    });
  };
  // The open block counts in today's summary and shows in the stores
  // before it is stored.
  options.onLiveState = [weak](const LiveCaptureSnapshot& snapshot) {
    auto self = weak.lock();
    if (!self || !*self || !(*self)->environment_) return;
    if ((*self)->daySummaries_) (*self)->daySummaries_->summaries().setOpenBlock(snapshot.openBlock);
    if ((*self)->journalKeeping_) (*self)->journalKeeping_->savingChanged(snapshot.saving);
    (*self)->environment_->storeWiring().applyLiveCapture(snapshot);
  };
  options.askToEnableAccessibility = [](std::function<void(bool)> answer) {
    auto* box =
        new QMessageBox(QMessageBox::Question, QObject::tr("Orlune"),
                        QObject::tr("Orlune reads window titles, documents and web addresses through the "
                                    "desktop's accessibility services. Switch them on for this session?"),
                        QMessageBox::Yes | QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box,
                     [answer = std::move(answer)](int result) { answer(result == QMessageBox::Yes); });
    box->open();
  };
  // The site services exist only later in wiring: each callback finds them
  // when it runs, and does nothing while they do not exist.
  AppDelegate** self = self_.get();
  options.ensureFavicon = [self](const std::string& domain, const std::string& url) {
    if (*self && (*self)->faviconService_) (*self)->faviconService_->ensureFavicon(domain, url);
  };
  options.ensureSiteCategory = [self](const std::string& domain) {
    if (*self && (*self)->siteCategoryResolver_) (*self)->siteCategoryResolver_->ensureCategory(domain);
  };
  options.lookupSiteCategory = [self](std::string_view domain) -> std::optional<Category> {
    if (*self && (*self)->siteCategoryResolver_) return (*self)->siteCategoryResolver_->category(domain);
    return std::nullopt;
  };
  options.ensurePageCategory = [self](const VisitedPage& page) {
    if (*self && (*self)->siteCategoryResolver_) (*self)->siteCategoryResolver_->ensurePageCategory(page);
  };
  options.lookupPageCategory = [self](const VisitedPage& page) -> std::optional<Category> {
    if (*self && (*self)->siteCategoryResolver_)
      return (*self)->siteCategoryResolver_->lookupPageCategory(page);
    return std::nullopt;
  };
  options.appIcons = environment_->appIconCache();
  options.thresholds = markers_->captureThresholds;
  // Read with the launch's markers: the engine reads nothing on the main
  // thread, where it would wait behind the launch tasks' writes.
  options.excludedBundleIDs = launchReads_->recordingState.excluded;
  options.applications = std::move(launchReads_->applications);
  options.accessibilityTrusted = launchReads_->accessibilityTrusted;
  // Calendar access is the desktop's calendar service answering, or the
  // chosen calendar folder being readable, read afresh each time so a
  // choice made since start counts.
  if (calendars_) {
    options.readCalendarPermission = [calendars = calendars_.get()] { return calendars->readPermission(); };
  }
  capture_ = std::make_unique<CaptureWiring>(*database_, *opening_, mainExecutor_, folders_, &logger_,
                                             std::move(options));
}

void AppDelegate::wireNetwork() {
  DatabaseQueue& db = database_->writer();
  // 19. The ledger of every request, and the one gate out.
  egressLedger_ = std::make_shared<PersistentEgressLedger>(db);
  auto now = [] { return std::chrono::system_clock::now(); };
  auto shared = std::make_shared<SharedFetches>(egressLedger_, wiringContinuousClock, now);
  NetworkGate::Dependencies gate;
  gate.ledger = egressLedger_;
  gate.transport = std::make_shared<CurlHttpTransport>();
  gate.sharedFetches = shared;
  gate.registrableDomain = defaultRegistrableDomain();
  gate.resolver = std::make_shared<SystemHostResolver>();
  gate.now = now;
  networkGate_ = std::make_unique<NetworkGate>(std::move(gate));

  // 20. Crash collection: the records earlier runs left become summaries,
  // and unsent ones go to the support server while the user shares usage data.
  crashes_ = std::make_unique<CrashWiring>(db, CrashWiring::applicationOptions(db));
  crashes_->start();

  // 21. The daily usage counts, only with a sender (an analytics key).
  if (makeUsageSender) {
    if (auto sender = makeUsageSender(*networkGate_)) {
      UsageCountsReporter::Dependencies usage;
      usage.database = &db;
      usage.sender = std::move(sender);
      usage.clock = &usageClock_;
      usage.calendar = [] { return Calendar::current(); };
      usage.bundle = BundleVersions{std::string(ORLUNE_APP_VERSION), std::string(ORLUNE_APP_VERSION)};
      usage.mainExecutor = &mainExecutor_;
      usageReporter_ = std::make_unique<UsageCountsReporter>(std::move(usage));
      usageReporter_->start();
      // Counted on the background queue: a page change never waits on a write.
      historySelection_.onScreenOpened = [&db, background = background_.get()](UsageScreen screen) {
        background->post([&db, screen] {
          try {
            db.write([&](Connection& c) { recordScreenOpen(screen, c); });
          } catch (const std::exception&) {
          }
        });
      };
    }
  }

  // 22. Software updates.
  if (makeUpdater) {
    // Checks run off the main thread; their outcome is shown on it, while
    // the delegate lives.
    updater_ = makeUpdater(*networkGate_,
                           [alive = std::weak_ptr<AppDelegate*>(self_)](const UpdateCheckOutcome& outcome) {
                             QMetaObject::invokeMethod(
                                 qApp,
                                 [alive, outcome] {
                                   if (auto self = alive.lock(); self && *self)
                                     (*self)->showUpdateCheckOutcome(outcome);
                                 },
                                 Qt::QueuedConnection);
                           });
    updateCommand_.setUpdater(updater_);
  }
}

void AppDelegate::wireSites() {
  DatabaseQueue& db = database_->writer();
  DerivedDayWriters& derivedDays = opening_->derivedDayWriters();
  auto records = std::make_shared<SqlSiteCategoryRecords>(
      db, SqlSiteCategoryRecords::Rederivation{[] { return SystemClock().nowMs(); },
                                               [] { return Calendar::current(); }, &derivedDays});
  // 23. Site categories: the caches filled from the stored rows (read
  // when the database opened), then the launch's backlog pass in the
  // background.
  SiteCategoryResolver::Dependencies resolver;
  resolver.records = records;
  // The caches as filled with the launch's markers.
  resolver.cache = launchReads_->siteCategories;
  resolver.pageCache = launchReads_->pageCategories;
  resolver.fetchHTML = gateHomepageFetcher(*networkGate_, EgressPurpose::siteMetadata);
  resolver.fetchPageHTML = gatePageFetcher(*networkGate_);
  resolver.now = [] { return SystemClock().nowMs(); };
  resolver.siteOverrideMatches = storedSiteOverrideMatcher(MetaStore(db));
  siteCategoryResolver_ = std::make_unique<SiteCategoryResolver>(std::move(resolver));
  if (!launchReads_->siteCategoriesLoaded) {
    try {
      siteCategoryResolver_->load();
    } catch (const std::exception&) {
      // Starts empty.
    }
  }
  siteCategoryResolver_->startBackgroundPasses();

  // 24. Site icons, when their folder is known.
  try {
    FaviconService::Dependencies icons;
    icons.records = records;
    icons.directory = FaviconService::defaultDirectory(folders_);
    icons.fetchHomepage = gateHomepageFetcher(*networkGate_, EgressPurpose::siteIcon);
    icons.fetchText = gateTextFetcher(*networkGate_);
    icons.downloadBytes = gateDownloader(*networkGate_);
    icons.now = [] { return SystemClock().nowMs(); };
    faviconService_ = std::make_unique<FaviconService>(std::move(icons));
  } catch (const std::exception&) {
    faviconService_.reset();  // capture then fetches no icons
  }
}

void AppDelegate::wireQuit() {
  QuitSequence::Steps steps;
  steps.stopObservingTimeZone = [this] { timeZoneWatch_.reset(); };
  steps.captureRuns = [this] { return capture_ != nullptr; };
  steps.cancelLiveFeed = [this] { capture_->stopLiveFeed(); };
  steps.storeQuitCause = [this] {
    // Only a running capture's cause changes: a paused one stays paused.
    database_->writer().write([](Connection& c) {
      c.run("UPDATE meta SET value = 'quit' WHERE key = 'captureStopCause' AND value = 'running'");
    });
  };
  steps.stopEngine = [this] { capture_->stopEngineForQuit(); };
  steps.stopMeetingDetector = [this] {
    capture_->stopMeetingDetector();
    // Capture's last writes are in: the log's copy back into the file and
    // its syncs (which wait on the disk) start now beside the teardown
    // instead of at the writer's close, which then has little left to do.
    database_->writer().checkpointSoon();
  };
  steps.runOffMain = [this](std::function<void()> job) { quitThread_->post(std::move(job)); };
  steps.runOnMain = [this](std::function<void()> job) { mainExecutor_.post(std::move(job)); };
  steps.runOnMainAfter = [this](std::chrono::milliseconds delay, std::function<void()> job) {
    QTimer::singleShot(delay, this, std::move(job));
  };
  steps.terminate = [this] {
    if (exitApplication) exitApplication(0);
  };
  quit_ = std::make_unique<QuitSequence>(std::move(steps));
}

}  // namespace orlune
