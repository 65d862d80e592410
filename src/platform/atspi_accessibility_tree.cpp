#include "platform/atspi_accessibility_tree.h"

#include <atspi/atspi-constants.h>
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cmath>
#include <deque>
#include <utility>

#include "platform/atspi_mapping.h"
#include "platform/bus_connection.h"

namespace orlune {

namespace atspi_tree_detail {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kAtspiRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kAtspiRegistry = "org.a11y.atspi.Registry";
constexpr const char* kAccessibleInterface = "org.a11y.atspi.Accessible";
constexpr const char* kComponentInterface = "org.a11y.atspi.Component";
constexpr const char* kDocumentInterface = "org.a11y.atspi.Document";
constexpr const char* kApplicationInterface = "org.a11y.atspi.Application";
constexpr const char* kCollectionInterface = "org.a11y.atspi.Collection";
constexpr const char* kTextInterface = "org.a11y.atspi.Text";
constexpr std::int32_t kCollectionMatchAll = 1;
constexpr std::uint32_t kCollectionSortCanonical = 1;
constexpr const char* kPidPrefix = "pid:";
constexpr auto kReconnectDelay = std::chrono::seconds(5);
constexpr auto kUnresponsivePause = std::chrono::seconds(2);
constexpr std::uint32_t kScreenCoordinates = 0;
// The caches of bus names follow the processes the readers ask about; past
// this many entries they start again (each name is looked up anew).
constexpr std::size_t kAtspiCacheLimit = 128;

struct MessageRef {
  sd_bus_message* message = nullptr;
  MessageRef() = default;
  MessageRef(const MessageRef&) = delete;
  MessageRef& operator=(const MessageRef&) = delete;
  ~MessageRef() { sd_bus_message_unref(message); }
};

struct ErrorRef {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ErrorRef() = default;
  ErrorRef(const ErrorRef&) = delete;
  ErrorRef& operator=(const ErrorRef&) = delete;
  ~ErrorRef() { sd_bus_error_free(&error); }
};

AXError errorOfCall(int result, const sd_bus_error& error) {
  if (result == -ETIMEDOUT || sd_bus_error_has_name(&error, SD_BUS_ERROR_NO_REPLY) ||
      sd_bus_error_has_name(&error, SD_BUS_ERROR_TIMEOUT)) {
    return AXError::cannotComplete;
  }
  if (sd_bus_error_has_names(&error, SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER,
                             "org.freedesktop.DBus.Error.UnknownObject")) {
    return AXError::invalidElement;
  }
  if (sd_bus_error_has_names(&error, SD_BUS_ERROR_UNKNOWN_METHOD, SD_BUS_ERROR_UNKNOWN_INTERFACE,
                             SD_BUS_ERROR_UNKNOWN_PROPERTY, SD_BUS_ERROR_INVALID_ARGS,
                             SD_BUS_ERROR_NOT_SUPPORTED)) {
    return AXError::attributeUnsupported;
  }
  return AXError::cannotComplete;
}

AXRead failedRead(AXError error) { return AXRead{std::nullopt, error}; }
AXRead valueRead(AXValue value) { return AXRead{std::move(value), std::nullopt}; }

}  // namespace atspi_tree_detail

using namespace atspi_tree_detail;

struct AtspiAccessibilityTree::Connection {
  Options options;
  std::mutex mutex;
  sd_bus* session = nullptr;
  sd_bus* a11y = nullptr;
  SteadyClock::time_point nextConnect{};
  std::uint64_t timeoutUsec = 1'000'000;
  std::map<std::int32_t, std::string> services;  // pid → bus name
  // Unique bus name → its connection's process: a unique name is never
  // given to another connection of the same bus, so the answer holds until
  // this connection goes.
  std::map<std::string, std::int32_t> processesOfNames;
  std::map<std::string, std::string> toolkits;  // bus name → toolkit name
  std::map<std::string, SteadyClock::time_point> unresponsiveUntil;

  ~Connection() { disconnect(); }

  void disconnect() {
    sd_bus_flush_close_unref(a11y);
    sd_bus_flush_close_unref(session);
    a11y = session = nullptr;
    services.clear();
    processesOfNames.clear();
    toolkits.clear();
  }

  bool readEnabled() {
    ErrorRef error;
    int value = 0;
    const int r = sd_bus_get_property_trivial(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                              "IsEnabled", &error.error, 'b', &value);
    return r >= 0 && value != 0;
  }

  // True when the accessibility bus is connected. Whether assistive
  // technologies are switched on for the session does not decide it: many
  // applications publish their trees when asked by their own settings or
  // environment, and the session flag may not even be stored.
  bool ready() {
    const auto now = SteadyClock::now();
    // A bus that went away (the session's, and the accessibility bus with
    // it) is left for the ones that come back.
    if (a11y && sd_bus_is_open(a11y) <= 0) disconnect();
    if (!a11y) {
      if (now < nextConnect) return false;
      nextConnect = now + kReconnectDelay;
      if (!connect()) {
        disconnect();
        return false;
      }
    }
    return true;
  }

  bool connect() {
    const std::optional<std::string> sessionAddress =
        options.sessionBusAddress.empty() ? std::nullopt : std::optional(options.sessionBusAddress);
    int r = openBusConnection(&session, sessionAddress);
    if (r < 0) return false;
    sd_bus_set_method_call_timeout(session, timeoutUsec);
    ErrorRef error;
    MessageRef reply;
    r = sd_bus_call_method(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                           &error.error, &reply.message, "");
    const char* address = nullptr;
    if (r < 0 || sd_bus_message_read(reply.message, "s", &address) < 0 || !address) return false;
    if (openBusConnection(&a11y, std::string(address)) < 0) return false;
    sd_bus_set_method_call_timeout(a11y, timeoutUsec);
    return true;
  }

  void setTimeout(double seconds) {
    const auto usec = static_cast<std::uint64_t>(std::llround(seconds * 1'000'000));
    if (usec == 0 || usec == timeoutUsec) return;
    timeoutUsec = usec;
    if (session) sd_bus_set_method_call_timeout(session, usec);
    if (a11y) sd_bus_set_method_call_timeout(a11y, usec);
  }

  std::optional<std::int32_t> pidOfService(const std::string& service) {
    const bool unique = service.starts_with(':');
    if (unique) {
      if (auto found = processesOfNames.find(service); found != processesOfNames.end()) return found->second;
    }
    ErrorRef error;
    MessageRef reply;
    const int r =
        sd_bus_call_method(a11y, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetConnectionUnixProcessID", &error.error, &reply.message, "s", service.c_str());
    std::uint32_t pid = 0;
    if (r < 0 || sd_bus_message_read(reply.message, "u", &pid) < 0) return std::nullopt;
    if (unique) {
      if (processesOfNames.size() >= kAtspiCacheLimit) processesOfNames.clear();
      processesOfNames[service] = static_cast<std::int32_t>(pid);
    }
    return static_cast<std::int32_t>(pid);
  }

  // The bus name of the application of pid among the registry's children.
  std::optional<std::string> serviceOf(std::int32_t pid) {
    if (auto found = services.find(pid); found != services.end()) return found->second;
    std::vector<AXElement> apps;
    if (children(AXElement{kAtspiRegistry, kAtspiRootPath}, apps)) return std::nullopt;
    for (const auto& app : apps) {
      if (pidOfService(app.service) == pid) {
        if (services.size() >= kAtspiCacheLimit) services.clear();
        services[pid] = app.service;
        return app.service;
      }
    }
    return std::nullopt;
  }

  // The element itself, or for an application element the root of the
  // application's bus name.
  std::optional<AXElement> resolve(const AXElement& element, AXError& error) {
    if (!element.service.starts_with(kPidPrefix)) return element;
    const auto pid = static_cast<std::int32_t>(std::strtol(element.service.c_str() + 4, nullptr, 10));
    auto service = serviceOf(pid);
    if (!service) {
      error = AXError::cannotComplete;
      return std::nullopt;
    }
    return AXElement{*service, kAtspiRootPath};
  }

  // Runs one call; on failure the error, with the peer marked unresponsive
  // after a timeout.
  template <class... Args>
  std::optional<AXError> call(const AXElement& target, const char* interface, const char* member,
                              MessageRef& reply, const char* types, Args... args) {
    if (auto until = unresponsiveUntil.find(target.service); until != unresponsiveUntil.end()) {
      if (SteadyClock::now() < until->second) return AXError::cannotComplete;
      unresponsiveUntil.erase(until);
    }
    ErrorRef error;
    const int r = sd_bus_call_method(a11y, target.service.c_str(), target.path.c_str(), interface, member,
                                     &error.error, &reply.message, types, args...);
    if (r >= 0) return std::nullopt;
    const AXError kind = errorOfCall(r, error.error);
    if (kind == AXError::cannotComplete)
      unresponsiveUntil[target.service] = SteadyClock::now() + kUnresponsivePause;
    if (kind == AXError::invalidElement)
      std::erase_if(services, [&](auto& e) { return e.second == target.service; });
    return kind;
  }

  std::optional<AXError> children(const AXElement& target, std::vector<AXElement>& out) {
    MessageRef reply;
    if (auto error = call(target, kAccessibleInterface, "GetChildren", reply, "")) return error;
    if (sd_bus_message_enter_container(reply.message, 'a', "(so)") < 0) return AXError::cannotComplete;
    const char* service = nullptr;
    const char* path = nullptr;
    while (sd_bus_message_read(reply.message, "(so)", &service, &path) > 0)
      out.push_back(AXElement{service, path});
    return std::nullopt;
  }

  std::optional<AXError> role(const AXElement& target, std::uint32_t& out) {
    MessageRef reply;
    if (auto error = call(target, kAccessibleInterface, "GetRole", reply, "")) return error;
    if (sd_bus_message_read(reply.message, "u", &out) < 0) return AXError::cannotComplete;
    return std::nullopt;
  }

  std::optional<AXError> hasState(const AXElement& target, AtspiStateType state, bool& out) {
    MessageRef reply;
    if (auto error = call(target, kAccessibleInterface, "GetState", reply, "")) return error;
    const void* words = nullptr;
    std::size_t size = 0;
    if (sd_bus_message_read_array(reply.message, 'u', &words, &size) < 0) return AXError::cannotComplete;
    const auto* bits = static_cast<const std::uint32_t*>(words);
    const auto index = static_cast<std::size_t>(state);
    out = index / 32 < size / sizeof(std::uint32_t) && ((bits[index / 32] >> (index % 32)) & 1u);
    return std::nullopt;
  }

  AXRead textProperty(const AXElement& target, const char* interface, const char* name) {
    MessageRef reply;
    if (auto error = call(target, "org.freedesktop.DBus.Properties", "Get", reply, "ss", interface, name)) {
      return failedRead(*error);
    }
    const char* text = nullptr;
    if (sd_bus_message_read(reply.message, "v", "s", &text) < 0 || !text) return failedRead(AXError::noValue);
    return valueRead(std::string(text));
  }

  AXRead objectAttribute(const AXElement& target, std::string_view wanted) {
    MessageRef reply;
    if (auto error = call(target, kAccessibleInterface, "GetAttributes", reply, ""))
      return failedRead(*error);
    if (sd_bus_message_enter_container(reply.message, 'a', "{ss}") < 0)
      return failedRead(AXError::cannotComplete);
    const char* key = nullptr;
    const char* value = nullptr;
    while (sd_bus_message_read(reply.message, "{ss}", &key, &value) > 0) {
      if (key && value && wanted == key) return valueRead(std::string(value));
    }
    return failedRead(AXError::attributeUnsupported);
  }

  AXRead documentURL(const AXElement& target) {
    for (const char* name : {"DocURL", "URI"}) {
      MessageRef reply;
      if (auto error = call(target, kDocumentInterface, "GetAttributeValue", reply, "s", name)) {
        return failedRead(*error);
      }
      const char* value = nullptr;
      if (sd_bus_message_read(reply.message, "s", &value) >= 0 && value && *value)
        return valueRead(std::string(value));
    }
    return failedRead(AXError::noValue);
  }

  AXRead extents(const AXElement& target, bool position) {
    MessageRef reply;
    if (auto error = call(target, kComponentInterface, "GetExtents", reply, "u", kScreenCoordinates)) {
      return failedRead(*error);
    }
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    if (sd_bus_message_read(reply.message, "(iiii)", &x, &y, &width, &height) < 0) {
      return failedRead(AXError::cannotComplete);
    }
    if (position) return valueRead(AXPoint{static_cast<double>(x), static_cast<double>(y)});
    return valueRead(AXSize{static_cast<double>(width), static_cast<double>(height)});
  }

  // The application's windows; with focusedOnly the one in the ACTIVE
  // state, else (an application that is not in front, or a toolkit that
  // never marks its window active) the first shown window with a name.
  AXRead windows(const AXElement& application, bool focusedOnly) {
    std::vector<AXElement> kids;
    if (auto error = children(application, kids)) return failedRead(*error);
    std::vector<AXElement> found;
    std::optional<AXElement> shownWithName;
    for (const auto& kid : kids) {
      std::uint32_t kidRole = 0;
      if (role(kid, kidRole) || !isAtspiWindowRole(kidRole)) continue;
      if (focusedOnly) {
        bool active = false;
        if (hasState(kid, ATSPI_STATE_ACTIVE, active)) continue;
        if (active) return valueRead(kid);
        bool showing = false;
        if (!shownWithName && !hasState(kid, ATSPI_STATE_SHOWING, showing) && showing) {
          const AXRead name = textProperty(kid, kAccessibleInterface, "Name");
          if (name.text() && !name.text()->empty()) shownWithName = kid;
        }
        continue;
      }
      found.push_back(kid);
    }
    if (focusedOnly) return shownWithName ? valueRead(*shownWithName) : failedRead(AXError::noValue);
    return valueRead(std::move(found));
  }

  // The focused element inside a window: one Collection query, else a
  // breadth-first walk of at most kFocusSearchLimit elements.
  std::optional<AXElement> focusedDescendant(const AXElement& window) {
    const auto focusedBit = static_cast<std::uint32_t>(ATSPI_STATE_FOCUSED);
    std::int32_t words[2] = {0, 0};
    words[focusedBit / 32] = static_cast<std::int32_t>(1u << (focusedBit % 32));
    MessageRef reply;
    const auto error = call(window, kCollectionInterface, "GetMatches", reply, "(aiia{ss}iaiiasib)uib", 2u,
                            words[0], words[1], kCollectionMatchAll, 0u, kCollectionMatchAll, 0u,
                            kCollectionMatchAll, 0u, kCollectionMatchAll, 0, kCollectionSortCanonical, 1, 1);
    if (!error) {
      if (sd_bus_message_enter_container(reply.message, 'a', "(so)") < 0) return std::nullopt;
      const char* service = nullptr;
      const char* path = nullptr;
      if (sd_bus_message_read(reply.message, "(so)", &service, &path) > 0 && service && path)
        return AXElement{service, path};
      return std::nullopt;
    }
    if (*error != AXError::attributeUnsupported) return std::nullopt;
    std::deque<AXElement> queue{window};
    std::size_t seen = 0;
    while (!queue.empty() && seen < AtspiAccessibilityTree::kFocusSearchLimit) {
      const AXElement element = queue.front();
      queue.pop_front();
      ++seen;
      bool focused = false;
      if (!hasState(element, ATSPI_STATE_FOCUSED, focused) && focused) return element;
      std::vector<AXElement> kids;
      if (!children(element, kids)) queue.insert(queue.end(), kids.begin(), kids.end());
    }
    return std::nullopt;
  }

  // The element's text, at most its last kFocusedTextCharacters characters;
  // none when it has no text or an empty one.
  std::optional<std::string> elementText(const AXElement& element) {
    MessageRef countReply;
    if (call(element, "org.freedesktop.DBus.Properties", "Get", countReply, "ss", kTextInterface,
             "CharacterCount")) {
      return std::nullopt;
    }
    std::int32_t count = 0;
    if (sd_bus_message_read(countReply.message, "v", "i", &count) < 0 || count <= 0) return std::nullopt;
    const std::int32_t start = count > AtspiAccessibilityTree::kFocusedTextCharacters
                                   ? count - AtspiAccessibilityTree::kFocusedTextCharacters
                                   : 0;
    MessageRef reply;
    if (call(element, kTextInterface, "GetText", reply, "ii", start, count)) return std::nullopt;
    const char* text = nullptr;
    if (sd_bus_message_read(reply.message, "s", &text) < 0 || !text || !*text) return std::nullopt;
    return std::string(text);
  }

  std::optional<std::string> focusedText(std::int32_t pid) {
    if (!ready()) return std::nullopt;
    AXError error = AXError::cannotComplete;
    const auto application = resolve(AXElement{kPidPrefix + std::to_string(pid), kAtspiRootPath}, error);
    if (!application) return std::nullopt;
    const AXRead window = windows(*application, true);
    if (!window.element()) return std::nullopt;
    const auto focused = focusedDescendant(*window.element());
    if (!focused) return std::nullopt;
    return elementText(*focused);
  }

  std::string toolkitOf(const std::string& service) {
    if (auto found = toolkits.find(service); found != toolkits.end()) return found->second;
    const AXRead read =
        textProperty(AXElement{service, kAtspiRootPath}, kApplicationInterface, "ToolkitName");
    std::string name = read.text() ? *read.text() : std::string();
    if (read.succeeded()) {
      if (toolkits.size() >= kAtspiCacheLimit) toolkits.clear();
      toolkits[service] = name;
    }
    return name;
  }

  AXRead copy(const AXElement& element, std::string_view attribute) {
    if (!ready()) return failedRead(AXError::apiDisabled);
    if (attribute == "AXEnhancedUserInterface") return valueRead(readEnabled());
    AXError resolveError = AXError::cannotComplete;
    const auto target = resolve(element, resolveError);
    if (!target) return failedRead(resolveError);
    if (attribute == "AXRole" || attribute == "AXSubrole") {
      std::uint32_t atspiRole = 0;
      if (auto error = role(*target, atspiRole)) return failedRead(*error);
      if (attribute == "AXRole") return valueRead(std::string(axRoleForAtspiRole(atspiRole)));
      if (auto subrole = axSubroleForAtspiRole(atspiRole)) return valueRead(std::string(*subrole));
      return failedRead(AXError::attributeUnsupported);
    }
    if (attribute == "AXTitle" || attribute == "AXValue")
      return textProperty(*target, kAccessibleInterface, "Name");
    if (attribute == "AXDescription") return textProperty(*target, kAccessibleInterface, "Description");
    if (attribute == "AXIdentifier") return objectAttribute(*target, "id");
    if (attribute == "AXChildren") {
      std::vector<AXElement> kids;
      if (auto error = children(*target, kids)) return failedRead(*error);
      return valueRead(std::move(kids));
    }
    if (attribute == "AXPosition") return extents(*target, true);
    if (attribute == "AXSize") return extents(*target, false);
    if (attribute == "AXFocusedWindow") return windows(*target, true);
    if (attribute == "AXWindows") return windows(*target, false);
    if (attribute == "AXDocument" || attribute == "AXURL") return documentURL(*target);
    return failedRead(AXError::attributeUnsupported);
  }
};

AtspiAccessibilityTree::AtspiAccessibilityTree(Options options)
    : connection_(std::make_unique<Connection>()) {
  connection_->options = std::move(options);
}

AtspiAccessibilityTree::~AtspiAccessibilityTree() = default;

AXElement AtspiAccessibilityTree::applicationElement(std::int32_t pid, double messagingTimeoutSeconds) {
  std::lock_guard lock(connection_->mutex);
  connection_->setTimeout(messagingTimeoutSeconds);
  return AXElement{kPidPrefix + std::to_string(pid), kAtspiRootPath};
}

AXRead AtspiAccessibilityTree::copyAttribute(const AXElement& element, std::string_view attribute) {
  std::lock_guard lock(connection_->mutex);
  return connection_->copy(element, attribute);
}

std::optional<std::vector<std::string>> AtspiAccessibilityTree::attributeNames(const AXElement& element) {
  std::lock_guard lock(connection_->mutex);
  if (!connection_->ready()) return std::nullopt;
  AXError error = AXError::cannotComplete;
  const auto target = connection_->resolve(element, error);
  if (!target) return std::nullopt;
  std::vector<std::string> names = {"AXRole",     "AXTitle",    "AXDescription", "AXIdentifier",
                                    "AXChildren", "AXPosition", "AXSize"};
  const std::string toolkit = connection_->toolkitOf(target->service);
  if (toolkit == "Chromium") names.emplace_back("ChromeAXNodeId");
  return names;
}

std::optional<AXError> AtspiAccessibilityTree::setAttribute(const AXElement&, std::string_view attribute,
                                                            bool value) {
  std::lock_guard lock(connection_->mutex);
  const bool accessibilityFlag =
      attribute == "AXEnhancedUserInterface" || attribute == "AXManualAccessibility";
  if (!accessibilityFlag || !connection_->options.allowEnablingAccessibility)
    return AXError::attributeUnsupported;
  if (!connection_->ready() && !connection_->session) return AXError::apiDisabled;
  ErrorRef error;
  const int r = sd_bus_set_property(connection_->session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                    "IsEnabled", &error.error, "b", value ? 1 : 0);
  if (r < 0) return errorOfCall(r, error.error);
  return std::nullopt;
}

bool AtspiAccessibilityTree::sameElement(const AXElement& a, const AXElement& b) {
  std::lock_guard lock(connection_->mutex);
  AXError error = AXError::cannotComplete;
  const auto left = connection_->resolve(a, error);
  const auto right = connection_->resolve(b, error);
  return left && right && *left == *right;
}

std::optional<std::string> AtspiAccessibilityTree::readFocusedElementText(std::int32_t pid) {
  std::lock_guard lock(connection_->mutex);
  return connection_->focusedText(pid);
}

std::optional<std::int32_t> AtspiAccessibilityTree::processOf(const AXElement& element) {
  std::lock_guard lock(connection_->mutex);
  if (!connection_->ready()) return std::nullopt;
  return connection_->pidOfService(element.service);
}

}  // namespace orlune
