#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/localization.h"
#include "ui/settings/views/settings_page.h"

namespace orlune {

class AppearanceStore;
class CandidateCategoryFiling;
class DesignationStore;
class GoalPins;
class ItemIconSource;
class Logger;
class UncategorizedStore;
class AppUpdating;
class DatabaseQueue;
class LoginItemService;
class MainExecutor;
class NotificationService;
class PermissionMonitor;
class RecordingController;
class SerialExecutor;
class SettingsStore;
struct SettingsDataSections;

// What the Settings page is built over: the application's stores and
// services, and the queue its writes run on.
struct SettingsPageServices {
  LiveTheme& theme;
  const Localizer& localizer;
  HistorySelectionStore& selection;
  SettingsStore& settings;
  AppearanceStore& appearance;
  LoginItemService& loginItems;
  DatabaseQueue& database;
  SerialExecutor& queue;
  MainExecutor& main;
  RecordingController* recording = nullptr;
  PermissionMonitor* permissions = nullptr;
  NotificationService* notifications = nullptr;
  AppUpdating* updater = nullptr;  // none on this desktop: the package manager updates
  // The Permissions, Privacy and Data pages' services.
  std::shared_ptr<const SettingsDataSections> dataSections;
  // The Personal and work, Goals and Categories pages (each left out without
  // its store).
  DesignationStore* designations = nullptr;
  UncategorizedStore* uncategorized = nullptr;
  CandidateCategoryFiling* categoryFiling = nullptr;
  const GoalPins* goals = nullptr;
  ItemIconSource* icons = nullptr;
  std::function<QPixmap(const std::string& appPath)> appPathIcon;  // an app's icon by its file
  const Logger* logger = nullptr;
};

// The Settings page with the Recording, Notifications and Appearance
// sections, and the builders of further sections.
SettingsPage* makeSettingsPage(
    const SettingsPageServices& services,
    std::map<SettingsSection::Body, SettingsPage::SectionBuilder> moreSections = {},
    QWidget* parent = nullptr);

}  // namespace orlune
