#include "platform/x11_workspace.h"

#include <unistd.h>

#include <cstdlib>
#include <set>
#include <system_error>

#include "base/bounded_file.h"
#include "base/main_executor.h"

namespace orlune {

// What handlers posted to the main executor reach; it outlives the
// workspace until the last posted handler has run.
struct X11Workspace::Shared {
  std::mutex mutex;
  bool alive = true;
  std::function<void(std::optional<std::int32_t>)> activation;
  std::optional<RunningApplication> front;  // resolved front application
  std::optional<std::int32_t> frontPid;
  std::uint64_t nextObserver = 1;
  std::map<std::uint64_t, std::pair<std::int32_t, std::function<void()>>> observers;
  std::atomic<bool> activationPending{false};
  std::atomic<bool> titlePending{false};
  std::set<std::int32_t> changedProcesses;  // under mutex, until delivered
};

namespace {

class X11ActivationRegistration final : public ContextEventRegistration {
 public:
  explicit X11ActivationRegistration(std::weak_ptr<void> owner, std::function<void()> release)
      : owner_(std::move(owner)), release_(std::move(release)) {}
  ~X11ActivationRegistration() override {
    if (owner_.lock()) release_();
  }

 private:
  std::weak_ptr<void> owner_;
  std::function<void()> release_;
};

bool processExists(std::int32_t pid) {
  std::error_code error;
  return pid > 0 && std::filesystem::exists("/proc/" + std::to_string(pid), error);
}

}  // namespace

X11Workspace::X11Workspace(X11DesktopMonitor& monitor, ApplicationIdentityResolver& identities,
                           MainExecutor& main, Options options)
    : monitor_(monitor),
      identities_(identities),
      main_(main),
      options_(std::move(options)),
      shared_(std::make_shared<Shared>()) {
  if (const auto front = monitor_.frontWindow())
    onMonitorChange(X11DesktopMonitor::Change::activeWindow, front);
  monitor_.setListener([this](X11DesktopMonitor::Change change, const std::optional<X11WindowInfo>& front) {
    onMonitorChange(change, front);
  });
}

X11Workspace::~X11Workspace() {
  monitor_.setListener(nullptr);  // waits for nothing: the listener is copied under the lock
  std::lock_guard lock(shared_->mutex);
  shared_->alive = false;
  shared_->activation = nullptr;
  shared_->observers.clear();
}

std::optional<ApplicationIdentity> X11Workspace::identify(const X11WindowInfo& window) const {
  return identities_.resolve(WindowApplicationHints{
      window.pid, window.gtkApplicationID, window.kdeDesktopFile, window.wmInstance, window.wmClass});
}

void X11Workspace::onMonitorChange(X11DesktopMonitor::Change change,
                                   const std::optional<X11WindowInfo>& front) {
  if (change == X11DesktopMonitor::Change::activeWindow) {
    std::optional<RunningApplication> application;
    if (front) {
      if (const auto identity = identify(*front)) {
        application = RunningApplication{identity->name, identity->bundleID, front->pid.value_or(0),
                                         identity->path, false};
      }
    }
    {
      std::lock_guard lock(shared_->mutex);
      shared_->front = std::move(application);
      shared_->frontPid = front ? front->pid : std::nullopt;
    }
    if (shared_->activationPending.exchange(true)) return;
    main_.post([weak = std::weak_ptr<Shared>(shared_)] {
      const auto shared = weak.lock();
      if (!shared) return;
      shared->activationPending = false;
      std::function<void(std::optional<std::int32_t>)> handler;
      std::optional<std::int32_t> pid;
      {
        std::lock_guard lock(shared->mutex);
        if (!shared->alive) return;
        handler = shared->activation;
        pid = shared->frontPid;
      }
      if (handler) handler(pid);
    });
    return;
  }
  if (shared_->titlePending.exchange(true)) return;
  const std::optional<std::int32_t> pid = front ? front->pid : std::nullopt;
  main_.post([weak = std::weak_ptr<Shared>(shared_), pid] {
    const auto shared = weak.lock();
    if (!shared) return;
    shared->titlePending = false;
    std::vector<std::function<void()>> handlers;
    {
      std::lock_guard lock(shared->mutex);
      if (!shared->alive || !pid) return;
      for (const auto& [id, observer] : shared->observers) {
        if (observer.first == *pid) handlers.push_back(observer.second);
      }
    }
    for (const auto& handler : handlers) handler();
  });
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() {
  const bool away = monitor_.screenSaverActive() || (options_.sessionLocked && options_.sessionLocked());
  if (away) {
    return RunningApplication{"Screen Saver", std::string(kScreenSaverApplicationID), 0, std::nullopt, true};
  }
  std::lock_guard lock(shared_->mutex);
  return shared_->front;
}

std::unique_ptr<ContextEventRegistration> X11Workspace::observeActivations(
    std::function<void(std::optional<std::int32_t>)> handler) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->activation = std::move(handler);
  }
  return std::make_unique<X11ActivationRegistration>(shared_, [shared = shared_.get()] {
    std::lock_guard lock(shared->mutex);
    shared->activation = nullptr;
  });
}

std::optional<std::int32_t> X11Workspace::frontmostProcessID() {
  std::lock_guard lock(shared_->mutex);
  return shared_->frontPid;
}

void X11Workspace::processContentChanged(std::int32_t pid) {
  {
    std::lock_guard lock(shared_->mutex);
    const bool posted = !shared_->changedProcesses.empty();
    shared_->changedProcesses.insert(pid);
    if (posted) return;
  }
  main_.post([weak = std::weak_ptr<Shared>(shared_)] {
    const auto shared = weak.lock();
    if (!shared) return;
    std::vector<std::function<void()>> handlers;
    {
      std::lock_guard lock(shared->mutex);
      const std::set<std::int32_t> changed = std::move(shared->changedProcesses);
      shared->changedProcesses.clear();
      if (!shared->alive) return;
      for (const auto& [id, observer] : shared->observers) {
        if (changed.contains(observer.first)) handlers.push_back(observer.second);
      }
    }
    for (const auto& handler : handlers) handler();
  });
}

std::unique_ptr<ContextEventRegistration> X11Workspace::observeProcess(std::int32_t pid,
                                                                       std::function<void()> onChange) {
  if (!processExists(pid)) return nullptr;
  std::uint64_t id = 0;
  {
    std::lock_guard lock(shared_->mutex);
    id = shared_->nextObserver++;
    shared_->observers.emplace(id, std::make_pair(pid, std::move(onChange)));
  }
  return std::make_unique<X11ActivationRegistration>(shared_, [shared = shared_.get(), id] {
    std::lock_guard lock(shared->mutex);
    shared->observers.erase(id);
  });
}

std::vector<std::string> X11Workspace::windowTitles(std::string_view bundleID) {
  std::vector<std::string> titles;
  for (const auto& window : monitor_.clientWindows()) {
    const auto identity = identify(window);
    if (identity && identity->bundleID == bundleID) titles.push_back(window.title);
  }
  return titles;
}

std::optional<AppIconImage> X11Workspace::applicationIcon(std::string_view bundleID) {
  std::optional<std::string> themeIcon;
  for (const auto& window : monitor_.clientWindows()) {
    const auto identity = identify(window);
    if (!identity || identity->bundleID != bundleID) continue;
    if (auto icon = monitor_.windowIcon(window.window)) {
      return AppIconImage{icon->width, icon->height, std::move(icon->argb), {}};
    }
    if (!themeIcon) themeIcon = identity->icon;
  }
  if (!themeIcon) return std::nullopt;
  const auto file = findThemeIconPng(*themeIcon, xdgDataDirectories());
  if (!file) return std::nullopt;
  auto png = readFileAtMost(*file, 8 * 1024 * 1024);
  if (!png || png->empty()) return std::nullopt;
  return AppIconImage{0, 0, {}, std::move(*png)};
}

std::vector<std::filesystem::path> xdgDataDirectories() {
  std::vector<std::filesystem::path> out;
  if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home == '/') {
    out.emplace_back(home);
  } else if (const char* user = std::getenv("HOME"); user && *user == '/') {
    out.push_back(std::filesystem::path(user) / ".local/share");
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const auto colon = list.find(':');
    const std::string_view item = list.substr(0, colon);
    if (!item.empty() && item.front() == '/') out.emplace_back(std::string(item));
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return out;
}

std::optional<std::filesystem::path> findThemeIconPng(
    std::string_view icon, const std::vector<std::filesystem::path>& dataDirectories) {
  std::error_code error;
  if (icon.empty()) return std::nullopt;
  if (icon.front() == '/') {
    const std::filesystem::path path{std::string(icon)};
    if (path.extension() == ".png" && std::filesystem::is_regular_file(path, error)) return path;
    return std::nullopt;
  }
  // A theme name never holds a folder.
  if (icon.find('/') != std::string_view::npos || icon == "." || icon == "..") return std::nullopt;
  const std::string file = std::string(icon) + ".png";
  static constexpr std::string_view kSizes[] = {"256x256", "512x512", "128x128", "96x96",
                                                "64x64",   "48x48",   "32x32"};
  for (const auto& data : dataDirectories) {
    for (const auto size : kSizes) {
      const auto path = data / "icons/hicolor" / std::string(size) / "apps" / file;
      if (std::filesystem::is_regular_file(path, error)) return path;
    }
  }
  for (const auto& data : dataDirectories) {
    const auto path = data / "pixmaps" / file;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return std::nullopt;
}

}  // namespace orlune
