#include "platform/freedesktop_notification_center.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "base/application_id.h"
#include "base/main_executor.h"
#include "base/unicode_text.h"
#include "platform/bus_connection.h"

namespace orlune {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// Clicks of notifications that were never clicked stay until the process
// ends; beyond this many the oldest are forgotten.
constexpr std::size_t kMaxClickHandlers = 256;
constexpr std::uint64_t kReconnectDelayUsec = 1'000'000;

std::uint64_t monotonicUsec() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace

// The bus connection and the thread that owns it.
struct FreedesktopNotificationCenter::Bus {
  using Task = std::function<void(sd_bus*)>;

  MainExecutor* main = nullptr;
  Options options;
  sd_bus* bus = nullptr;
  sd_bus_slot* actionSlot = nullptr;
  int wakeFd = -1;
  std::mutex mutex;
  std::deque<Task> tasks;
  bool stopping = false;
  std::thread thread;
  // Only touched on the bus thread.
  std::map<std::uint32_t, std::function<void()>> clickHandlers;
  std::deque<std::uint32_t> clickOrder;

  ~Bus() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake();
    if (thread.joinable()) thread.join();
    closeBus();
    if (wakeFd >= 0) ::close(wakeFd);
  }

  void wake() const {
    const std::uint64_t one = 1;
    if (wakeFd >= 0) [[maybe_unused]]
      auto n = ::write(wakeFd, &one, sizeof one);
  }

  void post(Task task) {
    {
      std::lock_guard lock(mutex);
      if (!stopping) {
        tasks.push_back(std::move(task));
        task = nullptr;
      }
    }
    if (task) {
      task(nullptr);  // refused: the task reports its failure at once
      return;
    }
    wake();
  }

  std::uint64_t timeoutUsec() const {
    return static_cast<std::uint64_t>(options.callTimeout.count()) * 1000u;
  }

  static int onActionInvoked(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<Bus*>(userdata);
    std::uint32_t id = 0;
    const char* action = nullptr;
    if (sd_bus_message_read(message, "us", &id, &action) < 0) return 0;
    const auto found = self->clickHandlers.find(id);
    if (found == self->clickHandlers.end()) return 0;  // not ours, or already clicked
    auto handler = std::move(found->second);
    self->clickHandlers.erase(found);
    if (handler) self->main->post(std::move(handler));
    return 0;
  }

  // Opens the connection and follows the server's action signal; false
  // (connected to nothing) when that fails.
  bool connectBus() {
    int r = openBusConnection(&bus, options.busAddress);
    if (r >= 0) {
      r = sd_bus_match_signal(bus, &actionSlot, kService, kPath, kInterface, "ActionInvoked",
                              &Bus::onActionInvoked, this);
    }
    if (r < 0) closeBus();
    return r >= 0;
  }

  void closeBus() {
    if (actionSlot != nullptr) sd_bus_slot_unref(actionSlot);
    actionSlot = nullptr;
    if (bus != nullptr) sd_bus_flush_close_unref(bus);
    bus = nullptr;
  }

  void run() {
    bool connected = true;
    std::uint64_t nextConnect = 0;
    while (true) {
      std::deque<Task> ready;
      bool stop = false;
      {
        std::lock_guard lock(mutex);
        ready.swap(tasks);
        stop = stopping;
      }
      // The bus went away: the first request after it (at most one try a
      // second) connects again, to the bus that came back.
      if (!connected && !stop && !ready.empty() && monotonicUsec() >= nextConnect) {
        closeBus();
        connected = connectBus();
        nextConnect = monotonicUsec() + kReconnectDelayUsec;
      }
      for (auto& task : ready) task(stop || !connected ? nullptr : bus);
      if (stop) return;
      int processed = 0;
      while (connected && (processed = sd_bus_process(bus, nullptr)) > 0) {
      }
      if (processed < 0) connected = false;  // the bus went away: calls fail at once until it is back
      pollfd fds[2] = {{wakeFd, POLLIN, 0}, {-1, 0, 0}};
      int timeoutMs = -1;
      if (connected) {
        const int fd = sd_bus_get_fd(bus);
        const int events = sd_bus_get_events(bus);
        if (fd < 0 || events < 0) {
          connected = false;
        } else {
          fds[1] = {fd, static_cast<short>(events), 0};
          std::uint64_t until = 0;
          if (sd_bus_get_timeout(bus, &until) >= 0 && until != UINT64_MAX) {
            const std::uint64_t now = monotonicUsec();
            timeoutMs = until <= now
                            ? 0
                            : static_cast<int>(std::min<std::uint64_t>((until - now + 999) / 1000, 60000));
          }
        }
      }
      const int r = ::poll(fds, connected ? 2 : 1, timeoutMs);
      if (r < 0 && errno != EINTR) connected = false;
      if (fds[0].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] auto n = ::read(wakeFd, &count, sizeof count);
      }
    }
  }

  // Whether a notification server owns the name or can be started for it.
  bool serverAvailable(sd_bus* b) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int has = 0;
    int r = sd_bus_call_method(b, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &error, &reply, "s", kService);
    if (r >= 0) sd_bus_message_read(reply, "b", &has);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (r >= 0 && has) return true;
    reply = nullptr;
    error = SD_BUS_ERROR_NULL;
    bool activatable = false;
    r = sd_bus_call_method(b, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "ListActivatableNames", &error, &reply, "");
    if (r >= 0 && sd_bus_message_enter_container(reply, 'a', "s") >= 0) {
      const char* name = nullptr;
      while (sd_bus_message_read(reply, "s", &name) > 0) {
        if (std::string_view(name) == kService) activatable = true;
      }
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return activatable;
  }

  std::optional<std::uint32_t> notify(sd_bus* b, const std::string& title, const std::string& body) {
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::optional<std::uint32_t> id;
    const std::string entry =
        options.desktopEntry.empty() ? std::string(kApplicationId) : options.desktopEntry;
    int r = sd_bus_message_new_method_call(b, &call, kService, kPath, kInterface, "Notify");
    if (r >= 0) {
      r = sd_bus_message_append(call, "susss", options.appName.c_str(), std::uint32_t{0}, entry.c_str(),
                                title.c_str(), body.c_str());
    }
    if (r >= 0) r = sd_bus_message_append(call, "as", 2, "default", "Open");
    if (r >= 0) r = sd_bus_message_append(call, "a{sv}", 1, "desktop-entry", "s", entry.c_str());
    if (r >= 0) r = sd_bus_message_append(call, "i", std::int32_t{-1});
    if (r >= 0) r = sd_bus_call(b, call, timeoutUsec(), &error, &reply);
    std::uint32_t value = 0;
    if (r >= 0 && sd_bus_message_read(reply, "u", &value) > 0) id = value;
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_error_free(&error);
    return id;
  }

  void remember(std::uint32_t id, std::function<void()> onClick) {
    if (clickHandlers.emplace(id, std::move(onClick)).second) clickOrder.push_back(id);
    while (clickOrder.size() > kMaxClickHandlers) {
      clickHandlers.erase(clickOrder.front());
      clickOrder.pop_front();
    }
  }
};

std::unique_ptr<FreedesktopNotificationCenter> FreedesktopNotificationCenter::connect(
    MainExecutor& mainExecutor, Options options) {
  auto bus = std::make_unique<Bus>();
  bus->main = &mainExecutor;
  bus->options = std::move(options);
  if (!bus->connectBus()) return nullptr;
  bus->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (bus->wakeFd < 0) return nullptr;
  Bus* raw = bus.get();
  bus->thread = std::thread([raw] { raw->run(); });
  return std::unique_ptr<FreedesktopNotificationCenter>(new FreedesktopNotificationCenter(std::move(bus)));
}

FreedesktopNotificationCenter::FreedesktopNotificationCenter(std::unique_ptr<Bus> bus)
    : bus_(std::move(bus)) {}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter() = default;

std::string FreedesktopNotificationCenter::escapeBodyMarkup(std::string_view text) {
  std::string out;
  for (char c : sanitizeUtf8(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

void FreedesktopNotificationCenter::authorizationStatus(
    std::function<void(NotificationPermissionState)> done) {
  Bus* bus = bus_.get();
  bus_->post([bus, done = std::move(done)](sd_bus* b) {
    const bool available = b != nullptr && bus->serverAvailable(b);
    done(available ? NotificationPermissionState::authorized : NotificationPermissionState::denied);
  });
}

void FreedesktopNotificationCenter::requestAuthorization(
    std::function<void(NotificationAuthorizationAnswer)> done) {
  Bus* bus = bus_.get();
  bus_->post([bus, done = std::move(done)](sd_bus* b) {
    if (b == nullptr) return done(NotificationAuthorizationAnswer::failed);
    done(bus->serverAvailable(b) ? NotificationAuthorizationAnswer::granted
                                 : NotificationAuthorizationAnswer::refused);
  });
}

void FreedesktopNotificationCenter::add(std::string title, std::string body, std::function<void()> onClick,
                                        std::function<void()> done) {
  Bus* bus = bus_.get();
  bus_->post([bus, title = sanitizeUtf8(title), body = escapeBodyMarkup(body), onClick = std::move(onClick),
              done = std::move(done)](sd_bus* b) mutable {
    if (b != nullptr) {
      if (const auto id = bus->notify(b, title, body)) bus->remember(*id, std::move(onClick));
    }
    if (done) done();
  });
}

void FreedesktopNotificationCenter::requestFocusStatusAuthorization(std::function<void()> done) {
  // The desktop offers no such authorization; nothing uses the answer.
  if (done) done();
}

}  // namespace orlune
