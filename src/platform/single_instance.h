#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orlune {

// One running process per data folder: an exclusive lock (flock) on a file
// in the folder, held for the life of the process and dropped by the system
// when the process ends, however it ends. A second process never reaches the
// database.
class InstanceLock {
 public:
  enum class Outcome {
    acquired,       // this process is the one
    heldElsewhere,  // another process holds it
    unavailable,    // the folder or the file cannot be used
  };
  static constexpr const char* kFileName = "orlune.lock";

  // Creates the folder (owner-only) and the lock file when missing.
  static std::unique_ptr<InstanceLock> acquire(const std::filesystem::path& folder, Outcome& outcome);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

// The D-Bus object path of an application id ("app.orlune.Orlune" →
// "/app/orlune/Orlune").
std::string applicationObjectPath(const std::string& applicationId);

// The running instance's side on the session bus: owns the application id
// and serves org.freedesktop.Application (Activate, and Open and
// ActivateAction as activations), on a thread of its own. onActivate gets
// the caller's startup id (platform data "desktop-startup-id", else
// "activation-token"; empty when none came).
class ApplicationActivationService {
 public:
  struct Options {
    std::string applicationId;
    std::optional<std::string> busAddress;  // the session bus when absent
    std::function<void(const std::string& startupId)> onActivate;
  };

  // nullptr when the bus cannot be reached or another connection owns the
  // name.
  static std::unique_ptr<ApplicationActivationService> start(Options options);
  ~ApplicationActivationService();
  ApplicationActivationService(const ApplicationActivationService&) = delete;
  ApplicationActivationService& operator=(const ApplicationActivationService&) = delete;

  struct State;

 private:
  explicit ApplicationActivationService(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// What a launcher gave this start to pass on to the window it shows: its
// X11 startup id (DESKTOP_STARTUP_ID) and its Wayland activation token
// (XDG_ACTIVATION_TOKEN), each empty when none came. GNOME's launcher gives
// both the same value.
struct LaunchIdentifiers {
  std::string startupId;
  std::string activationToken;
  bool operator==(const LaunchIdentifiers&) const = default;
};

// The launcher's identifiers in this process's environment. Read before the
// UI starts: Qt's X11 platform takes DESKTOP_STARTUP_ID out of it.
LaunchIdentifiers launchIdentifiersFromEnvironment();

// Asks the running instance to come forward, passing the startup id
// (platform data "desktop-startup-id", first, which every instance reads)
// and the activation token ("activation-token"), each when not empty; true
// when it answered within the timeout (tried again while the name has no
// owner yet).
bool requestApplicationActivation(const std::string& applicationId, const LaunchIdentifiers& launch,
                                  const std::optional<std::string>& busAddress = std::nullopt,
                                  std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
// The same with a startup id only.
bool requestApplicationActivation(const std::string& applicationId, const std::string& startupId,
                                  const std::optional<std::string>& busAddress = std::nullopt,
                                  std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

}  // namespace orlune
