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
// the caller's startup id (platform data "desktop-startup-id" or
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

// Asks the running instance to come forward, passing the startup id; true
// when it answered within the timeout (tried again while the name has no
// owner yet).
bool requestApplicationActivation(const std::string& applicationId, const std::string& startupId,
                                  const std::optional<std::string>& busAddress = std::nullopt,
                                  std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

}  // namespace orlune
