#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "settings/appearance.h"

namespace orlune {

class AppearanceStore;
class AppIconCache;
class CalendarNameDirectory;
class CraftStore;
class DatabaseOpening;
class CandidateCategoryFiling;
class DesignationStore;
class GoalPins;
class DayStore;
class FaviconStore;
class LoginItemService;
class Logger;
class MainExecutor;
class OrluneDatabase;
class DerivedDayWriters;
class PlanWeekStore;
class SettingsStore;
class StoreWiring;
class ThingStore;
class TodayPanelStore;
class UncategorizedStore;
class WeekStore;
class WorkItemOpener;
class WorkRosterStore;
class YouProfileMaintenanceWiring;
class YouStore;
struct UserFolders;
struct ValueObservationContext;

// The one bag of main-thread stores every window and the tray's panel are
// built from, made once at launch before any other service and kept for the
// life of the program. Making it builds every view store (idle until a page
// starts it), puts the stored appearance in force and prepares the
// applications' icon cache. It owns nothing that runs in the background
// except the stores' own fetch threads and the profile maintenance's queue.
class AppEnvironment {
 public:
  struct Inputs {
    OrluneDatabase& database;
    DatabaseOpening& opening;
    MainExecutor& mainExecutor;
    const UserFolders& folders;
    const Logger* logger = nullptr;
    // The opener of recorded work items, kept here for the windows.
    std::shared_ptr<WorkItemOpener> workItemOpener;
    // Puts a theme in force for the whole application.
    std::function<void(AppearanceTheme)> applyAppearance;
    // The stored theme and colour, when the launch read them already.
    std::optional<std::pair<AppearanceTheme, HighlightColor>> appearance;
  };

  // Throws when the stored settings, theme or highlight colour cannot be
  // read; nothing is kept then. A data folder that cannot be found leaves
  // only the icon cache and the site-icon store absent.
  explicit AppEnvironment(Inputs inputs);
  ~AppEnvironment();
  AppEnvironment(const AppEnvironment&) = delete;
  AppEnvironment& operator=(const AppEnvironment&) = delete;

  OrluneDatabase& database();
  DayStore& dayStore();
  WeekStore& weekStore();
  YouStore& youStore();
  SettingsStore& settingsStore();
  YouProfileMaintenanceWiring& youProfileMaintenance();
  CraftStore& craftStore();
  PlanWeekStore& planWeekStore();
  // The re-derivation of profile days that edits of recorded meaning start.
  DerivedDayWriters& derivedDayWriters();
  DesignationStore& designationStore();
  const std::shared_ptr<CalendarNameDirectory>& calendarNames() const;
  AppearanceStore& appearanceStore();
  LoginItemService& loginItemService();
  FaviconStore* faviconStore();  // absent without a data folder
  AppIconCache* appIconCache();  // absent without a data folder
  WorkItemOpener& workItemOpener();
  // The main window's stores: the uncategorized applications (the rail's
  // badge), the Streams roster with Insights, and the selected thing.
  UncategorizedStore& uncategorizedStore();
  // The Settings pages' filing of categories and the two goals.
  CandidateCategoryFiling& categoryFiling();
  const GoalPins& goalPins() const;
  // The tray panel's own facts: whether any stream exists, the rest of today.
  TodayPanelStore& todayPanelStore();
  WorkRosterStore& workRosterStore();
  ThingStore& thingStore();
  // What a page's own stores observe through: fetches on the environment's
  // thread, never on the main one.
  const ValueObservationContext& observationContext() const;
  // The live state of capture reaches the day and week stores.
  StoreWiring& storeWiring();

  struct Parts;

 private:
  std::unique_ptr<Parts> parts_;
};

}  // namespace orlune
