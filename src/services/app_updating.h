#pragma once

namespace orlune {

// How the rest of the application uses the software-update host.
class AppUpdating {
 public:
  virtual ~AppUpdating() = default;
  virtual bool canCheckForUpdates() const = 0;
  // Whether this build names an update feed at all: without one no check
  // can ever run (the distribution's package manager brings updates).
  virtual bool hasUpdateFeed() const = 0;
  // Starts a check the user asked for.
  virtual void checkForUpdates() = 0;
  virtual bool automaticallyDownloadsUpdates() const = 0;
  virtual void setAutomaticallyDownloadsUpdates(bool value) = 0;
};

}  // namespace orlune
