#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/work_items/work_item_open_action.h"

namespace orlune {

class MainExecutor;

// Carries out a WorkItemOpenAction against the desktop, falling back to
// bringing the recording application to the front. Main thread only; never
// fails and reports nothing.
class WorkItemOpener {
 public:
  // What to open: a web link or an absolute file path.
  struct Target {
    enum class Kind { link, file };
    Kind kind = Kind::link;
    std::string text;
    bool operator==(const Target&) const = default;
  };

  // The desktop operations. Completions may run on any thread.
  struct System {
    // The installed application's location (its desktop entry), if any.
    std::function<std::optional<std::string>(std::string_view bundleID)> applicationURL;
    std::function<bool(const std::string& path)> fileExists;
    // Opens the target, with the given application or the default handler.
    std::function<void(const Target& target, const std::optional<std::string>& application,
                       std::function<void(bool opened)> done)>
        open;
    // True when a running instance was brought to the front.
    std::function<bool(std::string_view bundleID)> activateRunning;
    std::function<void(const std::string& application, std::function<void()> done)> launch;
  };

  WorkItemOpener(System system, MainExecutor& mainExecutor);
  ~WorkItemOpener();

  void open(const WorkItemOpenAction& action, std::function<void()> done = {});
  void bringToFront(const std::string& bundleID, std::function<void()> done = {});

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace orlune
