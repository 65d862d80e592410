#include "platform/compositor_window_processes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/unicode_text.h"

namespace orlune {
namespace {

constexpr std::size_t kMaxSwayWindows = 2048;
constexpr std::size_t kMaxSwayMessage = 32 * 1024 * 1024;
constexpr std::size_t kMaxHyprlandAnswer = 1024 * 1024;
constexpr std::size_t kMaxWindowText = 4096;
constexpr int kHyprlandTimeoutMs = 200;

constexpr char kSwayMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t kSwaySubscribe = 2;
constexpr std::uint32_t kSwayGetWorkspaces = 1;
constexpr std::uint32_t kSwayGetTree = 4;
constexpr int kSwayAskTimeoutMs = 200;
constexpr std::size_t kMaxSwayWorkspaces = 256;
constexpr std::uint32_t kSwayWindowEvent = 0x80000003u;

std::string jsonText(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return {};
  const auto& text = found->get_ref<const std::string&>();
  return sanitizeUtf8(std::string_view(text).substr(0, kMaxWindowText));
}

std::optional<SwayWindow> swayWindowOf(const nlohmann::json& node) {
  if (!node.is_object()) return std::nullopt;
  const auto pid = node.find("pid");
  if (pid == node.end() || !pid->is_number_integer()) return std::nullopt;
  SwayWindow window;
  window.pid = static_cast<std::int32_t>(pid->get<std::int64_t>());
  if (const auto id = node.find("id"); id != node.end() && id->is_number_integer())
    window.id = id->get<std::int64_t>();
  window.appID = jsonText(node, "app_id");
  if (window.appID.empty()) {
    if (const auto props = node.find("window_properties"); props != node.end() && props->is_object())
      window.appID = jsonText(*props, "class");
  }
  window.title = jsonText(node, "name");
  if (const auto focused = node.find("focused"); focused != node.end() && focused->is_boolean())
    window.focused = focused->get<bool>();
  window.xwayland = jsonText(node, "shell") == "xwayland";
  return window;
}

void collectSwayWindows(const nlohmann::json& node, std::vector<SwayWindow>& out, int depth) {
  if (!node.is_object() || depth > 64 || out.size() >= kMaxSwayWindows) return;
  if (auto window = swayWindowOf(node); window && window->pid > 0) out.push_back(std::move(*window));
  for (const char* key : {"nodes", "floating_nodes"}) {
    const auto children = node.find(key);
    if (children == node.end() || !children->is_array()) continue;
    for (const auto& child : *children) collectSwayWindows(child, out, depth + 1);
  }
}

bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool readAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::recv(fd, bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool sendSwayMessage(int fd, std::uint32_t type, std::string_view payload) {
  char header[14];
  std::memcpy(header, kSwayMagic, 6);
  const auto length = static_cast<std::uint32_t>(payload.size());
  std::memcpy(header + 6, &length, 4);
  std::memcpy(header + 10, &type, 4);
  return writeAll(fd, header, sizeof header) && writeAll(fd, payload.data(), payload.size());
}

std::optional<std::pair<std::uint32_t, std::string>> readSwayMessage(int fd) {
  char header[14];
  if (!readAll(fd, header, sizeof header) || std::memcmp(header, kSwayMagic, 6) != 0) return std::nullopt;
  std::uint32_t length = 0;
  std::uint32_t type = 0;
  std::memcpy(&length, header + 6, 4);
  std::memcpy(&type, header + 10, 4);
  if (length > kMaxSwayMessage) return std::nullopt;
  std::string payload(length, '\0');
  if (!readAll(fd, payload.data(), payload.size())) return std::nullopt;
  return std::make_pair(type, std::move(payload));
}

int connectUnixSocket(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.empty() || text.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, text.data(), text.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::vector<SwayWindow> swayTreeWindows(std::string_view treeJson) {
  std::vector<SwayWindow> out;
  const auto tree = nlohmann::json::parse(treeJson, nullptr, false);
  if (tree.is_discarded()) return out;
  collectSwayWindows(tree, out, 0);
  return out;
}

std::optional<SwayWindowEvent> swayWindowEvent(std::string_view eventJson) {
  const auto event = nlohmann::json::parse(eventJson, nullptr, false);
  if (event.is_discarded() || !event.is_object()) return std::nullopt;
  const auto container = event.find("container");
  if (container == event.end()) return std::nullopt;
  auto window = swayWindowOf(*container);
  if (!window) return std::nullopt;
  return SwayWindowEvent{jsonText(event, "change"), std::move(*window)};
}

std::unique_ptr<SwayIpcWatch> SwayIpcWatch::start(const std::filesystem::path& socket) {
  const int fd = connectUnixSocket(socket);
  if (fd < 0) return nullptr;
  // A socket that never answers is no sway: reads give up after a while.
  const timeval timeout{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (!sendSwayMessage(fd, kSwayGetTree, {})) {
    ::close(fd);
    return nullptr;
  }
  auto tree = readSwayMessage(fd);
  if (!tree || tree->first != kSwayGetTree || !sendSwayMessage(fd, kSwaySubscribe, R"(["window"])")) {
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<SwayIpcWatch> watch(new SwayIpcWatch(fd));
  for (auto& window : swayTreeWindows(tree->second)) watch->windows_[window.id] = std::move(window);
  const timeval none{0, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
  watch->thread_ = std::thread([raw = watch.get()] { raw->run(); });
  return watch;
}

SwayIpcWatch::SwayIpcWatch(int fd) : fd_(fd) {
  if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_[0] = wakePipe_[1] = -1;
}

SwayIpcWatch::~SwayIpcWatch() {
  stopping_ = true;
  if (wakePipe_[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakePipe_[1], &byte, 1);
  }
  ::shutdown(fd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  ::close(fd_);
  for (const int fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void SwayIpcWatch::run() {
  while (!stopping_) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (::poll(fds, wakePipe_[0] >= 0 ? 2 : 1, 1000) < 0 && errno != EINTR) return;
    if (stopping_) return;
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    auto message = readSwayMessage(fd_);
    if (!message) return;  // sway went away: the windows stay as last known
    if (message->first != kSwayWindowEvent) continue;
    if (auto event = swayWindowEvent(message->second)) apply(*event);
  }
}

void SwayIpcWatch::apply(const SwayWindowEvent& event) {
  std::lock_guard lock(mutex_);
  if (event.change == "close") {
    windows_.erase(event.container.id);
    return;
  }
  if (event.container.focused || event.change == "focus") {
    for (auto& [id, window] : windows_) window.focused = false;
  }
  SwayWindow window = event.container;
  if (event.change == "focus") window.focused = true;
  if (windows_.size() < kMaxSwayWindows || windows_.contains(window.id))
    windows_[window.id] = std::move(window);
}

std::vector<SwayWindow> SwayIpcWatch::windows() const {
  std::lock_guard lock(mutex_);
  std::vector<SwayWindow> out;
  for (const auto& [id, window] : windows_) out.push_back(window);
  return out;
}

std::optional<CompositorWindowProcess> SwayIpcWatch::processOf(std::string_view appID,
                                                               std::string_view title) {
  std::lock_guard lock(mutex_);
  std::optional<CompositorWindowProcess> titled;
  std::optional<CompositorWindowProcess> only;
  int sameApp = 0;
  for (const auto& [id, window] : windows_) {
    if (window.appID != appID || window.pid <= 0) continue;
    const CompositorWindowProcess process{window.pid, window.xwayland};
    if (window.focused) return process;
    if (!titled && window.title == title) titled = process;
    only = process;
    ++sameApp;
  }
  if (titled) return titled;
  if (sameApp == 1) return only;
  return std::nullopt;
}

std::vector<SwayWorkspaceArea> swayVisibleWorkspaceAreas(std::string_view workspacesJson) {
  std::vector<SwayWorkspaceArea> areas;
  const auto workspaces = nlohmann::json::parse(workspacesJson, nullptr, false);
  if (!workspaces.is_array()) return areas;
  for (const auto& workspace : workspaces) {
    if (areas.size() >= kMaxSwayWorkspaces) break;
    if (!workspace.is_object()) continue;
    const auto visible = workspace.find("visible");
    const auto rect = workspace.find("rect");
    if (visible == workspace.end() || !visible->is_boolean() || !visible->get<bool>()) continue;
    if (rect == workspace.end() || !rect->is_object()) continue;
    int values[4] = {0, 0, 0, 0};
    bool whole = true;
    const char* keys[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
      const auto value = rect->find(keys[i]);
      whole = whole && value != rect->end() && value->is_number_integer() &&
              std::abs(value->get<std::int64_t>()) < 1'000'000;
      if (whole) values[i] = static_cast<int>(value->get<std::int64_t>());
    }
    if (whole && values[2] > 0 && values[3] > 0)
      areas.push_back({values[0], values[1], values[2], values[3]});
  }
  return areas;
}

std::string askSwayWorkspaces(const std::filesystem::path& socket) {
  const int fd = connectUnixSocket(socket);
  if (fd < 0) return {};
  const timeval timeout{0, kSwayAskTimeoutMs * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  std::string answer;
  if (sendSwayMessage(fd, kSwayGetWorkspaces, {})) {
    if (auto reply = readSwayMessage(fd); reply && reply->first == kSwayGetWorkspaces)
      answer = std::move(reply->second);
  }
  ::close(fd);
  return answer;
}

std::optional<std::filesystem::path> HyprlandWindowProcesses::findSocket() {
  const char* signature = std::getenv("HYPRLAND_INSTANCE_SIGNATURE");
  if (!signature || !*signature || std::string_view(signature).find('/') != std::string_view::npos ||
      std::string_view(signature) == "..") {
    return std::nullopt;
  }
  std::vector<std::filesystem::path> candidates;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    candidates.push_back(std::filesystem::path(runtime) / "hypr" / signature / ".socket.sock");
  candidates.push_back(std::filesystem::path("/tmp/hypr") / signature / ".socket.sock");
  for (const auto& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_socket(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::optional<CompositorWindowProcess> hyprlandActiveWindowProcess(std::string_view json,
                                                                   std::string_view appID) {
  const auto window = nlohmann::json::parse(json, nullptr, false);
  if (window.is_discarded() || !window.is_object()) return std::nullopt;
  const auto pid = window.find("pid");
  if (pid == window.end() || !pid->is_number_integer() || pid->get<std::int64_t>() <= 0) return std::nullopt;
  if (jsonText(window, "class") != appID && jsonText(window, "initialClass") != appID) return std::nullopt;
  CompositorWindowProcess process{static_cast<std::int32_t>(pid->get<std::int64_t>()), std::nullopt};
  if (const auto xwayland = window.find("xwayland"); xwayland != window.end() && xwayland->is_boolean())
    process.xwayland = xwayland->get<bool>();
  return process;
}

std::optional<CompositorWindowProcess> HyprlandWindowProcesses::processOf(std::string_view appID,
                                                                          std::string_view) {
  const int fd = connectUnixSocket(socket_);
  if (fd < 0) return std::nullopt;
  const timeval timeout{0, kHyprlandTimeoutMs * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  std::string answer;
  if (writeAll(fd, "j/activewindow", 14)) {
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHyprlandTimeoutMs);
    while (answer.size() < kMaxHyprlandAnswer && std::chrono::steady_clock::now() < deadline) {
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return hyprlandActiveWindowProcess(answer, appID);
}

}  // namespace orlune
