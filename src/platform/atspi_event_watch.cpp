#include "platform/atspi_event_watch.h"

#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "platform/bus_connection.h"
#include "platform/bus_wakeup.h"

namespace orlune {

namespace {

constexpr const char* kFocusMatch =
    "type='signal',interface='org.a11y.atspi.Event.Object',member='StateChanged',arg0='focused'";
constexpr const char* kLoadMatch =
    "type='signal',interface='org.a11y.atspi.Event.Document',member='LoadComplete'";
constexpr std::uint64_t kEventCallTimeoutUsec = 1'000'000;
constexpr std::size_t kSenderCacheLimit = 256;

sd_bus* openAccessibilityBus(const std::optional<std::string>& sessionAddress) {
  sd_bus* session = nullptr;
  int r = openBusConnection(&session, sessionAddress);
  if (r < 0) {
    sd_bus_flush_close_unref(session);
    return nullptr;
  }
  sd_bus_set_method_call_timeout(session, kEventCallTimeoutUsec);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  r = sd_bus_call_method(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", &error,
                         &reply, "");
  const char* address = nullptr;
  std::string copied;
  if (r >= 0 && sd_bus_message_read(reply, "s", &address) >= 0 && address) copied = address;
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(session);
  if (copied.empty()) return nullptr;
  sd_bus* bus = nullptr;
  r = openBusConnection(&bus, copied);
  if (r < 0) {
    sd_bus_flush_close_unref(bus);
    return nullptr;
  }
  sd_bus_set_method_call_timeout(bus, kEventCallTimeoutUsec);
  return bus;
}

}  // namespace

struct AtspiEventWatch::State {
  std::optional<std::string> sessionBusAddress;
  sd_bus* bus = nullptr;  // on the watch's thread once started
  std::function<void(std::int32_t)> onEvent;
  std::map<std::string, std::int32_t> senders;  // unique name → pid
  std::atomic<std::uint64_t> events{0};
  std::atomic<bool> stopping{false};
  BusWakeup wakeup;
  std::thread thread;

  ~State() {
    if (bus) sd_bus_flush_close_unref(bus);
  }

  std::optional<std::int32_t> pidOf(const char* sender) {
    if (!sender) return std::nullopt;
    if (auto found = senders.find(sender); found != senders.end()) return found->second;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::uint32_t pid = 0;
    const int r =
        sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetConnectionUnixProcessID", &error, &reply, "s", sender);
    const bool read = r >= 0 && sd_bus_message_read(reply, "u", &pid) >= 0;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (!read) return std::nullopt;
    if (senders.size() >= kSenderCacheLimit) senders.clear();
    senders[sender] = static_cast<std::int32_t>(pid);
    return static_cast<std::int32_t>(pid);
  }

  static int handle(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* state = static_cast<State*>(userdata);
    if (auto pid = state->pidOf(sd_bus_message_get_sender(message))) {
      state->events.fetch_add(1);
      if (state->onEvent) state->onEvent(*pid);
    }
    return 0;
  }

  void registerEvents() {
    for (const char* event : {"object:state-changed:focused", "document:load-complete"}) {
      sd_bus_error error = SD_BUS_ERROR_NULL;
      sd_bus_call_method(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                         "org.a11y.atspi.Registry", "RegisterEvent", &error, nullptr, "s", event);
      sd_bus_error_free(&error);
    }
  }

  // Connects to the accessibility bus and asks for the events; false
  // (connected to nothing) when that fails.
  bool listen() {
    bus = openAccessibilityBus(sessionBusAddress);
    if (!bus) return false;
    if (sd_bus_add_match(bus, nullptr, kFocusMatch, &State::handle, this) < 0 ||
        sd_bus_add_match(bus, nullptr, kLoadMatch, &State::handle, this) < 0) {
      sd_bus_flush_close_unref(bus);
      bus = nullptr;
      return false;
    }
    senders.clear();
    registerEvents();
    return true;
  }

  void run() {
    while (!stopping.load()) {
      if (!bus) {
        // The bus went away (or the session's accessibility was off at
        // start): its successor is looked for once a second.
        wakeup.sleep(std::chrono::seconds(1));
        if (!stopping.load()) listen();
        continue;
      }
      const int r = sd_bus_process(bus, nullptr);
      if (r < 0 || sd_bus_is_open(bus) <= 0) {
        sd_bus_flush_close_unref(bus);
        bus = nullptr;
        continue;
      }
      if (r > 0) continue;
      wakeup.wait(bus);
    }
  }
};

std::unique_ptr<AtspiEventWatch> AtspiEventWatch::start(Options options) {
  auto state = std::make_shared<State>();
  state->sessionBusAddress = std::move(options.sessionBusAddress);
  state->onEvent = std::move(options.onEvent);
  if (!state->listen() && !options.keepTrying) return nullptr;
  state->thread = std::thread([raw = state.get()] { raw->run(); });
  return std::unique_ptr<AtspiEventWatch>(new AtspiEventWatch(std::move(state)));
}

AtspiEventWatch::AtspiEventWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}

AtspiEventWatch::~AtspiEventWatch() {
  state_->stopping = true;
  state_->wakeup.ring();
  if (state_->thread.joinable()) state_->thread.join();
}

std::uint64_t AtspiEventWatch::eventsSeen() const { return state_->events.load(); }

}  // namespace orlune
