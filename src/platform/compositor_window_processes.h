#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orlune {

// What a compositor's IPC says of one of its windows.
struct CompositorWindowProcess {
  std::int32_t pid = 0;
  // The window runs through XWayland; nullopt when the IPC does not say.
  std::optional<bool> xwayland;
  bool operator==(const CompositorWindowProcess&) const = default;
};

// Which process made a compositor's window. The window protocols of Wayland
// say nothing of processes; some compositors tell over their own IPC.
class CompositorWindowProcesses {
 public:
  virtual ~CompositorWindowProcesses() = default;
  // The window with this application id (or X11 class) and title,
  // preferring the focused one; nullopt when none is known.
  virtual std::optional<CompositorWindowProcess> processOf(std::string_view appID,
                                                           std::string_view title) = 0;
};

// A window as sway's IPC describes it.
struct SwayWindow {
  std::int64_t id = 0;
  std::int32_t pid = 0;
  std::string appID;  // app_id, else window_properties.class (XWayland)
  std::string title;
  bool focused = false;
  bool xwayland = false;  // shell "xwayland"
  bool operator==(const SwayWindow&) const = default;
};

// The windows of a sway tree (get_tree's reply), bounded in number.
std::vector<SwayWindow> swayTreeWindows(std::string_view treeJson);
// A window event's change and container; nullopt for anything else.
struct SwayWindowEvent {
  std::string change;
  SwayWindow container;
};
std::optional<SwayWindowEvent> swayWindowEvent(std::string_view eventJson);

// sway's IPC ($SWAYSOCK): the tree once, then its window events, on a thread
// of its own. Every message is bounded in size; a lost socket leaves the
// windows last known.
class SwayIpcWatch final : public CompositorWindowProcesses {
 public:
  // nullptr when the socket cannot be reached.
  static std::unique_ptr<SwayIpcWatch> start(const std::filesystem::path& socket);
  ~SwayIpcWatch() override;
  SwayIpcWatch(const SwayIpcWatch&) = delete;
  SwayIpcWatch& operator=(const SwayIpcWatch&) = delete;

  std::optional<CompositorWindowProcess> processOf(std::string_view appID, std::string_view title) override;
  std::vector<SwayWindow> windows() const;

 private:
  explicit SwayIpcWatch(int fd);
  void run();
  void apply(const SwayWindowEvent& event);

  int fd_;
  int wakePipe_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::map<std::int64_t, SwayWindow> windows_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// The room a visible sway workspace has on its output (get_workspaces'
// reply): the output less what its bars keep (layer-shell exclusive zones),
// which sway tells X11 clients no other way.
struct SwayWorkspaceArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const SwayWorkspaceArea&) const = default;
};
std::vector<SwayWorkspaceArea> swayVisibleWorkspaceAreas(std::string_view workspacesJson);
// Asks sway's IPC for its workspaces once (one short connection, bounded in
// time and size); empty when it does not answer.
std::string askSwayWorkspaces(const std::filesystem::path& socket);

// Hyprland's request socket: the active window, asked when needed (each
// question one short connection, bounded in time and size).
class HyprlandWindowProcesses final : public CompositorWindowProcesses {
 public:
  explicit HyprlandWindowProcesses(std::filesystem::path socket) : socket_(std::move(socket)) {}
  // The socket of the running instance ($HYPRLAND_INSTANCE_SIGNATURE under
  // $XDG_RUNTIME_DIR/hypr, else /tmp/hypr); nullopt outside Hyprland.
  static std::optional<std::filesystem::path> findSocket();
  std::optional<CompositorWindowProcess> processOf(std::string_view appID, std::string_view title) override;

 private:
  std::filesystem::path socket_;
};

// The answer to "j/activewindow": its process when its class (or initial
// class) is `appID`.
std::optional<CompositorWindowProcess> hyprlandActiveWindowProcess(std::string_view json,
                                                                   std::string_view appID);

}  // namespace orlune
