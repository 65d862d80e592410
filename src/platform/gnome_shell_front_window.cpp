#include "platform/gnome_shell_front_window.h"

#include <systemd/sd-bus.h>

#include <atomic>
#include <mutex>
#include <stop_token>
#include <thread>

#include "base/unicode_text.h"
#include "platform/bus_connection.h"
#include "platform/bus_wakeup.h"
#include "platform/x11_workspace.h"

namespace orlune {
namespace {

constexpr const char* kGnomeShellService = "org.gnome.Shell";
constexpr std::size_t kGnomeMaxText = 4096;
// The shell's extension states that matter here (org.gnome.Shell.Extensions).
constexpr int kGnomeStateEnabled = 1;
constexpr int kGnomeStateDisabled = 2;
constexpr int kGnomeStateError = 3;
constexpr int kGnomeStateOutOfDate = 4;
constexpr int kGnomeStateInitialized = 6;
constexpr int kGnomeStateUninstalled = 99;

// Reads an a{sv} of the extension's report: its texts, pid and kind.
// Unknown keys are skipped; a wrong type leaves the field empty.
int readGnomeWindow(sd_bus_message* message, std::optional<GnomeWindow>& out) {
  int r = sd_bus_message_enter_container(message, 'a', "{sv}");
  if (r < 0) return r;
  GnomeWindow window;
  bool any = false;
  while ((r = sd_bus_message_enter_container(message, 'e', "sv")) > 0) {
    const char* key = nullptr;
    if ((r = sd_bus_message_read(message, "s", &key)) < 0) return r;
    const std::string_view name = key ? key : "";
    const auto readText = [&](std::string& field) -> int {
      int q = sd_bus_message_enter_container(message, 'v', "s");
      if (q < 0) return sd_bus_message_skip(message, "v");
      const char* text = nullptr;
      if ((q = sd_bus_message_read(message, "s", &text)) < 0) return q;
      field = sanitizeUtf8(std::string_view(text ? text : "").substr(0, kGnomeMaxText));
      any = true;
      return sd_bus_message_exit_container(message);
    };
    if (name == "title") {
      r = readText(window.title);
    } else if (name == "wm_class") {
      r = readText(window.wmClass);
    } else if (name == "gtk_application_id") {
      r = readText(window.gtkApplicationID);
    } else if (name == "pid") {
      r = sd_bus_message_enter_container(message, 'v', "i");
      if (r < 0) {
        r = sd_bus_message_skip(message, "v");
      } else {
        std::int32_t pid = 0;
        if ((r = sd_bus_message_read(message, "i", &pid)) < 0) return r;
        window.pid = pid > 0 ? pid : 0;
        r = sd_bus_message_exit_container(message);
      }
    } else if (name == "x11") {
      r = sd_bus_message_enter_container(message, 'v', "b");
      if (r < 0) {
        r = sd_bus_message_skip(message, "v");
      } else {
        int x11 = 0;
        if ((r = sd_bus_message_read(message, "b", &x11)) < 0) return r;
        window.x11 = x11 != 0;
        r = sd_bus_message_exit_container(message);
      }
    } else {
      r = sd_bus_message_skip(message, "v");
    }
    if (r < 0) return r;
    if ((r = sd_bus_message_exit_container(message)) < 0) return r;
  }
  if (r < 0) return r;
  if ((r = sd_bus_message_exit_container(message)) < 0) return r;
  if (any && (!window.title.empty() || !window.wmClass.empty() || !window.gtkApplicationID.empty())) {
    out = std::move(window);
  } else {
    out.reset();
  }
  return 0;
}

}  // namespace

GnomeExtensionStatus gnomeExtensionStatus(bool servedByShell, std::optional<int> shellState, bool installed) {
  if (servedByShell) return GnomeExtensionStatus::running;
  if (shellState && *shellState != kGnomeStateUninstalled) {
    switch (*shellState) {
      case kGnomeStateDisabled:
      case kGnomeStateInitialized:
        return GnomeExtensionStatus::off;
      case kGnomeStateError:
      case kGnomeStateOutOfDate:
        return GnomeExtensionStatus::failed;
      case kGnomeStateEnabled:
        // Enabled, yet its name is not served: it is starting, or it
        // failed without saying so; a new login starts it afresh.
        return GnomeExtensionStatus::needsLogin;
      default:
        return GnomeExtensionStatus::needsLogin;
    }
  }
  return installed ? GnomeExtensionStatus::needsLogin : GnomeExtensionStatus::notInstalled;
}

std::vector<std::filesystem::path> gnomeExtensionFolders() {
  std::vector<std::filesystem::path> folders;
  for (const auto& data : xdgDataDirectories()) folders.push_back(data / "gnome-shell" / "extensions");
  return folders;
}

bool gnomeExtensionInstalled(const std::vector<std::filesystem::path>& folders) {
  std::error_code error;
  for (const auto& folder : folders) {
    if (std::filesystem::is_regular_file(folder / std::string(kGnomeExtensionUUID) / "metadata.json", error))
      return true;
  }
  return false;
}

struct GnomeShellFrontWindow::State {
  Options options;
  sd_bus* bus = nullptr;
  sd_bus_slot* ownerSlot = nullptr;
  sd_bus_slot* signalSlot = nullptr;

  // On the thread only.
  std::string shellOwner;
  std::string extensionOwner;
  bool askPending = true;
  // Whether the extension answered the last ask: one that timed out (a
  // shell busy starting) is asked again, not left as unknown until the
  // next change of focus.
  bool answeredLast = false;

  mutable std::mutex mutex;
  GnomeExtensionStatus status = GnomeExtensionStatus::notInstalled;
  std::optional<GnomeWindow> front;
  std::atomic<std::uint64_t> reports{0};
  std::atomic<std::uint64_t> refused{0};
  BusWakeup wakeup;
  std::jthread thread;

  ~State() {
    if (signalSlot) sd_bus_slot_unref(signalSlot);
    if (ownerSlot) sd_bus_slot_unref(ownerSlot);
    if (bus) sd_bus_flush_close_unref(bus);
  }

  std::uint64_t timeoutUs() const {
    return static_cast<std::uint64_t>(std::chrono::microseconds(options.callTimeout).count());
  }

  bool servedByShell() const { return !shellOwner.empty() && extensionOwner == shellOwner; }

  std::string ownerOf(const char* name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    std::string owner;
    if (sd_bus_message_new_method_call(bus, &call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "GetNameOwner") >= 0 &&
        sd_bus_message_append(call, "s", name) >= 0 &&
        sd_bus_call(bus, call, timeoutUs(), &error, &reply) >= 0) {
      const char* unique = nullptr;
      if (sd_bus_message_read(reply, "s", &unique) >= 0 && unique) owner = unique;
    }
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_error_free(&error);
    return owner;
  }

  // The shell's word on the extension: its state, or nullopt when the
  // shell does not know it (or does not answer).
  std::optional<int> shellState() {
    if (shellOwner.empty()) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    std::optional<int> state;
    const std::string uuid(kGnomeExtensionUUID);
    if (sd_bus_message_new_method_call(bus, &call, shellOwner.c_str(), "/org/gnome/Shell",
                                       "org.gnome.Shell.Extensions", "GetExtensionInfo") >= 0 &&
        sd_bus_message_append(call, "s", uuid.c_str()) >= 0 &&
        sd_bus_call(bus, call, timeoutUs(), &error, &reply) >= 0 &&
        sd_bus_message_enter_container(reply, 'a', "{sv}") >= 0) {
      while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(reply, "s", &key) < 0) break;
        if (key && std::string_view(key) == "state" && sd_bus_message_enter_container(reply, 'v', "d") >= 0) {
          double value = 0;
          if (sd_bus_message_read(reply, "d", &value) >= 0) state = static_cast<int>(value);
          sd_bus_message_exit_container(reply);
        } else {
          sd_bus_message_skip(reply, "v");
        }
        sd_bus_message_exit_container(reply);
      }
    }
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_error_free(&error);
    return state;
  }

  void publish(GnomeExtensionStatus value, std::optional<GnomeWindow> window) {
    bool changed = false;
    {
      std::lock_guard lock(mutex);
      changed = status != value || front != window;
      status = value;
      front = std::move(window);
    }
    if (changed && options.onChange) options.onChange();
  }

  std::optional<GnomeWindow> currentFront() const {
    std::lock_guard lock(mutex);
    return front;
  }

  // Asks the extension for the window in front, or says why nothing reports.
  void refresh() {
    answeredLast = false;
    if (!servedByShell()) {
      const auto folders =
          options.extensionFolders.empty() ? gnomeExtensionFolders() : options.extensionFolders;
      publish(gnomeExtensionStatus(false, shellState(), gnomeExtensionInstalled(folders)), std::nullopt);
      return;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    const std::string path(kGnomeFrontWindowPath);
    const std::string interface(kGnomeFrontWindowInterface);
    std::optional<GnomeWindow> window;
    bool answered = false;
    if (sd_bus_message_new_method_call(bus, &call, extensionOwner.c_str(), path.c_str(), interface.c_str(),
                                       "GetFrontWindow") >= 0 &&
        sd_bus_call(bus, call, timeoutUs(), &error, &reply) >= 0) {
      answered = readGnomeWindow(reply, window) >= 0;
    }
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_error_free(&error);
    answeredLast = answered;
    if (answered) {
      reports.fetch_add(1);
      publish(GnomeExtensionStatus::running, std::move(window));
    } else {
      // It holds the name but does not answer: nothing is known.
      publish(GnomeExtensionStatus::needsLogin, std::nullopt);
    }
  }

  static int onChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    // Only the shell itself speaks for its windows.
    if (!sender || !self->servedByShell() || self->shellOwner != sender) {
      self->refused.fetch_add(1);
      return 0;
    }
    std::optional<GnomeWindow> window;
    if (readGnomeWindow(message, window) < 0) return 0;
    self->answeredLast = true;
    self->reports.fetch_add(1);
    self->publish(GnomeExtensionStatus::running, std::move(window));
    return 0;
  }

  static int onNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<State*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || std::string_view(sender) != "org.freedesktop.DBus") return 0;
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0 || !name) return 0;
    const std::string_view changed = name;
    if (changed == kGnomeShellService) {
      self->shellOwner = newOwner ? newOwner : "";
    } else if (changed == kGnomeFrontWindowBusName) {
      self->extensionOwner = newOwner ? newOwner : "";
    } else {
      return 0;
    }
    // Asked again outside this callback.
    self->askPending = true;
    return 0;
  }

  void run(std::stop_token stop) {
    shellOwner = ownerOf(kGnomeShellService);
    extensionOwner = ownerOf(std::string(kGnomeFrontWindowBusName).c_str());
    auto nextCheck = std::chrono::steady_clock::now();
    const std::stop_callback ringOnStop(stop, [this] { wakeup.ring(); });
    while (!stop.stop_requested()) {
      while (sd_bus_process(bus, nullptr) > 0) {
      }
      // While nothing reports, the extension's status is read again every
      // two seconds (it is turned on in another program, or fails), and
      // so is an extension that did not answer.
      const auto now = std::chrono::steady_clock::now();
      if (askPending || (!answeredLast && now >= nextCheck)) {
        askPending = false;
        refresh();
        nextCheck = now + std::chrono::seconds(2);
      }
      // Answered: only the bus has news.
      if (answeredLast) {
        wakeup.wait(bus);
      } else {
        wakeup.wait(bus, std::chrono::duration_cast<std::chrono::microseconds>(std::max(
                             nextCheck - std::chrono::steady_clock::now(), std::chrono::nanoseconds(0))));
      }
    }
  }
};

std::unique_ptr<GnomeShellFrontWindow> GnomeShellFrontWindow::start(Options options) {
  auto state = std::make_shared<State>();
  state->options = std::move(options);
  if (openBusConnection(&state->bus, state->options.busAddress) < 0) return nullptr;
  sd_bus_match_signal(state->bus, &state->ownerSlot, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus", "NameOwnerChanged", State::onNameOwnerChanged, state.get());
  const std::string path(kGnomeFrontWindowPath);
  const std::string interface(kGnomeFrontWindowInterface);
  if (sd_bus_match_signal(state->bus, &state->signalSlot, nullptr, path.c_str(), interface.c_str(),
                          "FrontWindowChanged", State::onChanged, state.get()) < 0) {
    return nullptr;
  }
  auto* raw = state.get();
  state->thread = std::jthread([raw](std::stop_token stop) { raw->run(stop); });
  return std::unique_ptr<GnomeShellFrontWindow>(new GnomeShellFrontWindow(std::move(state)));
}

GnomeShellFrontWindow::GnomeShellFrontWindow(std::shared_ptr<State> state) : state_(std::move(state)) {}

GnomeShellFrontWindow::~GnomeShellFrontWindow() {
  state_->thread.request_stop();
  if (state_->thread.joinable()) state_->thread.join();
}

GnomeExtensionStatus GnomeShellFrontWindow::status() const {
  std::lock_guard lock(state_->mutex);
  return state_->status;
}

std::optional<GnomeWindow> GnomeShellFrontWindow::frontWindow() const { return state_->currentFront(); }

std::uint64_t GnomeShellFrontWindow::reports() const { return state_->reports.load(); }
std::uint64_t GnomeShellFrontWindow::refused() const { return state_->refused.load(); }

// ---- Mutter's idle time.

struct MutterIdleMonitor::State {
  std::mutex mutex;
  sd_bus* bus = nullptr;
  ~State() {
    if (bus) sd_bus_flush_close_unref(bus);
  }
};

std::unique_ptr<MutterIdleMonitor> MutterIdleMonitor::open(const std::optional<std::string>& busAddress) {
  auto state = std::make_unique<State>();
  if (openBusConnection(&state->bus, busAddress) < 0) return nullptr;
  return std::unique_ptr<MutterIdleMonitor>(new MutterIdleMonitor(std::move(state)));
}

MutterIdleMonitor::MutterIdleMonitor(std::unique_ptr<State> state) : state_(std::move(state)) {}
MutterIdleMonitor::~MutterIdleMonitor() = default;

std::optional<double> MutterIdleMonitor::idleSeconds() {
  std::lock_guard lock(state_->mutex);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  std::optional<double> seconds;
  if (sd_bus_message_new_method_call(state_->bus, &call, "org.gnome.Mutter.IdleMonitor",
                                     "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
                                     "GetIdletime") >= 0 &&
      sd_bus_call(state_->bus, call, 250'000, &error, &reply) >= 0) {
    std::uint64_t milliseconds = 0;
    if (sd_bus_message_read(reply, "t", &milliseconds) >= 0)
      seconds = static_cast<double>(milliseconds) / 1000.0;
  }
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  sd_bus_error_free(&error);
  return seconds;
}

}  // namespace orlune
