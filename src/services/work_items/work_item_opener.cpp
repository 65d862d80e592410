#include "services/work_items/work_item_opener.h"

#include <utility>

#include "base/main_executor.h"

namespace orlune {

struct WorkItemOpener::Core : std::enable_shared_from_this<WorkItemOpener::Core> {
  System system;
  MainExecutor* main = nullptr;

  static void finish(std::function<void()>& done) {
    if (auto d = std::exchange(done, nullptr)) d();
  }

  std::optional<std::string> applicationURL(const std::string& bundleID) {
    return system.applicationURL ? system.applicationURL(bundleID) : std::nullopt;
  }

  void bringToFront(const std::string& bundleID, std::function<void()> done) {
    if (system.activateRunning && system.activateRunning(bundleID)) return finish(done);
    const auto app = applicationURL(bundleID);
    if (!app || !system.launch) return finish(done);
    MainExecutor* executor = main;
    system.launch(*app, [executor, done = std::move(done)]() mutable {
      executor->post([done = std::move(done)]() mutable { finish(done); });
    });
  }

  // Opens the target; on failure brings `fallback` to the front.
  void openOrFallBack(const Target& target, const std::optional<std::string>& app,
                      const std::string& fallback, std::function<void()> done) {
    if (!system.open) return bringToFront(fallback, std::move(done));
    std::weak_ptr<Core> weak = weak_from_this();
    MainExecutor* executor = main;
    system.open(target, app, [weak, executor, fallback, done = std::move(done)](bool ok) mutable {
      executor->post([weak, ok, fallback, done = std::move(done)]() mutable {
        auto core = weak.lock();
        if (!core || ok) return finish(done);
        core->bringToFront(fallback, std::move(done));
      });
    });
  }
};

WorkItemOpener::WorkItemOpener(System system, MainExecutor& mainExecutor) : core_(std::make_shared<Core>()) {
  core_->system = std::move(system);
  core_->main = &mainExecutor;
}

WorkItemOpener::~WorkItemOpener() = default;

void WorkItemOpener::bringToFront(const std::string& bundleID, std::function<void()> done) {
  core_->bringToFront(bundleID, std::move(done));
}

void WorkItemOpener::open(const WorkItemOpenAction& action, std::function<void()> done) {
  Core& core = *core_;
  if (const auto* link = std::get_if<WorkItemOpenAction::OpenLink>(&action.action)) {
    std::optional<std::string> app;
    if (link->preferredBrowser) app = core.applicationURL(*link->preferredBrowser);
    return core.openOrFallBack(Target{Target::Kind::link, link->url}, app, link->fallbackApp,
                               std::move(done));
  }
  if (const auto* document = std::get_if<WorkItemOpenAction::OpenDocument>(&action.action)) {
    if (!core.system.fileExists || !core.system.fileExists(document->path)) {
      return core.bringToFront(document->app, std::move(done));
    }
    return core.openOrFallBack(Target{Target::Kind::file, document->path}, core.applicationURL(document->app),
                               document->app, std::move(done));
  }
  core.bringToFront(std::get<WorkItemOpenAction::BringToFront>(action.action).bundleID, std::move(done));
}

}  // namespace orlune
