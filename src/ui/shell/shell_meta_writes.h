#pragma once

#include <functional>

#include "ui/shell/settings_section.h"

namespace orlune {

class DatabaseQueue;
class Logger;
class MainExecutor;
class SerialExecutor;

// The two meta values the main window's shell stores, written off the main
// thread, in the order asked: the last Settings section (its raw value, a
// failure logged and otherwise ignored: the section stays chosen) and the
// finished onboarding ("1"; the caller hears on the main thread whether it
// was stored, and leaves onboarding only when it was). The queue, the
// executors and the logger outlive it.
class ShellMetaWrites {
 public:
  ShellMetaWrites(DatabaseQueue& database, SerialExecutor& background, MainExecutor& mainExecutor,
                  const Logger* logger = nullptr);

  void storeSettingsSection(SettingsSection::Body body);
  void storeOnboardingCompleted(std::function<void(bool stored)> done);

 private:
  DatabaseQueue& database_;
  SerialExecutor& background_;
  MainExecutor& mainExecutor_;
  const Logger* logger_;
};

}  // namespace orlune
