#pragma once

#include "ui/onboarding/onboarding_services.h"

namespace orlune {

class CalendarEventService;
class DatabaseQueue;
class LoginItemService;
class MainExecutor;
class PermissionMonitor;
class RecordingController;
class SerialExecutor;

// What the first run reaches of the running application. The meta reads
// and writes and the login item's changes run on `background` and answer on
// the main thread; absent services stay absent. Everything given outlives
// the onboarding screens, and `background` finishes before the database
// goes.
struct OnboardingWiring {
  DatabaseQueue& database;
  SerialExecutor& background;
  MainExecutor& main;
  RecordingController* recording = nullptr;
  PermissionMonitor* permissions = nullptr;
  LoginItemService* loginItems = nullptr;
  CalendarEventService* calendar = nullptr;

  OnboardingServices services() const;
};

}  // namespace orlune
