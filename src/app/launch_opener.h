#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base/user_folders.h"

namespace orlune {

class DatabaseOpening;
struct LaunchOpening;

// The launch's open of the database on a thread of its own, started as soon
// as the process owns its data folder (before the toolkit has connected to
// the display), and handed on once to whoever takes it: the delegate, once
// its main loop runs. Until then what the open read waits here.
class LaunchOpener {
 public:
  using Open = std::function<std::shared_ptr<LaunchOpening>()>;
  using Receive = std::function<void(std::shared_ptr<LaunchOpening>)>;

  // Starts `open` on the opener's thread.
  explicit LaunchOpener(Open open);
  // Waits for the open to end.
  ~LaunchOpener();
  LaunchOpener(const LaunchOpener&) = delete;
  LaunchOpener& operator=(const LaunchOpener&) = delete;

  // `receive` gets what the open read, once: on the caller's thread when
  // the open has ended already, else on the opener's thread as it ends.
  // Only the first call counts.
  void whenOpened(Receive receive);

 private:
  std::mutex mutex_;
  std::shared_ptr<LaunchOpening> opened_;
  Receive receive_;
  bool handedOn_ = false;
  std::jthread thread_;
};

// An open under way, with the opening its thread works on (which outlives
// it: the opener goes first).
struct StartedOpening {
  std::unique_ptr<DatabaseOpening> opening;
  std::unique_ptr<LaunchOpener> opener;
};
// Starts the launch's open of the database in `folders` (openForLaunch).
StartedOpening startLaunchOpening(const UserFolders& folders);

// The launch's open: the database checked, migrated and opened, and what
// wiring reads at once read with it; a failure is told in the result.
std::shared_ptr<LaunchOpening> openForLaunch(DatabaseOpening& opening, const UserFolders& folders);

// A unit-test host of the original platform opens nothing; the names are
// kept so such a host still behaves the same.
bool launchedAsTestHost();

}  // namespace orlune
